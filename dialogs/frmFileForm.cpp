/*
 * Holds the working parts that a file dialog shares: path bar, folder list, filter box, shortcut
 * strip and View menu. The controls keep in step through their signals, and when a change fails
 * the folder list's own state is the one restored. Shortcut arrays and menu entries share one
 * index, 0 to 4, in the order of kShortcutKeys. The strip has to be started before
 * GetInitialFolder reads it, and previewKeys has to follow the creation of the children.
 * TakeChoice turns the list selection or the typed text into folder, file and extension.
 */
#include "frmFileForm.h"

#include "controls/buttonbox/ctlButtonBox.h"
#include "controls/misc/ToggleButton.h"
#include "dialogs/frmCustomFolderButton.h"
#include "dialogs/modFormHelpers.h"
#include "filecontrols/FilterView.h"
#include "filecontrols/FolderView.h"
#include "filecontrols/PathView.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/FormMetrics.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTextStream>
#include <QWhatsThis>
#include <algorithm>

// The order is fixed: pictures, captions, m_targets and the menu entries use the same positions.
// The texts are also what DefInitFolderKey stores, so renaming one leaves an already stored choice
// unmatched.
const std::array<const char*, 5> kShortcutKeys = {"MostRecent", "MyPictures", "MyDocuments", "Desktop", "MyFolder"};

