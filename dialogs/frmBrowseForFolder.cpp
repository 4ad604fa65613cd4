/*
 * Lets the user pick a folder from a list of ancestors and sub-folders, a volume box and shortcut
 * buttons, and make, rename or delete folders on the way. FolderDialog::BrowseForFolder fills in
 * the settings, then calls Load, then exec, and reads the result. Most user actions test the
 * target folder first, with a retry prompt on errors, then go through setFolderListPath, which
 * stores m_path and refills the lists. Commands act on the current row, which may differ from the
 * shown folder. LockFolder follows the shown folder, so rename and delete move it to the parent
 * first.
 */
#include "frmBrowseForFolder.h"

#include "dialogs/frmEditName.h"
#include "dialogs/modFormHelpers.h"
#include "filecontrols/FilterView.h"
#include "filecontrols/PathView.h"
#include "filecontrols/PelloryTypes.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/filetool_volumes.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/RetrySteps.h"
#include "visualtools/clsMsgBoxEx.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

clsFileTool& FT()
{
    return clsFileTool::instance();
}

const QString kApp = QStringLiteral("Quorrin");
const QString kSection = QStringLiteral("BrowseForFolder");
const QString kShowFileList = QStringLiteral("ShowFileList");
// Item data with a row's full path, ending in a slash. The row's text is indented and holds just
// the last name, so it can't serve as a path.
constexpr int kPathRole = Qt::UserRole + 1;
// The folder list's least width and height.
constexpr int kFolderListTwips = 3000;
// Room left for a window manager's frame round the form.
constexpr int kWindowFramePixels = 16;

} // namespace

