/*
 * Drives the open dialog through its real widgets and checks the names, messages and thumbnails
 * that come out. The fixture fills a temporary folder with small files; its open() writes the
 * check-box setting and hands the form its properties before it loads and shows it, an order the
 * tests depend on. Tests then click items by their listed text, press Open and read the returned
 * values. Tests that go through FileDialog::ShowOpen register a WhenModal callback first, because
 * ShowOpen comes back after the dialog has closed. A derived fixture adds real pictures for the
 * thumbnail, warning, orientation and preview tests.
 */
#include "dialogfixture.h"
#include "dialogs/frmOpenDialog.h"
#include "dialogs/frmPreview.h"
#include "filecontrols/FilterView.h"
#include "filecontrols/FolderView.h"
#include "filecontrols/PathView.h"
#include "filecontrols/PelloryTypes.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>

using namespace quorrintest;

namespace {

// Descriptions and extension lists alternate between bars, so this string makes three entries.
// Several extensions of one entry are run together with their dots, as in .JPG.JPEG.
const QString kFilter = QStringLiteral("Jpeg (*.jpg)|.JPG.JPEG|Gif (*.gif)|.GIF|All Files (*.*)|*.*");

// Leaves a one-byte file, truncating one that is already there. The content is no picture, so
// files made here serve for checks of names and selection, not of images. The QFile closes itself
// when it goes out of scope.
void Touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// GoogleTest builds a new fixture object for each test, so folder, form and recorded messages
// start fresh. The saved settings are not part of the object, which is why the constructor writes
// them back to known values.
class OpenDialogTest : public ::testing::Test {
protected:
    OpenDialogTest()
    {
        // Expected texts contain English number formatting, so the locale is fixed rather than
        // taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The trailing slash lets tests append a name directly, and it is also how the dialog is
        // expected to return a folder.
        root = tmp.path() + '/';
        // Four plain .jpg names are enough to exceed a maximum of three. The rest are special
        // cases: an extension the filter does not name, and a name holding the bar that also
        // separates names in a multiple result.
        for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "notes.txt", "x|y.jpg", "a.xyz"})
            Touch(root + n);
        QDir(root).mkdir("Sub");
        Touch(root + "Sub/s.jpg");
        platform::SaveSetting("Quorrin", "OpenDialog", "UseCheckBoxes", "False");
        platform::SaveSetting("Quorrin", "OpenDialog", "FileListViewOpt1", "0");
    }
    // The default maximum lies far above the number of files here, so the limit plays no part
    // unless a test passes a smaller one.
    void open(const QString& filter = kFilter, int32_t max = 32767, bool checkBoxes = false)
    {
        // Written on each call, before Load, so the argument wins over the value the constructor
        // stored.
        platform::SaveSetting("Quorrin", "OpenDialog", "UseCheckBoxes", checkBoxes ? "True" : "False");
        form.setCaptionText("Add Images");
        form.setFilter(filter);
        form.setMaxMultiSelect(max);
        form.setInitialFolder(root);
        form.Load();
        form.resize(700, 500);
        form.show();
    }
    // Finds the item by its exact listed text and gives its zero-based row, or -1 when nothing
    // matches. Folders are listed with a leading space, so the folder Sub has to be looked up as "
    // Sub".
    int row(const QString& name) const
    {
        for (int i = 0; i < form.folderView()->itemCount(); ++i)
            if (form.folderView()->itemText(i) == name)
                return i;
        return -1;
    }
    // Sends a real mouse click to the middle of the item's rectangle. visualRect is in viewport
    // coordinates, so the viewport and not the list view must receive the click. A failed ASSERT
    // returns from this helper only; the calling test carries on.
    void click(const QString& name, Qt::KeyboardModifiers m = {})
    {
        QListView* lv = form.folderView()->iconView();
        const int r = row(name);
        ASSERT_GE(r, 0) << name.toStdString();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, m, lv->visualRect(lv->model()->index(r, 0)).center());
    }

    // Members are destroyed in reverse order: the form goes first, while the scripted UI and the
    // folder it was showing still exist, and the folder is removed last.
    QTemporaryDir tmp;
    QString root;
    ScopedScriptedUi ui;
    frmOpenDialog form;
};

