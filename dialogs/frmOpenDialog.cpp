/*
 * Runs the dialog in which the user picks one or more picture files, with a thumbnail and details
 * beside the folder list. Load reads the stored settings and ends in Reapply, which sets caption,
 * filter and folder for one call; Unload writes the settings back. The list reports by signals:
 * onItemSelected fills the thumbnail panel, onSelectionCount enables Open. OpenClicked checks the
 * choice, fills the return fields and leaves through finish, while cancelling empties them.
 * m_lastItem, m_mirror and m_quarterTurns record the picture on show, so that EnlargeThumbNail can
 * load it again and turn it alike.
 */
#include "frmOpenDialog.h"

#include "controls/buttonbox/ctlButtonBox.h"
#include "controls/misc/ToggleButton.h"
#include "dialogs/QuorrinTypes.h"
#include "dialogs/frmPreview.h"
#include "dialogs/modFormHelpers.h"
#include "filecontrols/FilterView.h"
#include "filecontrols/FolderView.h"
#include "filecontrols/PathView.h"
#include "filecontrols/PelloryTypes.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "tools/modFormat.h"
#include "visualtools/RetrySteps.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kApp = QStringLiteral("Quorrin");
// The same section name the constructor passes to frmFileForm, for the settings that Load and
// Unload handle here directly.
const QString kSection = QStringLiteral("OpenDialog");
clsFileTool& FT()
{
    return clsFileTool::instance();
}
// The thumbnail box inside its frame, in twips.
const QRect kBox(60, 60, 2400, 1800);

} // namespace

// A name's position in the text is its format number, counted from 0: TGA is 1, PNG is 10 and the
// last, LJP, is 29. A new name belongs at the end, since one put in the middle would shift the
// numbers after it. Number 9 has no format of its own and repeats "Unknown Format".
QStringList GetImageFormatNames()
{
    static const QString names = QStringLiteral(
        "Unknown Format|TGA-TrueVision Targa|PCX-ZSoft|GIF|TIF (Uncompressed)|BMP-Windows Bitmap|"
        "WPG-WordPerfect Bitmap|WMF-Windows Metafile|JPEG|Unknown Format|PNG-Portable Net Graphics|"
        "JPEG-Progressive JPEG|RLE-Run Length Encoded|TIF-CCITT RLE|TIF-CCITT Grp 3 Fax 1 Dim|TIF-CCITT Grp 4 Fax|"
        "TIF-LZW Compressed|TIF-Pack Bits Compressed|TIF-JPEG Compressed|TIF-Deflate Compressed|ICO-Windows Icon|"
        "PPM-Portable PixMap|PGM-Portable GrayMap|PBM-Portable Bitmap|DCX-ZSoft Multi Page|"
        "EPIC-Pagasus Enhanced Pic|TIF-CCITT Grp 3 Fax 2 Dim|EXIF-JPEG EXIF|EXIF-JPEG EXIF Progressive|"
        "LJP-Lossless JPEG");
    return names.split('|');
}

// The replacement character stands where bytes of a name could not be decoded, so the path no
// longer leads to the file. A file whose name really contains that character exists under it and
// is let through.
bool NameIsNotText(const QString& path)
{
    return path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path);
}

QString NameIsNotTextReason()
{
    return QStringLiteral("The file name is not valid UTF-8 text; the file cannot be opened by that name.");
}