// Builds the controls and their connections but reads no settings and no folders: that is Load's
// work, once the caller's values are set.
frmBrowseForFolder::frmBrowseForFolder(QWidget* parent) : QDialog(parent)
{
    m_dir1 = new QListWidget(this);
    m_dir1->setObjectName(QStringLiteral("Dir1"));
    m_dir1->setIconSize(QSize(16, 16));
    m_drive1 = new QComboBox(this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    m_drive1->setIconSize(QSize(16, 16));
    m_file1 = new QListWidget(this);
    m_file1->setObjectName(QStringLiteral("File1"));
    m_filter1 = new FilterView(this);
    m_lblFiles = new QLabel(QStringLiteral("File List:  (Read-Only)"), this);
    m_lblFilters = new QLabel(QStringLiteral("Filters:"), this);
    m_lblFreeDiskSpace = new QLabel(QStringLiteral("(Free Disk Space: 1.5GB)"), this);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    // OK stays the default button for Enter. The other push buttons have autoDefault off, or they
    // would take over that role when focused.
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setAutoDefault(false);
    auto* shortcuts = new QGroupBox(this);
    auto* sc = new QVBoxLayout(shortcuts);
    const char* captions[3] = {"Desktop", "My Documents", "My Pictures"};
    for (int i = 0; i < 3; ++i) {
        m_cmdShortcut[i] = new QPushButton(QString::fromLatin1(captions[i]), shortcuts);
        m_cmdShortcut[i]->setAutoDefault(false);
        sc->addWidget(m_cmdShortcut[i]);
        // m_special is read at the click, not here: Load fills it later.
        connect(m_cmdShortcut[i], &QPushButton::clicked, this, [this, i] {
            ChangeFolder(m_special[i]);
            m_dir1->setFocus();
        });
    }
    m_cmdNew = new QPushButton(QStringLiteral("New"), this);
    m_cmdNew->setToolTip(QStringLiteral("Create New Folder"));
    m_cmdNew->setAutoDefault(false);
    m_cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_cmdRefresh->setToolTip(QStringLiteral("Refresh the File and Directory Lists."));
    m_cmdRefresh->setAutoDefault(false);
    m_chkShowFileList = new QCheckBox(QStringLiteral("Show Files"), this);
    m_cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    m_cmdHelp->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Directory List:"), this), 0, 0);
    grid->addWidget(m_dir1, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Drive:"), this), 2, 0);
    grid->addWidget(m_drive1, 3, 0);
    grid->addWidget(m_lblFreeDiskSpace, 4, 0);
    grid->addWidget(m_lblFiles, 0, 1);
    grid->addWidget(m_file1, 1, 1);
    grid->addWidget(m_lblFilters, 2, 1);
    grid->addWidget(m_filter1, 3, 1);
    auto* right = new QVBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(m_cmdOK), static_cast<QWidget*>(m_cmdCancel), static_cast<QWidget*>(shortcuts),
          static_cast<QWidget*>(m_cmdNew), static_cast<QWidget*>(m_cmdRefresh),
          static_cast<QWidget*>(m_chkShowFileList), static_cast<QWidget*>(m_cmdHelp)})
        right->addWidget(w);
    right->addStretch();
    grid->addLayout(right, 0, 2, 5, 1);
    m_dir1->setMinimumSize(ctl::TwipsToPixelsRounded(kFolderListTwips), ctl::TwipsToPixelsRounded(kFolderListTwips));
    m_file1->setMinimumWidth(ctl::TwipsToPixelsRounded(2500));

    m_mnuFile = new QMenu(this);
    auto* newMenu = m_mnuFile->addMenu(QStringLiteral("&New"));
    m_mnuNewFolder = newMenu->addAction(QStringLiteral("&Folder"));
    m_mnuRename = m_mnuFile->addAction(QStringLiteral("&Rename"));
    m_sepFile1 = m_mnuFile->addSeparator();
    m_mnuDelete = m_mnuFile->addAction(QStringLiteral("&Delete"));
    m_mnuFile->addSeparator();
    m_mnuRefresh = m_mnuFile->addAction(QStringLiteral("Refresh"));
    connect(m_mnuNewFolder, &QAction::triggered, this, &frmBrowseForFolder::NewFolder);
    connect(m_mnuRename, &QAction::triggered, this, &frmBrowseForFolder::RenameFolder);
    connect(m_mnuDelete, &QAction::triggered, this, &frmBrowseForFolder::DeleteFolder);
    connect(m_mnuRefresh, &QAction::triggered, this, &frmBrowseForFolder::refreshAll);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmBrowseForFolder::onOk);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmBrowseForFolder::reject);
    connect(m_cmdNew, &QPushButton::clicked, this, &frmBrowseForFolder::NewFolder);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmBrowseForFolder::refreshAll);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, m_helpFile, m_helpId); });
    connect(m_chkShowFileList, &QCheckBox::toggled, this, &frmBrowseForFolder::onShowFiles);
    connect(m_dir1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ClickFolder(m_dir1->row(it)); });
    connect(m_drive1, qOverload<int>(&QComboBox::activated), this, &frmBrowseForFolder::ChooseDrive);
    // The file list is read-only: a click never leaves a selection.
    connect(m_file1, &QListWidget::itemSelectionChanged, m_file1, &QListWidget::clearSelection);
    connect(m_filter1, &FilterView::Change, this, &frmBrowseForFolder::onFilterChange);
    // Mouse and resize events of the list arrive at its viewport, key events at the list itself,
    // and keys its controls leave unhandled at the form, so the filter sits on all three.
    m_dir1->viewport()->installEventFilter(this);
    m_dir1->installEventFilter(this);
    installEventFilter(this);
}

// Runs a step that may raise a file error, offering Retry and Cancel for the given folder. Callers
// take false as the step having been given up, and then leave or restore the state they had.
bool frmBrowseForFolder::retrying(const QString& folder, const std::function<void()>& step)
{
    return RunRetryingStep(step, folder, {}, m_caption, RetryCancel_zqk, false);
}