TEST_F(OpenDialogTest, TooManyItemsSelected)
{
    // With a maximum of 3, the five .jpg files (a, b, c, d and x|y) are already two too many.
    open(kFilter, 3);
    form.cmdSelectAll()->click();
    // A lower bound is enough to prove the limit is exceeded, and it does not tie the test to the
    // exact list content.
    EXPECT_GE(form.folderView()->GetSelectionCnt(), 4);
    form.cmdOpen()->click();
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, "Too many items selected. The maximum is 3.\r\n\r\nPlease select fewer items.");
    EXPECT_TRUE(form.isVisible());
    // QString compares a null and an empty string as equal, so this asks for no name without
    // caring which of the two it is.
    EXPECT_EQ(form.ReturnFileName(), QString());
}

TEST_F(OpenDialogTest, CheckBoxesGiveTheCheckedFiles)
{
    open(kFilter, 32767, true);
    EXPECT_TRUE(form.menuCheckBoxes()->isChecked());
    FolderView* fv = form.folderView();
    // setChecked counts items from 1 while row() counts from 0, hence the + 1: the item in row 0
    // is number 1.
    fv->setChecked(int16_t(row("a.jpg") + 1), true);
    fv->setChecked(int16_t(row("c.jpg") + 1), true);
    // Selects a file without checking it. In check-box mode the result must come from the checks,
    // so b.jpg may not appear below.
    click("b.jpg");
    form.cmdOpen()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel());
    // With several files each name is preceded by a bar, so the string starts with one. The list
    // form below carries the same names without separators, and no single extension is given.
    EXPECT_EQ(form.ReturnFileName(), "|a.jpg|c.jpg");
    EXPECT_EQ(form.ReturnFileNames(), (QStringList{"a.jpg", "c.jpg"}));
    EXPECT_EQ(form.ReturnFileExt(), QString());
    EXPECT_EQ(form.ReturnFolder(), root);
}

// One selected file comes back without the leading bar of a multiple result, and its extension
// comes back without the dot.
TEST_F(OpenDialogTest, SingleSelectionGivesTheBareName)
{
    open();
    click("b.jpg");
    EXPECT_EQ(form.txtFileName()->text(), "b.jpg");
    form.cmdOpen()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ReturnFileName(), "b.jpg");
    EXPECT_EQ(form.ReturnFileExt(), "jpg");
    EXPECT_EQ(form.ReturnFolder(), root);
}

TEST_F(OpenDialogTest, NameHoldingABar)
{
    open();
    // A bar inside the name must not be taken for the separator. Split at bars, this single file
    // would turn into "x" and "y.jpg"; the list has to hold it as one entry.
    click("x|y.jpg");
    form.cmdOpen()->click();
    EXPECT_EQ(form.ReturnFileName(), "x|y.jpg");
    EXPECT_EQ(form.ReturnFileNames(), QStringList{"x|y.jpg"});
}

// A photo whose name is not valid text (another character set's bytes) is listed with a
// stand-in for what cannot be read, and Open hands that name on, for the adding to refuse
// with its reason rather than the photo staying unseen.
TEST_F(OpenDialogTest, ANameThatIsNotValidTextIsListedAndOpened)
{
    // The byte E9 followed by a dot is not valid UTF-8. The path is kept as raw bytes because a
    // QString cannot carry that byte through and back.
    const QByteArray raw = QFile::encodeName(root) + "caf\xe9.jpg";
    // Set up before the first ASSERT so that the file is removed on an early return too. It is
    // removed by its raw bytes, since the decoded name encodes to different ones.
    const auto remove = qScopeGuard([&] { std::remove(raw.constData()); });
    {
        FILE* out = std::fopen(raw.constData(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("x", out);
        std::fclose(out);
    }
    // Decodes the same bytes the way Qt does for file names, which gives the text the list is
    // expected to show, with the replacement character in place of the bad byte.
    const QString listed = QFile::decodeName(QByteArray("caf\xe9.jpg"));
    ASSERT_TRUE(listed.contains(QChar::ReplacementCharacter));
    open();
    ASSERT_GE(row(listed), 0);
    click(listed);
    form.cmdOpen()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ReturnFileNames(), QStringList{listed});
    EXPECT_EQ(form.ReturnFolder(), root);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(ui.ui.shown.empty()) << ui.ui.shown.front().prompt.toStdString();
}

TEST_F(OpenDialogTest, SelectedFolderOpensIt)
{
    open();
    // The leading space belongs to the listed text of a folder. Open on a selected folder must go
    // into it and leave the form open, instead of returning it as a file.
    click(" Sub");
    form.cmdOpen()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.folderView()->CurrFolder(), root + "Sub/");
}