// Makes the controls and connects them, but reads no settings or flags; Load does that once the
// caller has set the properties.
frmOpenDialog::frmOpenDialog(QWidget* parent) : frmFileForm(QStringLiteral("OpenDialog"), QStringLiteral("1"), parent)
{
    m_cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    m_cmdOpen->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // A button with auto-default on becomes the default when it gets the focus. Turning it off
    // here leaves Enter with Open.
    m_cmdCancel->setAutoDefault(false);
    m_cmdSelectAll = new QPushButton(QStringLiteral("All"), this);
    m_cmdSelectAll->setToolTip(QStringLiteral("Select (Deselect) All Files"));
    m_cmdSelectAll->setAutoDefault(false);
    m_tglSortOptions = new ToggleButton(this);
    m_tglSortOptions->setCaption(QStringLiteral("Sort"));
    m_tglSortOptions->setToolTipText(QStringLiteral("Sort Options"));
    m_tglSortOptions->setFixedSize(ctl::TwipsToPixelsRounded(900), ctl::TwipsToPixelsRounded(345));
    m_lblSelectionCnt = new QLabel(QStringLiteral("0 Items Selected"), this);
    m_lblAllowDupes = new QLabel(QStringLiteral("(Allow Duplicates)"), this);
    // The count and the batch's sort go on two lines where the form is held to a small screen.
    m_lblSelectionCnt->setWordWrap(true);

    // The View menu's entries of this form.
    m_mnuViewCheckBoxes = new QAction(QStringLiteral("Check Boxes"), m_mnuView);
    m_mnuViewCheckBoxes->setCheckable(true);
    // Inserted before the base form's "Initial Folder" entry, and the separator after it likewise,
    // so the order is Check Boxes, separator, Initial Folder.
    m_mnuView->insertAction(m_mnuViewInitialFolder, m_mnuViewCheckBoxes);
    m_sepView2 = m_mnuView->insertSeparator(m_mnuViewInitialFolder);
    connect(m_mnuViewCheckBoxes, &QAction::triggered, this, [this] { ToggleCheckBoxes(); });
    m_sepView4 = m_mnuView->addSeparator();
    auto* viewSort = new QMenu(QStringLiteral("File Sort"), m_mnuView);
    const char* sortCaptions[5] = {"By Filename", "By File Size", "By File Type", "By File Date", "By File Attr"};
    // The loop index doubles as the list's sort column, from 0 for the file name to 4 for the
    // attributes, so the captions must stay in column order.
    for (int i = 0; i < 5; ++i) {
        m_mnuViewSortOpt[i] = viewSort->addAction(QString::fromLatin1(sortCaptions[i]));
        m_mnuViewSortOpt[i]->setCheckable(true);
        connect(m_mnuViewSortOpt[i], &QAction::triggered, this, [this, i] { viewSortOpt(i); });
    }
    viewSort->addSeparator();
    const char* orderCaptions[2] = {"Ascending", "Decending"};
    for (int i = 0; i < 2; ++i) {
        m_mnuViewSortOrder[i] = viewSort->addAction(QString::fromLatin1(orderCaptions[i]));
        m_mnuViewSortOrder[i]->setCheckable(true);
        connect(m_mnuViewSortOrder[i], &QAction::triggered, this, [this, i] { viewSortOrder(i); });
    }
    m_mnuViewSort = m_mnuView->addMenu(viewSort);

    // The "Sort Batch" choice handed back to the caller.
    m_mnuSort = new QMenu(this);
    // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
    const char* keyCaptions[3] = {"Sort Batch by File Name", "Sort Batch by File Date", "Sort Batch by Date && Name"};
    for (int i = 0; i < 3; ++i) {
        m_menuSortKeyOpt[i] = m_mnuSort->addAction(QString::fromLatin1(keyCaptions[i]));
        m_menuSortKeyOpt[i]->setCheckable(true);
        // The loop keeps exactly one entry checked. It also puts the mark back when the entry
        // already chosen is clicked again, which by itself would uncheck it.
        connect(m_menuSortKeyOpt[i], &QAction::triggered, this, [this, i] {
            m_sortKeyOpt = i;
            for (int k = 0; k < 3; ++k)
                m_menuSortKeyOpt[k]->setChecked(k == i);
            updateSelectionStatus();
        });
    }
    m_mnuSort->addSeparator();
    const char* batchOrder[2] = {"Ascending", "Descending"};
    for (int i = 0; i < 2; ++i) {
        m_menuSortOrderOpt[i] = m_mnuSort->addAction(QString::fromLatin1(batchOrder[i]));
        m_menuSortOrderOpt[i]->setCheckable(true);
        // Entry 1 is descending; the marks are kept exclusive in the same way as for the sort key.
        connect(m_menuSortOrderOpt[i], &QAction::triggered, this, [this, i] {
            m_sortDescending = i == 1;
            for (int k = 0; k < 2; ++k)
                m_menuSortOrderOpt[k]->setChecked(k == i);
            updateSelectionStatus();
        });
    }
    connect(m_tglSortOptions, &PictureButtonBase::Click, this, [this] {
        Ui().SetMousePointer(vbDefault);
        popupRightAligned(m_mnuSort, m_tglSortOptions, 15);
        m_tglSortOptions->setValue(false);
    });

    // The thumbnail panel.
    for (int i = 0; i < 2; ++i) {
        m_frames[i] = new QFrame(this);
        m_frames[i]->setFrameShape(QFrame::StyledPanel);
        // Sends the frames' events through eventFilter, which turns a double-click on the
        // thumbnail frame into an enlarged preview.
        m_frames[i]->installEventFilter(this);
        m_lblWarningMsg[i] = new QLabel(m_frames[i]);
        m_lblWarningMsg[i]->hide();
    }
    // The box plus its margin on both sides: 2400 + 2 * 60 = 2520 twips wide and 1800 + 2 * 60 =
    // 1920 high.
    m_frames[1]->setFixedSize(ctl::TwipsToPixelsRounded(kBox.width() + 2 * kBox.left()),
                              ctl::TwipsToPixelsRounded(kBox.height() + 2 * kBox.top()));
    m_viewer = new imaging::PictureView(m_frames[1]);
    m_viewer->SetScrollBars(false);
    m_viewer->MoveTw(kBox.left(), kBox.top(), kBox.width(), kBox.height());
    m_viewer->SetMousePointer(20);
    m_viewer->hide();
    connect(m_viewer, &imaging::PictureView::DblClick, this, &frmOpenDialog::EnlargeThumbNail);
    m_imgTNZoom = new QToolButton(this);
    m_imgTNZoom->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in")));
    // An icon theme may lack the picture; the button then shows text so that it is not blank.
    if (m_imgTNZoom->icon().isNull())
        m_imgTNZoom->setText(QStringLiteral("+"));
    m_imgTNZoom->setToolTip(QStringLiteral("Enlarge Preview"));
    m_imgTNZoom->hide();
    connect(m_imgTNZoom, &QToolButton::clicked, this, &frmOpenDialog::EnlargeThumbNail);
    m_cmdOrientation = new QToolButton(this);
    m_cmdOrientation->setIcon(QIcon::fromTheme(QStringLiteral("object-rotate-left")));
    if (m_cmdOrientation->icon().isNull())
        m_cmdOrientation->setText(QStringLiteral("Turn"));
    m_cmdOrientation->setToolTip(QStringLiteral("Rotate Picture"));
    m_cmdOrientation->setEnabled(false);
    m_mnuPopup = new QMenu(this);
    m_mnuOrientation[0] = m_mnuPopup->addAction(QStringLiteral("&Mirror"));
    m_mnuOrientation[0]->setCheckable(true);
    m_mnuOrientation[0]->setData(QStringLiteral("MIRROR"));
    m_mnuPopup->addSeparator();
    m_mnuOrientation[1] = m_mnuPopup->addAction(QStringLiteral("&Rotate 90 degrees"));
    m_mnuOrientation[1]->setData(QStringLiteral("ROTATE90DEGREES"));
    connect(m_mnuOrientation[0], &QAction::triggered, this, [this] { Orientation(0); });
    // Orientation expects 2 for the quarter turn, which is not this entry's place in the array.
    connect(m_mnuOrientation[1], &QAction::triggered, this, [this] { Orientation(2); });
    connect(m_cmdOrientation, &QToolButton::clicked, this, [this] {
        // The button's lower right corner on the screen. The menu's right edge is lined up with
        // it: with the corner at x = 500 and a menu 140 wide, the menu starts at 360.
        const QPoint br = m_cmdOrientation->mapToGlobal(QPoint(m_cmdOrientation->width(), m_cmdOrientation->height()));
        m_mnuPopup->exec(QPoint(br.x() - m_mnuPopup->sizeHint().width(), br.y()));
        SetFolderViewFocus(false, false);
    });
    auto* props = new QGridLayout(m_frames[0]);
    props->addWidget(new QLabel(QStringLiteral("Properties:"), m_frames[0]), 0, 0, 1, 2);
    // The order of the captions matters elsewhere: Load gives them help topics by index, and
    // ShowImageInfoLabels handles the first four. The array below must keep the same order, as
    // both are read with one index.
    const char* captionTexts[5] = {"Image Size:", "File Size:", "Color Depth:", "Format:", "Resolution:"};
    QLabel** values[5] = {&m_lblImageSize, &m_lblFileSize, &m_lblColorDepth, &m_lblImageFormat, &m_lblResX};
    for (int i = 0; i < 5; ++i) {
        m_captions[i] = new QLabel(QString::fromLatin1(captionTexts[i]), m_frames[0]);
        *values[i] = new QLabel(m_frames[0]);
        (*values[i])->setIndent(ctl::TwipsToPixelsRounded(150));
        // Each value under its caption: the longest format names fit the panel.
        props->addWidget(m_captions[i], 2 * i + 1, 0);
        props->addWidget(*values[i], 2 * i + 2, 0);
    }
    // The "Resolution:" caption shows; its value stays empty, as nothing here reads one.
    props->setVerticalSpacing(0);
    // The five pairs take rows 1 to 10 (the last pair, i = 4, rows 9 and 10), so the empty row 11
    // takes up the spare height and keeps the labels together at the top.
    props->setRowStretch(11, 1);
    m_frames[0]->setMinimumHeight(ctl::TwipsToPixelsRounded(1800));

    // The grid comes with columns 0 to 2 and its shared rows filled; the code below adds the
    // status row, the two buttons in column 3 and the thumbnail panel in column 4 across five
    // rows.
    QGridLayout* grid = layoutCommon(QStringLiteral("Look in:"), QStringLiteral("File name:"),
                                     QStringLiteral("Files of Type:"), "lblLookIn", "lblFileOfType");
    auto* status = new QHBoxLayout;
    status->addWidget(m_cmdSelectAll);
    status->addWidget(m_tglSortOptions);
    status->addWidget(m_lblSelectionCnt, 1);
    status->addWidget(m_lblAllowDupes);
    grid->addLayout(status, 2, 1, 1, 3);
    grid->addWidget(m_cmdOpen, 3, 3);
    grid->addWidget(m_cmdCancel, 4, 3);
    auto* panel = new QVBoxLayout;
    panel->addWidget(m_frames[1]);
    auto* tools = new QHBoxLayout;
    tools->addStretch(1);
    tools->addWidget(m_imgTNZoom);
    tools->addWidget(m_cmdOrientation);
    panel->addLayout(tools);
    panel->addWidget(m_frames[0], 1);
    grid->addLayout(panel, 0, 4, 5, 1);
    m_lblImageFormat->setObjectName(QStringLiteral("lblImageFormat"));

    connect(m_folderView, &FolderView::ItemSelected, this,
            [this](const QString& folder, const QString& file, bool, bool bDirError) {
                onItemSelected(folder, file, bDirError);
            });
    connect(m_folderView, &FolderView::SelectionCount, this, &frmOpenDialog::onSelectionCount);
    // The list reports a finished sort here, so the menu marks and the status line follow the
    // list's real order rather than what was asked for.
    connect(m_folderView, &FolderView::ListSorted, this, [this](int32_t, bool) {
        updateViewSortMenus();
        updateSelectionStatus();
    });
    // A click beside the items takes the focus mark from the list, so that Open goes by the typed
    // name.
    connect(m_folderView, &FolderView::Click, this, [this](bool hit) {
        if (!hit)
            SetFolderViewFocus(false, false);
    });
    connect(m_folderView, &FolderView::DblClick, this, [this](bool isFile, bool hit) {
        if (isFile && hit) {
            // Must come before OpenClicked: TakeChoice takes the list's item only while the list
            // counts as focused, and the typed text otherwise.
            SetFolderViewFocus(false, true);
            OpenClicked();
        }
    });
    connect(m_folderView, &FolderView::ItemOutOfDate, this, [this] { SafeSetFocus(m_pathView); });
    // A typed name counts, and Open takes it.
    connect(m_txtFileName, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_folderViewHasFocus = false;
        // With nothing selected in the list, onSelectionCount has disabled Open, so a typed name
        // has to enable it again.
        if (!t.trimmed().isEmpty())
            m_cmdOpen->setEnabled(true);
    });
    connect(m_cmdOpen, &QPushButton::clicked, this, &frmOpenDialog::OpenClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmOpenDialog::reject);
    connect(m_cmdSelectAll, &QPushButton::clicked, this, &frmOpenDialog::onSelectAll);
    previewKeys();
}