// Must run after the setters and before exec: the caption, filter and initial folder are read
// here.
void frmBrowseForFolder::Load()
{
    setProperty("HelpContextID", m_helpId);
    const int32_t ids[3] = {CSIDL_DESKTOP, CSIDL_PERSONAL, CSIDL_MYPICTURES};
    for (int i = 0; i < 3; ++i) {
        m_special[i] = FT().GetSpecialFolder(ids[i], 0, false);
        // A special folder that doesn't exist counts as empty, which disables its button, so a
        // click can't pass an empty path to ChangeFolder.
        if (!m_special[i].isEmpty() && !QFileInfo(m_special[i]).isDir())
            m_special[i].clear();
        m_cmdShortcut[i]->setEnabled(!m_special[i].isEmpty());
    }
    setWindowTitle(m_caption);
    const bool show = platform::GetSetting(kApp, kSection, kShowFileList, QStringLiteral("False"))
                          .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    // toggled fires just on a change of state, so it is blocked here and the branch below arranges
    // the file list once for either stored value.
    m_chkShowFileList->blockSignals(true);
    m_chkShowFileList->setChecked(show);
    m_chkShowFileList->blockSignals(false);
    if (show)
        onShowFiles(true);
    else
        ArrangeFileList(false);
    m_filter1->setFileFilterFlag(UseAutoFilter);
    m_filter1->setFilterIndex(m_filterIndex);
    m_filter1->setFilter(m_filter);
    // The patterns must be in place before ChangeFolder below, which fills the file list with
    // them.
    m_patterns = m_filter1->VBFilter();
    fillDrives();
    ChangeFolder(m_initialFolder);
    fitToScreen(true);
}

void frmBrowseForFolder::fillDrives()
{
    // While m_busy is set, ChooseDrive returns at once, so filling the box can't be taken for a
    // choice of the user.
    m_busy = true;
    m_drive1->clear();
    for (const filetool::VolumeInfo& v : PathView::OrderedVolumes()) {
        // Stored in PreparePath's form, because setFolderListPath looks the volume up by that same
        // form with findData.
        const QString root = FT().PreparePath(QDir::cleanPath(v.root));
        m_drive1->addItem(PathView::Image(PathView::VolumeImage(v.kind)), PathView::VolumeText(root), root);
    }
    m_busy = false;
}

// The common way to show a folder: stores m_path, refills both lists, refits the form and selects
// the volume. It doesn't test the path or call LockFolder; callers that need these do so
// themselves.
void frmBrowseForFolder::setFolderListPath(const QString& path)
{
    m_path = FT().PreparePath(path);
    fillFolderList();
    fitToScreen(false);
    // The volume box shows the volume of the folder.
    const QString drive = FT().PreparePath(filetool::DriveOf(m_path).root);
    m_busy = true;
    // A volume that isn't in the box gives -1, and the box keeps its selection.
    const int i = m_drive1->findData(drive);
    if (i >= 0)
        m_drive1->setCurrentIndex(i);
    m_busy = false;
}

// For /srv/data/ the chain is /, /srv/ and /srv/data/ at depths 0, 1 and 2. Its sub-folders follow
// at depth 3, indented by six spaces, two for each level.
void frmBrowseForFolder::fillFolderList()
{
    m_dir1->clear();
    // The shown folder's ancestors, open, each one deeper, then its sub-folders.
    QStringList chain{QStringLiteral("/")};
    QString acc = QStringLiteral("/");
    for (const QString& part : m_path.split('/', Qt::SkipEmptyParts)) {
        acc += part + '/';
        chain << acc;
    }
    int depth = 0;
    for (const QString& p : chain) {
        auto* it = new QListWidgetItem(PathView::Image(PathView::kOpenFolder),
                                       p == "/" ? QStringLiteral("/") : QFileInfo(FT().UnPreparePath(p)).fileName());
        it->setData(kPathRole, p);
        it->setData(Qt::UserRole + 2, depth);
        m_dir1->addItem(it);
        it->setText(QString(depth * 2, ' ') + it->text());
        ++depth;
    }
    // Makes the shown folder's own row current. This has to come before the sub-folders are added,
    // while that row is still the last one.
    m_dir1->setCurrentRow(m_dir1->count() - 1);
    QDir dir(m_path);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // Without QDir::Hidden in the filter, hidden folders are not listed.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        auto* it = new QListWidgetItem(PathView::Image(PathView::kClosedFolder), QString(depth * 2, ' ') + name);
        it->setData(kPathRole, m_path + name + '/');
        m_dir1->addItem(it);
    }
    fillFileList();
}