namespace {

const QString kApp = QStringLiteral("Quorrin");
const QString CRLF = QStringLiteral("\r\n");
clsFileTool& FT()
{
    return clsFileTool::instance();
}

int shortcutIndex(const QString& key)
{
    for (int i = 0; i < 5; ++i)
        if (key.compare(QLatin1String(kShortcutKeys[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The topic file of a help file: "filedialogwhatsthishelp.txt" among its pages.
QString helpFolderOf(const QString& helpFile)
{
    // An existing folder is used as it is; for a file, the pages are looked for in a help folder
    // beside it: /opt/app/app.hlp gives /opt/app/help/.
    const QFileInfo fi(helpFile);
    if (fi.isDir())
        return fi.absoluteFilePath() + '/';
    return fi.absolutePath() + QStringLiteral("/help/");
}

} // namespace

// Stays with the stored shortcut if it is shown and its folder exists; otherwise it takes the
// first of the five that passes the same test. Example: Desktop is stored but hidden, MostRecent's
// folder is gone and MyPictures exists. The loop then stops at index 1 with store set, and the
// caller saves MyPictures as the new choice.
InitialFolderChoice ChooseInitialFolder(const QString& storedKey, const std::array<QString, 5>& targets,
                                        const std::array<bool, 5>& shown,
                                        const std::function<bool(const QString&)>& dirExists)
{
    InitialFolderChoice c;
    c.key = storedKey.isEmpty() ? QString::fromLatin1(kShortcutKeys[0]) : storedKey;
    const int at = shortcutIndex(c.key);
    const bool isShown = at >= 0 && shown[at];
    // An unknown key gives at = -1. Index 0 stands in to keep the access in range, and isShown is
    // then false, so the search below runs anyway.
    c.folder = targets[at >= 0 ? at : 0];
    if (!(isShown && !c.folder.isEmpty() && dirExists(c.folder))) {
        for (int i = 0; i < 5; ++i) {
            c.key = QString::fromLatin1(kShortcutKeys[i]);
            if (!shown[i])
                continue;
            c.folder = targets[i];
            if (!c.folder.isEmpty() && dirExists(c.folder)) {
                // Set only when the search finds a replacement. If nothing passes, the caller
                // still gets the last target looked at, even though that folder failed the test.
                c.store = true;
                break;
            }
        }
    }
    c.checked = shortcutIndex(c.key);
    if (c.checked < 0)
        c.store = false;
    return c;
}

// Collects the lines between the wanted ".topic" heading and the next one. Topic 0, or a file that
// cannot be opened, gives empty text, which the caller takes as nothing to show.
QString WhatsThisTopicText(const QString& topicFile, int32_t topic)
{
    QFile f(topicFile);
    if (topic == 0 || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    QStringList text;
    bool inTopic = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String(".topic "))) {
            if (inTopic)
                break;
            // The heading mark is seven characters long with its space, so ".topic 42" leaves
            // "42". Texts are compared, not numbers, so "042" would not match topic 42.
            inTopic = line.mid(7).trimmed() == QString::number(topic);
            continue;
        }
        if (inTopic)
            text << line;
    }
    return text.join('\n').trimmed();
}

// Builds and connects the controls but neither lays them out nor installs event filters;
// layoutCommon and previewKeys do that later.
frmFileForm::frmFileForm(const QString& section, const QString& suffix, QWidget* parent)
    : QDialog(parent), m_section(section), m_suffix(suffix)
{
    m_pathView = new PathView(this);
    m_folderView = new FolderView(this);
    m_filterView = new FilterView(this);
    m_txtFileName = new QLineEdit(this);
    m_txtFileName->setObjectName(QStringLiteral("txtFileName"));
    m_buttonBox = new ctlButtonBox(this);
    m_buttonBox->setButtonCount(lcFiveButtons);
    m_buttonBox->setMinimumWidth(ctl::TwipsToPixelsRounded(1650));
    // The desktop's pictures, else the style's own: picture buttons stay small beside the path
    // bar, which leaves the form room on a small screen.
    const auto picture = [this](const char* name, QStyle::StandardPixmap standard) {
        return QIcon::fromTheme(QLatin1String(name), style()->standardIcon(standard, nullptr, this));
    };
    m_cmdUpOneLevel = new QPushButton(picture("go-up", QStyle::SP_FileDialogToParent), QString(), this);
    m_cmdUpOneLevel->setToolTip(QStringLiteral("Up One Level"));
    m_cmdNewFolder = new QPushButton(picture("folder-new", QStyle::SP_FileDialogNewFolder), QString(), this);
    m_cmdNewFolder->setToolTip(QStringLiteral("Create New Folder"));
    m_cmdRefresh = new QPushButton(picture("view-refresh", QStyle::SP_BrowserReload), QString(), this);
    m_cmdRefresh->setToolTip(QStringLiteral("Refresh File List"));
    m_cmdWhatsThisHelp =
        new QPushButton(picture("help-whatsthis", QStyle::SP_TitleBarContextHelpButton), QString(), this);
    m_cmdWhatsThisHelp->setToolTip(QStringLiteral("Whats This Help"));
    for (QPushButton* b : {m_cmdUpOneLevel, m_cmdNewFolder, m_cmdRefresh, m_cmdWhatsThisHelp}) {
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    if (m_cmdUpOneLevel->icon().isNull())
        m_cmdUpOneLevel->setText(QStringLiteral("Up"));
    if (m_cmdNewFolder->icon().isNull())
        m_cmdNewFolder->setText(QStringLiteral("New"));
    if (m_cmdRefresh->icon().isNull())
        m_cmdRefresh->setText(QStringLiteral("Refresh"));
    m_chkView = new QCheckBox(this);
    m_chkView->setToolTip(QStringLiteral("View Style"));
    m_tglViewOptions = new ToggleButton(this);
    m_tglViewOptions->setCaption(QStringLiteral("View"));
    m_tglViewOptions->setToolTipText(QStringLiteral("View Options"));
    m_tglViewOptions->setFixedSize(ctl::TwipsToPixelsRounded(900), ctl::TwipsToPixelsRounded(345));

    m_mnuView = new QMenu(QStringLiteral("View"), this);
    m_mnuViewStyle[0] = m_mnuView->addAction(QStringLiteral("List View"));
    m_mnuViewStyle[1] = m_mnuView->addAction(QStringLiteral("Detail View"));
    for (int i = 0; i < 2; ++i) {
        m_mnuViewStyle[i]->setCheckable(true);
        connect(m_mnuViewStyle[i], &QAction::triggered, this, [this, i] { ViewStyle(i); });
    }
    m_sepView1 = m_mnuView->addSeparator();
    m_mnuInitialFolder = new QMenu(QStringLiteral("Initial Folder"), m_mnuView);
    for (int i = 0; i < 5; ++i) {
        m_mnuInitialFolderOpt[i] = m_mnuInitialFolder->addAction(QString());
        m_mnuInitialFolderOpt[i]->setCheckable(true);
        connect(m_mnuInitialFolderOpt[i], &QAction::triggered, this, [this, i] {
            try {
                SetInitialFolderOpt(i, true);
            } catch (const NumberedError&) {}
        });
    }
    m_mnuViewInitialFolder = m_mnuView->addMenu(m_mnuInitialFolder);
    m_sepView3 = m_mnuView->addSeparator();
    m_mnuViewCustomFolder = m_mnuView->addAction(QStringLiteral("Custom Folder..."));
    connect(m_mnuViewCustomFolder, &QAction::triggered, this, &frmFileForm::CustomFolder);

    // The three controls keep in step.
    connect(m_pathView, &PathView::PathChange, this, [this](bool) {
        // The flag keeps the FolderChange handler from selecting a shortcut while this handler
        // moves the list, since the selection is made once below. A second run would matter:
        // SelectShortcutButton uses up m_preferMostRecent on its first call.
        m_pathChange = true;
        try {
            m_folderView->setCurrFolder(m_pathView->CurrPath(), m_captionText, false, false, false);
        } catch (const NumberedError&) {
            // The list did not take the folder, so the bar goes back to the one the list reports.
            m_pathView->setCurrPath(m_folderView->CurrFolder());
        }
        SelectShortcutButton(m_folderView->CurrFolder());
        m_pathChange = false;
    });
    connect(m_folderView, &FolderView::FolderChange, this, [this](bool bIsRootFolder, bool) {
        m_cmdUpOneLevel->setEnabled(!bIsRootFolder);
        m_pathView->setCurrPath(m_folderView->CurrFolder());
        if (!m_pathChange)
            SelectShortcutButton(m_folderView->CurrFolder());
    });
    connect(m_filterView, &FilterView::Change, this, [this] {
        try {
            m_folderView->setFilter(m_filterView->Filter());
        } catch (const NumberedError&) {
            Ui().SetMousePointer(vbDefault);
            m_filterView->setFilterIndex(m_filterView->IndexOfFilter(m_folderView->Filter()));
        }
    });
    connect(m_buttonBox, &ctlButtonBox::ButtonClick, this, &frmFileForm::ShortcutButtonClick);
    connect(m_buttonBox, &ctlButtonBox::MouseDown, this, [this](int16_t Button, int16_t, float X, float Y) {
        if (Button != 2)
            return;
        // Mouse positions arrive in twips and become pixels for mapToGlobal. exec returns when the
        // menu closes, so the second call then brings back the style entries for the View button.
        SetViewMenuForButtonBox(true);
        m_mnuView->exec(m_buttonBox->mapToGlobal(QPoint(int(X / ctl::kTwipsPerPixel), int(Y / ctl::kTwipsPerPixel))));
        SetViewMenuForButtonBox(false);
    });
    connect(m_tglViewOptions, &PictureButtonBase::Click, this, [this] {
        popupRightAligned(m_mnuView, m_tglViewOptions, 15);
        m_tglViewOptions->setValue(false);
    });
    connect(m_chkView, &QCheckBox::toggled, this, [this](bool on) {
        // m_guard is up while ViewStyle itself moves the check box; without this test that change
        // would call ViewStyle again.
        if (!m_guard) {
            ViewStyle(on ? 1 : 0);
            SafeSetFocus(m_folderView->activeView());
        }
    });
    connect(m_cmdUpOneLevel, &QPushButton::clicked, this, [this] {
        try {
            m_folderView->UpOneLevel();
        } catch (const NumberedError&) {}
    });
    connect(m_cmdNewFolder, &QPushButton::clicked, this, [this] {
        try {
            SafeSetFocus(m_folderView->activeView());
            m_folderView->CreateNewFolder();
        } catch (const NumberedError&) {}
    });
    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] {
        try {
            m_folderView->RefreshFileList();
        } catch (const NumberedError&) {}
    });
    connect(m_cmdWhatsThisHelp, &QPushButton::clicked, this, &frmFileForm::WhatsThisHelpClicked);
}

void frmFileForm::previewKeys()
{
    // The form sees keys before its controls, and focus changes of the path bar and
    // the filter box.
    installEventFilter(this);
    // Only children that exist at this moment are watched, so call this once the form is fully
    // built.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

frmFileForm::~frmFileForm()
{
    // The override cursor belongs to the application, not to this form; left in place, it would
    // stay after the form is gone.
    if (m_whatsThisActive) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
}

QString frmFileForm::key(const QString& name, const QString& def) const
{
    return platform::GetSetting(kApp, m_section, name + m_suffix, def);
}

void frmFileForm::setKey(const QString& name, const QString& value) const
{
    platform::SaveSetting(kApp, m_section, name + m_suffix, value);
}

QGridLayout* frmFileForm::layoutCommon(const QString& lookIn, const QString& fileName, const QString& type,
                                       const char* lookInName, const char* typeName)
{
    auto* lblLookIn = new QLabel(lookIn, this);
    auto* lblFileName = new QLabel(fileName, this);
    auto* lblType = new QLabel(type, this);
    lblLookIn->setObjectName(QString::fromLatin1(lookInName));
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblType->setObjectName(QString::fromLatin1(typeName));
    // Row 2 stays empty, and so does column 3 beside the name and type boxes; the returned grid
    // lets the caller fill them. Call this once, as Qt accepts one layout per widget.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_buttonBox, 0, 0, 5, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(lblLookIn);
    top->addWidget(m_pathView, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdUpOneLevel, m_cmdNewFolder, m_cmdRefresh, m_chkView,
                                                      m_tglViewOptions, m_cmdWhatsThisHelp})
        top->addWidget(w);
    grid->addLayout(top, 0, 1, 1, 3);
    grid->addWidget(m_folderView, 1, 1, 1, 3);
    grid->addWidget(lblFileName, 3, 1);
    grid->addWidget(m_txtFileName, 3, 2);
    grid->addWidget(lblType, 4, 1);
    grid->addWidget(m_filterView, 4, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    m_folderView->setMinimumSize(ctl::TwipsToPixelsRounded(7000), ctl::TwipsToPixelsRounded(3500));
    // The path bar as wide as its font asks (its own least size follows a font change).
    return grid;
}

void frmFileForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The size is cut to the available area and then raised to the minimum hint, so the hint wins
    // if they clash. 1000 x 800 in an area of 900 x 600 becomes 900 x 600; with a minimum height
    // of 650 it becomes 900 x 650.
    const QSize held = size().boundedTo(formmetrics::AvailableClientSize(this)).expandedTo(minimumSizeHint());
    if (held != size())
        resize(held);
    formmetrics::KeepFrameInWorkArea(this);
}

void frmFileForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The path bar's list may reach down to 75 twips above the form's bottom edge.
    const int bottomTw = (m_pathView->geometry().bottom() + 1) * ctl::kTwipsPerPixel;
    // In a form 400 pixels high with the bar ending at 40, the list may take 360 pixels, counted
    // in twips, less 75. The lower bound of 0 covers a form too low to leave any room.
    m_pathView->setListHeightMax(std::max(0, height() * ctl::kTwipsPerPixel - bottomTw - 75));
}

// True means that folder, file and ext describe a file to act on. The source is the list when
// m_folderViewHasFocus is set and the text box otherwise, and typed tells the caller which. The
// work that can raise errors is handed to step as a callback, and a false from step ends the
// attempt.
bool frmFileForm::TakeChoice(QString& folder, QString& file, QString& ext, bool& typed, const ChoiceStep& step)
{
    typed = !m_folderViewHasFocus;
    if (!typed) {
        SetFolderViewFocus(false, false);
        folder = m_folderView->SelectedFolder();
        file = m_folderView->SelectedFile();
        ext = FT().GetFileExt(file);
        // A selected folder without a file is opened in the list, not returned as a choice.
        if (!folder.isEmpty() && file.isEmpty()) {
            try {
                m_folderView->setCurrFolder(FT().PreparePath(folder), m_captionText);
            } catch (const NumberedError&) {}
            return false;
        }
        if (folder.isEmpty() && file.isEmpty())
            return false;
        return step(folder, file, [&] { FT().SetAndTestCurrDriveAndDir(folder, true); });
    }
    QString text = m_txtFileName->text();
    if (text.trimmed().isEmpty()) {
        m_txtFileName->setText(text.trimmed());
        return false;
    }
    folder = text;
    if (!step(folder, {}, [&] {
            if (FT().DirExists(text))
                text = FT().PreparePath(text);
            else if (text.endsWith('/'))
                RaiseError(enuvbePathNotFound);
            // By now an existing folder has been through PreparePath, and other text with a
            // trailing slash has raised enuvbePathNotFound. What is split here is a folder or the
            // path of a file.
            const TPath_Spec p = FT().parsePath(text);
            ext = p.FExt;
            file = p.FName;
            if (!p.Dir.trimmed().isEmpty())
                m_folderView->setCurrFolder(p.Dir, m_captionText, false, true, false);
            // Read back from the list, so a bare name such as notes.txt gets the folder on show.
            folder = m_folderView->CurrFolder();
        }))
        return false;
    // A typed folder is now shown in the list.
    return !file.trimmed().isEmpty();
}

void frmFileForm::clearResults()
{
    m_returnFileName.clear();
    m_returnFileExt.clear();
    m_returnFolder.clear();
}

void frmFileForm::FitShortcutStrip()
{
    // The strip is as wide as its widest caption at the font needs, or its designed width.
    const QFontMetrics fm = m_buttonBox->fontMetrics();
    int widest = 0;
    for (int16_t i = 0; i < 5; ++i)
        widest = std::max(widest, fm.horizontalAdvance(m_buttonBox->ButtonCaption(i)));
    // A widest caption of 120 pixels and an average character of 7 give 120 + 14 + 8 = 142 pixels,
    // used if that exceeds the designed width. Run this again whenever a caption changes, as
    // CustomFolder does.
    m_buttonBox->setMinimumWidth(std::max(ctl::TwipsToPixelsRounded(1650), widest + 2 * fm.averageCharWidth() + 8));
}

// m_initialFolder has to be set before this call, as it becomes the MostRecent target. Captions
// come before FitShortcutStrip, which measures them, and keys before the visibility calls, which
// address the buttons by key.
void frmFileForm::StartShortcutStrip()
{
    m_buttonBox->setButtonPicture(0, QPixmap(QStringLiteral(":/quorrin/mostrecent.xpm")));
    m_buttonBox->setButtonPicture(1, QPixmap(QStringLiteral(":/quorrin/mypictures.xpm")));
    m_buttonBox->setButtonPicture(2, QPixmap(QStringLiteral(":/quorrin/mydocuments.xpm")));
    m_buttonBox->setButtonPicture(3, QPixmap(QStringLiteral(":/quorrin/desktop.xpm")));
    m_buttonBox->setButtonPicture(4, QPixmap(QStringLiteral(":/quorrin/myfolder32.xpm")));
    const char* captions[4] = {"Most Recent", "My Pictures", "My Documents", "Desktop"};
    for (int16_t i = 0; i < 4; ++i)
        m_buttonBox->setButtonCaption(i, QString::fromLatin1(captions[i]));
    m_customCaption = key(QStringLiteral("MyFolderCaption"), QStringLiteral("My Folder"));
    m_buttonBox->setButtonCaption(4, m_customCaption);
    FitShortcutStrip();
    for (int16_t i = 0; i < 5; ++i)
        m_buttonBox->setButtonKey(i, QString::fromLatin1(kShortcutKeys[i]));
    m_targets[0] = m_initialFolder;
    m_targets[1] = FT().GetSpecialFolder(39);
    m_targets[2] = FT().GetSpecialFolder(5);
    m_targets[3] = FT().GetSpecialFolder(0);
    m_targets[4] = key(QStringLiteral("MyFolderPath"), QString());
    // The custom button shows only if the stored text is True, in upper or lower case; a missing
    // entry reads as False.
    m_customShown = key(QStringLiteral("ShowMyFolder"), QStringLiteral("False"))
                        .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    m_buttonBox->setButtonVisible(QStringLiteral("MostRecent"), true, false);
    // These three show only if a path was found for them. MostRecent is shown even with an empty
    // target, which ChooseInitialFolder then passes over.
    for (int i = 1; i < 4; ++i)
        m_buttonBox->setButtonVisible(QString::fromLatin1(kShortcutKeys[i]), !m_targets[i].isEmpty(), false);
    m_buttonBox->setButtonVisible(QStringLiteral("MyFolder"), m_customShown, true);
    m_pathView->setMostRecentFolder(m_targets[0]);
    m_pathView->setMostRecentIsVisible(m_buttonBox->ButtonVisible(QStringLiteral("MostRecent")));
    m_pathView->setMyFolder(m_targets[4]);
    m_pathView->setMyFolderCaption(m_customCaption);
    m_pathView->setMyFolderIsVisible(m_customShown);
    m_pathView->UpdatePathList();
}

QString frmFileForm::GetShortcutFolder(const QString& key) const
{
    // Keys compare without regard to case, so the menu and the folder always agree.
    const int i = shortcutIndex(key);
    return m_targets[i >= 0 ? i : 0];
}

void frmFileForm::SelectShortcutButton(const QString& folder)
{
    QString k;
    if (!folder.trimmed().isEmpty()) {
        // m_preferMostRecent decides a tie. When the MostRecent target is also the desktop folder,
        // the flag selects MostRecent; without it the loop, which tries index 0 last, selects
        // Desktop.
        if (m_preferMostRecent && folder == m_targets[0]) {
            k = QString::fromLatin1(kShortcutKeys[0]);
        } else {
            for (int i : {1, 2, 3, 4, 0})
                if (!m_targets[i].isEmpty() && folder == m_targets[i]) {
                    k = QString::fromLatin1(kShortcutKeys[i]);
                    break;
                }
        }
    }
    // k stays empty when no target equals the folder; the comparison is exact, down to case and a
    // trailing slash. The preference holds for one call and is dropped here even if it was not
    // needed.
    m_buttonBox->setButtonSelected(k, true);
    m_preferMostRecent = false;
}

void frmFileForm::UpdateInitialFolderMenu()
{
    // Copies the state of the strip, so it has to run again after a caption or a visibility
    // changes. The key placed in data() is what SetInitialFolderOpt saves.
    for (int16_t i = 0; i < 5; ++i) {
        m_mnuInitialFolderOpt[i]->setText(m_buttonBox->ButtonCaption(i));
        m_mnuInitialFolderOpt[i]->setData(m_buttonBox->ButtonKey(i));
        m_mnuInitialFolderOpt[i]->setVisible(m_buttonBox->ButtonVisible(m_buttonBox->ButtonKey(i)));
    }
}

void frmFileForm::SetInitialFolderOpt(int index, bool save)
{
    if (index < 0 || index > 4)
        return;
    // setChecked does not emit triggered, so ticking the entries here does not call back into this
    // method.
    for (int i = 0; i < 5; ++i)
        m_mnuInitialFolderOpt[i]->setChecked(i == index);
    if (save)
        setKey(QStringLiteral("DefInitFolderKey"), m_mnuInitialFolderOpt[index]->data().toString());
}

QString frmFileForm::GetInitialFolder()
{
    // The menu is filled first because SetInitialFolderOpt saves the key held in its entries; on a
    // menu not yet filled that key would be empty.
    UpdateInitialFolderMenu();
    std::array<bool, 5> shown;
    for (int16_t i = 0; i < 5; ++i)
        shown[i] = m_buttonBox->ButtonVisible(m_buttonBox->ButtonKey(i));
    const InitialFolderChoice c =
        ChooseInitialFolder(key(QStringLiteral("DefInitFolderKey"), QStringLiteral("MostRecent")), m_targets, shown,
                            [](const QString& f) { return FT().DirExists(f); });
    // Saving a replacement lets the next start go straight to it without a search.
    if (c.checked >= 0)
        SetInitialFolderOpt(c.checked, c.store);
    return c.folder;
}

void frmFileForm::ShortcutButtonClick(int16_t index, const QString& k)
{
    Ui().DoEvents();
    const QString folder = GetShortcutFolder(k);
    try {
        // A device that is not ready also goes to the list, which may raise an error of its own.
        // The message below is for a ready device whose folder is missing.
        if (!FT().IsDeviceReady(folder) || FT().DirExists(folder)) {
            m_folderView->setCurrFolder(folder, m_captionText);
            return;
        }
    } catch (const NumberedError&) {
        SelectShortcutButton(m_folderView->CurrFolder());
        return;
    }
    Ui().DoEvents();
    QString text = QStringLiteral("The Target folder was not found for the '") + m_buttonBox->ButtonCaption(index) +
                   QStringLiteral("' Shortcut Button.");
    if (index == 4)
        text += CRLF + QStringLiteral("Use the 'Custom Folder Button' dialog to select a new target folder.");
    text += CRLF + CRLF + folder;
    Ui().MsgBox(text, vbOKOnly, QStringLiteral("Shortcut Button"));
    SelectShortcutButton(m_folderView->CurrFolder());
}

void frmFileForm::viewMenuForStrip(bool stripOnly)
{
    // The separator goes with the two style entries, or the strip's menu would open with a stray
    // line.
    m_mnuViewStyle[0]->setVisible(!stripOnly);
    m_mnuViewStyle[1]->setVisible(!stripOnly);
    m_sepView1->setVisible(!stripOnly);
}

void frmFileForm::SetViewMenuForButtonBox(bool stripOnly)
{
    m_mnuViewInitialFolder->setVisible(true);
    m_sepView3->setVisible(true);
    m_mnuViewCustomFolder->setVisible(true);
    viewMenuForStrip(stripOnly);
}

void frmFileForm::CustomFolder()
{
    SetFolderViewFocus(false, false);
    try {
        frmCustomFolderButton editor(this);
        editor.setHelpContextIdCustomFolderButton2(m_customHelpId);
        editor.setHelpContextIdBrowseForFolder2(m_browseHelpId);
        editor.setAttrExclusionMask(m_mask);
        editor.setHelpFile(m_helpFile);
        editor.setButtonCaption(m_buttonBox->ButtonCaption(4));
        editor.setCustomFolderPath(m_targets[4]);
        editor.setFilter(m_filter);
        editor.setFilterIndex(m_filterIndex);
        if (!editor.ShowForm(this))
            return;
        m_customShown = editor.ShowButton();
        QString caption;
        // When the button is hidden, its caption and path stay in the settings and only
        // ShowMyFolder changes to False, so a later edit starts from the old values.
        if (m_customShown) {
            caption = editor.ButtonCaption();
            m_customCaption = caption;
            m_buttonBox->setButtonCaption(4, caption);
            FitShortcutStrip();
            setKey(QStringLiteral("MyFolderCaption"), caption);
            m_targets[4] = editor.CustomFolderPath();
            setKey(QStringLiteral("MyFolderPath"), m_targets[4]);
        }
        setKey(QStringLiteral("ShowMyFolder"), m_customShown ? QStringLiteral("True") : QStringLiteral("False"));
        m_buttonBox->setButtonVisible(m_buttonBox->ButtonKey(4), m_customShown, true);
        UpdateInitialFolderMenu();
        m_pathView->setMyFolder(m_targets[4]);
        m_pathView->setMyFolderCaption(caption);
        m_pathView->setMyFolderIsVisible(m_customShown);
        m_pathView->UpdatePathList();
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description(), vbExclamation | vbOKOnly, QStringLiteral("Custom Folder Button"));
    }
}