// Unload clears m_loaded, so a form that was already unloaded is not stored a second time.
frmOpenDialog::~frmOpenDialog()
{
    // A form kept loaded is stored when it finally goes.
    if (m_loaded)
        Unload();
}

// Call this after the flags, filter, caption and sort choice are set, as they are read here. A
// sort key outside 0 to 2 shows the first entry checked, but the value itself is left as it was.
void frmOpenDialog::Load()
{
    m_preferMostRecent = true;
    m_lblAllowDupes->setVisible(m_allowDupes);
    // The "Sort Batch" choice, and the list's sort in the View menu and the status line.
    for (int i = 0; i < 3; ++i)
        m_menuSortKeyOpt[i]->setChecked(i == (m_sortKeyOpt >= 0 && m_sortKeyOpt <= 2 ? m_sortKeyOpt : 0));
    for (int i = 0; i < 2; ++i)
        m_menuSortOrderOpt[i]->setChecked(i == (m_sortDescending ? 1 : 0));
    updateViewSortMenus();
    m_folderView->setIncludeZeroLenFiles(m_includeZero);
    // Rounds the height to whole pixels and converts it back, since the path bar takes twips.
    m_pathView->setListHeightMax(ctl::TwipsToPixelsRounded(6000) * ctl::kTwipsPerPixel);
    if (m_flags & UseClientHelpFile) {
        // The labels made by layoutCommon have no member here, so they are looked up by object
        // name.
        auto w = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
        // The first three numbers are the topics of the path bar, the folder list and the filter
        // box. A caption and its value share a topic: m_captions[3], "Format:", and
        // m_lblImageFormat both have 10112.
        InitHelp(10100, 10101, 10103,
                 {{w("lblLookIn"), 10100},
                  {m_txtFileName, 10102},
                  {w("lblFileName"), 10102},
                  {w("lblFileOfType"), 10103},
                  {m_cmdOpen, 10104},
                  {m_cmdCancel, 10105},
                  {m_frames[0], 0},
                  {m_frames[1], 10106},
                  {m_viewer, 10106},
                  {m_lblSelectionCnt, 10107},
                  {m_cmdNewFolder, 10110},
                  {m_cmdUpOneLevel, 10111},
                  {m_captions[3], 10112},
                  {m_lblImageFormat, 10112},
                  {m_captions[1], 10113},
                  {m_lblFileSize, 10113},
                  {m_captions[0], 10114},
                  {m_lblImageSize, 10114},
                  {m_captions[2], 10115},
                  {m_lblColorDepth, 10115},
                  {m_captions[4], 10116},
                  {m_lblResX, 10116},
                  {m_lblWarningMsg[0], 10117},
                  {m_lblWarningMsg[1], 10117},
                  {m_cmdRefresh, 10119},
                  {m_cmdSelectAll, 10120},
                  {m_buttonBox, 10121},
                  {m_chkView, 10122},
                  {m_tglViewOptions, 10123}});
    }
    // The strip comes first because it sets the buttons' targets, and the initial folder is chosen
    // from those.
    StartShortcutStrip();
    m_initialFolder = GetInitialFolder();
    // Text that is not a number converts to 0, which gives style 0.
    m_viewStyle = int16_t(
        platform::GetSetting(kApp, kSection, QStringLiteral("FileListViewOpt1"), QStringLiteral("0")).toShort());
    // Letter case is ignored, and whatever is not "True" counts as off.
    m_useCheckBoxes = platform::GetSetting(kApp, kSection, QStringLiteral("UseCheckBoxes"), QStringLiteral("False"))
                          .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    m_mnuViewCheckBoxes->setChecked(m_useCheckBoxes);
    ViewStyle(m_viewStyle);
    m_cmdWhatsThisHelp->setVisible(m_flags & UseClientHelpFile);
    // Single selection hides the controls that make sense for several files: the check box entry,
    // All and Sort.
    const bool single = m_flags & UseSingleSelectMode_ofd;
    m_mnuViewCheckBoxes->setVisible(!single);
    m_sepView2->setVisible(!single);
    m_cmdSelectAll->setVisible(!single);
    m_tglSortOptions->setVisible(!single);
    // The single-select flag wins over the stored check box choice. m_useCheckBoxes keeps the
    // stored value even so, and Unload writes it back for the next multi-select call.
    m_folderView->setInitSelectionStyle(single ? SingleSelectWv : (m_useCheckBoxes ? CheckBoxesWv : MultiSelectWv));
    m_folderView->setAttrExclusionMask(m_mask);
    m_folderView->setHideSelection(true);
    m_filterView->setFileFilterFlag(UseAutoFilter);
    // Runs while m_loaded is still false, so the branch for a kept form is passed over on the
    // first load. Setting m_loaded before this line would overwrite the "most recent" target.
    Reapply();
    m_loaded = true;
}