// Lists the files of m_path that match m_patterns. m_mask names what to leave out, so a bit that
// is not set adds that kind of file to the filter.
void frmBrowseForFolder::fillFileList()
{
    m_file1->clear();
    QDir dir(m_path);
    QDir::Filters f = QDir::Files;
    if (!(m_mask & Hiddenwv))
        f |= QDir::Hidden;
    if (!(m_mask & Systemwv))
        f |= QDir::System;
    dir.setFilter(f);
    // "*.jpg;*.png" becomes two name filters. An empty pattern string gives an empty list, which
    // lets every name through.
    dir.setNameFilters(m_patterns.split(';', Qt::SkipEmptyParts)); // letter case ignored
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : dir.entryInfoList()) {
        if (fi.isDir())
            continue;
        m_file1->addItem(fi.fileName());
    }
}

// Shows a folder with its free space and without a test or retry prompt. Load and the shortcut
// buttons use it, and ChooseDrive to go back to the old folder.
void frmBrowseForFolder::ChangeFolder(const QString& folder)
{
    m_busy = true;
    setFolderListPath(folder);
    FT().LockFolder(m_path);
    ShowFreeSpace(m_path);
    m_busy = false;
}

void frmBrowseForFolder::ShowFreeSpace(const QString& path)
{
    ShowFreeDiskSpace(m_lblFreeDiskSpace, path);
}

// Hidden widgets take no room in the grid, so the form is reshaped and centred again after the
// file column comes or goes.
void frmBrowseForFolder::ArrangeFileList(bool show)
{
    for (QWidget* w : {static_cast<QWidget*>(m_file1), static_cast<QWidget*>(m_lblFiles),
                       static_cast<QWidget*>(m_lblFilters), static_cast<QWidget*>(m_filter1)})
        w->setVisible(show);
    fitToScreen(true);
}

// The folder list is as wide as the widest rows it has shown (the names of a folder deep in
// the tree show whole), and no wider than the screen leaves room for beside the rest of the
// form. Run whenever the content's width may change: the form's loading, Show Files, another
// folder, another font. The frame stays inside the screen's available area: with reshape the
// form takes the size its content asks and is centred there, else it keeps its place as far
// as the area allows.
void frmBrowseForFolder::fitToScreen(bool reshape)
{
    const int least = ctl::TwipsToPixelsRounded(kFolderListTwips);
    const int rows = m_dir1->sizeHintForColumn(0) + 2 * m_dir1->spacing();
    // This width can grow but not shrink, so the list doesn't jump back when the user leaves a
    // deep folder. Room for a vertical scroll bar is included, so that the bar doesn't cover the
    // row ends.
    m_folderRowsWidth =
        std::max(m_folderRowsWidth, rows + 2 * m_dir1->frameWidth() +
                                        m_dir1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_dir1));
    m_dir1->setMinimumWidth(std::max(least, m_folderRowsWidth));
    // The filter box asks for its longest entry, filled while it may have been hidden.
    m_filter1->updateGeometry();
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The window manager's frame is known once the form is shown; before, allow for one.
    const QSize frame(std::max(frameGeometry().width() - geometry().width(), kWindowFramePixels),
                      std::max(frameGeometry().height() - geometry().height(), 0));
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // The other controls' widths count too: what the list gives up once may not all come back.
    for (int pass = 0; pass < 2; ++pass) {
        // With a size hint of 1100, a frame of 16 and an area 1024 wide, over is 92, and a list
        // minimum of 400 drops to 308. The list doesn't go below least, even if the form is then
        // still too wide.
        const int over = sizeHint().width() + frame.width() - area.width();
        if (over <= 0 || m_dir1->minimumWidth() <= least)
            break;
        m_dir1->setMinimumWidth(std::max(least, m_dir1->minimumWidth() - over));
    }
    // Brings the layout up to date now, so that the size hints below take in the new minimum
    // width.
    if (layout())
        layout()->activate();
    // The size asked for is cut to the area less the frame, but minimumSizeHint is applied last
    // and wins on a very small screen.
    if (reshape)
        resize(sizeHint().boundedTo(area.size() - frame).expandedTo(minimumSizeHint()));
    else if (width() + frame.width() > area.width())
        resize(QSize(area.width() - frame.width(), height()).expandedTo(minimumSizeHint()));
    const QSize outer = size() + frame;
    QPoint place =
        reshape ? QPoint(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2)
                : pos();
    // The lower bound is applied last. A form 1100 wide in an area from 0 to 1024 would get -76
    // from the inner min, and ends at 0, with its left edge in view.
    place.setX(std::max(area.left(), std::min(place.x(), area.left() + area.width() - outer.width())));
    place.setY(std::max(area.top(), std::min(place.y(), area.top() + area.height() - outer.height())));
    if (place != pos())
        move(place);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; the form then keeps the size and place it has.
