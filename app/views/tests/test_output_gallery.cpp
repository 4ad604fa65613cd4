// The output image size pages (views 1 to 3) and the gallery pages (views 6 to 8)
// with the model's built-in defaults as the oracle.
#include "app/controls/BuddyBox.h"
#include "app/views/ctlGallery.h"
#include "app/views/ctlOutputImages.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_views.h"
#include "model/clsGalleries.h"
#include "model/clsImageSizes.h"
#include "model/clsSelImageSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A loaded image size page with a listener on its hub. The subscription is declared after the hub
// and the listener, so it ends before either is destroyed. Create it after a DefaultsSandbox, so
// that the sizes start from the built-in defaults.
struct SizePage {
    std::shared_ptr<clsConnection> hub = clsConnection::Create();
    RecordingListener l;
    clsConnection::Subscription sub = hub->Subscribe(&l);
    ctlOutputImages page;
    std::shared_ptr<clsImageSize> size;
    SizePage(int32_t viewType, int32_t item)
    {
        // The collection lives only in this constructor; the shared pointer taken from it keeps
        // the one size alive for the test.
        clsImageSizes sizes;
        size = sizes.Item(item);
        page.setConnection(hub);
        page.setViewType(viewType);
        page.LoadData(ViewModel(size));
        // Loading may raise events; they are forgotten here, so that a test can compare the list
        // exactly.
        l.calls.clear();
    }
};

} // namespace

TEST(OutputImagesView, LoadsTheBuiltInDefaultsAndWritesThemBack)
{
    DefaultsSandbox sandbox;
    struct Case {
        int32_t view, item;
        QString caption, w, h;
        bool crop, border;
    };
    // View numbers and item numbers run in opposite directions: view 1 edits item 4, view 2 item 3
    // and view 3 item 2.
    const std::vector<Case> cases = {
        {1, 4, QStringLiteral("Small Image [TN] Settings:"), QStringLiteral("240"), QStringLiteral("240"), true, true},
        {2, 3, QStringLiteral("Medium Image Settings:"), QStringLiteral("600"), QStringLiteral("390"), false, false},
        {3, 2, QStringLiteral("Large Image Settings:"), QStringLiteral("1680"), QStringLiteral("1680"), false, false},
    };
    for (const auto& c : cases) {
        SizePage p(c.view, c.item);
        auto& v = p.page;
        EXPECT_EQ(v.lblTitle->text(), c.caption);
        EXPECT_TRUE(v.Check1[1]->isChecked());
        EXPECT_EQ(v.Text1[1]->text(), c.w);
        EXPECT_EQ(v.Text1[2]->text(), c.h);
        EXPECT_EQ(v.Check1[4]->isChecked(), c.crop);
        // The list entry carries its crop option as user data, so the check does not depend on the
        // displayed text.
        EXPECT_EQ(v.List1->currentItem()->data(Qt::UserRole).toInt(), 2);
        EXPECT_TRUE(v.Check1[5]->isChecked());
        EXPECT_EQ(v.bubWPopSlider1->Text(), QStringLiteral("7"));
        EXPECT_EQ(v.Check1[6]->isChecked(), c.border);
        EXPECT_EQ(v.bubUpDown1[1]->Text(), QStringLiteral("4"));
        EXPECT_EQ(v.bubUpDown1[2]->Text(), QStringLiteral("1"));
        EXPECT_EQ(v.bubColor1[1]->Text(), QStringLiteral("#FFFFFF"));
        EXPECT_EQ(v.bubColor1[2]->Text(), QStringLiteral("#A9A9A9"));
        EXPECT_EQ(v.bubUpDown1[3]->Text(), QStringLiteral("3"));
        EXPECT_EQ(v.bubUpDown1[5]->Text(), QStringLiteral("45"));
        EXPECT_EQ(v.bubUpDown1[6]->Text(), QStringLiteral("10"));
        EXPECT_EQ(v.bubColor1[3]->Text(), QStringLiteral("#8F8F8F"));
        EXPECT_EQ(v.bubColor1[4]->Text(), QStringLiteral("#FFFFFF"));
        // Written into another object, every property comes back.
        auto copy = std::make_shared<clsImageSize>();
        // The target is a new object, so p.size stays untouched and the values below must come
        // from the fields.
        v.GetCurrentSettings(ViewModel(copy));
        EXPECT_EQ(copy->ContainerW_Display(), c.w);
        EXPECT_EQ(copy->CropToAspectRatio(), c.crop);
        EXPECT_EQ(copy->CompressionIdx(), 7);
        // The default greys have three equal bytes, so these two lines say nothing about the byte
        // order of the colours.
        EXPECT_EQ(copy->LineColor(), 0xA9A9A9);
        EXPECT_EQ(copy->ShadowColor(), 0x8F8F8F);
        EXPECT_EQ(copy->ShadowOpacity(), 45);
        EXPECT_EQ(copy->Border(), c.border);
    }
}