void frmFileForm::ViewStyle(int index)
{
    if (index < 0 || index > 1)
        return;
    for (int i = 0; i < 2; ++i)
        m_mnuViewStyle[i]->setChecked(i == index);
    // Index 0, List View, selects view 2 of the folder list, and index 1, Detail View, selects its
    // view 3.
    m_folderView->setView(index == 0 ? 2 : 3);
    m_guard = true;
    m_chkView->setChecked(index != 0);
    m_guard = false;
    m_viewStyle = int16_t(index);
    SafeSetFocus(m_folderView->activeView());
}

void frmFileForm::SetFolderViewFocus(bool hideSelection, bool hasFocus)
{
    // This is the form's own record, not Qt's focus. It has to outlast the moment when focus
    // passes to a button, so that TakeChoice can still tell where the choice came from.
    m_folderViewHasFocus = hasFocus;
    m_folderView->setHideSelection(hideSelection);
}

void frmFileForm::popupRightAligned(QMenu* menu, QWidget* under, int gapTw)
{
    const QPoint bottomRight = under->mapToGlobal(QPoint(under->width(), under->height()));
    menu->exec(QPoint(bottomRight.x() - menu->sizeHint().width(), bottomRight.y() + gapTw / ctl::kTwipsPerPixel));
}

QString frmFileForm::WhatsThisTopicFile() const
{
    return helpFolderOf(m_helpFile) + QStringLiteral("filedialogwhatsthishelp.txt");
}