void frmBrowseForFolder::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The controls' sizes as the style gives them once shown.
    if (!e->spontaneous())
        fitToScreen(true);
}

// The refit is queued, so it runs after the current font change has been handled. It passes false,
// so the form is not centred again.
void frmBrowseForFolder::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Every control has its new font once the form's own change comes.
    if (e->type() == QEvent::FontChange && layout())
        QMetaObject::invokeMethod(
            this, [this] { fitToScreen(false); }, Qt::QueuedConnection);
}

// Opens the folder of a row: tests it first, then shows it and calls LockFolder. If the user gives
// up, the list stays as it was, except that a vanished folder leads to its parent.
void frmBrowseForFolder::ClickFolder(int row)
{
    QListWidgetItem* it = m_dir1->item(row);
    if (!it)
        return;
    // A copy is needed, because setFolderListPath clears the list and deletes this item.
    QString path = it->data(kPathRole).toString();
    bool vanished = false;
    // Decides after each error whether RunStep tries again. Abort makes RunStep throw Aborted,
    // caught below, where vanished tells a missing folder from a prompt the user cancelled.
    auto handler = [&](const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        if (e.Number() == enuvbePathNotFound) {
            // A folder that is gone is named as such, and its parent is shown.
            vanished = true;
            Ui().MsgBox(clsOrviFileTool::instance().GetDirOutOfDateMsg(path, false), vbCritical | vbOKOnly, m_caption);
            return retrysteps::Next::Abort;
        }
        return gclZqkOrviToolErrors::instance().DirErrors(e, path, {}, m_caption, RetryCancel_zqk) == Resume_fop
                   ? retrysteps::Next::Retry
                   : retrysteps::Next::Abort;
    };
    try {
        retrysteps::RunStep([&] { FT().SetAndTestCurrDriveAndDir(path, true); }, handler);
    } catch (const retrysteps::Aborted&) {
        if (vanished) {
            try {
                // If no parent can be found either, the error is dropped and the list stays as it
                // is.
                setFolderListPath(FT().ParentFolder(path));
            } catch (const NumberedError&) {}
        }
        return;
    }
    setFolderListPath(path);
    FT().LockFolder(m_path);
}

