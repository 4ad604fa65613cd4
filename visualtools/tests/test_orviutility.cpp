/*
 * Checks how clsOrviUtilityTool words an error message and how it sets the help button, by reading
 * back the boxes that ScopedScriptedUi records.
 */
#include "platform/core/UiServices.h"
#include "visualtools/clsOrviUtilityTool.h"

#include <gtest/gtest.h>

TEST(OrviUtilityTool, GenericErrorMessage)
{
    ScopedScriptedUi ui;
    QString title = "   ";
    // A blank title is filled in for the caller from the third argument, and an empty module still
    // leaves its dot, hence the two in Tessaly..Load.
    clsOrviUtilityTool::instance().ShowGenericErrMsg("6", "Overflow", "Tessaly", "", "Load", &title);
    EXPECT_EQ(title, "Tessaly");
    clsOrviUtilityTool::instance().ShowGenericErrMsg("53", "File not found", "P", "modA", "Proc", nullptr, 48);
    ASSERT_EQ(ui.ui.shown.size(), 2u);
    EXPECT_EQ(ui.ui.shown[0].prompt, "Overflow (6)\r\n(Tessaly..Load)");
    EXPECT_EQ(ui.ui.shown[0].title, "Tessaly");
    EXPECT_EQ(ui.ui.shown[0].style, 16);
    EXPECT_EQ(ui.ui.shown[1].prompt, "File not found (53)\r\n(P.modA.Proc)");
    EXPECT_EQ(ui.ui.shown[1].title, "P");
    EXPECT_EQ(ui.ui.shown[1].style, 48);
}

TEST(OrviUtilityTool, HelpButtonFollowsTheContext)
{
    ScopedScriptedUi ui;
    ui.ui.answers = {vbNo, vbOK};
    // The style is passed by reference and corrected: context 0 drops the help flag, while 12 adds
    // it.
    int32_t style = vbYesNo + vbMsgBoxHelpButton;
    EXPECT_EQ(clsOrviUtilityTool::instance().HelpMsgbox("Q", style, "T", "help", 0), vbNo);
    EXPECT_EQ(style, vbYesNo);
    style = vbOKOnly;
    EXPECT_EQ(clsOrviUtilityTool::instance().HelpMsgbox("Q", style, "T", "help", 12), vbOK);
    EXPECT_EQ(style, vbOKOnly + vbMsgBoxHelpButton);
    EXPECT_EQ(ui.ui.shown[1].style, vbOKOnly + vbMsgBoxHelpButton);
}