TEST_F(OpenDialogTest, TypedNames)
{
    // An empty message means that none may be shown. The rows that do not close expect empty
    // folder and file as well, so a refused name must leave no partial result behind.
    struct Row {
        const char* name;
        QString typed;
        bool closes;
        QString folder, file, message;
    } rows[] = {
        {"FullPath", root + "Sub/s.jpg", true, root + "Sub/", "s.jpg", ""},
        {"BareName", "c.jpg", true, root, "c.jpg", ""},
        {"Unsupported", "notes.txt", false, "", "", "notes.txt\r\n\r\nUnsupported image format."},
        {"Missing", "zz.jpg", false, "", "", "'"},
    };
    // Each row has its own form and its own message recorder, so a message or result of one row
    // cannot satisfy the next. The full path must be split at its last slash: root + "Sub/s.jpg"
    // gives the folder root + "Sub/" and the file "s.jpg".
    for (const Row& r : rows) {
        frmOpenDialog f;
        ScopedScriptedUi local;
        f.setFilter(kFilter);
        f.setMaxMultiSelect(32767);
        f.setInitialFolder(root);
        f.Load();
        f.show();
        TypeInto(f.txtFileName(), r.typed);
        f.cmdOpen()->click();
        EXPECT_EQ(!f.isVisible(), r.closes) << r.name;
        EXPECT_EQ(f.ReturnFolder(), r.folder) << r.name;
        EXPECT_EQ(f.ReturnFileName(), r.file) << r.name;
        if (r.message.isEmpty()) {
            EXPECT_TRUE(local.ui.shown.empty()) << r.name;
        } else {
            ASSERT_FALSE(local.ui.shown.empty()) << r.name;
            // Only the beginning is compared. For the missing file that is just the opening quote,
            // so the rest of its wording is left free.
            EXPECT_TRUE(local.ui.shown[0].prompt.startsWith(r.message))
                << r.name << ": " << local.ui.shown[0].prompt.toStdString();
        }
    }
}

TEST_F(OpenDialogTest, EmptyFilterAcceptsEveryType)
{
    // Without a filter the combo is still expected to hold one entry, and a.xyz, which kFilter
    // names nowhere, must then be accepted without a message.
    open(QString());
    EXPECT_EQ(form.filterView()->combo()->count(), 1);
    click("a.xyz");
    form.cmdOpen()->click();
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(form.ReturnFileName(), "a.xyz");
}

// In check-box mode the button works as a toggle: the first click checks items, the second clears
// them. Open has to follow, enabled while something is checked and disabled once nothing is.
TEST_F(OpenDialogTest, SelectAllTwiceClearsTheChecks)
{
    open(kFilter, 32767, true);
    form.cmdSelectAll()->click();
    EXPECT_FALSE(form.folderView()->NoneChecked());
    EXPECT_TRUE(form.cmdOpen()->isEnabled());
    form.cmdSelectAll()->click();
    EXPECT_TRUE(form.folderView()->NoneChecked());
    EXPECT_FALSE(form.cmdOpen()->isEnabled());
}

TEST_F(OpenDialogTest, CaptionsByFlags)
{
    // The rows are the four combinations of two flags. The help hint comes directly after the
    // caption and the multi-select hint last; single-select mode drops the latter. The run of
    // spaces is part of the expected text.
    struct Row {
        int32_t flags;
        QString caption;
    } rows[] = {
        {0, "Add Images (Press and Hold Ctrl Key to Multi-Select Files)"},
        {UseClientHelpFile, "Add Images           (Press F1 for Help) (Press and Hold Ctrl Key to Multi-Select Files)"},
        {UseSingleSelectMode_ofd, "Add Images"},
        {UseClientHelpFile | UseSingleSelectMode_ofd, "Add Images           (Press F1 for Help)"}};
    for (const Row& r : rows) {
        frmOpenDialog f;
        f.setCaptionText("Add Images");
        f.setFileDialogFlags(r.flags);
        f.setInitialFolder(root);
        f.Load();
        EXPECT_EQ(f.windowTitle(), r.caption);
        // The form is loaded but not shown, so isVisible() would be false for the button in every
        // row. isHidden() tells whether the button itself was hidden.
        EXPECT_EQ(f.cmdSelectAll()->isHidden(), bool(r.flags & UseSingleSelectMode_ofd));
    }
}

