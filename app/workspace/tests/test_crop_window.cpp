// The crop window offscreen on a generated 200 x 100 picture: opening, drawing,
// crop steps with undo and redo, saving, closing, the selection limits, copying,
// the commands, their keys and the status texts.
#include "fixture_crop.h"

#include "app/imaging/ProjectImageSettings.h"
#include "app/workspace/frmCropOptions.h"
#include "controls/misc/MsgLabelEx.h"
#include "visualtools/frmCheckedMsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// The value that desktop.keys holds while Ctrl counts as held; 0 stands for no key down.
constexpr int kCtrl = 2;

// Reads the selection in pixels of the picture now shown. After a crop these differ from
// CurrentCrop(), which counts from the picture first shown. The rectangle alone does not tell
// whether anything is selected, so check SelectionRect1->Selected() where that matters.
clsCoordinates Selection(frmCustomCrop& f)
{
    clsCoordinates r;
    f.GetValidSelection(r, false);
    return r;
}

// Failure messages and comparisons use this form, such as "(20, 10, 160, 80)": left, top, width,
// height.
std::string Text(const clsCoordinates& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Width).arg(r.Height).toStdString();
}

// Turns a picture pixel into a point of the picture widget, which is drawn at the zoom factor. At
// zoom 0.5 picture column 30 is widget column 15. The fraction is cut off, so a rectangle drawn
// from such points can be a pixel out.
QPoint PicturePoint(frmCustomCrop& f, int x, int y)
{
    const double z = f.imxPrimaryImage->ZoomFactor();
    return QPoint(int(x * z), int(y * z));
}

// Both points are in coordinates of the picture widget, as PicturePoint gives them. The move by
// way of the midpoint makes it a drag with steps: from (20, 10) to (140, 70) it passes (80, 40).
void Drag(frmCustomCrop& f, QPoint from, QPoint to)
{
    QWidget* pic = f.imxPrimaryImage;
    QTest::mousePress(pic, Qt::LeftButton, {}, from);
    QTest::mouseMove(pic, (from + to) / 2);
    QTest::mouseMove(pic, to);
    QTest::mouseRelease(pic, Qt::LeftButton, {}, to);
}

// Sets Ctrl in two places, because the window looks at both: the live keyboard state in
// desktop.keys and the modifier of the event itself. The live state is set before the press and
// cleared after the release, since commands act on the release. Tests that need the two to
// disagree send their events by hand.
void Key(frmCustomCrop& f, Qt::Key key, bool ctrl, CropDesktop& desktop)
{
    desktop.keys = ctrl ? kCtrl : 0;
    QTest::keyPress(&f, key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QTest::keyRelease(&f, key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    desktop.keys = 0;
}

// Cuts the text at the first tab; Qt shows what follows a tab in a menu's shortcut column, and the
// caption checks leave that out.
QString MenuText(QAction* a)
{
    return a->text().section(QLatin1Char('\t'), 0, 0);
}
} // namespace

class CropWindow : public CropFixture {};

// The default selection is 80 % of the picture, centred. From 200 x 100 that gives 160 x 80, with
// (200 - 160) / 2 = 20 on the left and (100 - 80) / 2 = 10 on top.
TEST_F(CropWindow, OpensFittedAtMostFullSizeAndCentred)
{
    auto f = Open();
    EXPECT_EQ(f->windowTitle().left(18), QStringLiteral("Manual Crop Dialog"));
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), 200);
    EXPECT_DOUBLE_EQ(f->imxPrimaryImage->ZoomFactor(), 1.0);
    const QRect g = f->imxPrimaryImage->geometry();
    // One pixel of play is needed: QRect::center() of an even width rounds down, so a 200 wide
    // picture at 0 has its centre at 99, while half the width is 100.
    EXPECT_NEAR(g.center().x(), f->picDocument->width() / 2, 1);
    EXPECT_NEAR(g.center().y(), f->picDocument->height() / 2, 1);
    // The selection made on opening is no change by the user; otherwise closing an untouched
    // window would ask about saving.
    EXPECT_FALSE(f->CropIsDirty());
    // The ratio is 160 / 80 = 2 and the percentage 160 / 200 = 80 %. PseudoZoom is the inverse of
    // the percentage: 100 / 80 = 125 %.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Manual Crop Dialog     Selection -> [Size: 160w x 80h pixels,  "
                                               "AspectRatio: 2.0000,  PercentSize: 80.0%,  PseudoZoom: 125.0%,  "
                                               "Left,Top: 20, 10]"));
    EXPECT_EQ(f->Panel(QStringLiteral("Filename"))->text(), QStringLiteral("photo.png"));
    // The status panels describe the picture as a whole, the caption the selection. That is why
    // the percentage is 100 here and 80 above.
    EXPECT_EQ(f->Panel(QStringLiteral("ImageSize"))->text(), QStringLiteral("ImageSize: 200w x 100h  pixels  "));
    EXPECT_EQ(f->Panel(QStringLiteral("AspectRatio"))->text(), QStringLiteral("AspectRatio: 2.0000  "));
    EXPECT_EQ(f->Panel(QStringLiteral("PercentSize"))->text(), QStringLiteral("PercentSize: 100.0%  "));
    EXPECT_EQ(f->Panel(QStringLiteral("Zoom"))->text(), QStringLiteral("PseudoZoom: 100.0%  "));
    // A window too small for the picture fits it below 100 %.
    f->resize(f->width(), 130);
    // Lets pending layout and resize events run, so that the zoom is read after the window has
    // settled.
    QApplication::processEvents();
    EXPECT_LT(f->imxPrimaryImage->ZoomFactor(), 1.0);
    EXPECT_LE(f->imxPrimaryImage->width(), f->picDocument->width());
}

