// The aspect-ratio analysis with the reference image, the merge sort with its undo,
// the go-to dialog and the aspect-ratio window, over a small window of their own.
#include "app/imaging/clsImageEditor.h"
#include "app/project/frmAspectRatio.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/workspace/frmGoto.h"
#include "app/workspace/modMergeImages.h"
#include "fixture_workspace.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/core/Variant.h"
#include "platform/imaging/PictureView.h"
#include "testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

namespace {
// Fixture that builds a small workspace afresh for each test. Tests fill the project through
// Images, run a step of the workspace or of the merge sort, then compare the model's order (Keys)
// with the order of the rows (RowKeys).
class Tools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Expected texts hold US number formats, so the default locale is fixed before the
        // workspace is built. TearDown puts the system's locale back, as the setting is
        // process-wide.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        lv = new QTreeWidget(&win);
        auto* preview = new QFrame(&win);
        auto* settings = new QFrame(&win);
        // The picture view is one of the widgets handed to the workspace, so it has to exist
        // before ws is made.
        view = InitPreviewPictures(editor, win, preview);
        host.owner = &win;
        host.project = std::make_shared<clsProject>();
        host.project->setProjectName(QStringLiteral("Trip"));
        ws = std::make_unique<clsImageWorkspace>(
            host,
            clsImageWorkspace::Widgets{lv, new QLineEdit(&win), new QPlainTextEdit(&win), preview, settings, view},
            editor);
    }
    void TearDown() override
    {
        // Ends the workspace while the window, editor and host it was built with still exist.
        ws.reset();
        QLocale::setDefault(QLocale::system());
    }
    // One image a size, in this order; key "k<n>", title and description given.
    void Images(const std::vector<QSize>& sizes)
    {
        // Files and keys count from 1, so the first size becomes p1.jpg with key k1. Real JPG
        // files are written because the analysis measures them on disk.
        for (size_t i = 0; i < sizes.size(); ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i + 1);
            QImage img(sizes[i], QImage::Format_RGB32);
            img.fill(Qt::gray);
            // A failed assertion leaves only this helper; the calling test runs on with fewer
            // images.
            ASSERT_TRUE(img.save(dir.filePath(name), "JPG"));
            host.project->clsImages()->Add(name, dir.filePath(name), QString(), QString(),
                                           QStringLiteral("k%1").arg(i + 1));
        }
        ws->FillImageList();
        // Filling the list may already have touched the host's records, so they are cleared and a
        // test counts only what its own steps cause.
        host.dirtyCalls = 0;
        host.loadChecks.clear();
    }
    QStringList Keys() const
    {
        QStringList k;
        for (const auto& img : *host.project->clsImages())
            k << img->Key;
        return k;
    }
    QStringList RowKeys() const
    {
        // The image key is read from the user data of column 0, so rows are matched by key and not
        // by any visible text.
        QStringList k;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            k << lv->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return k;
    }
    QString Marked() const
    {
        // Joins the keys of all the rows with a star. Two marks would give "k1k2" and none an
        // empty string, so comparing with one key also proves there is exactly one mark.
        QString k;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (lv->topLevelItem(i)->text(0) == QStringLiteral("*"))
                k += lv->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return k;
    }

    // Declared first and so destroyed last: the scripted message boxes outlast the workspace and
    // the window.
    ScopedScriptedUi sui;
    QTemporaryDir dir;
    QWidget win;
    // Owned by win as its child; nothing here deletes it.
    QTreeWidget* lv = nullptr;
    imaging::PictureView* view = nullptr;
    clsImageEditor editor;
    WorkspaceHost host;
    std::unique_ptr<clsImageWorkspace> ws;
};
} // namespace