// Sets up what changes from call to call. Load ends with it, and a form kept loaded can be given a
// new caption, filter, folder and file by calling it again.
void frmOpenDialog::Reapply()
{
    m_cancel = false;
    // Left true from the last closing, this would make closeEvent skip its cancel steps the next
    // time the window is closed.
    m_closingByCode = false;
    QString caption = m_captionText;
    if (m_flags & UseClientHelpFile)
        caption += QStringLiteral("           (Press F1 for Help)");
    if (!(m_flags & UseSingleSelectMode_ofd))
        caption += QStringLiteral(" (Press and Hold Ctrl Key to Multi-Select Files)");
    setWindowTitle(caption);
    m_filterView->setFilterIndex(m_filterIndex);
    m_filterView->setFilter(m_filter);
    // The list takes its filter from the filter box, so the box must have been given its index and
    // filter before this.
    m_folderView->setFilter(m_filterView->Filter());
    if (m_loaded) {
        // A kept form: this call's folder is the most recent one.
        m_targets[0] = m_initialFolder;
        m_pathView->setMostRecentFolder(m_initialFolder);
        m_pathView->UpdatePathList();
        m_preferMostRecent = true;
    }
    // A local copy, so nothing the calls below do to their argument can reach m_initialFolder.
    QString folder = m_initialFolder;
    m_folderView->InitFileAndFolder(folder, m_initialFile);
    m_pathView->setCurrPath(folder);
    // A child widget counts as visible only while its window is shown, so a Load before the first
    // showing passes over this step.
    if (m_folderView->isVisible() && !folder.isEmpty()) {
        // A form shown again opens the folder and file of this call.
        try {
            // If the folder cannot be opened, the error is dropped and the file is not looked for;
            // the form stays usable on whatever the list shows.
            m_folderView->setCurrFolder(folder, m_captionText, true, false, false);
            m_folderView->FindFileInCurrFolder(m_initialFile);
        } catch (const NumberedError&) {}
    }
    m_txtFileName->clear();
    updateSelectionStatus();
}

// Writes the two settings under the keys Load reads. Clearing m_loaded at the end keeps the
// destructor from writing them again.
void frmOpenDialog::Unload()
{
    platform::SaveSetting(kApp, kSection, QStringLiteral("FileListViewOpt1"), QString::number(m_viewStyle));
    platform::SaveSetting(kApp, kSection, QStringLiteral("UseCheckBoxes"),
                          m_useCheckBoxes ? QStringLiteral("True") : QStringLiteral("False"));
    m_loaded = false;
}

