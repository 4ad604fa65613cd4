#pragma once
// What the open form and the save form share: the folder list, path bar and filter
// box kept in step; the strip of shortcut buttons with the folder each form opens in;
// the View menu (list style, initial folder, custom folder); the Up One Level, New
// Folder and Refresh buttons; F1, F2 and Delete; and what's-this help. A form is
// parameterised by its settings section ("OpenDialog", "SaveDialog") and the digit
// that ends its keys ("1", "2").
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class FilterView;
class FolderView;
class PathView;
class QAction;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class ToggleButton;
class ctlButtonBox;

// The flags of FileDialog.
enum EFileDialogFlagConstants : int32_t {
    HideDoNotUnload_ofd = 1,
    HideThumbNailCtls_ofd = 2,
    DoNotDisplayGifs_ofd = 4,
    UseClientHelpFile = 8,
    UseSingleSelectMode_ofd = 16,
    ShowSkipButton_ofd = 32,
    ShowSkipButtonDisabled_ofd = 64,
};

// The five shortcut buttons, by index in the strip.
extern const std::array<const char*, 5> kShortcutKeys; // "MostRecent" ... "MyFolder"

// Which folder a file form opens in, decided from the stored key, the buttons' targets
// (by index) and which buttons are shown. Keys compare without regard to letter case.
struct InitialFolderChoice {
    QString folder;
    QString key;        // the key the choice ended on
    int checked = -1;   // the "Initial Folder" entry that gets the check mark
    bool store = false; // whether that key replaces the stored one
};
InitialFolderChoice ChooseInitialFolder(const QString& storedKey, const std::array<QString, 5>& targets,
                                        const std::array<bool, 5>& shown,
                                        const std::function<bool(const QString&)>& dirExists);
// The what's-this text of a topic from a topic file (".topic <id>" lines, each
// followed by its text); empty when the file or the topic is missing.
QString WhatsThisTopicText(const QString& topicFile, int32_t topic);

class frmFileForm : public QDialog {
    Q_OBJECT
public:
    frmFileForm(const QString& section, const QString& suffix, QWidget* parent = nullptr);
    ~frmFileForm() override;

    bool Cancel() const { return m_cancel; }
    QString CaptionText() const { return m_captionText; }
    void setCaptionText(const QString& s) { m_captionText = s; }
    void setFilterIndex(int16_t i) { m_filterIndex = i; }
    void setFilter(const QString& s) { m_filter = s; }
    QString InitialFolder() const { return m_initialFolder; }
    void setInitialFolder(const QString& s) { m_initialFolder = s; }
    QString ReturnFileName() const { return m_returnFileName; }
    QString ReturnFileExt() const { return m_returnFileExt; }
    QString ReturnFolder() const { return m_returnFolder; }
    void setFileDialogFlags(int32_t f) { m_flags = f; }
    int32_t AttrExclusionMask() const { return m_mask; }
    void setAttrExclusionMask(int32_t m) { m_mask = m; }
    void setHelpFile(const QString& s) { m_helpFile = s; }
    void setHelpContextId2(int32_t id) { m_helpId = id; }
    void setHelpContextIdCustomFolderButton2(int32_t id) { m_customHelpId = id; }
    void setHelpContextIdBrowseForFolder2(int32_t id) { m_browseHelpId = id; }

    FolderView* folderView() const { return m_folderView; }
    PathView* pathView() const { return m_pathView; }
    FilterView* filterView() const { return m_filterView; }
    QLineEdit* txtFileName() const { return m_txtFileName; }
    ctlButtonBox* buttonBox() const { return m_buttonBox; }
    ToggleButton* tglViewOptions() const { return m_tglViewOptions; }
    QCheckBox* chkView() const { return m_chkView; }
    QPushButton* cmdUpOneLevel() const { return m_cmdUpOneLevel; }
    QPushButton* cmdNewFolder() const { return m_cmdNewFolder; }
    QPushButton* cmdRefresh() const { return m_cmdRefresh; }
    QPushButton* cmdWhatsThisHelp() const { return m_cmdWhatsThisHelp; }
    QMenu* viewMenu() const { return m_mnuView; }
    QAction* menuViewStyle(int i) const { return m_mnuViewStyle[i]; }
    QAction* menuInitialFolder() const { return m_mnuViewInitialFolder; }
    QAction* menuInitialFolderOpt(int i) const { return m_mnuInitialFolderOpt[i]; }
    QAction* menuCustomFolder() const { return m_mnuViewCustomFolder; }

    // Shortcut buttons and the initial folder.
    QString GetShortcutFolder(const QString& key) const;
    void SelectShortcutButton(const QString& folder);
    QString GetInitialFolder();
    void SetInitialFolderOpt(int index, bool save);
    void UpdateInitialFolderMenu();
    void SetViewMenuForButtonBox(bool stripOnly);
    void ShortcutButtonClick(int16_t index, const QString& key);
    // "Custom Folder..." of the View menu.
    void CustomFolder();