// Opens a fresh window for each stored code. The option has to be set before Open(), because the
// selection is made while the window opens.
TEST_F(CropWindow, InitialSelectionByCode)
{
    // The code stays text, since the setting is stored as text and one case does not convert to a
    // number. Where selected is false, want is not looked at.
    struct Case {
        const char* code;
        bool selected;
        clsCoordinates want;
    };
    // Codes 4 and 5 centre the sizes stored below: 100 x 50 gives left (200 - 100) / 2 = 50 and
    // top 25, and 120 x 60 gives 40 and 20. Code 3 is the 80 % default, code 0 takes the whole
    // picture, and codes 1 and 2 select nothing here.
    const Case cases[] = {
        {"0", true, {0, 0, 200, 100}},     {"1", false, {}},
        {"3", true, {20, 10, 160, 80}},    {"4", true, {50, 25, 100, 50}},
        {"5", true, {40, 20, 120, 60}},    {"2", false, {}},
        {"junk", true, {20, 10, 160, 80}}, // a stored value that does not convert takes the default 3
    };
    // Both sizes are smaller than the picture, so neither is reduced, and they differ, so that
    // code 4 cannot be taken for code 5.
    SetOption(QStringLiteral("TargetScreenW"), QStringLiteral("100"));
    SetOption(QStringLiteral("TargetScreenH"), QStringLiteral("50"));
    SetOption(QStringLiteral("TargetW"), QStringLiteral("120"));
    SetOption(QStringLiteral("TargetH"), QStringLiteral("60"));
    for (const Case& c : cases) {
        SetOption(QStringLiteral("InitialSelection"), QString::fromLatin1(c.code));
        auto f = Open();
        EXPECT_EQ(f->SelectionRect1->Selected(), c.selected) << c.code;
        if (c.selected) {
            EXPECT_TRUE(Selection(*f).IsEQ(c.want)) << c.code << " " << Text(Selection(*f));
        }
        EXPECT_FALSE(f->CropIsDirty()) << c.code;
    }
    // Code 7 opens the options dialog.
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("7"));
    // Stays empty if no dialog comes up, which the check at the end then reports.
    QString opened;
    // Has to be set up before Open(), which does not return while the dialog is modal. Escape
    // closes the dialog and lets Open() go on.
    OnNextModal([&](QWidget* w) {
        opened = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    auto f = Open();
    EXPECT_EQ(opened, QStringLiteral("Crop Options"));
}

// An image that already has a crop opens uncropped, with the old crop as the selection. Saving
// without a change has to write the same four numbers, whatever mirroring, flipping or turning
// lies between the stored crop and the picture on the screen.
TEST_F(CropWindow, OldCropBecomesTheSelectionAndSavesBackUnchanged)
{
    struct Case {
        bool mirror, flip;
        int16_t turns;
    };
    // One case without changes and three mixtures. The turns 1 and 3 exchange width and height;
    // the turn 2 keeps them.
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 3}, Case{true, true, 2}}) {
        image->setMirrorHoriz(c.mirror);
        image->setFlipVert(c.flip);
        image->setRotate(c.turns != 0);
        image->setRotateSelAngle(c.turns);
        image->setCrop(true);
        // The crop is stored in coordinates of the untransformed picture, and stays so when the
        // display is turned or mirrored.
        image->setCropL(30);
        image->setCropT(10);
        image->setCropW(90);
        image->setCropH(60);
        auto f = Open();
        // An odd number of turns shows the 200 x 100 picture as 100 x 200.
        EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), c.turns % 2 ? 100 : 200);
        clsCoordinates shown;
        // The expected selection comes from the conversion of the program itself. The plain
        // numbers checked after saving cover the way back from the screen to the stored crop.
        ASSERT_TRUE(frmCustomCrop::ConvertCropCoordinates(ProjectImageSettings(*image), {30, 10, 90, 60}, 200, 100,
                                                          shown, true));
        EXPECT_TRUE(Selection(*f).IsEQ(shown)) << Text(Selection(*f));
        // The area is 200 * 100 = 20000 in either orientation; the cropped part would give 90 * 60
        // = 5400.
        EXPECT_EQ(f->imxPrimaryImage->Pic().Width() * f->imxPrimaryImage->Pic().Height(), 20000); // shown uncropped
        QTest::mouseClick(f->cmdOk, Qt::LeftButton);
        EXPECT_TRUE(f->ImageSaved());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_TRUE(image->Crop());
        EXPECT_EQ(image->CropL(), 30);
        EXPECT_EQ(image->CropT(), 10);
        EXPECT_EQ(image->CropW(), 90);
        EXPECT_EQ(image->CropH(), 60);
    }
}