// Goes to the volume picked in the box. The old folder is remembered, because the box already
// shows the new volume if the test fails.
void frmBrowseForFolder::ChooseDrive(int index)
{
    if (m_busy || index < 0)
        return;
    const QString old = m_path;
    const QString root = m_drive1->itemData(index).toString();
    // The folder last used on that volume, or its root.
    QString path = FT().PreparePath(filetool::CurDir(root));
    // The folder last used is dropped in favour of the root when it turns out to lie on another
    // volume than the one chosen.
    if (filetool::DriveOf(path).root != filetool::DriveOf(root).root)
        path = root;
    if (filetool::DriveOf(path).root != filetool::DriveOf(old).root)
        ShowFreeSpace(path);
    if (!retrying(path, [&] { FT().SetAndTestCurrDriveAndDir(path, true); })) {
        // Puts back the folder list, the volume box and the free space label, which may already
        // show the new volume's figure.
        ChangeFolder(old);
        return;
    }
    setFolderListPath(path);
    FT().LockFolder(m_path);
}

// Applies a newly chosen filter once the shown folder passes its test. If the user gives up, the
// box, the index and the patterns go back to their old values, so they still match the files
// listed.
void frmBrowseForFolder::onFilterChange()
{
    const int16_t oldIndex = m_filterIndex;
    const QString oldPatterns = m_patterns;
    m_filterIndex = m_filter1->FilterIndex();
    QString p = m_path;
    if (!retrying(m_path, [&] { FT().SetAndTestCurrDriveAndDir(p, true); })) {
        m_filter1->setFilterIndex(oldIndex);
        m_patterns = oldPatterns;
        m_filterIndex = oldIndex;
        return;
    }
    m_patterns = m_filter1->VBFilter();
    fillFileList();
}

// Stores the choice, then shows or hides the file list. Ticking it tests the folder first; an
// empty m_path, before a folder is shown, skips that test.
void frmBrowseForFolder::onShowFiles(bool ticked)
{
    platform::SaveSetting(kApp, kSection, kShowFileList, ticked ? QStringLiteral("True") : QStringLiteral("False"));
    if (ticked) {
        QString p = m_path;
        if (!m_path.isEmpty() && !retrying(m_path, [&] { FT().SetAndTestCurrDriveAndDir(p, true); })) {
            // Unticking fires toggled and so runs this method again with false, which stores False
            // and hides the list. That is why nothing is arranged before the return.
            m_chkShowFileList->setChecked(false);
            return;
        }
        fillFileList();
    }
    ArrangeFileList(ticked);
}

void frmBrowseForFolder::refreshAll()
{
    // The volumes come first: clearing the box loses its selection, and setFolderListPath then
    // selects the shown folder's volume again.
    fillDrives();
    setFolderListPath(m_path);
    m_dir1->setFocus();
}

QString frmBrowseForFolder::CommandFolder() const
{
    // The row the user pressed or moved to; the shown folder when no row is current.
    const QListWidgetItem* it = m_dir1->currentItem();
    // After a refill the current row is the shown folder itself, so commands act on it until the
    // user moves to another row.
    const QString path = it ? it->data(kPathRole).toString() : QString();
    return path.isEmpty() ? m_path : path;
}

void frmBrowseForFolder::showFolderMenu(const QPoint& pos)
{
    // For a volume's root the menu is left with New and Refresh.
    const bool root = FT().IsRootDirectory(CommandFolder());
    m_mnuRename->setVisible(!root);
    m_sepFile1->setVisible(!root);
    m_mnuDelete->setVisible(!root);
    m_mnuFile->popup(m_dir1->viewport()->mapToGlobal(pos));
}