// The menu and the check box control one setting, so the test changes it once from each side and
// looks at the other. Menu entry 1 corresponds to View() 3 and entry 0 to View() 2.
TEST_F(OpenDialogTest, ViewMenuAndCheckBoxAgree)
{
    open();
    form.menuViewStyle(1)->trigger();
    EXPECT_TRUE(form.chkView()->isChecked());
    EXPECT_EQ(form.folderView()->View(), 3);
    form.chkView()->click();
    EXPECT_TRUE(form.menuViewStyle(0)->isChecked());
    EXPECT_FALSE(form.menuViewStyle(1)->isChecked());
    EXPECT_EQ(form.folderView()->View(), 2);
}

// A suite name of its own is needed, since GoogleTest does not allow TEST and TEST_F to share one.
TEST(OpenDialogTexts, StatusLine)
{
    // The size text brings its own leading space and is inserted after "Checked ", which gives two
    // spaces before the bracket. With an empty size text, as in the second case, the space before
    // it and the two of the separator remain, so three spaces precede the dashes.
    EXPECT_EQ(frmOpenDialog::SelectionStatus(3, CheckBoxesWv, " (1,234k)", eFileDateWv, false),
              "3 Checked  (1,234k)  --  Sorted: File Date (Decending)");
    EXPECT_EQ(frmOpenDialog::SelectionStatus(0, MultiSelectWv, "", eFilenameWv, true),
              "0 Selected   --  Sorted: Filename (Ascending)");
}

TEST_F(OpenDialogTest, FirstUseWritesTheSettings)
{
    FileDialog dlg;
    dlg.setInitialFolder(root);
    dlg.setMaxMultiSelect(32767);
    // Must be registered before ShowOpen, which does not return while the dialog is open. Closing
    // the window from inside the callback lets it return, and that has to count as Cancel.
    WhenModal([](QWidget* w) {
        // Every caption of the properties panel shows, "Resolution:" among them.
        QStringList captions;
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible() && l->text().endsWith(QLatin1Char(':')))
                captions << l->text();
        for (const char* c : {"Image Size:", "File Size:", "Color Depth:", "Format:", "Resolution:"})
            EXPECT_TRUE(captions.contains(QLatin1String(c))) << c;
        qobject_cast<frmOpenDialog*>(w)->close();
    });
    dlg.ShowOpen();
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_EQ(platform::GetSetting("Quorrin", "OpenDialog", "FileListViewOpt1"), "0");
    EXPECT_EQ(platform::GetSetting("Quorrin", "OpenDialog", "UseCheckBoxes"), "False");
}

TEST_F(OpenDialogTest, ShowOpenEndToEnd)
{
    // Overrides the "False" from the fixture's constructor. It is saved before ShowOpen so that
    // the dialog comes up with check boxes.
    platform::SaveSetting("Quorrin", "OpenDialog", "UseCheckBoxes", "True");
    FileDialog dlg;
    dlg.setCaption("Add Images");
    dlg.setFilter(kFilter);
    dlg.setMaxMultiSelect(32767);
    dlg.setInitialFolder(root);
    WhenModal([](QWidget* w) {
        auto* f = qobject_cast<frmOpenDialog*>(w);
        ASSERT_NE(f, nullptr);
        FolderView* fv = f->folderView();
        QListView* lv = fv->iconView();
        // Check two files with the keyboard: pick each, then Space.
        for (int i = 0; i < fv->itemCount(); ++i)
            if (fv->itemText(i) == "a.jpg" || fv->itemText(i) == "d.jpg") {
                // The click makes the item current and the Space that follows toggles its check,
                // so each file needs both, in this order.
                QTest::mouseClick(lv->viewport(), Qt::LeftButton, {},
                                  lv->visualRect(lv->model()->index(i, 0)).center());
                QTest::keyClick(lv, Qt::Key_Space);
            }
        EXPECT_TRUE(f->cmdOpen()->isEnabled());
        f->cmdOpen()->click();
        if (f->isVisible())
            f->cmdCancel()->click(); // never leave the test waiting
    });
    dlg.ShowOpen();
    EXPECT_FALSE(dlg.Cancel());
    // The results are read from the FileDialog after ShowOpen has returned, which checks that they
    // were handed over from the form.
    EXPECT_EQ(dlg.ReturnFolder(), root);
    EXPECT_EQ(dlg.ReturnFileNames(), (QStringList{"a.jpg", "d.jpg"}));
    EXPECT_EQ(dlg.ReturnFileName(), "|a.jpg|d.jpg");
    // Cancel gives nothing.
    WhenModal([](QWidget* w) { qobject_cast<frmOpenDialog*>(w)->cmdCancel()->click(); });
    // The same object is used again while it still holds the two names from the first call. Cancel
    // therefore has to clear the old results, not just add none.
    dlg.ShowOpen();
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_EQ(dlg.ReturnFileName(), QString());
    EXPECT_EQ(dlg.ReturnFolder(), QString());
}