// Walks through two crops, back to the start and forward again. Each undo or redo has to bring
// back three things together: the picture, the selection on it and the crop counted from the first
// picture. The tool buttons, the keys and the context menu take turns, so each way into the
// commands is used.
TEST_F(CropWindow, DrawCropTwiceUndoTwiceRedoTwice)
{
    // With nothing selected at the start, the drag draws a new selection.
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("1"));
    auto f = Open();
    QAction* undo = f->ToolButton(QStringLiteral("Undo"));
    QAction* redo = f->ToolButton(QStringLiteral("Redo"));
    EXPECT_FALSE(undo->isEnabled());
    // The click goes 6 pixels in from the left edge at half height, where the check mark is, and
    // not into the middle of the widget.
    QTest::mouseClick(f->chkPreserveAR, Qt::LeftButton, {}, QPoint(6, f->chkPreserveAR->height() / 2)); // free shape
    ASSERT_FALSE(f->chkPreserveAR->isChecked());
    Drag(*f, PicturePoint(*f, 20, 10), PicturePoint(*f, 140, 70));
    ASSERT_TRUE(f->SelectionRect1->Selected());
    // Later checks use the rectangle as measured, not the 120 x 60 asked for, because the mouse
    // may land a pixel off.
    const clsCoordinates first = Selection(*f);
    EXPECT_NEAR(first.Left, 20, 1);
    EXPECT_NEAR(first.Width, 120, 2);
    EXPECT_NEAR(first.Height, 60, 2);
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Manual Crop Dialog     Selection -> [Size: ")));
    EXPECT_TRUE(f->CropIsDirty());

    // Ctrl+K crops to the selection. The picture takes its size, and since this is the first crop,
    // CurrentCrop() equals the selection itself.
    Key(*f, Qt::Key_K, true, desktop);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), first.Width);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Height(), first.Height);
    EXPECT_TRUE(f->CurrentCrop().IsEQ(first));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // Selecting all of the cropped picture reports it against the picture first shown.
    EXPECT_TRUE(Selection(*f).IsEQ({0, 0, first.Width, first.Height}));

    // Given in pixels of the picture already cropped once. Counted from the first picture it
    // starts at first.Left + 10 and first.Top + 5, which is what CurrentCrop() has to report after
    // the second crop.
    const clsCoordinates second(10, 5, 50, 30);
    f->SelectArea(second, false, false);
    // Brings the enabled states of the context menu up to date, as they must be before an item is
    // looked at. Item 0 is the crop command.
    f->mnuContext_Click();
    EXPECT_TRUE(f->mnuContextOpts[0]->isEnabled());
    f->mnuContextOpts_Click(0);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), 50);
    EXPECT_TRUE(f->CurrentCrop().IsEQ({first.Left + 10, first.Top + 5, 50, 30}));

    // Undo returns the picture from before the crop along with the selection that made the crop,
    // so the user can adjust it and crop again.
    undo->trigger();
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), first.Width);
    EXPECT_TRUE(Selection(*f).IsEQ(second));
    Key(*f, Qt::Key_Z, true, desktop);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), 200);
    EXPECT_TRUE(Selection(*f).IsEQ(first));
    // An empty rectangle means that nothing is cropped away.
    EXPECT_TRUE(f->CurrentCrop().IsEQ({}));
    // Making a selection is no undo step of its own, so two undos are enough for two crops.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // Redo leads to the state as it was left, just before the second crop. The selection is
    // therefore the second rectangle, not the whole picture that was selected right after the
    // first crop.
    redo->trigger();
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), first.Width);
    EXPECT_TRUE(Selection(*f).IsEQ(second));
    Key(*f, Qt::Key_Y, true, desktop);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), 50);
    // After the last crop nothing else was selected, so its full 50 x 30 selection comes back.
    EXPECT_TRUE(Selection(*f).IsEQ({0, 0, 50, 30}));
    EXPECT_FALSE(redo->isEnabled());

    // Save writes the accumulated crop into the image.
    QTest::mouseClick(f->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(f->ImageSaved());
    EXPECT_TRUE(image->Crop());
    // The stored crop counts from the source picture: the offsets of both crops are added, while
    // the size is that of the last one.
    EXPECT_EQ(image->CropL(), first.Left + 10);
    EXPECT_EQ(image->CropW(), 50);
}

