/*
 * Checks four dialog helpers: how an error becomes a message and a result code, how a screen's
 * free area becomes a work area, which controls may take the focus, and what happens when a help
 * file's folder is missing. Scripted UI objects record the message boxes, so text, style and title
 * can be compared. No state passes between the tests.
 */
#include "dialogs/QuorrinTypes.h"
#include "dialogs/modFormHelpers.h"
#include "filecontrols/PelloryTypes.h"
#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReportFileDialogError, TextsByCode)
{
    struct Row {
        const char* name;
        NumberedError err;
        QString text; // empty: no message
        int32_t result;
    } rows[] = {
        {"PathTooLong", NumberedError(modErrors::ObjError(5001)),
         "/p/a.jpg\r\n\r\nThe path name exceed the 4096 character limit.", 2},
        {"Unsupported", NumberedError(modErrors::ObjError(enuobeUnsupportedPicFmt)),
         "a.jpg\r\n\r\nUnsupported image format.", 2},
        {"NotSupported", NumberedError(modErrors::ObjError(enuobeFilesSelectedAreNotSupported)),
         "None of the items selected have supported formats.", 2},
        {"FolderReported", NumberedError(modErrors::ObjError(enuobeCantUpdateCurrFolder)), "", 2},
        {"Sharing", NumberedError(modErrors::ApiError(32), "Strovik", "The file is in use"), "The file is in use (32)",
         3},
        {"Plain", NumberedError(61, {}, "Disk full"), "Disk full (61)", 3},
    };
    for (const Row& r : rows) {
        // A new recorder for each row, so the count of shown boxes starts at zero.
        ScopedScriptedUi ui;
        EXPECT_EQ(ReportFileDialogError(r.err, "/p/", "a.jpg", "Open"), r.result) << r.name;
        // The row without text still returns 2; only the message is left out.
        if (r.text.isEmpty()) {
            EXPECT_TRUE(ui.ui.shown.empty()) << r.name;
        } else {
            ASSERT_EQ(ui.ui.shown.size(), 1u) << r.name;
            EXPECT_EQ(ui.ui.shown[0].prompt, r.text) << r.name;
            EXPECT_EQ(ui.ui.shown[0].style, vbExclamation) << r.name;
            EXPECT_EQ(ui.ui.shown[0].title, "Open") << r.name;
        }
    }
}

TEST(GetWorkArea, FromTheScreensFreePart)
{
    // Each pixel counts as 15 units: 1024 x 15 = 15360 and 738 x 15 = 11070. The left offset of 60
    // pixels in the next case becomes 900 the same way.
    WorkArea a = WorkAreaOf(QRect(0, 0, 1024, 738), QSize(1024, 768));
    EXPECT_EQ((QList<int32_t>{a.left, a.top, a.width, a.height}), (QList<int32_t>{0, 0, 15360, 11070}));
    a = WorkAreaOf(QRect(60, 0, 964, 768), QSize(1024, 768));
    EXPECT_EQ((QList<int32_t>{a.left, a.top, a.width, a.height}), (QList<int32_t>{900, 0, 14460, 11520}));
    // An empty rectangle falls back to the whole screen, so the height is 768 x 15 = 11520.
    a = WorkAreaOf(QRect(), QSize(1024, 768));
    EXPECT_EQ((QList<int32_t>{a.left, a.top, a.width, a.height}), (QList<int32_t>{0, 0, 15360, 11520}));
    int32_t l = -1, t = -1, w = 0, h = 0;
    GetWorkArea(l, t, w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

TEST(SafeSetFocus, HiddenOrMissingControlIsLeftAlone)
{
    QWidget form;
    auto* hidden = new QLineEdit(&form);
    auto* shown = new QLineEdit(&form);
    hidden->hide();
    form.show();
    form.activateWindow();
    SafeSetFocus(shown);
    // Focus must not land on a hidden control, and a null pointer is accepted.
    SafeSetFocus(hidden);
    SafeSetFocus(nullptr);
    EXPECT_FALSE(hidden->hasFocus());
}

TEST(ShowHelpTopic, MissingHelpFolderShowsOneBox)
{
    ScopedScriptedUi ui;
    QTemporaryDir tmp;
    ShowHelpTopic(0, tmp.path() + "/nowhere/Tessaly.chm", 2013);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, "Html Help");
    EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
}

} // namespace