TEST_F(OpenDialogTest, KeptFormTakesEachCallsFolder)
{
    // The second folder holds a different file and is passed without its trailing slash below; the
    // dialog is expected to report it with one.
    QDir(root).mkdir("Other");
    Touch(root + "Other/o.jpg");
    FileDialog dlg;
    dlg.setFileDialogFlags(HideDoNotUnload_ofd);
    dlg.setMaxMultiSelect(32767);
    dlg.setInitialFolder(root);
    WhenModal([](QWidget* w) { qobject_cast<frmOpenDialog*>(w)->cmdCancel()->click(); });
    dlg.ShowOpen();
    // With this flag the form outlives ShowOpen. The second call therefore works on a form that
    // has already been set up, and must still take over the new folder and caption.
    ASSERT_NE(dlg.openForm(), nullptr);
    dlg.setInitialFolder(root + "Other");
    dlg.setCaption("Second");
    // Filled inside the callback and compared after ShowOpen, so it is captured by reference and
    // has to be declared outside the lambda.
    QString shownFolder;
    WhenModal([&](QWidget* w) {
        auto* f = qobject_cast<frmOpenDialog*>(w);
        shownFolder = f->folderView()->CurrFolder();
        EXPECT_TRUE(f->windowTitle().startsWith("Second"));
        f->cmdCancel()->click();
    });
    dlg.ShowOpen();
    EXPECT_EQ(shownFolder, root + "Other/");
}

TEST(OpenDialogTexts, ImageInfoAndFormatNames)
{
    // This test has no fixture, so it sets the locale itself. Without that, "1,024" and "123,456"
    // would depend on the machine or on which test ran before.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    frmOpenDialog f;
    f.ShowImageInfo(1024, 768, 123456, 24, 8);
    EXPECT_EQ(f.lblImageSize()->text(), "1,024w x 768h Pixels");
    EXPECT_EQ(f.lblFileSize()->text(), "123,456 Bytes");
    EXPECT_EQ(f.lblColorDepth()->text(), "24 Colors");
    EXPECT_EQ(f.lblImageFormat()->text(), "JPEG");
    const QStringList names = GetImageFormatNames();
    // An ASSERT, because the lines below index the list. Valid indexes are 0 to 29, so the 30
    // passed last is the first one out of range and must give an empty text.
    ASSERT_EQ(names.size(), 30);
    EXPECT_EQ(names[9], "Unknown Format");
    EXPECT_EQ(names[25], "EPIC-Pagasus Enhanced Pic");
    EXPECT_EQ(frmOpenDialog::GetImageFormatName(30), QString());
}

// The base constructor runs first, so root already exists when the pictures are written. The sizes
// are chosen so that a width tells which file was loaded: c.png is 30 wide and C.png is 40, which
// needs a file system that keeps the two apart.
class ThumbnailTest : public OpenDialogTest {
public:
    ThumbnailTest()
    {
        picture(100, 80).save(root + "small.png");
        picture(2000, 1500).save(root + "big.png");
        picture(160, 10).save(root + "edge.png");
        picture(30, 20).save(root + "c.png");
        picture(40, 20).save(root + "C.png");
        // Has a picture's extension but no decodable content, to separate the warning for a
        // damaged image from the one for an unknown type.
        QFile broken(root + "broken.jpg");
        broken.open(QIODevice::WriteOnly);
        broken.write("\xFF\xD8\xFF\xE0 not really a picture");
        // A photo whose name is in another character set than the system's.
        picture(50, 40).save(root + "latin.jpg", "JPG");
        std::rename(QFile::encodeName(root + "latin.jpg").constData(),
                    (QFile::encodeName(root) + "caf\xe9.jpg").constData());
    }
    // Runs before the base members are destroyed, so root is still valid and the folder still
    // exists. The raw bytes are needed because no QString names this file.
    ~ThumbnailTest() override { std::remove((QFile::encodeName(root) + "caf\xe9.jpg").constData()); }
    // Public and static because a test of the base fixture uses it too. The single red pixel at
    // the top left makes turned and mirrored copies distinguishable, which a plain white picture
    // would not be.
    static QImage picture(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixel(0, 0, qRgb(255, 0, 0)); // one marked corner
        return img;
    }
    // The all-files entry lists every file; the supported ones are still the pictures.
    void openPictures()
    {
        // Set before open(), which calls Load. The index counts from 1, so 2 is the second entry,
        // All Files.
        form.setFilterIndex(2);
        open(QStringLiteral("Pictures (*.jpg;*.png)|.JPG.JPEG.PNG|All Files (*.*)|*.*"));
    }
};