TEST(AspectTexts, RatioAndCropOption)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Up to three decimals are kept and trailing zeros dropped, but one decimal always stays: 4/3
    // gives 1.333, 0.6666 gives 0.667 and 1 gives 1.0. Thousands are not grouped, and a ratio of 0
    // has no number at all.
    const std::pair<double, const char*> ratios[] = {{0.0, " [Undefined]"},           {1.5, " [1.5 Landscape]"},
                                                     {0.75, " [0.75 Portrait]"},      {4.0 / 3.0, " [1.333 Landscape]"},
                                                     {1.0, " [1.0 Square]"},          {2.0, " [2.0 Landscape]"},
                                                     {1234.5, " [1234.5 Landscape]"}, {0.6666, " [0.667 Portrait]"}};
    for (const auto& [r, text] : ratios)
        EXPECT_EQ(clsImageWorkspace::AspectRatioText(r), QString::fromUtf8(text)) << r;
    // Only 0 to 2 have a text; the values just outside on either side give an empty one.
    const std::pair<int32_t, const char*> options[] = {
        {0, "Auto Crop: Target"}, {1, "Auto Crop: Reference"}, {2, "Auto Crop: Suggested"}, {3, ""}, {-1, ""}};
    for (const auto& [o, text] : options)
        EXPECT_EQ(clsImageWorkspace::CropOptionText(o), QString::fromUtf8(text)) << o;
    // The text follows the default locale at the time of the call, so the decimal sign becomes a
    // comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(clsImageWorkspace::AspectRatioText(1.5), QStringLiteral(" [1,5 Landscape]"));
    QLocale::setDefault(QLocale::system());
}

TEST_F(Tools, MostCommonSizeFirstOfEqualCountsAndRotation)
{
    // 30x40 and 40x30 occur three times each, and the tie goes to the size met first, that of k1.
    // The 16x12 image has the ratio of 40x30 but is not counted with it; otherwise landscape would
    // lead by four to three.
    Images({{30, 40}, {40, 30}, {30, 40}, {40, 30}, {16, 12}, {30, 40}, {40, 30}});
    double ar = 0;
    auto first = ws->AnalyzeAspectRatios(ar, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Key, "k1");
    EXPECT_DOUBLE_EQ(ar, 0.75);
    for (const auto& size : *host.project->clsImageSizes())
        EXPECT_DOUBLE_EQ(size->RecommendedAR(), 0.75);
    EXPECT_EQ(host.loadChecks, (std::vector<int32_t>{1, 2}));

    // A portrait image turned a quarter counts as landscape, which now leads.
    auto k6 = host.project->clsImages()->Item(QStringLiteral("k6"));
    k6->setRotate(true);
    // The count is now four of 40x30 (k2, k4, k6, k7) against two of 30x40 (k1, k3), so k2 is
    // returned as the first of its group.
    k6->setRotateSelAngle(1);
    first = ws->AnalyzeAspectRatios(ar, false);
    EXPECT_EQ(first->Key, "k2");
    EXPECT_NEAR(ar, 4.0 / 3.0, 1e-12);
}

TEST_F(Tools, EmptyProjectSuggestsNothingAndSkipsTheLoadCheck)
{
    // Start values other than zero, here and in ar below, show that the analysis really writes
    // zeros when there are no images and doesn't just leave things alone.
    for (const auto& size : *host.project->clsImageSizes())
        size->setRecommendedAR(1.5);
    double ar = 9;
    EXPECT_FALSE(ws->AnalyzeAspectRatios(ar, false));
    EXPECT_EQ(ar, 0.0);
    for (const auto& size : *host.project->clsImageSizes())
        EXPECT_EQ(size->RecommendedAR(), 0.0);
    EXPECT_TRUE(host.loadChecks.empty());
    EXPECT_GE(host.dirtyCalls, 1);
}

TEST_F(Tools, ReferenceImageReplacedAfterDeletionAndMarkedBold)
{
    Images({{16, 12}, {30, 40}, {30, 40}});
    host.project->setReferenceImageKey(QStringLiteral("k1"));
    ws->UpdateReferenceImage();
    EXPECT_EQ(Marked(), "k1");
    EXPECT_TRUE(lv->topLevelItem(0)->font(1).bold());
    EXPECT_DOUBLE_EQ(host.project->clsImageSizes()->Item(1)->ReferenceAR(), 16.0 / 12.0);
    // With k1 gone, the refill has to find another reference. k2 and k3 share 30x40, so k2, the
    // first of them, takes over and the sizes get 30/40 = 0.75.
    host.project->clsImages()->Remove(QStringLiteral("k1"));
    ws->FillImageList();
    EXPECT_EQ(host.project->ReferenceImageKey(), "k2");
    EXPECT_EQ(Marked(), "k2");
    // Row 1 is now k3, which must not be bold.
    EXPECT_FALSE(lv->topLevelItem(1)->font(1).bold());
    for (const auto& size : *host.project->clsImageSizes())
        EXPECT_DOUBLE_EQ(size->ReferenceAR(), 0.75);
    // The user's choice.
    ws->SetReferenceImage(QStringLiteral("k3"));
    EXPECT_EQ(Marked(), "k3");
    EXPECT_FALSE(host.panels[QStringLiteral("CropOption")].isEmpty());
}