// The old crop arrives as a selection. Escape drops it, and saving with nothing selected then
// means no crop at all: the flag goes off and the width back to 0.
TEST_F(CropWindow, SaveWithoutSelectionRemovesTheCrop)
{
    image->setCrop(true);
    image->setCropL(10);
    image->setCropT(10);
    image->setCropW(50);
    image->setCropH(50);
    auto f = Open();
    Key(*f, Qt::Key_Escape, false, desktop);
    EXPECT_FALSE(f->SelectionRect1->Selected());
    QTest::mouseClick(f->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(f->ImageSaved());
    EXPECT_FALSE(image->Crop());
    EXPECT_EQ(image->CropW(), 0);
}

// Saving as a new image leaves the source alone and hands the cropped one back through cImage().
// The work itself is done by the SaveCroppedImage callback, replaced here to play first a failure
// and then a success.
TEST_F(CropWindow, SaveAsNewImageThroughTheSaveMenu)
{
    auto f = Open(); // 80 % centred
    // Stands for the image that the callback creates; comparing pointers shows whether the window
    // took it over.
    auto made = std::make_shared<clsImage>();
    clsCoordinates got;
    // The callback holds this by reference, so changing it further down changes the outcome of the
    // next save.
    bool succeed = false;
    // The image comes in by reference and may be exchanged, and saved reports the outcome. The
    // window has to go by saved: on a failure the image stays as it was passed.
    f->SaveCroppedImage = [&](std::shared_ptr<clsImage>& img, const clsCoordinates& r, bool& saved) {
        got = r;
        saved = succeed;
        if (succeed)
            img = made;
    };
    // Takes the place of showing the menu, which would wait for the user. The returned action
    // counts as the choice, and nullptr as closing the menu without one.
    f->PopupMenu = [&](QMenu* m, const QPoint&) { return m == f->mnuSave ? f->mnuSaveOpts[1] : nullptr; };
    // A failed save keeps the window open on the source image.
    QTest::mouseClick(f->optSaveOptions, Qt::LeftButton);
    // The callback gets the selection in picture pixels, here the 80 % default.
    EXPECT_TRUE(got.IsEQ({20, 10, 160, 80}));
    EXPECT_FALSE(f->ImageSaved());
    EXPECT_EQ(f->cImage(), image);
    EXPECT_TRUE(f->isVisible());
    succeed = true;
    QTest::mouseClick(f->optSaveOptions, Qt::LeftButton);
    EXPECT_TRUE(f->ImageSaved());
    EXPECT_EQ(f->cImage(), made);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(image->Crop()); // the source keeps its settings
}

// The two ways of saving nothing differ: leaving the menu without a choice is silent, while
// choosing to save without a selection brings a message. In both the window stays open.
TEST_F(CropWindow, SaveMenuWithoutChoiceOrCropSavesNothing)
{
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("1"));
    auto f = Open();
    f->PopupMenu = [](QMenu*, const QPoint&) { return nullptr; };
    QTest::mouseClick(f->optSaveOptions, Qt::LeftButton);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(scripted().shown.empty());
    f->PopupMenu = [&](QMenu*, const QPoint&) { return f->mnuSaveOpts[1]; };
    QTest::mouseClick(f->optSaveOptions, Qt::LeftButton);
    // Stops the test when no message came, because the next lines read the first entry.
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt, QStringLiteral("Please select the area to crop."));
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Save Cropped Image As:"));
    EXPECT_FALSE(f->ImageSaved());
    EXPECT_TRUE(f->isVisible());
}

// Runs through the three answers to the question about unsaved changes: Cancel keeps the window
// open, No drops the crop and Yes stores it.
TEST_F(CropWindow, ClosingAfterChangesAsks)
{
    auto f = Open();
    // Crops to the default selection, which leaves something unsaved.
    Key(*f, Qt::Key_K, true, desktop);
    // The answer has to be ready before close(), because the question is asked inside that call.
    scripted().answers = {vbCancel};
    f->close();
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt, QStringLiteral("Do you want to Save changes?"));
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Unsaved Changes"));
    // The second button of Yes, No, Cancel is No, so pressing Enter without reading does not save.
    EXPECT_EQ(scripted().shown[0].style, vbYesNoCancel + vbExclamation + vbDefaultButton2);
    scripted().answers = {vbNo};
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->ImageSaved());
    EXPECT_FALSE(image->Crop());
    // Yes saves, and the window still reports a cancel.
    auto g = Open();
    // The second window starts from the uncropped image, since the answer No stored nothing.
    Key(*g, Qt::Key_K, true, desktop);
    scripted().answers = {vbYes};
    QTest::mouseClick(g->cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(g->ImageSaved());
    // The dialog result tells only which way the window was left. A caller who wants to know
    // whether the image changed has to ask ImageSaved().
    EXPECT_EQ(g->result(), QDialog::Rejected);
    EXPECT_TRUE(image->Crop());
    EXPECT_EQ(image->CropW(), 160);
}

// The smallest crop is 4 x 8 pixels and the limit itself still counts as valid. A width of 3 is
// refused although the height of 100 is ample, so both sides have to reach their minimum.
TEST_F(CropWindow, SelectionLimits)
{
    auto f = Open();
    struct Case {
        clsCoordinates rect;
        bool crops;
    };
    for (const Case c : {Case{{0, 0, 3, 100}, false}, Case{{0, 0, 4, 8}, true}}) {
        // Empties the list of messages, so that the count of one belongs to this case.
        scripted().shown.clear();
        f->SelectArea(c.rect, false, false);
        Key(*f, Qt::Key_K, true, desktop);
        if (c.crops) {
            EXPECT_TRUE(scripted().shown.empty());
            EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), 4);
            // Puts back the full picture, so that the check without a selection starts from it.
            f->UndoCrop();
        } else {
            ASSERT_EQ(scripted().shown.size(), 1u);
            EXPECT_EQ(scripted().shown[0].prompt,
                      QStringLiteral("The following error occurred cropping the image.\r\n\r\nThe area selected is "
                                     "too small. [The minimum is 4w x 8h pixels.] (7000)"));
            EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Crop Image"));
        }
    }
    // No selection: crop asks for one.
    scripted().shown.clear();
    Key(*f, Qt::Key_Escape, false, desktop);
    Key(*f, Qt::Key_K, true, desktop);
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt, QStringLiteral("Please select the area to crop."));
}