// The base form arranges the shared entries; this adds the rule for the check box entry and its
// separator, which show only in the complete menu and only when several files may be picked.
void frmOpenDialog::viewMenuForStrip(bool stripOnly)
{
    frmFileForm::viewMenuForStrip(stripOnly);
    const bool single = m_flags & UseSingleSelectMode_ofd;
    m_mnuViewCheckBoxes->setVisible(!stripOnly && !single);
    m_sepView2->setVisible(!stripOnly && !single);
}

// Copies the list's sort into the menu marks. While m_guard is set, viewSortOpt and viewSortOrder
// return at once, so setting marks cannot start another sort. A column outside 0 to 4 leaves no
// entry checked.
void frmOpenDialog::updateViewSortMenus()
{
    m_guard = true;
    const bool asc = m_folderView->SortAscending();
    m_mnuViewSortOrder[0]->setChecked(asc);
    m_mnuViewSortOrder[1]->setChecked(!asc);
    const int32_t column = m_folderView->SortColumn();
    for (int i = 0; i < 5; ++i)
        m_mnuViewSortOpt[i]->setChecked(i == column);
    m_guard = false;
}

// Moves the mark to the clicked entry and sorts by that column, in the direction whose mark is
// set.
void frmOpenDialog::viewSortOpt(int index)
{
    if (m_guard)
        return;
    for (int i = 0; i < 5; ++i)
        m_mnuViewSortOpt[i]->setChecked(i == index);
    try {
        m_folderView->SortFilesEx(index, m_mnuViewSortOrder[0]->isChecked());
    } catch (const NumberedError&) {}
}

void frmOpenDialog::viewSortOrder(int index)
{
    if (m_guard)
        return;
    for (int i = 0; i < 2; ++i)
        m_mnuViewSortOrder[i]->setChecked(i == index);
    // Sorting needs both a column and a direction, so the column is read back from the marks; with
    // none set, it is 0, the file name.
    int column = 0;
    for (int i = 0; i < 5; ++i)
        if (m_mnuViewSortOpt[i]->isChecked()) {
            column = i;
            break;
        }
    try {
        m_folderView->SortFilesEx(column, m_mnuViewSortOrder[0]->isChecked());
    } catch (const NumberedError&) {}
}

void frmOpenDialog::ToggleCheckBoxes()
{
    Ui().SetMousePointer(vbHourglass);
    // The action has already changed its mark when triggered arrives, so this reads the new state.
    m_useCheckBoxes = m_mnuViewCheckBoxes->isChecked();
    try {
        m_folderView->setSelectionStyle(m_useCheckBoxes ? CheckBoxesWv : MultiSelectWv);
    } catch (const NumberedError&) {
        // The list refused the change, so the setting and the mark go back to the style the list
        // really has.
        m_useCheckBoxes = m_folderView->SelectionStyle() == CheckBoxesWv;
        m_mnuViewCheckBoxes->setChecked(m_useCheckBoxes);
    }
    Ui().SetMousePointer(vbDefault);
}

void frmOpenDialog::onSelectAll()
{
    // Open's enabled state stands for "something is selected", as onSelectionCount sets it from
    // the count. That lets one button alternate between selecting and clearing.
    if (m_cmdOpen->isEnabled()) {
        // The second press clears check marks too, so the button always deselects.
        m_folderView->AllClear(true, false);
        SetFolderViewFocus(false, false);
    } else {
        m_folderView->AllSelect();
        SetFolderViewFocus(false, true);
    }
    SafeSetFocus(m_folderView->activeView());
}

// A negative size means there is none to show: the size text stays empty and the title is left
// alone. With 3 items and 512, the title becomes the caption, 19 spaces and "3 Item(s) Selected
// (512k)", replacing the key hints Reapply put there.
void frmOpenDialog::onSelectionCount(int16_t iCount, int32_t SelFileSizeInK, int32_t SelStyle)
{
    m_cmdOpen->setEnabled(iCount >= 1);
    QString sizeText;
    if (SelFileSizeInK >= 0) {
        sizeText =
            QStringLiteral(" (") + FormatNumber(SelFileSizeInK, QStringLiteral("###,###,##0")) + QStringLiteral("k)");
        setWindowTitle(m_captionText + QString(19, ' ') + QString::number(iCount) +
                       QStringLiteral(" Item(s) Selected") + sizeText);
    }
    // Kept because the status line is also rebuilt when just the sort changes, with no new count
    // at hand.
    m_selCount = iCount;
    m_selSizeText = sizeText;
    m_selStyle = SelStyle;
    updateSelectionStatus();
}

// ---- The thumbnail panel ------------------------------------------------------------

QRect frmOpenDialog::ThumbNailBox() const
{
    return kBox;
}