// Makes a folder inside the one CommandFolder names, then opens it. Write access is tested before
// the name is asked for, so the user doesn't type a name for a folder that can't be made.
void frmBrowseForFolder::NewFolder()
{
    QString parent = FT().PreparePath(CommandFolder());
    if (!retrying(parent, [&] {
            FT().SetAndTestCurrDriveAndDir(parent, true);
            FT().TestWrite(parent, QString(), true, true);
        }))
        return;
    QString proposed;
    if (!retrying(parent, [&] { proposed = FT().GetUniqueName(QStringLiteral("New Folder"), parent, false); }))
        return;
    frmEditName editor(this);
    const QString name = editor.GetValidName(proposed, parent, QStringLiteral("New Folder"), false, ValidateNewNamewv);
    // An empty name means that the editor gave none: nothing is made and the list just gets the
    // focus back.
    if (!name.isEmpty()) {
        const QString newPath = FT().PreparePath(parent + name);
        // The system call itself refuses a name taken meanwhile (58).
        if (!retrying(newPath, [&] {
                FT().SetAndTestCurrDriveAndDir(parent, true);
                FT().MkDirApi(newPath);
            }))
            return;
        // The parent is listed afresh, so that the new folder has a row to be found by its full
        // path.
        setFolderListPath(parent);
        for (int i = 0; i < m_dir1->count(); ++i)
            if (m_dir1->item(i)->data(kPathRole).toString() == newPath) {
                m_dir1->setCurrentRow(i);
                ClickFolder(i);
                // ClickFolder has refilled the list by now, so the rows being walked are gone and
                // the loop must end here.
                break;
            }
    }
    m_dir1->setFocus();
}

// Renames the folder CommandFolder names, which may be the shown folder, one of its ancestors or a
// sub-folder, and keeps the same place in the tree in view.
void frmBrowseForFolder::RenameFolder()
{
    const QString target = CommandFolder();
    QString own, parent;
    try {
        parent = FT().ParentFolder(target, &own);
    } catch (const NumberedError& e) {
        Ui().MsgBox(e.Description() + QStringLiteral(" (") + QString::number(modErrors::GetErrorCode(e.Number())) + ')',
                    vbCritical | vbOKOnly, m_caption);
        return;
    }
    frmEditName editor(this);
    const QString name = editor.GetValidName(own, parent, QStringLiteral("Rename Folder"), false, ValidateRenamewv);
    if (name.isEmpty())
        return;
    // The shown folder is the current one: step out of it before it, or a folder
    // above it, is renamed.
    FT().LockFolder(parent);
    if (clsOrviFileTool::instance().Rename(parent, own, name, false, false)) {
        const QString renamed = FT().PreparePath(parent + name);
        // With target /a/b/, shown folder /a/b/c/ and new name x, this gives /a/x/c/. The slash at
        // the end of target keeps a sibling such as /a/bc/ from matching.
        const QString shown = m_path.startsWith(target) ? renamed + m_path.mid(target.size()) : m_path;
        setFolderListPath(shown);
        // The refill made the shown folder's row current; this moves back to the folder the user
        // renamed.
        SelectFolderRow(renamed);
    } else {
        setFolderListPath(m_path);
    }
    // Undoes the step to the parent after a failed rename as well as after a successful one.
    FT().LockFolder(m_path);
}

// Makes a row current without opening its folder. If no row has the path, the current row stays.
void frmBrowseForFolder::SelectFolderRow(const QString& path)
{
    for (int i = 0; i < m_dir1->count(); ++i)
        if (m_dir1->item(i)->data(kPathRole).toString() == path) {
            m_dir1->setCurrentRow(i);
            return;
        }
}

// Deletes the folder CommandFolder names after the user confirms and a write test passes. The
// hourglass is set again after the prompt, and the ways out of this method put the default pointer
// back.
void frmBrowseForFolder::DeleteFolder()
{
    Ui().SetMousePointer(vbHourglass);
    const QString target = CommandFolder();
    QString own, parent;
    try {
        parent = FT().ParentFolder(target, &own);
    } catch (const NumberedError&) {
        Ui().SetMousePointer(vbDefault);
        return;
    }
    if (clsMsgBoxEx::instance().ConfirmDelete(own, false, false)) {
        Ui().SetMousePointer(vbHourglass);
        Ui().DoEvents();
        QString path = target;
        if (retrying(path, [&] {
                FT().SetAndTestCurrDriveAndDir(path, true);
                FT().TestWrite(path, QString(), true, true);
            })) {
            // Step out of the folder before it goes.
            FT().LockFolder(parent);
            // vbYes is taken as deleted. If the shown folder was the target or lay inside it, the
            // parent is shown instead; otherwise the same folder is listed again without the
            // deleted row.
            if (clsOrviFileTool::instance().DeleteItemEx(own, parent, false, false, 1, false, true, false) == vbYes)
                setFolderListPath(m_path.startsWith(target) ? parent : m_path);
            // m_path is the parent or the unchanged folder by now, so this also goes back in when
            // the delete didn't happen.
            FT().LockFolder(m_path);
        }
    }
    Ui().SetMousePointer(vbDefault);
}