TEST(OutputImagesView, EnablingRules)
{
    DefaultsSandbox sandbox;
    SizePage p(1, 4);
    auto& v = p.page;
    struct Case {
        bool resize, w, h, crop, compression, border, shadow;
    };
    // The first row has the width on and the height off, so just one text field is open. The
    // second has both sides on but resizing off, which must close both.
    for (const Case c :
         {Case{true, true, false, true, false, true, false}, Case{false, true, true, false, true, false, true},
          Case{true, false, true, false, true, true, true}}) {
        {
            v.Check1[1]->setChecked(c.resize);
            v.Check1[2]->setChecked(c.w);
            v.Check1[3]->setChecked(c.h);
            v.Check1[4]->setChecked(c.crop);
            v.Check1[5]->setChecked(c.compression);
            v.Check1[6]->setChecked(c.border);
            v.Check1[7]->setChecked(c.shadow);
        }
        // setChecked does not raise the clicked signal, so SetIsDirty is called to make the page
        // apply its enabling rules.
        v.SetIsDirty();
        EXPECT_EQ(v.Check1[2]->isEnabled(), c.resize);
        EXPECT_EQ(v.Text1[1]->isEnabled(), c.resize && c.w);
        EXPECT_EQ(v.Text1[2]->isEnabled(), c.resize && c.h);
        EXPECT_EQ(v.List1->isEnabled(), c.crop);
        EXPECT_EQ(v.bubWPopSlider1->isEnabled(), c.compression);
        EXPECT_EQ(v.bubUpDown1[1]->isEnabled(), c.border);
        EXPECT_EQ(v.cmdEditHexColor[2]->isEnabled(), c.border);
        EXPECT_EQ(v.bubUpDown1[6]->isEnabled(), c.shadow);
        EXPECT_EQ(v.bubColor1[4]->isEnabled(), c.shadow);
    }
    // Switching one target side off while the other is off switches that one on.
    v.show();
    v.Check1[1]->setChecked(true);
    v.Check1[2]->setChecked(true);
    v.Check1[3]->setChecked(false);
    v.SetIsDirty();
    // click, unlike setChecked, raises the clicked signal, and that is where the page keeps at
    // least one target side switched on.
    v.Check1[2]->click();
    EXPECT_FALSE(v.Check1[2]->isChecked());
    EXPECT_TRUE(v.Check1[3]->isChecked());
}