// Shows the picture of a newly selected file, or a warning in its place. The old picture and its
// turns are dropped first, then the name and format are tested before the file is loaded.
void frmOpenDialog::onItemSelected(const QString& sFolder, const QString& sFile, bool bDirError)
{
    // The list counts as focused only when something is really selected; an empty folder and file
    // take the mark away.
    SetFolderViewFocus(false, !(sFolder + sFile).trimmed().isEmpty());
    if (m_folderViewHasFocus)
        SafeSetFocus(m_folderView->activeView());
    // Names compare exactly: "a.jpg" and "A.jpg" are two files here.
    if (sFolder + sFile == m_lastItem && !bDirError)
        return;
    Ui().SetMousePointer(vbHourglass);
    // Set before loading, because the warnings in frame 0 clear it again through
    // ResetThumbNailPanel. A file that failed that way is therefore tried afresh when it is
    // selected again.
    m_lastItem = sFolder + sFile;
    // A file name goes into the box and an empty selection blanks it, but a folder without a file
    // leaves the typed text alone.
    if (!sFile.trimmed().isEmpty() || (sFolder + sFile).trimmed().isEmpty())
        m_txtFileName->setText(sFile);
    HideThumbNail();
    ResetImageOrientation();
    bool shown = false;
    if (bDirError || sFolder.trimmed().isEmpty() || sFile.trimmed().isEmpty()) {
        ResetThumbNailPanel();
    } else {
        const QString ext = FT().GetFileExt(sFile);
        const QString all = m_filterView->AllSupportedFmts();
        // A "*" in the list of formats lets every extension through to the loader.
        if (!all.contains('*') && !FolderView::FmtIsSupported(ext, all)) {
            ShowImageWarning(1, 0);
        } else if (NameIsNotText(sFolder + sFile)) {
            ShowImageWarning(3, 0);
        } else {
            ClearImageInfo();
            // The thumbnail shows no more of a photo than its screen.
            m_viewer->LoadFile(sFolder + sFile, m_viewer->ScreenBound());
            if (m_viewer->LoadResult() != 0) {
                ShowImageWarning(2, 0);
            } else {
                const int32_t fmt = m_viewer->ImageFormat();
                // The photo's own size; the thumbnail may hold it reduced to the screen.
                const QSize photo = m_viewer->Pic().PhotoSize();
                const int32_t w = photo.width(), h = photo.height();
                // Three outcomes: a known format with a real size gives the thumbnail, a known
                // format without one gives the details and a warning in the thumbnail frame, and a
                // format below 1 counts as unknown.
                if (fmt >= 1 && w >= 1 && h >= 1) {
                    // The viewer is sized and placed while still hidden, and shown further down.
                    fitThumbNail();
                    ShowImageInfo(w, h, m_viewer->FileSize(), int16_t(m_viewer->ColorDepth()), int16_t(fmt));
                    ShowImageInfoLabels(true);
                    m_viewer->show();
                    m_cmdOrientation->setEnabled(true);
                    shown = true;
                } else if (fmt >= 1) {
                    ShowImageInfo(w, h, m_viewer->FileSize(), int16_t(m_viewer->ColorDepth()), int16_t(fmt));
                    // Must come before the warning, as ShowImageInfoLabels hides both warning
                    // labels.
                    ShowImageInfoLabels(true);
                    ShowImageWarning(2, 1);
                } else {
                    ShowImageWarning(1, 0);
                }
            }
        }
    }
    // Zooming and turning are offered only with a thumbnail on show.
    m_imgTNZoom->setVisible(shown);
    if (!shown)
        m_cmdOrientation->setEnabled(false);
    Ui().SetMousePointer(vbDefault);
}

// Works in twips. A picture that reaches the box in either direction fills it in fit mode. One of
// 900 by 600 twips keeps its size and is centred: left is 60 + (2400 - 900) / 2 = 810 and top is
// 60 + (1800 - 600) / 2 = 660.
void frmOpenDialog::fitThumbNail()
{
    const int32_t w = m_viewer->IWidth() * ctl::kTwipsPerPixel;
    const int32_t h = m_viewer->IHeight() * ctl::kTwipsPerPixel;
    if (w >= kBox.width() || h >= kBox.height()) {
        m_viewer->MoveTw(kBox.left(), kBox.top(), kBox.width(), kBox.height());
        m_viewer->SetDisplayMode(imaging::kitDisplayFit);
    } else {
        // A small picture stands at its own size in the middle of the box.
        m_viewer->MoveTw(kBox.left() + (kBox.width() - w) / 2, kBox.top() + (kBox.height() - h) / 2, w, h);
        m_viewer->SetDisplayMode(imaging::kitDisplayActualSize);
        m_viewer->SetZoom(1.0);
    }
}

// The list is split once and kept. A number outside it gives an empty string, while 10 gives
// "PNG-Portable Net Graphics".
QString frmOpenDialog::GetImageFormatName(int16_t format)
{
    static const QStringList names = GetImageFormatNames();
    return format >= 0 && format < names.size() ? names[format] : QString();
}

void frmOpenDialog::ShowImageInfo(int32_t width, int32_t height, int64_t size, int16_t colorDepth, int16_t format)
{
    // A picture of 800 by 600 reads "800w x 600h Pixels".
    m_lblImageSize->setText(FormatNumber(width, QStringLiteral("###,##0")) + QStringLiteral("w x ") +
                            FormatNumber(height, QStringLiteral("###,##0")) + QStringLiteral("h Pixels"));
    // The byte count is passed as a double, which is exact for whole numbers up to 2^53.
    m_lblFileSize->setText(FormatNumber(double(size), QStringLiteral("###,###,###,##0")) + QStringLiteral(" Bytes"));
    m_lblColorDepth->setText(QString::number(colorDepth) + QStringLiteral(" Colors"));
    m_lblImageFormat->setText(GetImageFormatName(format));
}

// Empties the values but leaves their visibility alone, so a load that fails shows no details of
// the picture before it.
void frmOpenDialog::ClearImageInfo()
{
    for (QLabel* l : {m_lblImageSize, m_lblFileSize, m_lblColorDepth, m_lblImageFormat, m_lblResX})
        l->clear();
}

// Hides both warnings whether the details are being shown or hidden, so a warning has to be set
// after this call.
void frmOpenDialog::ShowImageInfoLabels(bool show)
{
    m_lblWarningMsg[0]->hide();
    m_lblWarningMsg[1]->hide();
    for (QLabel* l : {m_lblImageSize, m_lblFileSize, m_lblColorDepth, m_lblImageFormat})
        l->setVisible(show);
    // Stops before index 4, so the "Resolution:" caption keeps its visibility.
    for (int i = 0; i < 4; ++i)
        m_captions[i]->setVisible(show);
}

void frmOpenDialog::HideThumbNail()
{
    m_viewer->hide();
    m_viewer->ReleaseDib();
}

// Frees the picture without hiding the viewer, which is enough when the form is about to close.
void frmOpenDialog::ClearThumbNail()
{
    m_viewer->ReleaseDib();
}