// Returns the current row's folder, so a sub-folder reached with the arrow keys counts without
// being opened. If its test is given up, the form stays open with no result.
void frmBrowseForFolder::onOk()
{
    QString folder = CommandFolder();
    if (!retrying(folder, [&] { FT().SetAndTestCurrDriveAndDir(folder, true); })) {
        m_returnFolder.clear();
        return;
    }
    m_returnFolder = folder;
    m_cancelled = false;
    m_closingByCode = true;
    accept();
}

// Reached from the Cancel button, and from Escape through QDialog.
void frmBrowseForFolder::reject()
{
    m_cancelled = true;
    m_returnFolder.clear();
    m_closingByCode = true;
    QDialog::reject();
}

// Closing the window by its title bar counts as a cancel. m_closingByCode keeps a close event that
// follows onOk from wiping the chosen folder.
void frmBrowseForFolder::closeEvent(QCloseEvent* e)
{
    if (!m_closingByCode) {
        m_cancelled = true;
        m_returnFolder.clear();
    }
    QDialog::closeEvent(e);
}

// Handles F1, the right-click menu and the F2 and Delete keys of the folder list. Returning true
// ends the event there; the resize case just queues a scroll and lets the event go on.
bool frmBrowseForFolder::eventFilter(QObject* o, QEvent* e)
{
    // The folder list keeps the current folder's row in view when it is made smaller or gets
    // its horizontal scroll bar (a folder deep in the tree: its rows wider than the screen leaves).
    if (o == m_dir1->viewport() && e->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The current row is looked up when the queued call runs, since a refill in
                // between may have deleted the earlier item.
                if (QListWidgetItem* current = m_dir1->currentItem())
                    m_dir1->scrollToItem(current, QAbstractItemView::EnsureVisible);
            },
            Qt::QueuedConnection);
    if (o == m_dir1->viewport() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // The menu opens on the release, when the press has already made the row under the pointer
        // current for CommandFolder.
        showFolderMenu(static_cast<QMouseEvent*>(e)->position().toPoint());
        return true;
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ShowHelpTopic(0, m_helpFile, m_helpId);
        return true;
    }
    if (o == m_dir1 && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // A volume's root can be neither renamed nor deleted: its menu offers neither.
        if ((key == Qt::Key_F2 || key == Qt::Key_Delete) && FT().IsRootDirectory(CommandFolder())) {
            Ui().Beep();
            return true;
        }
        if (key == Qt::Key_F2) {
            RenameFolder();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteFolder();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Runs one folder choice on a new form. Without a usable initial folder no form is loaded or
// shown, and the call counts as cancelled.
void FolderDialog::BrowseForFolder()
{
    frmBrowseForFolder form;
    form.setCaptionText(m_caption);
    form.setFilterIndex(m_filterIndex);
    form.setFilter(m_filter);
    // The checked folder replaces the stored one, so a later call starts from it.
    m_initialFolder = clsOrviFileTool::instance().GetValidDefaultFolder(m_initialFolder, true, {}, 0, 0);
    if (m_initialFolder.isEmpty()) {
        m_cancelled = true;
    } else {
        form.setInitialFolder(m_initialFolder);
        form.setAttrExclusionMask(m_mask);
        form.setHelpFile(m_helpFile);
        form.setHelpContextId2(m_helpId);
        form.Load();
        form.exec();
        m_cancelled = form.Cancel();
    }
    // A cancel gives an empty folder, also when no form was shown, so an earlier result doesn't
    // linger.
    m_returnFolder = m_cancelled ? QString() : form.ReturnFolder();
}