    // List or detail style, from the View menu, the check box or the stored value.
    void ViewStyle(int index);
    int ViewStyleIndex() const { return m_viewStyle; }
    // Whether the folder list counts as focused (F2 and Delete act on it then).
    void SetFolderViewFocus(bool hideSelection, bool hasFocus);
    bool FolderViewHasFocus() const { return m_folderViewHasFocus; }

    // What's-this help: the next click on a control shows its text.
    void WhatsThisHelpClicked();
    bool WhatsThisModeOn() const { return m_whatsThisActive; }
    QString LastWhatsThisText() const { return m_lastWhatsThis; }
    QString WhatsThisTopicFile() const;

protected:
    // Shown no larger than the screen's available area leaves beside the frame (as far as the
    // form's least size allows), and with its frame inside it.
    void showEvent(QShowEvent* e) override;
    // The strip's pictures, captions, keys, targets and presence, and the path bar's
    // shortcut entries (the first steps of loading a file form).
    void StartShortcutStrip();
    // Widens the strip to its captions.
    void FitShortcutStrip();
    // Help topic and the what's-this topics of the controls.
    void InitHelp(int pathTopic, int folderTopic, int filterTopic, const std::vector<std::pair<QWidget*, int>>& topics);
    void SetWhatsThisHelpMode(bool on);
    // Called once the derived form has made its controls.
    void previewKeys();
    // The layout both forms share: the strip on the left; the path bar with the
    // buttons beside it, the list, the name and type rows on the right. The caller
    // puts its own row 2 and its buttons in column 3.
    QGridLayout* layoutCommon(const QString& lookIn, const QString& fileName, const QString& type,
                              const char* lookInName, const char* typeName);
    // The View menu as the strip's right-click shows it (stripOnly) or complete.
    virtual void viewMenuForStrip(bool stripOnly);
    // F1 released (the save form's Help); F1 pressed is handled here.
    virtual void helpKeyReleased() {}
    void popupRightAligned(QMenu* menu, QWidget* under, int gapTw);
    void setKey(const QString& key, const QString& value) const;
    QString key(const QString& key, const QString& def) const;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void clearResults();
    // The choice of the Open or Save button, up to a named file: the list's selected
    // item while the list counts as focused, else the typed text (a typed folder is
    // opened in the list). False when the click ends here: a folder was opened,
    // nothing was chosen or a step's error was reported. `typed` tells which it was.
    using ChoiceStep = std::function<bool(const QString& folder, const QString& file, const std::function<void()>&)>;
    bool TakeChoice(QString& folder, QString& file, QString& ext, bool& typed, const ChoiceStep& step);

    QString m_section, m_suffix;
    FolderView* m_folderView = nullptr;
    PathView* m_pathView = nullptr;
    FilterView* m_filterView = nullptr;
    QLineEdit* m_txtFileName = nullptr;
    ctlButtonBox* m_buttonBox = nullptr;
    ToggleButton* m_tglViewOptions = nullptr;
    QCheckBox* m_chkView = nullptr;
    QPushButton* m_cmdUpOneLevel = nullptr;
    QPushButton* m_cmdNewFolder = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdWhatsThisHelp = nullptr;
    QMenu* m_mnuView = nullptr;
    QAction* m_mnuViewStyle[2] = {};
    QAction* m_sepView1 = nullptr;
    QAction* m_mnuViewInitialFolder = nullptr;
    QMenu* m_mnuInitialFolder = nullptr;
    QAction* m_mnuInitialFolderOpt[5] = {};
    QAction* m_sepView3 = nullptr;
    QAction* m_mnuViewCustomFolder = nullptr;

    bool m_cancel = false;
    QString m_captionText;
    int16_t m_filterIndex = 0;
    QString m_filter;
    QString m_initialFolder;
    QString m_returnFileName;
    QString m_returnFileExt;
    QString m_returnFolder;
    int32_t m_flags = 0;
    int32_t m_mask = 0;
    QString m_helpFile;
    int32_t m_helpId = 0;
    int32_t m_customHelpId = 0;
    int32_t m_browseHelpId = 0;
    int16_t m_viewStyle = 0;
    bool m_guard = false;
    bool m_folderViewHasFocus = false;

    // The buttons' targets by index, whether the custom button is shown.
    std::array<QString, 5> m_targets;
    QString m_customCaption;
    bool m_customShown = false;
    bool m_preferMostRecent = false;
    bool m_pathChange = false;

    bool m_whatsThisActive = false;
    QString m_lastWhatsThis;
};
