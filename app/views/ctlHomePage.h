#pragma once
// ctlHomePage: the settings page of the project's home page (view 10): the built-in
// page or a custom "index.html" of the user's. It marks itself changed whenever
// another page switches an output on or off, since the home page links the outputs.
#include "app/views/ctlSettingViewBase.h"
#include "model/clsHomePage.h"

class BuddyBox;
class QCheckBox;
class QLabel;
class ToggleButton;

class ctlHomePage : public SettingViewOf<clsHomePage>, private abiConnectionListener {
    Q_OBJECT
public:
    static constexpr int32_t kHelpTopic = 5014;

    explicit ctlHomePage(QWidget* parent = nullptr);
    ~ctlHomePage() override;

    void setConnection(std::shared_ptr<clsConnection> hub) override;
    QString TitleText() const override { return QStringLiteral("Project Home Page:"); }
    QString ViewCaption() const override;
    bool ReadyToGenerate() override;
    bool IsValid() override;
    // The custom home-page file, as chosen or loaded.
    QString CustomFile() const { return m_file; }
    // Where the file dialog starts: the file when it exists, else its folder, else the
    // last folder, else the documents folder. sStartFile is empty unless the file exists.
    static void DialogStart(const QString& sFile, const QString& sLastFolder, QString& sStartFile,
                            QString& sStartFolder);
    // Chooses the custom file with the open-file dialog; True when one was chosen.
    bool ChooseFile();

    QLabel* lblProjectHomePage = nullptr;
    ToggleButton* ToggleButton1 = nullptr;
    QCheckBox* Check1_1 = nullptr; // "Use Custom Home Page:"
    BuddyBox* bubFileName1 = nullptr;
    QLabel* bubFileNameLabel = nullptr;
    QCheckBox* Check1_0 = nullptr; // browser requirements
    QLabel* lblShowBrowserRequirements = nullptr;

protected:
    void LoadFrom(clsHomePage& m) override;
    void SaveTo(clsHomePage& m) override;
    std::shared_ptr<clsHomePage> FreshModel() override { return std::make_shared<clsHomePage>(); }
    void UpdateControlStates() override;

private:
    void DirtyHomePage() override { SetIsDirty(); }
    void ShowFile();
    void GotoFileBox();

    clsConnection::Subscription m_subscription;
    QString m_file;
    QString m_lastFolder;
};