TEST_F(ThumbnailTest, SelectionShowsThumbnailOrWarning)
{
    openPictures();
    const QRect box = form.ThumbNailBox();
    // The viewer's place is in twips, 15 to a pixel: small.png, 100 x 80 pixels, is 1500 x 1200.
    // Centred with margins of 450 and 300, it implies a box of 2400 x 1800, or 160 x 120 pixels.
    // The 160 pixel wide edge.png just reaches that width and already takes the fit mode and the
    // whole box.
    struct Row {
        const char* file;
        bool shown;
        QRect placeTw; // the viewer's place when shown
        int mode;
        int warningFrame; // -1 none
        QString warning;
    } rows[] = {
        {"small.png", true, QRect(box.left() + 450, box.top() + 300, 1500, 1200), imaging::kitDisplayActualSize, -1,
         ""},
        {"big.png", true, box, imaging::kitDisplayFit, -1, ""},
        {"edge.png", true, box, imaging::kitDisplayFit, -1, ""},
        {"notes.txt", false, {}, 0, 0, "Unknown Format."},
        {"caf\xef\xbf\xbd.jpg", false, {}, 0, 0, NameIsNotTextReason()},
        {"broken.jpg", false, {}, 0, 0, "Error In Image."},
        {" Sub", false, {}, 0, -1, ""},
    };
    // The rows run in order on one form, so each selection also has to undo what the previous one
    // showed. The folder comes last, and the check of the file name after the loop relies on
    // broken.jpg standing right before it.
    for (const Row& r : rows) {
        click(r.file);
        imaging::PictureView* v = form.thumbnail();
        EXPECT_EQ(v->isVisible(), r.shown) << r.file;
        EXPECT_EQ(form.imgTNZoom()->isVisible(), r.shown) << r.file;
        EXPECT_EQ(form.cmdOrientation()->isEnabled(), r.shown) << r.file;
        EXPECT_EQ(form.lblImageFormat()->isVisible(), r.shown) << r.file;
        if (r.shown) {
            EXPECT_EQ(QRect(v->LeftTw(), v->TopTw(), v->WidthTw(), v->HeightTw()), r.placeTw) << r.file;
            EXPECT_EQ(v->DisplayMode(), r.mode) << r.file;
            EXPECT_EQ(form.lblImageFormat()->text(), "PNG-Portable Net Graphics") << r.file;
        }
        // Both frames are checked in each row, so a warning left over in the wrong frame is caught
        // as well.
        for (int frame = 0; frame < 2; ++frame) {
            const bool expected = frame == r.warningFrame;
            EXPECT_EQ(form.lblWarningMsg(frame)->isVisible(), expected) << r.file << " frame " << frame;
            if (expected) {
                QLabel* warning = form.lblWarningMsg(frame);
                EXPECT_EQ(warning->text(), r.warning) << r.file;
                // Shown whole, inside its panel.
                EXPECT_TRUE(warning->parentWidget()->rect().contains(warning->geometry())) << r.file;
                // A wrapped label needs the height its text takes at the present width; an
                // unwrapped one needs a single line's height, and its width is checked separately.
                const int need =
                    warning->wordWrap() ? warning->heightForWidth(warning->width()) : warning->fontMetrics().height();
                EXPECT_GE(warning->height(), need) << r.file;
                if (!warning->wordWrap())
                    EXPECT_GE(warning->width(), warning->fontMetrics().horizontalAdvance(warning->text())) << r.file;
            }
        }
    }
    EXPECT_EQ(form.txtFileName()->text(), "broken.jpg") << "selecting a folder leaves the name";
    // Names compare exactly: another letter case is another file.
    click("c.png");
    EXPECT_EQ(form.thumbnail()->IWidth(), 30);
    click("C.png");
    EXPECT_EQ(form.thumbnail()->IWidth(), 40);
}