// Ctrl+T asks for 1024 x 768 on a 200 x 100 picture. The request is cut down to the whole picture,
// with a message that the user can switch off for good.
TEST_F(CropWindow, RequestLargerThanThePictureSelectsAllAndCanBeSilenced)
{
    auto f = Open();
    QString prompt;
    // This message has a check box and is a real dialog, so it is worked through the modal hook
    // and not through the scripted answers. The hook must be in place before the key is sent.
    OnNextModal([&](QWidget* w) {
        auto* box = qobject_cast<frmCheckedMsgBox*>(w);
        ASSERT_NE(box, nullptr);
        prompt = box->mlbPrompt()->Caption();
        QCheckBox* c = box->chkCheckBox();
        // Clicks near the left edge, on the check mark. The box has to be ticked before the button
        // closes the dialog.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, c->height() / 2));
        QTest::mouseClick(box->Button(0), Qt::LeftButton);
    });
    Key(*f, Qt::Key_T, true, desktop); // 1024 x 768
    EXPECT_EQ(prompt, QStringLiteral("Your selection request (1024w x 768h pixels) was reduced,\r\nbecause it exceeded "
                                     "the size of the image."));
    EXPECT_TRUE(Selection(*f).IsEQ({0, 0, 200, 100}));
    EXPECT_TRUE(f->Options().HideErrMsgOnSelTooLarge);
    // Silent now, also the next time the window opens.
    Key(*f, Qt::Key_Escape, false, desktop);
    // No hook is set now, so a dialog would stay open with nothing to close it.
    Key(*f, Qt::Key_T, true, desktop);
    EXPECT_TRUE(Selection(*f).IsEQ({0, 0, 200, 100}));
    // Closing stores the options, and the next window reads the switched-off message from there.
    f->close();
    auto g = Open();
    EXPECT_TRUE(g->Options().HideErrMsgOnSelTooLarge);
    Key(*g, Qt::Key_S, true, desktop); // 1600 x 1200
    EXPECT_TRUE(Selection(*g).IsEQ({0, 0, 200, 100}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Ctrl+C takes the selection if there is one and the whole picture otherwise. Unlike cropping, it
// does not ask for a selection.
TEST_F(CropWindow, CopiesTheSelectionOrTheWholePicture)
{
    auto f = Open();
    f->SelectArea({30, 20, 40, 16}, false, false);
    Key(*f, Qt::Key_C, true, desktop);
    QImage got = QApplication::clipboard()->image();
    EXPECT_EQ(got.size(), QSize(40, 16));
    // Comparing the pixels with the same part of the generated picture shows that the position is
    // right, not only the size. The conversion is needed because QImage compares the format as
    // well, and the clipboard may return another one.
    EXPECT_EQ(got.convertToFormat(QImage::Format_RGB32), PatternImage(200, 100).copy(30, 20, 40, 16));
    EXPECT_FALSE(f->SelectionRect1->Selected()); // copying removes the selection
    Key(*f, Qt::Key_C, true, desktop);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(200, 100));
    EXPECT_TRUE(scripted().shown.empty());
}

// Commands run when a key comes up. A letter counts only with Ctrl, while Escape works with or
// without it.
TEST_F(CropWindow, KeysActOnReleaseWithTheLiveCtrlState)
{
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("1"));
    // Gives Ctrl+P, which selects by percentage, a size to work with.
    SetOption(QStringLiteral("PercentSize"), QStringLiteral("50"));
    auto f = Open();
    struct Case {
        Qt::Key key;
        bool ctrl;
        bool selected;
    };
    // The order matters, as each key starts from the state the one before left. Ctrl+A selects so
    // that Escape has something to clear, and Ctrl+P selects for Ctrl+Escape. The plain A and P
    // come while nothing is selected, so a wrong reaction would show.
    for (const Case c :
         {Case{Qt::Key_A, false, false}, Case{Qt::Key_A, true, true}, Case{Qt::Key_Escape, false, false},
          Case{Qt::Key_P, true, true}, Case{Qt::Key_Escape, true, false}, Case{Qt::Key_P, false, false}}) {
        Key(*f, c.key, c.ctrl, desktop);
        EXPECT_EQ(f->SelectionRect1->Selected(), c.selected) << c.key << " " << c.ctrl;
    }
    // An auto-repeated release does nothing; Ctrl is read when the key comes up.
    desktop.keys = kCtrl;
    // The last argument marks the release as a repeat. Without that check, holding a key down
    // would run its command over and over.
    QTest::simulateEvent(f.get(), false, Qt::Key_A, Qt::NoModifier, QString(), true);
    EXPECT_FALSE(f->SelectionRect1->Selected());
    // The event carries no Ctrl and no press came before it; the live state alone makes this
    // Ctrl+A.
    QTest::keyRelease(f.get(), Qt::Key_A);
    EXPECT_TRUE(Selection(*f).IsEQ({0, 0, 200, 100}));
    desktop.keys = 0;
}

// A quick chord as the platform delivers it: Ctrl comes up before the letter, whose release
// carries no Ctrl and finds the keyboard without it. The Ctrl held as the letter went down
// counts, for each command of the window.
TEST_F(CropWindow, AQuickCtrlChordActsWhenCtrlComesUpFirst)
{
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("1"));
    auto f = Open();
    f->activateWindow();
    // Without an active window focusWidget() may be null, and the keys below are sent to the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // Sends the events in the order of a fast typist. When the letter comes up, neither its event
    // nor the live state shows Ctrl, so the window must have kept what held when the letter went
    // down. The focus is looked up each time, because a command may move it.
    const auto quickChord = [&](Qt::Key key) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyPress(at, Qt::Key_Control);
        desktop.keys = kCtrl;
        QTest::keyPress(at, key, Qt::ControlModifier);
        QTest::keyRelease(at, Qt::Key_Control, Qt::ControlModifier);
        desktop.keys = 0;
        QTest::keyRelease(at, key);
    };
    Drag(*f, PicturePoint(*f, 30, 20), PicturePoint(*f, 150, 80));
    ASSERT_TRUE(f->SelectionRect1->Selected());
    const clsCoordinates drawn = Selection(*f);
    QAction* undo = f->ToolButton(QStringLiteral("Undo"));

    Key(*f, Qt::Key_Escape, false, desktop);
    ASSERT_FALSE(f->SelectionRect1->Selected());
    // Undoes the Escape, which counts as a step although no crop was made.
    quickChord(Qt::Key_Z);
    ASSERT_TRUE(f->SelectionRect1->Selected());
    EXPECT_TRUE(Selection(*f).IsEQ(drawn)) << Text(Selection(*f));

    quickChord(Qt::Key_K);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), drawn.Width);
    EXPECT_TRUE(f->CurrentCrop().IsEQ(drawn));
    EXPECT_TRUE(undo->isEnabled());
    quickChord(Qt::Key_Z);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), 200);
    quickChord(Qt::Key_Y);
    EXPECT_EQ(f->imxPrimaryImage->Pic().Width(), drawn.Width);
    // Back to the full picture, on which the checks of Ctrl+A and Ctrl+C below rely.
    quickChord(Qt::Key_Z);
    ASSERT_EQ(f->imxPrimaryImage->Pic().Width(), 200);

    Key(*f, Qt::Key_Escape, false, desktop);
    quickChord(Qt::Key_A);
    EXPECT_TRUE(Selection(*f).IsEQ({0, 0, 200, 100})) << Text(Selection(*f));
    // An image left by an earlier copy would otherwise satisfy the size check.
    QApplication::clipboard()->clear();
    quickChord(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(200, 100));
    EXPECT_TRUE(scripted().shown.empty());
}

