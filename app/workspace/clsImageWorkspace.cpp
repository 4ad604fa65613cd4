/*
 * Keeps the rows of the image list in step with the project's image collection and carries out the
 * commands on it: selecting, paging, moving, adding, deleting and merge sorting. Each row stores
 * its image's key, and commands go from the current row through that key to the collection. A
 * command changes the collection first, then the rows, then the shown image, and finally tells the
 * host window that the project has changed. Several steps let waiting events run, so busy flags
 * keep a second click from entering a command halfway through.
 */
#include "app/workspace/clsImageWorkspace.h"

#include "app/workspace/modMergeImages.h"

#include "app/imaging/ProjectImageSettings.h"
#include "app/imaging/clsImageEditor.h"
#include "app/shellforms/modTextHelpers.h"
#include "common/modExecLog.h"
#include "dialogs/frmOpenDialog.h"
#include "dialogs/frmPreview.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "model/clsUtilityCode.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
enum Column { colRef = 0, colFileName = 1, colTitle = 2, colDesc = 3 };

// The key lies in the user data of the first column, where FillListRow puts it. A null row gives
// an empty key.
QString RowKey(const QTreeWidgetItem* row)
{
    return row ? row->data(colRef, Qt::UserRole).toString() : QString();
}

// An error of a command, shown by its handler.
struct WorkspaceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool HasKey(const clsImages& images, const QString& key)
{
    // Case is ignored, so "Beach" and "beach" count as the same key and cannot both be given out
    // by OpenBatchDialog.
    return std::any_of(images.begin(), images.end(),
                       [&key](const auto& img) { return img->Key.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ResolvedPath(const QString& sPath, const QString& sOutFolder)
{
    // cleanPath makes different spellings comparable: "a/../b.jpg" becomes "b.jpg". The result is
    // compared as text, with case significant.
    return QDir::cleanPath(clsUtilityCode::instance().IfAppendProjectPath(sPath, sOutFolder));
}
} // namespace

QString SafeOutputName(const QString& sName)
{
    // Spaces, backslashes and control characters turn into underscores one for one, so "my
    // photo.jpg" gives "my_photo.jpg". The names "." and "..", which stand for folders, become
    // "_." and "_..". An empty name stays empty.
    QString s = sName;
    for (QChar& c : s)
        if (c == QLatin1Char(' ') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    if (s == QLatin1String(".") || s == QLatin1String(".."))
        s.prepend(QLatin1Char('_'));
    return s;
}

clsImageWorkspace::clsImageWorkspace(abiWorkspaceWindow& host, const Widgets& widgets, clsImageEditor& editor)
    : QObject(widgets.ListView1), m_host(host), m_w(widgets), m_editor(editor)
{
    // The leading :: reaches the free function; without it the name would mean this member and the
    // call would recurse without end. The project is looked up at the time of the call, so a
    // project opened later is the one sorted.
    MergeSortImages = [this](int16_t key, bool asc) {
        return ::MergeSortImages(m_w.ListView1, *Project(), key, asc, DefaultImageFileTime(), m_host.HelpFile());
    };
    UndoMergeSortImages = [this] { return ::UndoMergeSort(m_w.ListView1, *Project()); };
    InitListColumns();
    CreatePanel();
    m_w.ListView1->installEventFilter(this);
    m_w.ImagXpress1->installEventFilter(this);
    connect(m_w.ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { ListView1_ItemClick(row); });
    // A selection the list makes itself (type-ahead, programmatic) shows its image too.
    connect(m_w.ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        // The row is null when the list loses its current item. With the right button down the
        // image is not loaded, the same rule as in ListView1_ItemClick.
        if (row && !(QApplication::mouseButtons() & Qt::RightButton))
            ShowImageSettings(row, false);
    });
    connect(&m_editor, &clsImageEditor::ImageSizeChange, this, [this](int32_t w, int32_t h) {
        ShowCropFrame();
        ShowPreviewSize(w, h);
    });
    // A panel made larger (the window maximised, a splitter moved) gets its picture at its
    // new scale, once the resizing stops.
    mReshowPreview.setSingleShot(true);
    // Each growth restarts the timer, so growths at 0, 100 and 250 ms lead to a single reload at
    // 450 ms.
    mReshowPreview.setInterval(200);
    connect(&m_editor, &clsImageEditor::PreviewAreaGrew, &mReshowPreview, qOverload<>(&QTimer::start));
    connect(&mReshowPreview, &QTimer::timeout, this, [this] {
        if (QTreeWidgetItem* row = m_w.ListView1->currentItem())
            ShowImageSettings(row, true);
    });
    // The modifier keys are polled about nine times a second, so the Up and Down captions follow
    // them without any key event reaching this object.
    UpdateMoveButtons.setInterval(115);
    connect(&UpdateMoveButtons, &QTimer::timeout, this, &clsImageWorkspace::UpdateMoveButtons_Timer);
    UpdateMoveButtons.start();
    EnableImageControls(false);
}

clsImageWorkspace::~clsImageWorkspace() = default;

// ---- the list ----

void clsImageWorkspace::InitListColumns()
{
    QTreeWidget* lv = m_w.ListView1;
    lv->clear();
    lv->setRootIsDecorated(false);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setSortingEnabled(false);
    lv->setColumnCount(4);
    lv->setHeaderLabels(
        {QStringLiteral("*"), QStringLiteral("Filename"), QStringLiteral("Title"), QStringLiteral("Desc")});
    // The division is by whole numbers and gives pixel widths of 16, 166, 166 and 1000.
    const int widths[] = {240, 2500, 2500, 15000};
    for (int i = 0; i < 4; ++i)
        lv->setColumnWidth(i, widths[i] / 15);
}

void clsImageWorkspace::FillImageList()
{
    Ui().SetMousePointer(vbHourglass);
    m_w.ListView1->clear();
    if (const auto p = Project()) {
        for (const auto& img : *p->clsImages()) {
            // The layer number is reset before the row is made, because the row takes a copy of
            // it.
            img->setLayerNo(1);
            AddListRow(*img);
        }
    }
    Ui().DoEvents();
    UpdateReferenceImage();
    if (QTreeWidgetItem* first = m_w.ListView1->topLevelItem(0))
        SelectRow(first, true);
    ShowImageCount();
    m_host.UpdateWindowCaption();
    Ui().SetMousePointer(vbDefault);
}

void clsImageWorkspace::AddListRow(const clsImage& image)
{
    auto* row = new QTreeWidgetItem(m_w.ListView1);
    FillListRow(row, image);
}

QTreeWidgetItem* clsImageWorkspace::InsertListRow(const clsImage& image, bool bSelect, int iPosition)
{
    auto* row = new QTreeWidgetItem();
    // The position is 1-based: 3 inserts at index 2. Zero or less goes to the top, and a position
    // past the end appends.
    m_w.ListView1->insertTopLevelItem(std::clamp(iPosition - 1, 0, m_w.ListView1->topLevelItemCount()), row);
    FillListRow(row, image);
    // The row is selected without loading its image; a caller that wants it shown calls
    // ShowImageSettings itself, as AfterMove does.
    if (bSelect) {
        Ui().DoEvents();
        SelectRow(row, false);
    }
    ShowImageCount();
    return row;
}

void clsImageWorkspace::FillListRow(QTreeWidgetItem* row, const clsImage& image)
{
    // The row holds copies of the image's texts, so a later change to the image shows here only
    // when the row is filled again. The key in the first column is what ties the row to its image,
    // and the title column also carries the layer number.
    row->setText(colRef, QString());
    row->setData(colRef, Qt::UserRole, image.Key);
    row->setText(colFileName, image.Filename());
    row->setText(colTitle, image.Title());
    row->setData(colTitle, Qt::UserRole, int(image.LayerNo()));
    row->setText(colDesc, image.Description());
    const QString tip = ShortenPathForDisplay(image.InFullPath(), 79, true, false);
    for (int c = 0; c < 4; ++c)
        row->setToolTip(c, tip);
}

void clsImageWorkspace::AddImageToProject(const QString& sKey, const QString& sFileName, const QString& sPath,
                                          int16_t iBatch)
{
    // A project must be open. An exception from Add leaves the list without a row, and
    // OpenBatchDialog then lists the file as failed.
    const auto img = Project()->clsImages()->Add(sFileName, sPath, QString(), QString(), sKey);
    img->setLayerNo(iBatch);
    AddListRow(*img);
}

void clsImageWorkspace::ShowImageCount()
{
    QTreeWidget* lv = m_w.ListView1;
    const int n = lv->topLevelItemCount();
    QTreeWidgetItem* cur = lv->currentItem();
    // With a current row the text reads like "Image: 3 of 12", the row index being raised by one;
    // without one it reads "Images: 12".
    const QString text = cur ? QStringLiteral("Image: %1 of %2  ").arg(lv->indexOfTopLevelItem(cur) + 1).arg(n)
                             : QStringLiteral("Images: %1  ").arg(n);
    m_host.SetStatusPanelText(QStringLiteral("ImageCount"), text);
    UpdateListButtons();
}

void clsImageWorkspace::ListView1_ItemClick(QTreeWidgetItem* row)
{
    if (QApplication::mouseButtons() & Qt::RightButton)
        return;
    ShowImageSettings(row, false);
}

std::shared_ptr<clsImage> clsImageWorkspace::SelectedImage() const
{
    const auto p = Project();
    QTreeWidgetItem* row = m_w.ListView1->currentItem();
    if (!p || !row)
        return nullptr;
    // A row whose key the collection does not find gives null, the same answer as no project or no
    // current row.
    try {
        return p->clsImages()->Item(RowKey(row));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void clsImageWorkspace::SelectRow(QTreeWidgetItem* row, bool bShow)
{
    {
        // Without the blocker the currentItemChanged handler would load the image even when bShow
        // is false, and a second time when it is true. The block ends before the scrolling, so
        // later signals pass as usual.
        const QSignalBlocker quiet(m_w.ListView1);
        m_w.ListView1->setCurrentItem(row);
        row->setSelected(true);
    }
    m_w.ListView1->scrollToItem(row);
    if (bShow)
        ShowImageSettings(row, false);
}

// ---- navigation and reordering ----

int clsImageWorkspace::RowsPerPage() const
{
    QTreeWidgetItem* first = m_w.ListView1->topLevelItem(0);
    const int h = first ? std::max(1, m_w.ListView1->visualItemRect(first).height()) : 1;
    // Two row heights are left out of the count: a list 200 high with rows of 20 gives 8. A very
    // low list gives zero or less, which NavigateList raises to one row.
    return (m_w.ListView1->height() - 2 * h) / h;
}

void clsImageWorkspace::NavigateList(int16_t iCode)
{
    QTreeWidget* lv = m_w.ListView1;
    const int n = lv->topLevelItemCount();
    if (n == 0 || mbNavBusy)
        return;
    // The DoEvents below can deliver another navigation click; this flag drops it, so one move
    // ends before the next begins.
    mbNavBusy = true;
    // A list shorter than three rows still pages by one row.
    const int step = std::max(RowsPerPage() - 1, 1);
    if (!lv->currentItem())
        SelectRow(lv->topLevelItem(0), false);
    // Rows count from 1 here, and a target of 0 means no move, so going back from the first row
    // reloads nothing. Paging stops at the ends: from row 3 with a step of 7, the way up gives
    // max(-4, 1) = 1.
    const int cur = lv->indexOfTopLevelItem(lv->currentItem()) + 1;
    int target = 0;
    switch (iCode) {
    case 0: target = 1; break;
    case 1: target = cur > 1 ? cur - 1 : 0; break;
    case 2: target = cur < n ? cur + 1 : 0; break;
    case 3: target = n; break;
    case 4: target = std::max(cur - step, 1); break;
    case 5: target = std::min(cur + step, n); break;
    default: break;
    }
    if (target > 0) {
        QTreeWidgetItem* row = lv->topLevelItem(target - 1);
        SelectRow(row, false);
        Ui().DoEvents();
        ShowImageSettings(row, false);
    }
    mbNavBusy = false;
}

void clsImageWorkspace::UpdateNavButtons()
{
    QTreeWidget* lv = m_w.ListView1;
    const int n = lv->topLevelItemCount();
    if (n > 0 && !lv->currentItem())
        SelectRow(lv->topLevelItem(0), false);
    const int i = n > 0 ? lv->indexOfTopLevelItem(lv->currentItem()) + 1 : 0;
    // Buttons whose index leaves 0 or 1 when divided by 4 need a row before the current one; the
    // others need a row after it.
    for (size_t b = 0; b < cmdNav.size(); ++b)
        cmdNav[b]->setEnabled(b % 4 < 2 ? i > 1 : (n > 0 && i < n));
}

int16_t clsImageWorkspace::GetMoveStep()
{
    // Bit 1 wins over the rest and gives -1, which the captions show as Top or Bottom. Otherwise
    // bit 2 is needed for a larger step: keys 2 gives 5, keys 6 gives 10, and keys 4 alone still
    // gives 1.
    const int32_t keys = clsUtilityTool::instance().GetShiftStates();
    if (keys & 1)
        return -1;
    if (!(keys & 2))
        return 1;
    return (keys & 4) ? 10 : 5;
}

QString clsImageWorkspace::GetMoveButtonCaption(bool bUp)
{
    const int16_t step = GetMoveStep();
    if (step >= 0)
        return (bUp ? QStringLiteral("Up ") : QStringLiteral("Down ")) + QString::number(step);
    return bUp ? QStringLiteral("Top") : QStringLiteral("Bottom");
}

void clsImageWorkspace::UpdateMoveButtons_Timer()
{
    const QString up = GetMoveButtonCaption(true), down = GetMoveButtonCaption(false);
    // The text is set only when it differs, which spares the buttons a repaint at each tick of the
    // timer.
    if (cmdListButtons[1]->text() != up)
        cmdListButtons[1]->setText(up);
    if (cmdListButtons[2]->text() != down)
        cmdListButtons[2]->setText(down);
}

void clsImageWorkspace::cmdListButtons_Click(int iIndex)
{
    // A click that comes while another is handled: one on Up or Down (a quick second click
    // on Up 1 while the photo loads) is taken once that one is done, so each moves one more
    // place; one on Add Images, Del or Del All is dropped, so a quick second Del never
    // deletes a second image nor a second Del All asks again.
    if (mbListButtonsBusy) {
        if (iIndex == 1 || iIndex == 2)
            m_pendingListClicks.push_back(iIndex);
        return;
    }
    mbListButtonsBusy = true;
    // Clicks stored while a command runs are worked off in their order before the busy flag falls.
    // The step of a stored Up or Down is read when its turn comes, so the modifier keys held at
    // that moment count, not those held at the click.
    for (int i = iIndex;;) {
        switch (i) {
        case 0: AddImages(false); break;
        case 1: MoveUp(); break;
        case 2: DownOne(); break;
        case 3: DeleteSelectedImage(); break;
        case 4: DeleteAllImages(); break;
        default: break;
        }
        if (m_pendingListClicks.empty())
            break;
        i = m_pendingListClicks.front();
        m_pendingListClicks.pop_front();
    }
    clsUtilityTool::instance().SetFoc(m_w.ListView1);
    mbListButtonsBusy = false;
}

void clsImageWorkspace::AfterMove(QTreeWidgetItem* row, int iNewPos, const clsImage& image)
{
    // The old row goes first, so that the new position counts in the list without it: row 5 moved
    // up by 2 is inserted at position 3. The insert makes the new row current, which the next line
    // relies on.
    delete row;
    InsertListRow(image, true, iNewPos);
    ShowImageSettings(m_w.ListView1->currentItem(), false);
    m_host.SetDirty(true);
    EnableMergeSort(true);
}

void clsImageWorkspace::MoveUp()
{
    MoveSelected(true);
}

void clsImageWorkspace::DownOne()
{
    MoveSelected(false);
}

void clsImageWorkspace::MoveSelected(bool bUp)
{
    try {
        QTreeWidgetItem* row = m_w.ListView1->currentItem();
        if (!row)
            throw WorkspaceError("No record selected.");
        int16_t step = GetMoveStep();
        const int i = m_w.ListView1->indexOfTopLevelItem(row) + 1;
        // At the end of the list nothing happens: no message, and the project is not marked as
        // changed.
        if (bUp ? i > 1 : i < m_w.ListView1->topLevelItemCount()) {
            const auto images = Project()->clsImages();
            const auto img = images->Item(RowKey(row));
            // The collection cuts the step at the end and gives back the places moved.
            bUp ? images->MoveUp(img, step) : images->MoveDown(img, step);
            // The step must be the value given back, not the one asked for. Up 5 from row 3 comes
            // back as 2 and lands on 3 - 2 = 1; a raw -1 for Top would give row 4 instead.
            AfterMove(row, bUp ? i - step : i + step, *img);
        }
    } catch (const std::exception& e) {
        Ui().MsgBox(ErrorDescription(e), vbExclamation, bUp ? QStringLiteral("MoveUp") : QStringLiteral("DownOne"));
    }
}

// ---- adding ----

void clsImageWorkspace::AddImages(bool bAllowDupes)
{
    if (!Project())
        return;
    // Automatic backup rests while images are being added. Exceptions derived from std::exception
    // are caught below, so the last line turns it on again after such a failure too.
    m_host.EnableAutoBackupTimer(false);
    m_host.CloseFindDialog(false);
    try {
        QString first;
        if (OpenBatchDialog(first, bAllowDupes)) {
            Ui().SetMousePointer(vbHourglass);
            UpdateReferenceImage();
            QTreeWidget* lv = m_w.ListView1;
            if (lv->topLevelItemCount() > 0) {
                // The first image added becomes current. If nothing was added the key is empty and
                // the first row of the list is taken.
                QTreeWidgetItem* row = lv->topLevelItem(0);
                for (int i = 0; !first.trimmed().isEmpty() && i < lv->topLevelItemCount(); ++i)
                    if (RowKey(lv->topLevelItem(i)) == first)
                        row = lv->topLevelItem(i);
                SelectRow(row, false);
                clsUtilityTool::instance().SetFoc(lv);
                ShowImageSettings(row, false);
                m_host.UpdateImageCommands();
            }
            EnableMergeSort(true);
            Ui().SetMousePointer(vbDefault);
        }
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(DescriptionWithNumber(e), vbCritical, QStringLiteral("AddImages"));
    }
    m_host.EnableAutoBackupTimer(true);
}

bool clsImageWorkspace::OpenBatchDialog(QString& sFirstKey, bool bAllowDupes)
{
    // The work has three parts: choosing files, adding them one by one, and reporting those left
    // out. True means the files were gone through, even if each one was skipped; sFirstKey is set
    // only when an image was added.
    const auto p = Project();
    QString folder;
    QStringList names;
    // The dialog part: the choice of files and the check of where they lie. A failure
    // there adds nothing.
    try {
        if (!m_fileDialog)
            m_fileDialog = CreateImageOpenDialog();
        ImageOpenRequest req;
        req.AllowDupes = bAllowDupes;
        req.Caption = QStringLiteral("Add Images");
        req.Filter = m_host.ImageFilter();
        req.InitialFolder = msMRUInputImageFolder;
        req.HelpFile = m_host.HelpFile();
        if (!m_fileDialog->ShowOpen(m_host.OwnerWindow(), req))
            return false;
        folder = m_fileDialog->ReturnFolder();
        names = m_fileDialog->ReturnFileNames();
        names.removeIf([](const QString& s) { return s.isEmpty(); });
        if (names.isEmpty())
            return false;
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // The folder is remembered before the source check, so a choice refused there still sets
        // where the next dialog opens.
        msMRUInputImageFolder = folder;
        if (m_checkSource && !m_checkSource(names, folder))
            return false;
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(DescriptionWithNumber(e), vbCritical, QStringLiteral("OpenBatchDialog"));
        return false;
    }

    Ui().SetMousePointer(vbHourglass);
    ClearExecLog();
    QStringList dupes, failed;
    const auto images = p->clsImages();
    const QString outFolder = p->OutFolder();
    bool added = false;
    m_w.ListView1->setUpdatesEnabled(false);
    for (const QString& name : names) {
        // "my photo.jpg" gives the key "my_photo" and the extension ".jpg", while the path below
        // keeps the original name so that it still finds the file. The key is cleaned a second
        // time because cutting the extension can leave a bare dot, as with "..jpg".
        const QString base = SafeOutputName(name);
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        QString key = SafeOutputName(dot >= 0 ? base.left(dot) : base);
        const QString ext = dot >= 0 ? base.mid(dot) : QString();
        QString fileName = base;
        // A name that is nothing but an extension leaves no key: ".jpg" gets the key "_" and the
        // file name "_.jpg".
        if (key.isEmpty()) {
            key = QStringLiteral("_");
            fileName = key + ext;
        }
        const QString path = folder + name;
        if (!bAllowDupes) {
            // The same file under any key of the project, also one that was made unique.
            const QString resolved = ResolvedPath(path, outFolder);
            const bool same = std::any_of(images->begin(), images->end(), [&](const auto& img) {
                return ResolvedPath(img->InFullPath(), outFolder) == resolved;
            });
            if (same) {
                dupes << name;
                continue;
            }
        }
        // If "beach" and "beach(1)" are taken the key becomes "beach(2)", and the file name
        // follows it as "beach(2).jpg". Images added earlier in this loop count as well, since the
        // collection is asked afresh for each file.
        if (HasKey(*images, key)) {
            int n = 1;
            while (HasKey(*images, key + QStringLiteral("(%1)").arg(n)))
                ++n;
            key += QStringLiteral("(%1)").arg(n);
            fileName = key + ext;
        }
        // A name that is not valid text (UTF-8) reads here with stand-ins for its bytes,
        // which no longer name the file: it is refused now rather than found missing later.
        if (NameIsNotText(path)) {
            failed << name + QStringLiteral(" -- ") + NameIsNotTextReason();
            continue;
        }
        try {
            // The images of one choice share a batch number; it goes up once after the loop, and
            // only if something was added.
            AddImageToProject(key, fileName, path, miNextAddBatch);
            if (!added)
                sFirstKey = key;
            added = true;
            Ui().DoEvents();
        } catch (const std::exception&) {
            failed << name;
        }
    }
    m_w.ListView1->setUpdatesEnabled(true);
    if (added) {
        ++miNextAddBatch;
        m_host.SetDirty(true);
        MarkOutputsImageDirty();
        ShowImageCount();
    }
    Ui().SetMousePointer(vbDefault);

    for (const QString& s : dupes)
        AppendExecLog(s);
    // The failed files need their own heading in the log only when duplicates stand above them.
    // Without duplicates that heading is passed to ShowExecLog instead.
    if (!failed.isEmpty()) {
        if (!dupes.isEmpty())
            AppendExecLog(kCrLf + QStringLiteral("The following file(s) could not be added.") + kCrLf);
        for (const QString& s : failed)
            AppendExecLog(s);
    }
    if (!ExecLogIsEmpty()) {
        if (!dupes.isEmpty())
            ShowExecLog(
                QStringLiteral("The following file(s) were not added because they are already in the project.") + kCrLf,
                QStringLiteral("Duplicate Image Warning:"),
                QStringLiteral("Dupicate image(s) found.") + kCrLf + kCrLf +
                    QStringLiteral("Do you want to view the Log?"));
        else
            ShowExecLog(QStringLiteral("The following file(s) could not be added.") + kCrLf,
                        QStringLiteral("Add Images Warning:"),
                        QStringLiteral("Some image(s) could not be added.") + kCrLf + kCrLf +
                            QStringLiteral("Do you want to view the Log?"));
    }
    return true;
}

// ---- deleting ----

void clsImageWorkspace::DeleteSelectedImage()
{
    QTreeWidget* lv = m_w.ListView1;
    if (!lv->currentItem()) {
        Ui().MsgBox(QStringLiteral("Please select an item to delete."), vbOKOnly, QStringLiteral("Tessaly"));
        return;
    }
    // Bit 2 is the Ctrl key, which skips the question.
    if (!(clsUtilityTool::instance().GetShiftStates() & 2)) {
        const int32_t answer =
            Ui().MsgBox(QStringLiteral("This will remove the selected image from the project. (To remove") + kCrLf +
                            QStringLiteral("without this confirmation, press and hold the Ctrl key.)") + kCrLf + kCrLf +
                            QStringLiteral("Are you sure?"),
                        vbYesNo + vbExclamation + vbDefaultButton2 + vbMsgBoxHelpButton, QStringLiteral("Delete"),
                        m_host.HelpFile(), 5001);
        clsUtilityTool::instance().SetFoc(lv);
        if (answer != vbYes)
            return;
    }
    // The current row is checked again because it may have changed while the question was open.
    // The busy flag covers the DoEvents calls below, during which another delete could arrive.
    if (mbDeleteBusy || !lv->currentItem())
        return;
    mbDeleteBusy = true;
    QTreeWidgetItem* row = lv->currentItem();
    const int i = lv->indexOfTopLevelItem(row) + 1;
    // If the collection cannot remove the key, the row is deleted all the same.
    try {
        Project()->clsImages()->Remove(RowKey(row));
    } catch (const std::exception&) {}
    delete row;
    Ui().DoEvents();
    const int n = lv->topLevelItemCount();
    if (n > 0) {
        // The row that moves into the gap is selected, or the new last one. Deleting row 3 of 5
        // selects index min(3, 4) - 1 = 2, the former row 4; deleting row 5 selects index 3.
        SelectRow(lv->topLevelItem(std::min(i, n) - 1), true);
    } else {
        ClearPreview();
        ClearCaptionBoxes();
        m_host.ResetUndoStack();
    }
    Ui().DoEvents();
    UpdateReferenceImage();
    m_host.UpdateImageCommands();
    EnableMergeSort(true);
    ShowImageCount();
    m_host.SetDirty(true);
    MarkOutputsImageDirty();
    mbDeleteBusy = false;
}

void clsImageWorkspace::DeleteAllImages()
{
    const int32_t answer = Ui().MsgBox(QStringLiteral("This will remove all of images from the project.") + kCrLf +
                                           kCrLf + QStringLiteral("Are you sure?"),
                                       vbYesNo + vbExclamation + vbDefaultButton2 + vbMsgBoxHelpButton,
                                       QStringLiteral("Delete All"), m_host.HelpFile(), 5002);
    if (answer != vbYes)
        return;
    // The collection is emptied before the list and the panel, so what runs after it finds no
    // images left in the project.
    if (const auto p = Project())
        p->clsImages()->RemoveAll();
    ClearImageList();
    UpdateReferenceImage();
    m_host.UpdateImageCommands();
    EnableMergeSort(true);
    m_host.SetDirty(true);
    MarkOutputsImageDirty();
    m_host.ResetUndoStack();
}

void clsImageWorkspace::ClearImageList()
{
    // This clears the list and the panel but not the project's images; DeleteAllImages empties the
    // collection itself beforehand.
    m_w.ListView1->clear();
    ShowImageCount();
    ClearPreview();
    ClearCaptionBoxes();
    // No image's settings stay on the panel: it shows those of a new image.
    FillImageControls(clsImage());
}

void clsImageWorkspace::MarkOutputsImageDirty()
{
    const auto p = Project();
    if (!p)
        return;
    p->clsSlideShow()->setImageIsDirty(true);
    p->clsTripReport()->setImageIsDirty(true);
    // Galleries count from 1, and at most the first three are marked; a project with fewer stops
    // at its own count.
    for (int i = 1; i <= 3 && i <= p->clsGalleries()->Count(); ++i)
        p->clsGalleries()->Item(i)->setImageIsDirty(true);
    p->clsCatalog()->setImageIsDirty(true);
}

// ---- merge sort ----

void clsImageWorkspace::setMergeMenu(QMenu* merge, QAction* undo)
{
    m_mergeMenu = merge;
    m_undoMerge = undo;
    // The state is kept in mbMergeEnabled, so a menu attached after images were loaded or sorted
    // takes on the right state at once.
    EnableMergeSort(mbMergeEnabled);
}

void clsImageWorkspace::EnableMergeSort(bool bEnable)
{
    // Merge and undo are enabled in turn, never together. Adding, moving or deleting an image
    // passes true and so also withdraws the undo of an earlier sort.
    mbMergeEnabled = bEnable;
    if (m_mergeMenu)
        m_mergeMenu->setEnabled(bEnable);
    if (m_undoMerge)
        m_undoMerge->setEnabled(!bEnable);
}

void clsImageWorkspace::mnuEditMergeDirection_Click(int iIndex)
{
    // Index 1 means descending; any other index means ascending.
    mbMergeAscending = iIndex != 1;
}

void clsImageWorkspace::mnuEditMergeOpts_Click(int iKey)
{
    // The order of the names matches the key passed to the sort, so 0 sorts by file date and time
    // and 3 by description. Other keys are ignored.
    static const char* const names[] = {"File Date and Time", "Filename", "Image Title", "Image Description"};
    if (iKey < 0 || iKey > 3 || !Project())
        return;
    const QString order = mbMergeAscending ? QStringLiteral("ascending") : QStringLiteral("descending");
    if (Ui().MsgBox(QStringLiteral("This will merge sort the image-list in ") + order +
                        QStringLiteral(" order, based on the ") + QString::fromUtf8(names[iKey]) + QStringLiteral(".") +
                        kCrLf + kCrLf + QStringLiteral("Are You Sure?"),
                    vbYesNo + vbExclamation + vbDefaultButton2, QStringLiteral("Merge Images")) != vbYes)
        return;
    try {
        const bool sorted = MergeSortImages(int16_t(iKey), mbMergeAscending);
        // A false result is not an error: the rows are rebuilt, the menus keep their state and the
        // project is not marked as changed. An exception goes to the message box below instead.
        if (!sorted) {
            // The list follows the collection's order, which a failed sort leaves as it was.
            RebuildRows();
            if (QTreeWidgetItem* first = m_w.ListView1->topLevelItem(0))
                SelectRow(first, true);
            return;
        }
        EnableMergeSort(false);
        ShowFirstRow();
        m_host.SetDirty(true);
    } catch (const std::exception& e) {
        Ui().MsgBox(DescriptionAndNumber(e), vbExclamation, QStringLiteral("Merge Sort"));
    }
}

void clsImageWorkspace::mnuEditUndoMerge_Click()
{
    if (Ui().MsgBox(
            QStringLiteral("This will undo the last merge sort, restoring the images to their prior sequence.") +
                kCrLf + kCrLf + QStringLiteral("Are You Sure?"),
            vbYesNo + vbExclamation + vbDefaultButton2, QStringLiteral("Undo Image Merge")) != vbYes)
        return;
    try {
        // A false result makes the rows be built anew from the collection. In both cases the merge
        // menu is enabled again and the project is marked as changed.
        if (!UndoMergeSortImages())
            RebuildRows();
        EnableMergeSort(true);
        ShowFirstRow();
        m_host.SetDirty(true);
    } catch (const std::exception& e) {
        Ui().MsgBox(DescriptionAndNumber(e), vbExclamation, QStringLiteral("Undo Merge Sort"));
    }
}

void clsImageWorkspace::RebuildRows()
{
    // A project must be open. The new rows come without a selection, so the caller has to select
    // one afterwards.
    m_w.ListView1->clear();
    for (const auto& img : *Project()->clsImages())
        AddListRow(*img);
    UpdateReferenceImage();
}

void clsImageWorkspace::ShowFirstRow()
{
    if (QTreeWidgetItem* first = m_w.ListView1->topLevelItem(0)) {
        // The row is selected without loading, so that the list has the focus before the image is
        // shown. An empty list is left as it is.
        SelectRow(first, false);
        clsUtilityTool::instance().SetFoc(m_w.ListView1);
        ShowImageSettings(first, false);
    }
}