TEST(OutputImagesView, ChecksLeadToTheFailingField)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    SizePage p(2, 3);
    auto& v = p.page;
    // An empty field is reported as required, before any range is looked at; 50 in the height
    // field below then fails the range.
    v.Text1[1]->setText(QString());
    EXPECT_FALSE(v.IsValid());
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("'Target Width' is a required field."));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Output Images"));
    // The jump to the failing field names the view, so a window showing another page can switch to
    // this one first.
    EXPECT_TRUE(p.l.calls.contains(QStringLiteral("GotoCtl(2)")));
    v.Text1[1]->setText(QStringLiteral("600"));
    v.Text1[2]->setText(QStringLiteral("50"));
    ui.ui.shown.clear();
    EXPECT_FALSE(v.IsValid());
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    // The expected start breaks off after "10" and the expected end begins behind the number, so
    // the way the upper limit is grouped does not matter.
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("Please enter a number between 75 and 10")));
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith(QStringLiteral(" (pixels) for 'Target Height'.")));
    // Checked whatever the enabling.
    v.Check1[1]->setChecked(false);
    v.SetIsDirty();
    EXPECT_FALSE(v.IsValid());
    v.Text1[2]->setText(QStringLiteral("390"));
    EXPECT_TRUE(v.IsValid());
}

TEST(OutputImagesView, SizeChangedMarkAndSliderChange)
{
    DefaultsSandbox sandbox;
    SizePage p(1, 4);
    auto& v = p.page;
    // Border width and back colour are saved, but they do not count as a change of the image size.
    // The new width below, 250 in place of 240, does.
    v.bubUpDown1[1]->SetText(QStringLiteral("9"), false);
    v.bubColor1[4]->SetSelColor(0x123456);
    v.SaveData();
    EXPECT_FALSE(p.size->ImageSizeChange());
    EXPECT_EQ(p.size->BorderWidth(), 9);
    EXPECT_EQ(p.size->BackColor(), 0x123456);
    v.Text1[1]->setText(QStringLiteral("250"));
    v.SaveData();
    EXPECT_TRUE(p.size->ImageSizeChange());
    EXPECT_TRUE(p.size->ImageIsDirty());

    // The slider's write is a change like typing.
    SizePage q(2, 3);
    // The second argument true makes the write raise its change event: exactly one ViewChanged,
    // and the "*" in the caption.
    q.page.bubWPopSlider1->SetText(QStringLiteral("12"), true);
    EXPECT_EQ(q.l.calls, QStringList{QStringLiteral("ViewChanged(2)")});
    EXPECT_EQ(q.page.lblTitle->text(), QStringLiteral("Medium Image Settings:*"));
    // Switching compression off saves an effective index of 0, while the display value keeps the
    // 12 for when it is switched on again.
    q.page.Check1[5]->setChecked(false);
    q.page.SaveData();
    EXPECT_EQ(q.size->CompressionIdx(), 0);
    EXPECT_EQ(q.size->CompressionIdx_Display(), 12);
}

