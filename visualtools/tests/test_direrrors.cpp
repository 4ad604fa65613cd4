/*
 * Checks how an error number becomes a message, a set of buttons and a result code. A table feeds
 * in numbers with a folder, the allowed choices and a scripted button, then compares the returned
 * text, the box that was shown and the result. Fake volumes make the drive names in the texts
 * predictable. A second test covers quiet calls, the added waiting advice and errors passed as
 * objects.
 */
#include "visualtools/gclZqkOrviToolErrors.h"

#include "platform/core/UiServices.h"
#include "tools/tests/test_filetool_support.h"

#include <gtest/gtest.h>

namespace {
const auto& E = gclZqkOrviToolErrors::instance();
const QString NL = "\r\n";
} // namespace

TEST(DirErrors, MessagesChoicesAndAnswers)
{
    fttest::Tree t;
    fttest::FakeVolumes vols;
    QDir().mkpath(t("Stick/photos"));
    // Stick is registered as a volume, so messages about a drive name it instead of the photos
    // folder inside it.
    vols.Add(t("Stick"));
    // Folders directly below media count as drives: for "media/CAM/x/" the text names media/CAM,
    // which is never created here.
    vols.media << t("media");
    QDir().mkpath(t("media"));
    const QString dir = t("Stick/photos/"), vol = t("Stick");
    const QString Q = "'" + dir + "a #1.jpg'";
    const int32_t all = AllChoices_zqk, ok = OkOnly_zqk;
    const int32_t noApp = modErrors::ObjError(5005), writeProtect = modErrors::ApiError(19);

    // The results seen in the table are 0 for Retry, 1 for Yes, 2 when the work stops (OK, Cancel
    // or No), and 3 for an error that has no text of its own here.
    struct Case {
        int32_t number;
        QString folder;
        int32_t choices;
        int32_t answer; // scripted button
        QString text;
        int32_t style;
        int32_t result;
    };
    // The styles are sums: 16 is a critical box with OK, 21 adds Retry and Cancel (16 + 5), and 52
    // is a Yes/No warning (48 + 4). Choices that do not fit the error fall back to OK: number 70
    // gives 21 with all choices but 16 with OK only, and number 58 loses its question when Yes and
    // No are not allowed.
    const Case cases[] = {
        {52, dir, all, vbOK, Q + NL + NL + "The above name is invalid.", 16, 2},
        {53, dir, all, vbOK, Q + NL + NL + "File not found.", 16, 2},
        {76, dir, all, vbOK, "'" + dir + "'" + NL + NL + "Path not found.", 16, 2},
        {61, dir, all, vbOK, "Out of space on drive '" + vol + "'.", 16, 2},
        {61, "", all, vbOK, "Out of space on drive ''.", 16, 2},
        {noApp, dir, all, vbOK,
         "Your computer has no application registered" + NL + "to open files with the 'jpg' file extension.", 16, 2},
        {57, dir, all, vbRetry, "'" + vol + "' Internal device error.", 21, 0},
        {68, t("media/CAM/x/"), all, vbCancel,
         "'" + t("media/CAM") + "' is not accessible." + NL + NL + "The device is unavailable.", 21, 2},
        {70, dir, all, vbRetry, Q + NL + NL + "Permission Denied.", 21, 0},
        {70, dir, ok, vbOK, Q + NL + NL + "Permission Denied.", 16, 2},
        {71, dir, RetryCancel_zqk, vbRetry, "'" + vol + "' is not accessible." + NL + NL + "The device is not ready.",
         21, 0},
        {75, dir, YesNo_zqk, vbOK, Q + NL + NL + "Path or file access error.", 16, 2},
        {322, dir, all, vbCancel, Q + NL + NL + "Cannot create necessary temp file.", 21, 2},
        {writeProtect, dir, all, vbRetry,
         "'" + vol + "' The disk is write protected." + NL + NL + "Remove the write protection or use another disk.",
         21, 0},
        {58, dir, all, vbYes, Q + NL + NL + "File already exists, do you want to replace it?", 52, 1},
        {58, dir, all, vbNo, Q + NL + NL + "File already exists, do you want to replace it?", 52, 2},
        {58, dir, RetryCancel_zqk, vbOK, Q + NL + NL + "File already exists.", 16, 2},
        {6, dir, all, vbOK, "Overflow (6[DirErrors]).", 16, 3},
        {modErrors::ObjError(5004), dir, all, vbOK, "Application-defined or object-defined error (5004[DirErrors]).",
         16, 3},
    };
    for (const Case& c : cases) {
        // A new UI for each row, so the first recorded message belongs to that row.
        ScopedScriptedUi ui;
        ui.ui.answers.push_back(c.answer);
        QString out;
        const int32_t r = E.DirErrorsEx(c.number, c.folder, "a #1.jpg", "Title", c.choices, false, &out);
        EXPECT_EQ(r, c.result) << c.number;
        EXPECT_EQ(out, c.text) << c.number;
        ASSERT_EQ(ui.ui.shown.size(), 1u) << c.number;
        EXPECT_EQ(ui.ui.shown[0].prompt, c.text) << c.number;
        EXPECT_EQ(ui.ui.shown[0].style, c.style) << c.number;
        EXPECT_EQ(ui.ui.shown[0].title, "Title");
    }
}

TEST(DirErrors, QuietDelayAndTheErrorBeingHandled)
{
    ScopedScriptedUi ui;
    QString out;
    // A quiet call answers 2 even for number 6, which gives 3 when its message is shown.
    EXPECT_EQ(E.DirErrorsEx(6, "/x/", "", "", AllChoices_zqk, false, &out, true), 2);
    // The true before the output pointer adds the waiting advice, and the text is still handed
    // back although no box appears.
    EXPECT_EQ(E.DirErrorsEx(70, "/x/", "f", "", AllChoices_zqk, true, &out, true), 2);
    EXPECT_EQ(out,
              "'/x/f'" + NL + NL + "Permission Denied." + NL + NL + "Please wait 3 to 4 seconds before you retry.");
    EXPECT_TRUE(ui.ui.shown.empty());

    EXPECT_EQ(E.DirErrors(70, "/x/", "f"), 0); // scripted: first button, Retry
    EXPECT_EQ(ui.ui.shown.back().prompt, "'/x/f'" + NL + NL + "Permission Denied.");

    // An error object brings its own description, which is shown with the plain number 6001
    // instead of the wrapped one.
    const NumberedError handled(modErrors::ObjError(6001), "Src", "Nothing selected");
    EXPECT_EQ(E.DirErrors(handled, "/x/"), 3);
    EXPECT_EQ(ui.ui.shown.back().prompt, "Nothing selected (6001[DirErrors]).");
}
