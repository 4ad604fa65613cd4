#pragma once
// A small real project for whole builds: photos written into a source folder, the
// model with every output switched on, the real image editor and templates.
#include "app/generator/clsGenerate.h"
#include "app/imaging/clsImageEditor.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class FakeParent : public abiGenerateParent {
public:
    bool SaveProjectCallBack() override
    {
        ++saves;
        return stayDirty;
    }
    abiTextMeasurer* TextMeasurer() override { return nullptr; }
    int32_t hWnd() const override { return 0; }
    bool ShowLogForm(bool, int16_t iShowTab) override
    {
        ++logShown;
        lastTab = iShowTab;
        return false;
    }
    int saves = 0;
    int logShown = 0;
    int16_t lastTab = 0;
    bool stayDirty = false;
};

struct SiteProject {
    SiteProject();
    ~SiteProject();
    // Writes a photo below the source folder (format: "jpg", "png", "gif" or "bmp")
    // and adds it to the project; returns the model's image.
    std::shared_ptr<clsImage> addPhoto(const QString& relPath, int w, int h, const char* format,
                                       const QString& title = {}, const QString& desc = {});
    // The dozen photos of the whole-site tests, with awkward names and one image
    // with every picture setting.
    void addStandardPhotos();
    // Runs one build; `during` runs at every yield of the build (a cancel button).
    bool build(const std::function<void(clsGenerate&)>& during = {});
    QString root() const { return webRoot; }
    static QString readText(const QString& path);
    // The bytes of a file (empty when it cannot be read).
    static QByteArray bytesOf(const QString& path);
    // Names of the files (not folders) directly in a folder, sorted.
    static QStringList files(const QString& folder);

    QTemporaryDir dir;
    QString srcFolder, projectFolder, webRoot, projectFile;
    clsProject project;
    imaging::PictureView input, cache, background;
    clsImageEditor editor;
    FakeParent parent;
    QProgressBar inner, outer;
    QLabel label;
    bool ok = false;
    int16_t outerSteps = 10;
    std::unique_ptr<clsGenerate> gen;
    std::unique_ptr<abiGeneratorHost> host;
};