TEST(OutputImagesView, CropRatioTextsAndReadiness)
{
    DefaultsSandbox sandbox;
    // A ratio of 0 means unknown. Above 1 is landscape and below 1 portrait. The number has at
    // least one decimal and at most three here: 1 gives "1.0" and 1.3333333 gives "1.333".
    struct Case {
        double r;
        const char* text;
    };
    for (const Case c : {Case{0, " [Undefined]"}, Case{1.5, " [1.5 Landscape]"}, Case{1, " [1.0 Square]"},
                         Case{0.75, " [0.75 Portrait]"}, Case{1.3333333, " [1.333 Landscape]"}})
        EXPECT_EQ(ctlOutputImages::AspectRatioText(c.r), QString::fromLatin1(c.text));

    ScopedScriptedUi ui;
    SizePage p(3, 2);
    auto& v = p.page;
    // 1680 / 1050 = 1.6. Typing refreshes the target line by itself, as no UpdateView comes before
    // the check.
    v.Text1[1]->setText(QStringLiteral("1680"));
    v.Text1[2]->setText(QStringLiteral("1050"));
    EXPECT_EQ(v.List1->item(2)->text(), QStringLiteral("Target------: [1.6 Landscape]"));
    // A change made on the model does not reach the list until UpdateView is called.
    p.size->setRecommendedAR(0);
    v.UpdateView();
    EXPECT_EQ(v.List1->item(0)->text(), QStringLiteral("Suggested-: [Undefined]"));
    // Without a target height there is no ratio to work out, so the line turns to undefined
    // although the text field still holds 1050.
    v.Check1[3]->setChecked(false);
    v.UpdateView();
    EXPECT_EQ(v.List1->item(2)->text(), QStringLiteral("Target------: [Undefined]"));

    // Crop on with the suggested ratio unknown: not ready, with the help message.
    p.size->setCropToAspectRatio(true);
    p.size->setCropOptions(CropToRecommendedAR);
    p.l.calls.clear();
    EXPECT_FALSE(v.ReadyToGenerate());
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("The Suggested Aspect Ratio is [Undefined].")));
    EXPECT_EQ(p.l.calls, (QStringList{QStringLiteral("GotoCtl(3)"), QStringLiteral("RestoreGotoCtlColor")}));
    // The same check for the other crop choice: a blank height leaves the target ratio undefined.
    // Once cropping is off, neither ratio matters.
    p.size->setCropOptions(CropToContainerAR);
    p.size->setContainerH_Display(QString());
    ui.ui.shown.clear();
    EXPECT_FALSE(v.ReadyToGenerate());
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("The Target Aspect Ratio is [Undefined].")));
    p.size->setCropToAspectRatio(false);
    EXPECT_TRUE(v.ReadyToGenerate());
}

TEST(OutputImagesView, CopiesThePreviewSizeThroughTheHub)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    SizePage p(1, 4);
    auto& v = p.page;
    p.l.previewOk = true;
    // 50 is below the least width of 75. The copy is confirmed first and refused after that, hence
    // two messages, and the field keeps its 240.
    p.l.previewW = 50;
    p.l.previewH = 600;
    ui.ui.answers = {vbOK, vbOK};
    v.Command1->click();
    EXPECT_EQ(v.Text1[1]->text(), QStringLiteral("240"));
    ASSERT_EQ(ui.ui.shown.size(), 2u);
    EXPECT_TRUE(ui.ui.shown[1].prompt.startsWith(QStringLiteral("The selected image width '50' is out of range.")));
    // With both sides in range the width and the height are copied, and the page counts as
    // changed.
    p.l.previewW = 800;
    ui.ui.answers = {vbOK};
    v.Command1->click();
    EXPECT_EQ(v.Text1[1]->text(), QStringLiteral("800"));
    EXPECT_EQ(v.Text1[2]->text(), QStringLiteral("600"));
    EXPECT_TRUE(v.IsDirtyFlag());
    // When the listener reports no usable preview size, the message about the failed copy follows
    // the question.
    p.l.previewOk = false;
    ui.ui.shown.clear();
    ui.ui.answers = {vbOK};
    v.Command1->click();
    ASSERT_EQ(ui.ui.shown.size(), 2u);
    EXPECT_EQ(ui.ui.shown[1].prompt, QStringLiteral("The copy could not be performed."));
}

TEST(OutputImagesView, SaveAndResetUserDefaults)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    SizePage p(1, 4);
    auto& v = p.page;
    v.Text1[1]->setText(QStringLiteral("321"));
    // The menu choices used here: 1 saves the page as user defaults, 2 resets it to the user
    // defaults and 3 to the original ones.
    p.l.menuAnswer = 1;
    ui.ui.answers = {vbYes};
    emit v.ToggleButton1->Click();
    EXPECT_EQ(p.size->ContainerW_Display(), QStringLiteral("240")); // the project's size is not written
    // A value that is in neither set of defaults, so that getting 321 back proves it was read from
    // the saved ones.
    v.Text1[1]->setText(QStringLiteral("555"));
    p.l.menuAnswer = 2;
    ui.ui.answers = {vbYes};
    {
        // The sandbox keeps the built-in defaults in force. They are put aside for this one click,
        // so that the reset finds the saved 321; the block ends before choice 3 is tried.
        ScopedOriginalDefaults user(false);
        emit v.ToggleButton1->Click();
    }
    EXPECT_EQ(v.Text1[1]->text(), QStringLiteral("321"));
    p.l.menuAnswer = 3;
    ui.ui.answers = {vbYes};
    emit v.ToggleButton1->Click();
    EXPECT_EQ(v.Text1[1]->text(), QStringLiteral("240"));
    EXPECT_TRUE(QFile::exists(clsStartUp().UserDefaultsFilename()));
}