TEST_F(ThumbnailTest, OrientationFollowsTheMenuAndResetsPerSelection)
{
    openPictures();
    click("small.png");
    imaging::Picture expected;
    // Starts from the thumbnail's image and applies the same turns independently, so each step can
    // be compared pixel by pixel.
    expected.SetHandle(form.thumbnail()->Pic().Handle());
    // Entry 0 switches the mirror and entry 2 adds 90 degrees, going from 270 back to 0. Each step
    // builds on the one before: entry 0 comes after one and after three turns, so both times the
    // expected picture is flipped.
    struct Step {
        int entry;
        bool mirror;
        int angle;
    } steps[] = {{2, false, 90}, {0, true, 90}, {2, true, 180}, {2, true, 270}, {0, false, 270}, {2, false, 0}};
    int turns = 0;
    for (const Step& s : steps) {
        form.Orientation(s.entry);
        if (s.entry == 2) {
            expected.Rotate(90);
            ++turns;
        } else if (turns % 2 == 0) {
            expected.Mirror();
        } else {
            expected.Flip(); // after a quarter turn, mirroring the image is a flip on screen
        }
        EXPECT_EQ(form.Mirror(), s.mirror);
        EXPECT_EQ(form.RotationAngle(), s.angle);
        EXPECT_EQ(form.menuOrientation(0)->isChecked(), s.mirror);
        EXPECT_TRUE(form.thumbnail()->Pic().Handle() == expected.Handle()) << "after entry " << s.entry;
    }
    // The loop ended with no mirror and angle 0, which a reset could not be told from. Setting
    // both first makes the reset by the next selection visible.
    form.Orientation(0);
    form.Orientation(2);
    click("big.png");
    EXPECT_FALSE(form.Mirror());
    EXPECT_EQ(form.RotationAngle(), 0);
    // The same item again keeps the orientation.
    form.Orientation(2);
    click("big.png");
    EXPECT_EQ(form.RotationAngle(), 90);
}