// Commands act on the release, so a key pressed in the menu and released over the window could
// trigger one by mistake. The window must ignore a release of Escape whose press went to the menu.
TEST_F(CropWindow, EscapeOnTheSaveDropDownClosesItOnlyAndADeselectIsUndone)
{
    auto f = Open();
    ASSERT_TRUE(f->SelectionRect1->Selected());
    const clsCoordinates before = Selection(*f);
    QAction* undo = f->ToolButton(QStringLiteral("Undo"));
    EXPECT_FALSE(undo->isEnabled());

    // The real drop-down takes the press of Escape; its release comes to the window.
    bool menuClosed = false;
    // Queued before the click, because the menu runs its own event loop inside it and the click
    // returns only after the menu has closed. The timer fires in that loop. PopupMenu is left
    // unset here so that the real menu opens.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, f->mnuSave);
        QTest::keyPress(menu, Qt::Key_Escape);
        // Noted in a variable outside, so the test also fails when the timer never ran.
        menuClosed = !menu->isVisible();
    });
    QTest::mouseClick(f->optSaveOptions, Qt::LeftButton);
    QTest::keyRelease(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(menuClosed);
    EXPECT_TRUE(f->isVisible());
    ASSERT_TRUE(f->SelectionRect1->Selected());
    EXPECT_TRUE(Selection(*f).IsEQ(before)) << Text(Selection(*f));

    // Escape in the window clears the selection, and Ctrl+Z brings it back.
    Key(*f, Qt::Key_Escape, false, desktop);
    EXPECT_FALSE(f->SelectionRect1->Selected());
    // Clearing a selection can be undone, unlike making one.
    EXPECT_TRUE(undo->isEnabled());
    Key(*f, Qt::Key_Z, true, desktop);
    ASSERT_TRUE(f->SelectionRect1->Selected());
    EXPECT_TRUE(Selection(*f).IsEQ(before)) << Text(Selection(*f));
    // The undo took back the clearing and nothing more: the history is empty again and no crop
    // came about.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(f->CurrentCrop().IsEQ({}));
}