// --- Galleries ---------------------------------------------------------------

namespace {

// The gallery counterpart of SizePage, with the same order of members for the same reason. It
// keeps the events raised by loading, because a test looks for the ViewEnabled among them; tests
// that compare the whole list clear it first.
struct GalleryPage {
    std::shared_ptr<clsConnection> hub = clsConnection::Create();
    RecordingListener l;
    clsConnection::Subscription sub = hub->Subscribe(&l);
    ctlGallery page;
    std::shared_ptr<clsGallery> gallery;
    GalleryPage(int32_t viewType, int32_t item)
    {
        clsGalleries g;
        gallery = g.Item(item);
        page.setConnection(hub);
        page.setViewType(viewType);
        page.LoadData(ViewModel(gallery));
    }
};

} // namespace

TEST(GalleryView, LoadsTheBuiltInDefaults)
{
    DefaultsSandbox sandbox;
    struct Case {
        int32_t view, item;
        QString caption;
        QString columns, picSize, picW, picH, thumbW;
    };
    // Views 6, 7 and 8 edit items 1, 2 and 3. The columns, the sizes and the picture size differ
    // between them; the values checked without a case column are the same for all three.
    const std::vector<Case> cases = {
        {6, 1, QStringLiteral("High Res. Gallery Enabled:"), "4", "Large Size", "980", "558", "240"},
        {7, 2, QStringLiteral("Medium Res. Gallery Enabled:"), "4", "Large Size", "760", "390", "180"},
        {8, 3, QStringLiteral("Low Res. Gallery Enabled:"), "3", "Medium Size", "590", "279", "180"},
    };
    for (const auto& c : cases) {
        GalleryPage g(c.view, c.item);
        auto& v = g.page;
        EXPECT_EQ(v.Check1[1]->text(), c.caption);
        // Loading reports the gallery's switch to the hub, here as on, for each of the three
        // views.
        EXPECT_TRUE(g.l.calls.contains(QStringLiteral("ViewEnabled(%1,1)").arg(c.view)));
        EXPECT_EQ(v.bubUpDown1[3]->Text(), c.columns);
        EXPECT_EQ(v.Combo1[3]->currentText(), c.picSize);
        EXPECT_EQ(v.Text1[3]->text(), c.picW);
        EXPECT_EQ(v.Text1[4]->text(), c.picH);
        EXPECT_EQ(v.Text1[1]->text(), c.thumbW);
        EXPECT_EQ(v.Combo1[2]->currentText(), QStringLiteral("Small Size"));
        EXPECT_EQ(v.Combo1[1]->currentText(), QStringLiteral("Align Center"));
        EXPECT_EQ(v.YNBuddy1[1]->Text(), QStringLiteral("Yes"));
        EXPECT_EQ(v.YNBuddy1[2]->Text(), QStringLiteral("No"));
        EXPECT_EQ(v.bubColor1[1]->Text(), QStringLiteral("#4F4F4F"));
        EXPECT_EQ(v.bubUpDown1[2]->Text(), QStringLiteral("8"));
        EXPECT_EQ(v.Text1[5]->text(), QStringLiteral("2"));
        auto copy = clsGalleries().Item(c.item);
        // The copy starts with the same defaults as the page, so two of its values are spoiled
        // first. Finding them restored shows that the fields, and those of the nested page image,
        // were written.
        copy->setRowsPerPage(1);
        copy->PicPageImage()->setContainerW_Display(QString());
        v.GetCurrentSettings(ViewModel(copy));
        EXPECT_EQ(copy->RowsPerPage(), 8);
        EXPECT_EQ(copy->PicPageImage()->ContainerW_Display(), c.picW);
        EXPECT_EQ(copy->ImagesPerRow(), c.columns.toInt());
    }
}