void frmFileForm::InitHelp(int pathTopic, int folderTopic, int filterTopic,
                           const std::vector<std::pair<QWidget*, int>>& topics)
{
    // m_helpFile and m_helpId are copied to the controls here, so set them before this call.
    setProperty("HelpContextID", m_helpId);
    const QString topicFile = WhatsThisTopicFile();
    m_pathView->StdHelp(m_helpFile, m_helpId);
    m_pathView->WhatsThisHelp(topicFile, pathTopic);
    m_folderView->StdHelp(m_helpFile, m_helpId);
    m_folderView->WhatsThisHelp(topicFile, folderTopic);
    m_filterView->StdHelp(m_helpFile, m_helpId);
    m_filterView->WhatsThisHelp(topicFile, filterTopic);
    // A null widget is skipped, so a form may list a control it does not have. The number becomes
    // a property that eventFilter looks up on a click.
    for (const auto& [w, topic] : topics)
        if (w)
            w->setProperty("WhatsThisHelpID", topic);
}

void frmFileForm::SetWhatsThisHelpMode(bool on)
{
    m_pathView->setbWhatsThisHelp(on);
    m_folderView->setbWhatsThisHelp(on);
    m_filterView->setbWhatsThisHelp(on);
}

void frmFileForm::WhatsThisHelpClicked()
{
    // A second entry would push another override cursor, and the single restore at the end would
    // leave the help cursor in place.
    if (m_whatsThisActive)
        return;
    // The mode lasts until the next click; the three controls are switched back then.
    SetWhatsThisHelpMode(true);
    m_whatsThisActive = true;
    m_lastWhatsThis.clear();
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    // The filter sits on the application, so a click in another of its windows also ends the mode.
    qApp->installEventFilter(this);
}