// A selection drawn with the mouse, Esc and Ctrl+Z pressed where the focus is: the
// selection comes back. Keys sent by a program (or typed fast) reach the window after
// the keyboard has let go of Ctrl: the key's own Ctrl counts as well.
TEST_F(CropWindow, EscapeThenCtrlZAtTheFocusBringsADrawnSelectionBack)
{
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("1")); // none: the user draws one
    auto f = Open();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    Drag(*f, PicturePoint(*f, 30, 20), PicturePoint(*f, 150, 80));
    ASSERT_TRUE(f->SelectionRect1->Selected());
    const clsCoordinates drawn = Selection(*f);
    // The live state shows no Ctrl for the rest of the test. Only the modifier on the events can
    // make the Z below a Ctrl+Z, the reverse of the case where the live state alone decides.
    desktop.keys = 0;
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    QTest::keyClick(at, Qt::Key_Escape);
    EXPECT_FALSE(f->SelectionRect1->Selected());
    EXPECT_TRUE(f->isVisible());
    // Looked up again, since Escape may have moved the focus.
    at = QApplication::focusWidget();
    QTest::keyPress(at, Qt::Key_Control);
    QTest::keyPress(at, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyRelease(at, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyRelease(at, Qt::Key_Control);
    ASSERT_TRUE(f->SelectionRect1->Selected());
    EXPECT_TRUE(Selection(*f).IsEQ(drawn)) << Text(Selection(*f));
}

// Captions and enabled states are worked out when a menu is about to show, so each block calls the
// menu's click handler before it reads them.
TEST_F(CropWindow, MenuCaptionsAndEnabling)
{
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("1"));
    SetOption(QStringLiteral("PercentSize"), QStringLiteral("50"));
    SetOption(QStringLiteral("bAddPercent"), QStringLiteral("True"));
    auto f = Open();
    f->mnuSelect_Click();
    EXPECT_EQ(MenuText(f->mnuSelectOpt[0]), QStringLiteral("Select All"));
    // Item 1 clears the selection and is of no use without one; it comes on further down, after
    // Select All.
    EXPECT_FALSE(f->mnuSelectOpt[1]->isEnabled());
    // PseudoZoom is 100 / 50 = 200 %.
    EXPECT_EQ(MenuText(f->mnuSelectOpt[3]), QStringLiteral("PercentSize: 50.0%  (PseudoZoom: 200.0%)"));
    // The ratio is 1600 / 1200 = 1.333. The +10% comes from bAddPercent, and with that option off
    // the caption ends in +0%.
    EXPECT_EQ(MenuText(f->mnuSelectOpt[4]), QStringLiteral("Screen Size: 1600w x 1200h pixels  (Aspect: 1.333)  +10%"));
    EXPECT_EQ(MenuText(f->mnuSelectOpt[5]), QStringLiteral("Target Size: 1024w x 768h pixels  (Aspect: 1.333)"));
    EXPECT_EQ(MenuText(f->mnuSelectOpt[7]), QStringLiteral("Crop Options"));
    f->mnuContext_Click();
    // With no selection and no steps taken, these commands have nothing to act on. Among them are
    // item 0, the crop, and item 4, which clears the selection.
    for (int i : {0, 1, 4, 6, 7})
        EXPECT_FALSE(f->mnuContextOpts[size_t(i)]->isEnabled()) << i;
    EXPECT_TRUE(f->mnuContextOpts[3]->isEnabled());
    // The Select menu under its button, and the picture's context menu on a right click.
    QMenu* shown = nullptr;
    // Notes which menu was asked for, then picks Select All from the Select menu and the clearing
    // item from the context menu. The two clicks below thus set and remove the selection.
    f->PopupMenu = [&](QMenu* m, const QPoint&) {
        shown = m;
        return m == f->mnuSelect ? f->mnuSelectOpt[0] : f->mnuContextOpts[4];
    };
    QTest::mouseClick(f->optSelection, Qt::LeftButton);
    EXPECT_EQ(shown, f->mnuSelect);
    EXPECT_TRUE(f->SelectionRect1->Selected());
    f->mnuSelect_Click();
    EXPECT_TRUE(f->mnuSelectOpt[1]->isEnabled());
    QTest::mouseClick(f->imxPrimaryImage, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown, f->mnuContext);
    EXPECT_FALSE(f->SelectionRect1->Selected());
    // With the default options the screen size has no extra.
    SetOption(QStringLiteral("bAddPercent"), QStringLiteral("False"));
    auto g = Open();
    g->mnuSelect_Click();
    EXPECT_EQ(MenuText(g->mnuSelectOpt[4]), QStringLiteral("Screen Size: 1600w x 1200h pixels  (Aspect: 1.333)  +0%"));
}

TEST_F(CropWindow, PositionPanelFollowsTheMouseWithoutAButton)
{
    SetOption(QStringLiteral("InitialSelection"), QStringLiteral("1"));
    auto f = Open();
    // The picture is shown at zoom 1, so the widget point equals the picture pixel.
    QTest::mouseMove(f->imxPrimaryImage, QPoint(120, 45));
    EXPECT_EQ(f->Panel(QStringLiteral("Position"))->text(), QStringLiteral("120, 45"));
    QTest::mousePress(f->imxPrimaryImage, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(f->imxPrimaryImage, QPoint(60, 30));
    // While a button is down the panel keeps its last value, although the mouse has moved on.
    EXPECT_EQ(f->Panel(QStringLiteral("Position"))->text(), QStringLiteral("120, 45"));
    QTest::mouseRelease(f->imxPrimaryImage, Qt::LeftButton, {}, QPoint(60, 30));
    // Over the selection too.
    f->SelectAll();
    // The selection lies over the picture as a widget of its own and takes the mouse moves there.
    QTest::mouseMove(f->SelectionRect1, QPoint(40, 20));
    // The move is given relative to the selection. Adding the selection's position and taking off
    // that of the picture gives the point on the picture, which the panel has to show.
    const QPoint at = f->SelectionRect1->pos() + QPoint(40, 20) - f->imxPrimaryImage->pos();
    EXPECT_EQ(f->Panel(QStringLiteral("Position"))->text(), QStringLiteral("%1, %2").arg(at.x()).arg(at.y()));
}

// The options dialog works on values that reach the crop window only through OK. From there they
// go to the settings even when the crop window itself is cancelled.
TEST_F(CropWindow, OptionsDialogValuesComeBackOnlyOnOk)
{
    auto f = Open();
    // Set up before F2, because the dialog opens within the key's release and blocks until it is
    // closed.
    OnNextModal([](QWidget* w) {
        auto* d = qobject_cast<frmCropOptions*>(w);
        ASSERT_NE(d, nullptr);
        d->txtTargetWidth->setText(QStringLiteral("640"));
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    });
    Key(*f, Qt::Key_F2, false, desktop);
    EXPECT_EQ(f->Options().TargetW, 640);
    OnNextModal([](QWidget* w) {
        auto* d = qobject_cast<frmCropOptions*>(w);
        d->txtTargetWidth->setText(QStringLiteral("800"));
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton); // asks whether to apply: No
    });
    // Answers the question that Cancel asks after a change: with No, the 800 is dropped and 640
    // stays.
    scripted().answers = {vbNo};
    Key(*f, Qt::Key_F2, false, desktop);
    EXPECT_EQ(f->Options().TargetW, 640);
    // Cancel of the crop window still writes the options.
    QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    // Reads the settings afresh, so the value must have been written and not only kept in the
    // window.
    EXPECT_EQ(CropOptions::Read().TargetW, 640);
}