TEST(GalleryView, SwitchAndEnablingRules)
{
    DefaultsSandbox sandbox;
    GalleryPage g(7, 2);
    auto& v = g.page;
    v.show();
    g.l.calls.clear();
    v.Check1[1]->click();
    // The order counts: the switch is reported first, then the home page, then the change of this
    // view.
    EXPECT_EQ(g.l.calls, (QStringList{QStringLiteral("ViewEnabled(7,0)"), QStringLiteral("DirtyHomePage"),
                                      QStringLiteral("ViewChanged(7)")}));
    EXPECT_EQ(v.Check1[1]->text(), QStringLiteral("Medium Res. Gallery Enabled:*"));
    // A gallery that is off closes its fields but must leave its own switch and the defaults
    // button usable, or it could not be switched on again.
    EXPECT_FALSE(v.Text1[5]->isEnabled());
    EXPECT_FALSE(v.Command1[0]->isEnabled());
    EXPECT_TRUE(v.Check1[1]->isEnabled());
    EXPECT_TRUE(v.ToggleButton1->isEnabled());
    v.Text1[1]->setText(QString());
    // The failing check below shows a message, which the scripted interface takes in place of a
    // real box.
    ScopedScriptedUi ui;
    EXPECT_FALSE(v.IsValid()); // checked while off
    v.Text1[1]->setText(QStringLiteral("180"));
    v.Check1[1]->click();

    struct Case {
        int check;
        bool on;
        QWidget* field;
        bool enabled;
    };
    // The rows build on each other, as a box keeps its state for those after it. Box 3 goes off
    // and on again, and then box 4 closes the up-down box that box 3 has just opened.
    const std::vector<Case> cases = {
        {7, true, v.bubUpDown1[2], false}, {7, false, v.bubUpDown1[2], true}, {2, false, v.YNBuddy1[4], false},
        {2, false, v.Combo1[1], true},     {3, false, v.Check1[4], false},    {3, false, v.YNBuddy1[6], false},
        {3, true, v.bubUpDown1[1], true},  {4, true, v.bubUpDown1[1], false}, {5, false, v.cmdEditHexColor[1], false},
        {8, false, v.Text1[1], false},     {11, true, v.Text1[4], true},
    };
    for (const auto& c : cases) {
        v.Check1[c.check]->setChecked(c.on);
        // Applies the enabling rules after setChecked, which raises no clicked signal.
        v.SetIsDirty();
        EXPECT_EQ(c.field->isEnabled(), c.enabled) << c.check << " " << c.on;
    }
}