void frmOpenDialog::ResetThumbNailPanel()
{
    m_cmdOrientation->setEnabled(false);
    ShowImageInfoLabels(false);
    // Forgetting the item makes onItemSelected load it again instead of treating it as already on
    // show.
    m_lastItem.clear();
}

// Frame 0 is the details panel and frame 1 the thumbnail frame. Reason 1 is an unknown format, 3
// an undecodable name, and other values a damaged image.
void frmOpenDialog::ShowImageWarning(int32_t reason, int16_t frame)
{
    // For frame 0 the whole panel is reset, which also hides the warning labels; that is why the
    // label is shown only at the end.
    if (frame == 0)
        ResetThumbNailPanel();
    else
        m_viewer->hide();
    QLabel* l = m_lblWarningMsg[frame];
    l->setText(reason == 1   ? QStringLiteral("Unknown Format.")
               : reason == 3 ? NameIsNotTextReason()
                             : QStringLiteral("Error In Image."));
    const QFontMetrics fm(font());
    // A reason longer than the panel is wide goes on as many lines as it needs.
    const int room = std::max(1, m_frames[frame]->contentsRect().width() - 2 * fm.averageCharWidth());
    l->setWordWrap(fm.horizontalAdvance(l->text()) > room);
    const int tw = l->wordWrap() ? room : fm.horizontalAdvance(l->text());
    // A wrapped label works out its height from the width it gets, so word wrap must be switched
    // on before this is asked.
    const int th = l->wordWrap() ? l->heightForWidth(room) : fm.height();
    // Centres the label in its frame: text 100 wide in a frame of 300 starts at 100.
    l->setGeometry((m_frames[frame]->width() - tw) / 2, (m_frames[frame]->height() - th) / 2, tw, th);
    l->show();
    // The label shares its frame with other child widgets and has to lie above them.
    l->raise();
}

// Belongs to each change of picture; turns left over from the last one would be applied to the new
// one in the enlarged preview.
void frmOpenDialog::ResetImageOrientation()
{
    m_mirror = false;
    m_quarterTurns = 0;
    m_mnuOrientation[0]->setChecked(false);
}

// Keeps the state in one form: the photo mirrored or not, then turned. After an odd number of
// quarter turns the photo's left and right lie at top and bottom, so a flip on the thumbnail
// equals a mirror of the photo before turning.
void frmOpenDialog::Orientation(int index)
{
    if (index == 0) {
        // The image itself is mirrored left to right, whatever the turns.
        if (m_quarterTurns % 2 == 0)
            m_viewer->Pic().Mirror();
        else
            m_viewer->Pic().Flip();
        m_mirror = !m_mirror;
        m_mnuOrientation[0]->setChecked(m_mirror);
    } else if (index == 2) {
        m_viewer->Pic().Rotate(90);
        // Counts 0 to 3; a fourth quarter turn brings it back to 0.
        m_quarterTurns = (m_quarterTurns + 1) % 4;
        // A quarter turn swaps width and height, so the size and place in the box are worked out
        // again.
        if (m_viewer->HasDib())
            fitThumbNail();
    }
}

// Loads the file anew at full size and repeats the thumbnail's mirror and turns on it before the
// preview opens. Without a picture it does no more than set the mouse pointers.
void frmOpenDialog::EnlargeThumbNail()
{
    if (m_viewer->HasDib()) {
        m_viewer->SetMousePointer(11);
        Ui().SetMousePointer(vbHourglass);
        frmPreview preview(this);
        const TPath_Spec p = FT().parsePath(m_lastItem);
        preview.setCaptionText(p.FName);
        preview.setImageFormat(p.FExt);
        preview.setHelpContextId2(m_previewHelpId);
        preview.setHelpFile(m_helpFile);
        // The preview shows the photo's own pixels, turned and mirrored as the thumbnail is.
        imaging::PictureView full;
        full.LoadFile(m_lastItem);
        if (full.LoadResult() == 0 && full.HasDib()) {
            // Mirror first, then turn: this is the order Orientation's record stands for, and
            // swapping them gives a different picture after an odd number of quarter turns.
            if (m_mirror)
                full.Pic().Mirror();
            if (m_quarterTurns > 0)
                full.Pic().Rotate(90.0 * m_quarterTurns);
        }
        // If the file cannot be loaded again, the thumbnail is used instead; it already carries
        // the turns.
        const imaging::PictureView& shown = full.HasDib() ? full : *m_viewer;
        QSize photo = shown.Pic().PhotoSize();
        // After one or three quarter turns the sides change places, so a photo of 4000 by 3000 is
        // reported as 3000 by 4000.
        if (m_quarterTurns % 2)
            photo.transpose();
        // `full` is destroyed before `preview`, which was declared earlier, so the preview must
        // not hold on to the image of `full` itself.
        preview.sethDib(shown.CopyDib());
        preview.setImageSize(photo);
        preview.Load();
        // When onPreview is set it gets the loaded preview instead, and no modal loop is run here.
        if (onPreview)
            onPreview(preview);
        else
            preview.exec();
        Ui().DoEvents();
    }
    m_viewer->SetMousePointer(20);
    Ui().SetMousePointer(vbDefault);
}

bool frmOpenDialog::eventFilter(QObject* o, QEvent* e)
{
    // Covers the margin of the frame around the viewer; a double-click on the viewer arrives by
    // its own signal.
    if (e->type() == QEvent::MouseButtonDblClick && o == m_frames[1]) {
        EnlargeThumbNail();
        return true;
    }
    // Clicking into the name box means the typed name counts from now on. The event is not
    // consumed, so the box still places its cursor.
    if (e->type() == QEvent::MouseButtonPress && o == m_txtFileName)
        SetFolderViewFocus(true, false);
    return frmFileForm::eventFilter(o, e);
}

