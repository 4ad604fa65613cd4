#pragma once
// One build of the open project without the build window's dialog: the count of
// outer progress steps, the output folders, and the generator run with a cancel
// that a button can reach while it runs.
#include <QString>
#include <cstdint>
#include <memory>

class abiGenerateParent;
class clsGenerate;
class clsImageEditor;
class clsProject;
class QLabel;
class QProgressBar;

class clsBuildRun {
public:
    clsBuildRun();
    ~clsBuildRun();

    // The outer progress steps of a build: one per output kind that is switched on
    // and marked for building, or switched off while old output is removed; plus
    // one per image size when anything is built at all.
    static int16_t OuterStepCount(clsProject& cProject);
    // Runs one build; False when there was nothing to build or the build did not
    // run to its end. bProjectIsDirty is the generator's report afterwards.
    bool BuildProject(abiGenerateParent* fOwner, clsProject& cProject, clsImageEditor* cImageEditor,
                      const QString& sProjectFullPath, bool bOkToAutoSave, QProgressBar* pgbInnerProgress,
                      QProgressBar* pgbOuterProgress, QLabel* lblOuterProcessLabel, bool& bProjectIsDirty);
    // Whether the last BuildProject stopped because an output folder could not be made.
    bool FoldersFailed() const { return mbFoldersFailed; }
    // Asks the running build to stop at its next test; nothing when none runs.
    void CancelBuild();
    bool IsBuilding() const { return static_cast<bool>(mclsGenerate); }

private:
    std::unique_ptr<clsGenerate> mclsGenerate;
    bool mbFoldersFailed = false;
};