TEST(GalleryView, FieldsYesNoAndChecks)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    GalleryPage g(8, 3);
    auto& v = g.page;
    v.show();
    // One click turns the loaded "No" into "Yes". The underline is part of the drawn title, so
    // saving it also marks the images as changed.
    QTest::mouseClick(v.YNBuddy1[2], Qt::LeftButton);
    EXPECT_EQ(v.YNBuddy1[2]->Text(), QStringLiteral("Yes"));
    v.SaveData();
    EXPECT_TRUE(g.gallery->TitleUnderline());
    EXPECT_TRUE(g.gallery->ImageIsDirty());

    // 7 is not one of the alignments the list offers; the page then shows "Align Left" and no
    // empty box.
    g.gallery->setTitleAlignment(7);
    v.LoadData(ViewModel(g.gallery));
    EXPECT_EQ(v.Combo1[1]->currentText(), QStringLiteral("Align Left"));

    // Too large for the row number, so the check fails, names the field and asks the hub for view
    // 8.
    v.Text1[5]->setText(QStringLiteral("40000"));
    g.l.calls.clear();
    EXPECT_FALSE(v.IsValid());
    EXPECT_TRUE(g.l.calls.contains(QStringLiteral("GotoCtl(8)")));
    EXPECT_EQ(ui.ui.shown.back().title, QStringLiteral("Thumbnail Gallery"));
    EXPECT_TRUE(ui.ui.shown.back().prompt.endsWith(QStringLiteral(" for 'First Back Link Row'.")));

    // Reset to the built-in defaults of the low-resolution gallery.
    g.l.menuAnswer = 3;
    ui.ui.answers = {vbYes};
    ui.ui.shown.clear();
    emit v.ToggleButton1->Click();
    EXPECT_EQ(ui.ui.shown.at(0).prompt,
              QStringLiteral("Are you sure you want to reset the 'Low Res. Gallery Format' to Original Defaults?"));
    EXPECT_EQ(v.Text1[5]->text(), QStringLiteral("2"));
    EXPECT_EQ(v.Text1[3]->text(), QStringLiteral("590"));
}

// The number fields of a settings page take the keyboard: typed digits, Up and Down by
// one, Page Up and Page Down by ten, and a number outside the range is refused.
TEST(GalleryView, NumberFieldsTakeTheKeyboard)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    GalleryPage g(6, 1);
    auto& v = g.page;
    v.show();
    v.activateWindow();
    // Typed keys and focus changes need an active window; without one the rest of the test would
    // fail for the wrong reason, so it stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));

    // Images per Row, an up-down box of 1 to 75.
    QLineEdit* columns = v.bubUpDown1[3]->Text1();
    columns->setFocus(Qt::TabFocusReason);
    // Selects the loaded 4, so that the typed digits replace it.
    columns->selectAll();
    QTest::keyClicks(columns, "12");
    QTest::keyClick(columns, Qt::Key_Up);
    EXPECT_EQ(v.bubUpDown1[3]->Text(), "13");
    EXPECT_TRUE(v.IsDirtyFlag());
    // From 13, Page Up gives 23 and Down gives 22. The box was already marked as changed by the
    // typing.
    QTest::keyClick(columns, Qt::Key_PageUp);
    QTest::keyClick(columns, Qt::Key_Down);
    EXPECT_EQ(v.bubUpDown1[3]->Text(), "22");
    v.SaveData();
    EXPECT_EQ(g.gallery->ImagesPerRow(), 22);
    // 99 is above the limit of 75. Leaving the box brings it down to 75 with one beep and no
    // message.
    columns->selectAll();
    QTest::keyClicks(columns, "99");
    v.Text1[1]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(v.bubUpDown1[3]->Text(), "75");
    EXPECT_EQ(ui.ui.beeps, 1);

    // The thumbnail's Scale Width, a number box of 75 to 10,000 pixels.
    QLineEdit* width = v.Text1[1];
    // The loaded 240 goes up by one to 241, and Page Down takes ten off, giving 231.
    QTest::keyClick(width, Qt::Key_Up);
    EXPECT_EQ(width->text(), "241");
    QTest::keyClick(width, Qt::Key_PageDown);
    EXPECT_EQ(width->text(), "231");
    // 50 is below the least width of 75. Unlike the up-down box, this field does not correct the
    // number: it shows a message naming itself and takes the focus back.
    width->selectAll();
    QTest::keyClicks(width, "50");
    columns->setFocus(Qt::TabFocusReason);
    // The check runs once the focus has moved on.
    static_cast<void>(QTest::qWaitFor([&] { return !ui.ui.shown.empty(); }));
    // Stops the test if the wait ran out with no message, since the next line reads the first
    // entry.
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_NE(ui.ui.shown[0].prompt.indexOf("'Scale Width'"), -1) << ui.ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(width->hasFocus());
}