// Builds the text from its arguments alone. Three selected files, size text " (512k)" and column 1
// ascending give "3 Selected  (512k)  --  Sorted: File Size (Ascending)". A column outside 1 to 4
// is named as the file name.
QString frmOpenDialog::SelectionStatus(int32_t count, int32_t style, const QString& sizeText, int32_t sortColumn,
                                       bool ascending)
{
    static const char* names[] = {"Filename", "File Size", "File Type", "File Date", "File Attributes"};
    const QString column = QString::fromLatin1(sortColumn >= 1 && sortColumn <= 4 ? names[sortColumn] : names[0]);
    return QString::number(count) + ' ' +
           (style == CheckBoxesWv ? QStringLiteral("Checked ") : QStringLiteral("Selected ")) + sizeText +
           QStringLiteral("  --  Sorted: ") + column + ' ' +
           (ascending ? QStringLiteral("(Ascending)") : QStringLiteral("(Decending)"));
}

void frmOpenDialog::updateSelectionStatus()
{
    m_lblSelectionCnt->setText(SelectionStatus(m_selCount, m_selStyle, m_selSizeText, m_folderView->SortColumn(),
                                               m_folderView->SortAscending()));
}

// Runs one step of opening through the shared retry handling, with the form's caption as title.
// OpenClicked takes false as the end of the click and leaves the form open.
bool frmOpenDialog::openStep(const QString& folder, const QString& file, const std::function<void()>& step)
{
    return RunRetryingStep(step, folder, file, m_captionText, AllChoices_zqk, true);
}

// Decides between several files and one. Checked or multiply selected items go through `several`;
// a single choice comes from TakeChoice and is tested for existence and format. Each way out that
// does not close the form calls `end` to restore the pointer.
void frmOpenDialog::OpenClicked()
{
    Ui().SetMousePointer(vbHourglass);
    m_cancel = false;
    // Results of an earlier click go first, so a click that ends early leaves none behind.
    clearResults();
    m_returnFileNames.clear();
    QString folder = m_folderView->CurrFolder();
    QString file, ext;
    const int32_t n = m_folderView->GetSelectionCnt();
    auto end = [] { Ui().SetMousePointer(vbDefault); };
    // Everything the image filter lists counts; with no filter, every file does.
    auto supported = [this](const QString& e) {
        const QString all = m_filterView->AllSupportedFmts();
        return all.contains('*') || FolderView::FmtIsSupported(e, all);
    };
    auto several = [&] {
        if (!openStep(folder, {}, [&] {
                FT().SetAndTestCurrDriveAndDir(folder, true);
                // The list gets its formats before it is asked for the names. A "*" anywhere in
                // the filter's formats is passed on as a plain "*".
                m_folderView->setSupportedFmts(m_filterView->AllSupportedFmts().contains('*')
                                                   ? QStringLiteral("*")
                                                   : m_filterView->AllSupportedFmts());
                m_returnFileNames = m_folderView->FileNames();
            })) {
            end();
            return;
        }
        m_returnFileName.clear();
        // Each name has a bar before it, the first included: a.jpg and b.jpg give "|a.jpg|b.jpg".
        for (const QString& name : m_returnFileNames)
            m_returnFileName += '|' + name;
        m_returnFolder = FT().PreparePath(m_folderView->CurrFolder());
        // Several files may differ in type, so no single extension is returned.
        m_returnFileExt.clear();
        finish();
    };
    // Tested before either way of selecting is handled; a count equal to the maximum still passes.
    if (n > m_maxMultiSelect) {
        Ui().MsgBox(QStringLiteral("Too many items selected. The maximum is ") + QString::number(m_maxMultiSelect) +
                        QStringLiteral(".\r\n\r\nPlease select fewer items."),
                    vbExclamation | vbOKOnly, m_captionText);
        end();
        return;
    }
    // With check boxes even one checked file goes through `several`, so its returned name carries
    // the leading bar too. With nothing checked the click has no effect.
    if (m_folderView->SelectionStyle() == CheckBoxesWv) {
        if (m_folderView->NoneChecked()) {
            end();
            return;
        }
        several();
        return;
    }
    if (n > 1) {
        several();
        return;
    }
    bool typed = false;
    if (!TakeChoice(
            folder, file, ext, typed,
            [this](const QString& f, const QString& n, const std::function<void()>& s) { return openStep(f, n, s); })) {
        end();
        return;
    }
    // A typed name may not exist, so it alone is looked up here. The error is raised inside the
    // step so that openStep can deal with it.
    if (typed && !openStep(folder, file, [&] {
            if (!FT().FileExists(folder + file))
                RaiseError(enuvbeFileNotFound);
        })) {
        end();
        return;
    }
    // Typed and listed files both have to pass the format test before the form closes.
    if (!openStep(folder, file, [&] {
            if (!supported(ext))
                modErrors::RaiseObjError(enuobeUnsupportedPicFmt);
        })) {
        end();
        return;
    }
    // A single file is returned without the leading bar, and as the one entry of the list.
    m_returnFileName = file;
    m_returnFileNames = QStringList{file};
    m_returnFileExt = ext;
    m_returnFolder = FT().PreparePath(folder);
    finish();
}

void frmOpenDialog::finish()
{
    Ui().SetMousePointer(vbDefault);
    ClearThumbNail();
    // Set before accept, so that a close event coming from it does not empty the results just
    // filled in.
    m_closingByCode = true;
    accept();
}

// Reached from Cancel, and from Esc, which QDialog turns into reject. The results are emptied so
// that the caller cannot take a stale name for a choice.
void frmOpenDialog::reject()
{
    m_cancel = true;
    clearResults();
    m_returnFileNames.clear();
    ClearThumbNail();
    m_closingByCode = true;
    QDialog::reject();
}

void frmOpenDialog::closeEvent(QCloseEvent* e)
{
    // A close that neither finish nor reject began, such as by the window's own close button,
    // counts as Cancel. After finish the flag is set and the results are kept.
    if (!m_closingByCode) {
        m_cancel = true;
        clearResults();
        m_returnFileNames.clear();
        ClearThumbNail();
    }
    // Done however the form closes, so the hourglass does not outlast it.
    Ui().SetMousePointer(vbDefault);
    QDialog::closeEvent(e);
}