// These functions are static and need neither a window nor the fixture. The sizes come with a
// source unit and a target unit; the last flag adds the unit's name.
TEST(CropTexts, SizeAndPointTexts)
{
    EXPECT_EQ(frmCustomCrop::ImageSizeStr(640, 480, vbPixels, vbPixels, true), QStringLiteral("640w x 480h pixels"));
    // There are 15 twips to a pixel here: 9600 / 15 = 640 and 7200 / 15 = 480.
    EXPECT_EQ(frmCustomCrop::ImageSizeStr(9600, 7200, vbTwips, vbPixels, false), QStringLiteral("640w x 480h"));
    // An inch has 1440 twips, so 720 are half an inch. Inches show two decimals, pixels none.
    EXPECT_EQ(frmCustomCrop::ImageSizeStr(1440, 720, vbTwips, vbInches, true), QStringLiteral("1.00w x 0.50h inches"));
    // A unit that is not known, as source here or as target in the point text below, gives N/A
    // instead of a wrong number.
    EXPECT_EQ(frmCustomCrop::ImageSizeStr(1, 1, 99, vbPixels, true), QStringLiteral("N/A w x N/A h Pixels"));
    EXPECT_EQ(frmCustomCrop::ImagePointStr(150, 300, vbTwips, vbPixels), QStringLiteral("10, 20"));
    EXPECT_EQ(frmCustomCrop::ImagePointStr(1, 1, vbTwips, 42), QStringLiteral("N/A,N/A"));
    EXPECT_EQ(frmCustomCrop::UOMName(vbCentimeters), QStringLiteral("cm."));
    EXPECT_EQ(frmCustomCrop::UOMName(vbTwips), QString());
    EXPECT_EQ(frmCustomCrop::ISizeFmtStr(vbPixels), QStringLiteral("0"));
    EXPECT_EQ(frmCustomCrop::ISizeFmtStr(vbInches), QStringLiteral("0.00"));
    // Pairs of a direction value and its mouse pointer. Values such as 1 and 8, or 2 and 4, share
    // a pointer. The 3 is a combination without a pointer of its own and gets 2, the same as 512.
    const std::pair<int32_t, int32_t> pointers[] = {{1, 8},  {8, 8},   {2, 6},    {4, 6},   {16, 7}, {32, 7},
                                                    {64, 9}, {128, 9}, {256, 43}, {512, 2}, {3, 2}};
    for (const auto& [dir, ptr] : pointers)
        EXPECT_EQ(frmCustomCrop::GetImxMousePointer(dir), ptr) << dir;
}

// A failed load has to end in one message and a false result from ShowForm(), with no half-open
// window left behind.
TEST_F(CropWindow, APictureThatCannotBeLoadedIsReportedAndNothingOpens)
{
    QFile::remove(photo);
    // Drops the picture the editor may already have prepared, so that the load has to go to the
    // file just removed.
    editor.ResetPreparedImage();
    frmCustomCrop f;
    f.setcImage(image);
    f.setclsImageEditor(&editor);
    EXPECT_FALSE(f.ShowForm(nullptr));
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.ImageSaved());
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Error Loading Crop Dialog"));
    // The wording depends on the cause of the failure, so only its presence is checked.
    EXPECT_FALSE(scripted().shown[0].prompt.isEmpty());
}

// Ctrl+A selects the whole picture, to its last column and row, whatever zoom fits a
// large photo into the window.
TEST_F(CropWindow, CtrlASelectsTheWholePictureAtEveryFittingZoom)
{
    // Wide, tall and nearly square pictures give different fitting zooms. When 6000 columns fit
    // into 1000 pixels, one screen pixel covers 6 picture columns, so a selection worked back from
    // screen positions could miss the last ones.
    for (const QSize size : {QSize(5120, 2880), QSize(6000, 4000), QSize(2880, 5120), QSize(1001, 999)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(90, 140, 60));
        // The width is part of the name and differs in all four sizes, so no file overwrites
        // another.
        const QString name = path(QStringLiteral("big%1.png").arg(size.width()));
        ASSERT_TRUE(img.save(name));
        // Replaces the fixture's image, which Open() shows.
        image = project->clsImages()->Add(QFileInfo(name).fileName(), name, QString(), QString(),
                                          QFileInfo(name).completeBaseName());
        auto f = Open();
        // Makes sure that the window has the new picture before its selection is judged.
        ASSERT_EQ(f->imxPrimaryImage->IWidth(), size.width());
        Key(*f, Qt::Key_A, true, desktop);
        // Compared as text, so that a failure prints both rectangles.
        EXPECT_EQ(Text(Selection(*f)), Text({0, 0, size.width(), size.height()}))
            << "zoom " << f->imxPrimaryImage->ZoomFactor();
        // The caption tells the same size.
        EXPECT_TRUE(
            f->windowTitle().contains(QStringLiteral("Size: %1w x %2h pixels").arg(size.width()).arg(size.height())))
            << f->windowTitle().toStdString();
        f->close();
    }
}
