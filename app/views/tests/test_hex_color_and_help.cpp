// The hex colour editor, the colour buttons' use of it, and the help pages of the views.
#include "app/controls/BuddyBox.h"
#include "app/project/frmEditHexColor.h"
#include "app/shellforms/modViewFields.h"
#include "platform/core/UiServices.h"
#include "tests/testenv.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString sample(const frmEditHexColor& f)
{
    return f.lblColorSample->text();
}

// Runs f on the modal editor once it is shown.
void onModalEditor(std::function<void(frmEditHexColor&)> f)
{
    // The zero timer fires once an event loop runs. Call this before the modal form is opened,
    // since the opening call blocks until the form closes. If no editor is visible at that moment,
    // f is not run.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmEditHexColor*>(w); e && e->isVisible()) {
                f(*e);
                return;
            }
    });
}

} // namespace

TEST(EditHexColor, OpensWithTheFirstValidCode)
{
    // The code is tried first, then the default, then white. "#12GB9F" fails because G is no hex
    // digit, so "#FFFFFF" is shown; two empty strings end at white as well.
    struct Case {
        const char* code;
        const char* def;
        const char* shown;
    };
    for (const Case c : {Case{"#12AB9F", "#FFFFFF", "#12AB9F"}, Case{"#12GB9F", "#FFFFFF", "#FFFFFF"},
                         Case{"", "#00FF00", "#00FF00"}, Case{"", "", "#FFFFFF"}}) {
        frmEditHexColor f;
        f.setHexColorCode(QString::fromLatin1(c.code));
        f.setHexColorCodeDef(QString::fromLatin1(c.def));
        f.LoadForm();
        EXPECT_EQ(f.txtHexColorCode->text(), QString::fromLatin1(c.shown));
        // The sample carries no text while the code is valid; an invalid one makes it read
        // "<error>".
        EXPECT_EQ(sample(f), QString());
    }
}

TEST(EditHexColor, TypedCodes)
{
    ScopedScriptedUi ui;
    struct Case {
        const char* typed;
        const char* text;
        int beeps;
        bool valid;
    };
    // In "gZ0" the g and the Z are refused with one beep each, and the 0 takes the first place,
    // giving "#0_____". Lower-case digits come out in upper case.
    for (const Case c : {Case{"a1b2c3", "#A1B2C3", 0, true}, Case{"12", "#12____", 0, false},
                         Case{"gZ0", "#0_____", 2, false}, Case{"ffffff", "#FFFFFF", 0, true}}) {
        ui.ui.beeps = 0;
        frmEditHexColor f;
        f.LoadForm();
        f.show();
        f.txtHexColorCode->setFocus();
        f.txtHexColorCode->clear();
        // Position 1 lies just behind the "#", where the first digit belongs.
        f.txtHexColorCode->setCursorPosition(1);
        QTest::keyClicks(f.txtHexColorCode, QString::fromLatin1(c.typed));
        EXPECT_EQ(f.txtHexColorCode->displayText(), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(ui.ui.beeps, c.beeps) << c.typed;
        EXPECT_EQ(sample(f), c.valid ? QString() : QStringLiteral("<error>")) << c.typed;
    }
}

TEST(EditHexColor, OkRefusesAnInvalidCodeAndAcceptsAValidOne)
{
    ScopedScriptedUi ui;
    frmEditHexColor f;
    f.setHexColorCode(QStringLiteral("#000000"));
    bool result = true;
    onModalEditor([&ui](frmEditHexColor& e) {
        // "#12" is incomplete, so OK must show one message and keep the editor open. The second
        // click, with a full code, closes it and lets ShowForm return.
        e.txtHexColorCode->setText(QStringLiteral("#12"));
        e.cmdOk->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(ui.ui.shown.size(), 1u);
        e.txtHexColorCode->setText(QStringLiteral("#FF8000"));
        e.cmdOk->click();
    });
    f.ShowForm(nullptr, result);
    EXPECT_TRUE(result);
    EXPECT_EQ(f.HexColorCode(), QStringLiteral("#FF8000"));
    // The number holds red in its lowest byte: #FF8000 has red FF, green 80 and blue 00, which
    // gives 0x0080FF.
    EXPECT_EQ(f.RGBColor(), 0x0080FFu);

    frmEditHexColor g;
    g.setHexColorCode(QStringLiteral("#000000"));
    // result is still true from the first form, so the false expected below must come from the
    // cancelled one. The typed colour is dropped and "#000000" stays.
    onModalEditor([](frmEditHexColor& e) {
        e.txtHexColorCode->setText(QStringLiteral("#FF8000"));
        QTest::keyClick(&e, Qt::Key_Escape);
    });
    g.ShowForm(nullptr, result);
    EXPECT_FALSE(result);
    EXPECT_EQ(g.HexColorCode(), QStringLiteral("#000000"));
}

TEST(EditHexColor, ColourButtonsOpenTheRealEditor)
{
    ScopedScriptedUi ui;
    BuddyBox box;
    SetupBuddyBox(&box, 0, 0, 0);
    // Red in the low-byte order of the box, so the editor must open with "#FF0000".
    box.SetSelColor(0x0000FF);
    QString opened;
    onModalEditor([&opened](frmEditHexColor& e) {
        opened = e.txtHexColorCode->text();
        e.txtHexColorCode->setText(QStringLiteral("#00FF00"));
        e.cmdOk->click();
    });
    EXPECT_TRUE(EditHexColorBuddyBox(&box));
    EXPECT_EQ(opened, QStringLiteral("#FF0000"));
    EXPECT_EQ(box.Text(), QStringLiteral("#00FF00"));
    EXPECT_EQ(box.SelColor(), 0x00FF00u);
}

TEST(ViewsHelp, EveryTopicHasItsPage)
{
    const QString folder = testenv::sourceDir() + QStringLiteral("/help/");
    // A help page is named after its topic number, so 1002 needs 1002.html.
    for (int id : {1002, 1005, 5012, 5007, 2002, 1003, 2022, 5016, 1004, 5014, 2021})
        EXPECT_TRUE(QFile::exists(folder + QString::number(id) + QStringLiteral(".html"))) << id;
}