TEST_F(Tools, ChangedOnceAndUnchangedFilesMeasuredOnce)
{
    Images({{30, 40}, {40, 30}});
    const auto sizes = host.project->clsImageSizes();
    // Brings the sizes into step and measures both files once, so that the counts below start from
    // a settled state.
    ws->UpdateReferenceImage();
    // One image size out of step: one mark.
    sizes->Item(2)->setReferenceAR(9.0);
    host.dirtyCalls = 0;
    const int32_t measured = ws->mlImagesMeasured;
    ws->UpdateReferenceImage();
    EXPECT_EQ(host.dirtyCalls, 1);
    // Nothing is out of step any more, so a second call must not mark the project again: the count
    // stays at 1.
    ws->UpdateReferenceImage();
    EXPECT_EQ(host.dirtyCalls, 1);
    EXPECT_EQ(ws->mlImagesMeasured, measured);
    // A file that changes is measured again.
    QImage bigger(50, 30, QImage::Format_RGB32);
    bigger.fill(Qt::red);
    ASSERT_TRUE(bigger.save(dir.filePath("p1.jpg"), "JPG"));
    QFile f(dir.filePath("p1.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Moves the file's time a minute ahead, so that it differs from the first one even if both
    // writes fell within the same tick of the file system's clock.
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    ws->UpdateReferenceImage();
    // Only p1.jpg is read again; p2.jpg still counts as known, so the number rises by one and not
    // by two.
    EXPECT_EQ(ws->mlImagesMeasured, measured + 1);
}

// ---- merge sort ----

namespace {
// One sort and its outcome. The key is 0 for the file date, 1 for the name, 2 for the title and 3
// for the description; order lists the image keys expected afterwards.
struct SortCase {
    const char* name;
    int16_t key;
    bool ascending;
    QStringList order;
};
} // namespace

class MergeSortKeys : public Tools, public ::testing::WithParamInterface<SortCase> {};

TEST_P(MergeSortKeys, EachKeyBothWays)
{
    const SortCase& c = GetParam();
    Images({{10, 10}, {10, 10}, {10, 10}, {10, 10}});
    // Case must not count. "Apple" and "apple" are equal, so k2 and k4 tie on the title, and
    // "X2.jpg" falls between "x1.jpg" and "x3.jpg".
    const char* titles[] = {"banana", "Apple", "cherry", "apple"};
    const char* descs[] = {"d", "b", "a", "c"};
    const char* names[] = {"x3.jpg", "x1.jpg", "X2.jpg", "x4.jpg"};
    const double times[] = {45000.5, 45000.25, 45001.0, 45000.25}; // k2 and k4 written in the same second
    std::map<QString, double> byPath;
    for (int i = 0; i < 4; ++i) {
        auto img = host.project->clsImages()->Item(i + 1);
        img->setTitle(titles[i]);
        img->setDescription(descs[i]);
        img->setFilename(names[i]);
        byPath[img->InFullPath()] = times[i];
    }
    host.project->setReferenceImageKey(QStringLiteral("k3"));
    ws->FillImageList();
    // Stands in for the file system. Paths are compared through QFileInfo, so another spelling of
    // the same path still finds its time; a path not in the table raises error 53.
    const ImageFileTime fake = [&](const QString& p) {
        for (const auto& [path, t] : byPath)
            if (QFileInfo(path) == QFileInfo(p))
                return t;
        RaiseError(53);
    };
    ASSERT_TRUE(MergeSortImages(lv, *host.project, c.key, c.ascending, fake, QString()));
    EXPECT_EQ(Keys(), c.order);
    EXPECT_EQ(RowKeys(), c.order);
    // The mark belongs to the image and not to the row, so it moves with k3.
    EXPECT_EQ(Marked(), "k3");
    // With sorting left on, the tree widget would go on ordering rows by itself and drift away
    // from the model.
    EXPECT_FALSE(lv->isSortingEnabled());
    // The undo has to bring back both the model's order and the rows, again with the mark on k3.
    ASSERT_TRUE(UndoMergeSort(lv, *host.project));
    EXPECT_EQ(Keys(), (QStringList{"k1", "k2", "k3", "k4"}));
    EXPECT_EQ(RowKeys(), Keys());
    EXPECT_EQ(Marked(), "k3");
}

// Equal keys keep their earlier order in both directions. DateDown gives k3, k1, k2, k4, whereas
// simply reversing DateUp would put k4 before k2.
INSTANTIATE_TEST_SUITE_P(Keys, MergeSortKeys,
                         ::testing::Values(SortCase{"DateUp", 0, true, {"k2", "k4", "k1", "k3"}},
                                           SortCase{"DateDown", 0, false, {"k3", "k1", "k2", "k4"}},
                                           SortCase{"NameUp", 1, true, {"k2", "k3", "k1", "k4"}},
                                           SortCase{"NameDown", 1, false, {"k4", "k1", "k3", "k2"}},
                                           SortCase{"TitleUp", 2, true, {"k2", "k4", "k1", "k3"}},
                                           SortCase{"TitleDown", 2, false, {"k3", "k1", "k2", "k4"}},
                                           SortCase{"DescUp", 3, true, {"k3", "k2", "k4", "k1"}},
                                           SortCase{"DescDown", 3, false, {"k1", "k4", "k2", "k3"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tools, MissingFileLeavesListAndModelAsTheyWere)
{
    Images({{10, 10}, {10, 10}, {10, 10}});
    host.project->setReferenceImageKey(QStringLiteral("k2"));
    ws->FillImageList();
    // The first two files have a time and only the third fails, so the sort is given up partway
    // and must leave no partial order behind.
    const ImageFileTime fake = [](const QString& p) -> double {
        if (p.endsWith(QStringLiteral("p3.jpg")))
            RaiseError(53);
        return 45000.0;
    };
    EXPECT_FALSE(MergeSortImages(lv, *host.project, 0, true, fake, QStringLiteral("help")));
    ASSERT_FALSE(sui.ui.shown.empty());
    EXPECT_TRUE(sui.ui.shown.back().prompt.startsWith(
        QStringLiteral("The image list cannot be sorted, because there are one or more source images missing.")));
    EXPECT_EQ(sui.ui.shown.back().title, "Image Sort");
    // The help button is expected here, where a help text was passed.
    EXPECT_TRUE(sui.ui.shown.back().style & vbMsgBoxHelpButton);
    EXPECT_EQ(Keys(), (QStringList{"k1", "k2", "k3"}));
    EXPECT_EQ(RowKeys(), Keys());
    EXPECT_EQ(Marked(), "k2");
    // Any other error names itself.
    const ImageFileTime broken = [](const QString&) -> double {
        RaiseError(70, {}, QStringLiteral("Permission denied"));
    };
    EXPECT_FALSE(MergeSortImages(lv, *host.project, 0, true, broken, QString()));
    EXPECT_TRUE(sui.ui.shown.back().prompt.endsWith(QStringLiteral("Permission denied - (70)")));
}

TEST_F(Tools, MenuSortThenInsertedRowStaysWhereItWasPut)
{
    Images({{10, 10}, {10, 10}, {10, 10}});
    const char* titles[] = {"c", "a", "b"};
    for (int i = 0; i < 3; ++i)
        host.project->clsImages()->Item(i + 1)->setTitle(titles[i]);
    ws->FillImageList();
    // The menu command asks before it sorts, so the answer has to be queued before the call.
    sui.ui.answers.push_back(vbYes);
    // Index 2 sorts by title: a, b, c belong to k2, k3 and k1.
    ws->mnuEditMergeOpts_Click(2);
    EXPECT_EQ(Keys(), (QStringList{"k2", "k3", "k1"}));
    auto img = host.project->clsImages()->Add(QStringLiteral("z.png"), dir.filePath("z.png"), QStringLiteral("0"),
                                              QString(), QStringLiteral("k9"));
    // Gives the new order image by image: the first call has its second argument true, and the
    // last one, for k1, its third. Each of the four images is named once.
    host.project->clsImages()->Resequence(QStringLiteral("k9"), true, false);
    for (const QString& k : {QStringLiteral("k2"), QStringLiteral("k3"), QStringLiteral("k1")})
        host.project->clsImages()->Resequence(k, false, k == QStringLiteral("k1"));
    // The row goes to the top, where the model now has k9. A list still sorting by itself could
    // move it, and rows and model would no longer agree.
    ws->InsertListRow(*img, true, 1);
    EXPECT_EQ(RowKeys(), (QStringList{"k9", "k2", "k3", "k1"}));
    EXPECT_EQ(RowKeys(), Keys());
}

TEST(MergeDate, KeyOrdersLikeTime)
{
    const QDateTime a(QDate(2023, 1, 9), QTime(23, 59, 58));
    // Year to second in fixed width, 14 digits, so comparing as text orders by time. Two seconds
    // later the key is 20230110000000, which is still greater although the day has changed.
    EXPECT_EQ(MergeDateKey(platform::DateToSerial(a)), "20230109235958");
    EXPECT_LT(MergeDateKey(platform::DateToSerial(a)), MergeDateKey(platform::DateToSerial(a.addSecs(2))));
}

// ---- the go-to dialog ----

TEST(GotoDialog, StatusRangeAndFilteredKeys)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ScopedScriptedUi sui;
    frmGoto dlg;
    dlg.setImageCount(1234);
    dlg.LoadForm();
    EXPECT_EQ(dlg.StatusBar1->currentMessage(), "Enter a number 1 to 1,234.");
    EXPECT_EQ(dlg.txtImageNo->maxLength(), 6);
    // The values just outside the range at either end. Each is refused with a message, and the
    // dialog still counts as cancelled.
    for (const char* bad : {"0", "1235"}) {
        dlg.txtImageNo->clear();
        QTest::keyClicks(dlg.txtImageNo, bad);
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        ASSERT_FALSE(sui.ui.shown.empty()) << bad;
        EXPECT_EQ(sui.ui.shown.back().prompt, "Please enter a number between 1 and 1234, inclusive.");
        EXPECT_EQ(sui.ui.shown.back().title, "Goto");
        EXPECT_TRUE(dlg.Cancel());
    }
    for (const char* good : {"1", "1234"}) {
        // Emptied so that a box from an earlier round can't be taken for a new one.
        sui.ui.shown.clear();
        dlg.txtImageNo->clear();
        QTest::keyClicks(dlg.txtImageNo, good);
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        EXPECT_TRUE(sui.ui.shown.empty()) << good;
        EXPECT_FALSE(dlg.Cancel()) << good;
        EXPECT_EQ(dlg.ImageNo(), QString::fromLatin1(good).toInt());
    }
    dlg.txtImageNo->clear();
    // Typed as key events, the way a user would enter it; only the digits stay in the field.
    QTest::keyClicks(dlg.txtImageNo, "1.2,3x-");
    EXPECT_EQ(dlg.txtImageNo->text(), "123");
    QLocale::setDefault(QLocale::system());
}

namespace {
// Runs steps once the dialog's modal loop shows it.
void WhenShown(QDialog& dlg, std::function<void()> steps)
{
    auto* poll = new QTimer(&dlg);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, &dlg, [&dlg, steps, poll] {
        if (!dlg.isVisible())
            return;
        // Stopped before the steps run, so that they can't start a second time if they process
        // events themselves.
        poll->stop();
        steps();
    });
    poll->start();
}
} // namespace

TEST(GotoDialog, ShowFormAnswersTheNumberOrCancel)
{
    ScopedScriptedUi sui;
    {
        frmGoto dlg;
        dlg.setImageCount(20);
        WhenShown(dlg, [&] {
            QTest::keyClicks(dlg.txtImageNo, "7");
            QTest::keyClick(dlg.txtImageNo, Qt::Key_Return);
        });
        EXPECT_TRUE(dlg.ShowForm(nullptr));
        EXPECT_EQ(dlg.ImageNo(), 7);
    }
    {
        frmGoto dlg;
        dlg.setImageCount(20);
        // Escape has to end the modal loop with a false result and leave Cancel set.
        WhenShown(dlg, [&] { QTest::keyClick(dlg.txtImageNo, Qt::Key_Escape); });
        EXPECT_FALSE(dlg.ShowForm(nullptr));
        EXPECT_TRUE(dlg.Cancel());
    }
}

// ---- the aspect-ratio window ----

TEST(AspectWindow, RowsFormatsAndTheMark)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto group = [](int32_t n, int32_t w, int32_t h, const char* file) {
        auto sc = std::make_shared<clsSizeCount>();
        sc->count = n;
        sc->Width = w;
        sc->Height = h;
        sc->cImage = std::make_shared<clsImage>();
        sc->cImage->setInFullPath(QStringLiteral("/photos/") + QString::fromUtf8(file));
        sc->cImage->setFilename(QString::fromUtf8(file));
        return sc;
    };
    frmAspectRatio dlg;
    // Given out of order on purpose: the window lists the highest count first, and the two groups
    // of 12 appear in the order given. 40000 is also more than a signed 16-bit count could hold.
    dlg.SizeCounts = {group(9, 3000, 4000, "b.jpg"), group(12, 4000, 3000, "a.jpg"), group(12, 1000, 1000, "c.jpg"),
                      group(1, 640, 0, "d.jpg"), group(40000, 0, 480, "e.jpg")};
    dlg.LoadForm();
    EXPECT_EQ(dlg.windowTitle(), "Image Size and Aspect Ratio Analysis  (* = Suggested Aspect Ratio)");
    ASSERT_EQ(dlg.ListView1->topLevelItemCount(), 5);
    // Width and height are grouped by thousands, but the count is not. A side of 0 shows as blank
    // and makes the ratio 0.000 and Undefined; 4000 by 3000 gives 1.333.
    const QStringList want[] = {{"*", "40000", "", "480", "0.000", "Undefined", "e.jpg"},
                                {"", "12", "4,000", "3,000", "1.333", "Landscape", "a.jpg"},
                                {"", "12", "1,000", "1,000", "1.000", "Square", "c.jpg"},
                                {"", "9", "3,000", "4,000", "0.750", "Portrait", "b.jpg"},
                                {"", "1", "640", "", "0.000", "Undefined", "d.jpg"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(dlg.ListView1->topLevelItem(r)->text(c), want[r][c]) << r << "," << c;
    EXPECT_EQ(dlg.ListView1->currentItem(), dlg.ListView1->topLevelItem(0));
    // Of two equal counts the first gets the mark.
    EXPECT_EQ(frmAspectRatio::MostFrequent({group(3, 1, 1, ""), group(5, 2, 1, ""), group(5, 1, 2, "")}), 1);
    EXPECT_EQ(frmAspectRatio::MostFrequent({}), -1);
    QLocale::setDefault(QLocale::system());
}

TEST(AspectWindow, EmptyAndEscapeCloses)
{
    frmAspectRatio dlg;
    dlg.LoadForm();
    EXPECT_EQ(dlg.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.ListView1->currentItem(), nullptr);
    dlg.show();
    // The key press below needs a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.ListView1->setFocus();
    // Sent to the list and not to the dialog, since the list has the focus; Escape must still
    // close the window from there.
    QTest::keyClick(dlg.ListView1, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

// The sliders' scroll option and the project properties editor have their pages.
TEST(ToolsHelpPages, EachTopicHasAPage)
{
    // A page's file name is its topic number, and the pages are read from the source tree.
    for (int topic : {3010, 2003}) {
        QFile page(testenv::sourceDir() + QStringLiteral("/help/%1.html").arg(topic));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.contains("<h1>")) << topic;
        EXPECT_TRUE(html.contains("charset=\"utf-8\"")) << topic;
    }
}