TEST_F(ThumbnailTest, EnlargeOpensThePreview)
{
    openPictures();
    int previews = 0;
    // Called with the preview form, which is checked here; the counter shows after each action
    // whether a preview was opened at all.
    form.onPreview = [&](frmPreview& p) {
        ++previews;
        EXPECT_TRUE(p.windowTitle().startsWith("small.png")) << p.windowTitle().toStdString();
        EXPECT_EQ(p.panel(0)->text(), " PNG");
        EXPECT_EQ(p.viewer()->Pic().Width(), 100);
    };
    click("small.png");
    QTest::mouseDClick(form.thumbnail(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(previews, 1);
    form.imgTNZoom()->click();
    EXPECT_EQ(previews, 2);
    // A point at the frame's corner lies outside the centred picture, so the frame itself has to
    // react. The properties frame further down must not, and the count stays at 3.
    QTest::mouseDClick(form.thumbnailFrame(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(previews, 3);
    QTest::mouseDClick(form.propertiesFrame(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(previews, 3);
    click("notes.txt");
    QTest::mouseDClick(form.thumbnailFrame(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(previews, 3) << "nothing to enlarge";
    EXPECT_EQ(form.thumbnail()->MousePointer(), 20);
}

// A photo larger than the screen is enlarged with its own pixels, turned as the thumbnail
// is, not the thumbnail's copy reduced to the screen.
TEST_F(ThumbnailTest, EnlargeShowsThePhotosOwnPixelsTurnedAsTheThumbnail)
{
    picture(5120, 2880).save(root + "huge.png");
    openPictures();
    click("huge.png");
    // Guards the point of the test: if the thumbnail held the full size, the preview could pass by
    // showing the thumbnail's copy.
    ASSERT_LT(form.thumbnail()->Pic().Width(), 5120) << "the thumbnail holds it reduced";
    form.Orientation(2);
    // The corners of a picture, the marked one red.
    const auto redCorners = [](const QImage& img) {
        // One flag per corner, in the order top left, top right, bottom left, bottom right. The
        // thresholds leave room for small colour differences instead of asking for the exact red.
        std::vector<bool> red;
        for (const QPoint c : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                               QPoint(img.width() - 1, img.height() - 1)})
            red.push_back(qRed(img.pixel(c)) > 200 && qGreen(img.pixel(c)) < 60);
        return red;
    };
    // The expected corner is found by turning the file's own picture with the same Rotate call, so
    // the test does not have to state the direction of the turn.
    imaging::Picture expected;
    expected.SetFileName(root + "huge.png");
    expected.Rotate(90);
    const std::vector<bool> turned = redCorners(expected.Handle());
    // Without exactly one red corner the comparison at the end could succeed on two pictures that
    // show no mark at all.
    ASSERT_EQ(std::count(turned.begin(), turned.end(), true), 1);
    QSize held;
    QString sizeText;
    std::vector<bool> shown;
    form.onPreview = [&](frmPreview& p) {
        // Size, text and corners are copied out while the preview is at hand and compared after
        // the click. A quarter turn swaps the sides, so 5120 x 2880 becomes 2880 x 5120.
        held = QSize(p.viewer()->Pic().Width(), p.viewer()->Pic().Height());
        sizeText = p.panel(2)->text();
        shown = redCorners(p.viewer()->Pic().Handle());
    };
    form.imgTNZoom()->click();
    EXPECT_EQ(held, QSize(2880, 5120));
    EXPECT_EQ(sizeText, "Image Size: 2880w x 5120h pixels ");
    EXPECT_EQ(shown, turned) << "the marked corner where the thumbnail has it";
}

TEST_F(OpenDialogTest, OrientationComesBackFromShowOpen)
{
    ThumbnailTest::picture(50, 40).save(root + "p.png");
    FileDialog dlg;
    dlg.setFilter(QStringLiteral("Pictures|.PNG"));
    dlg.setMaxMultiSelect(32767);
    dlg.setInitialFolder(root);
    WhenModal([](QWidget* w) {
        auto* f = qobject_cast<frmOpenDialog*>(w);
        FolderView* fv = f->folderView();
        QListView* lv = fv->iconView();
        for (int i = 0; i < fv->itemCount(); ++i)
            if (fv->itemText(i) == "p.png")
                QTest::mouseClick(lv->viewport(), Qt::LeftButton, {},
                                  lv->visualRect(lv->model()->index(i, 0)).center());
        // A turn followed by a mirror, so both values differ from their defaults and a lost one
        // would show after ShowOpen.
        f->Orientation(2);
        f->Orientation(0);
        f->cmdOpen()->click();
        if (f->isVisible())
            f->cmdCancel()->click();
    });
    dlg.ShowOpen();
    EXPECT_EQ(dlg.ReturnFileName(), "p.png");
    EXPECT_TRUE(dlg.Mirror());
    EXPECT_EQ(dlg.RotationAngle(), 90);
}

} // namespace

// The "Look in:" list of a folder deep down reaches no lower than the form's bottom edge,
// however many folders lie above it: the rest scrolls.
TEST_F(OpenDialogTest, TheLookInListEndsAboveTheFormsBottom)
{
    // open() would start in root, so the form is set up by hand here with the deep folder.
    QString deep = root;
    for (int i = 0; i < 30; ++i)
        deep += QStringLiteral("level%1/").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    form.setCaptionText("Add Images");
    form.setFilter(kFilter);
    form.setInitialFolder(deep);
    form.Load();
    form.resize(700, 500);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QComboBox* combo = form.pathView()->combo();
    // The 30 created levels plus at least one folder above them must be listed; otherwise the list
    // might be short enough to fit without scrolling.
    ASSERT_GT(combo->count(), 30);
    combo->showPopup();
    QWidget* list = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    // The popup is a window of its own, so both bottom edges are converted to screen coordinates
    // before they are compared.
    const int listBottom = list->mapToGlobal(QPoint(0, list->height())).y();
    const int formBottom = form.mapToGlobal(QPoint(0, form.height())).y();
    EXPECT_LE(listBottom, formBottom);
    // A range above 0 shows that entries lie outside the visible part and can be scrolled to,
    // rather than having been dropped.
    EXPECT_GT(combo->view()->verticalScrollBar()->maximum(), 0);
    combo->hidePopup();
}