bool frmFileForm::eventFilter(QObject* o, QEvent* e)
{
    if (m_whatsThisActive) {
        const bool press = e->type() == QEvent::MouseButtonPress;
        const bool esc = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        if (press || esc) {
            qApp->removeEventFilter(this);
            QApplication::restoreOverrideCursor();
            m_whatsThisActive = false;
            if (press) {
                auto* me = static_cast<QMouseEvent*>(e);
                QWidget* w = qobject_cast<QWidget*>(o);
                // Only a press that arrives on a widget of this form looks for a topic; any other
                // press just ends the mode.
                if (w && w->window() == this) {
                    // The topic of the clicked control, or of the control that holds it.
                    int32_t topic = 0;
                    // The nearest number wins: an inner widget without one takes that of its
                    // parent. Reaching the form without finding any leaves topic 0 and so shows no
                    // text.
                    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
                        const QVariant v = p->property("WhatsThisHelpID");
                        if (v.isValid()) {
                            topic = v.toInt();
                            break;
                        }
                    }
                    m_lastWhatsThis = WhatsThisTopicText(WhatsThisTopicFile(), topic);
                    if (!m_lastWhatsThis.isEmpty())
                        QWhatsThis::showText(me->globalPosition().toPoint(), m_lastWhatsThis, w);
                }
            }
            SetWhatsThisHelpMode(false);
            // The click or Escape is used up by the mode, so it neither presses a control nor
            // closes the dialog.
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    // Focus entering the path bar or the filter box, or a widget inside them, drops the list as
    // the source for TakeChoice. Focus on a button does not, so a list selection survives a click
    // there. The event itself goes on.
    if (e->type() == QEvent::FocusIn && o != this) {
        for (QWidget* w : {static_cast<QWidget*>(m_pathView), static_cast<QWidget*>(m_filterView)})
            if (o == w || w->isAncestorOf(qobject_cast<QWidget*>(o))) {
                SetFolderViewFocus(false, false);
                break;
            }
    }
    // While the application filter is installed, objects of other windows and objects that are not
    // widgets arrive here too; the keys below apply only to widgets of this form.
    QWidget* ow = qobject_cast<QWidget*>(o);
    const bool mine = ow && ow->window() == this;
    if (mine && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The press opens help only with UseClientHelpFile set; the release further down calls
        // helpKeyReleased with or without it.
        if (k->key() == Qt::Key_F1 && (m_flags & UseClientHelpFile)) {
            ShowHelpTopic(0, m_helpFile, m_helpId);
            return true;
        }
    }
    if (mine && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F2 and Delete act on the listed item only while the list is the source and the name box
        // lacks focus, so Delete in the box still edits text.
        if (k->key() == Qt::Key_F2 && m_folderViewHasFocus && !m_txtFileName->hasFocus()) {
            try {
                m_folderView->ReName();
            } catch (const NumberedError&) {}
            return true;
        }
        if (k->key() == Qt::Key_Delete && m_folderViewHasFocus && !m_txtFileName->hasFocus()) {
            try {
                m_folderView->Delete();
            } catch (const NumberedError&) {}
            return true;
        }
        if (k->key() == Qt::Key_F1) {
            helpKeyReleased();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
