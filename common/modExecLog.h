#pragma once
// The execution log: one text for the whole program in which long operations
// collect one line per problem while they work, then show it in its window. Callers
// clear it, run the work appending a line for each failure, then call one of the
// show procedures, which do nothing when nothing was logged.
#include <QString>
#include <cstdint>

// Appends sText and CR LF (after clearing the log when bClearFirst).
void AppendExecLog(const QString& sText, bool bClearFirst = false);
// True when the log holds nothing but space characters.
bool ExecLogIsEmpty();
void ClearExecLog();
// The log as it stands.
const QString& ExecLogText();
// Shows the log after the fact: behind a Yes/No question when sQuestion is not blank
// (with a Help button when a help file and a topic are given). A header that is not
// blank goes in front of the log whatever the answer.
void ShowExecLog(const QString& sHeader, const QString& sTitle, const QString& sQuestion, const QString& sHelpFile = {},
                 int32_t lHelpContext = 0);
// Shows the log with Continue and Cancel; True means go on (also when the log is
// empty). lButtonAlignment: 1 centred, 2 left, 3 right.
bool ShowExecLogWithContinue(const QString& sHeader, const QString& sTitle, const QString& sFooter,
                             const QString& sHelpFile = {}, int32_t lHelpContext = 0, int32_t lButtonAlignment = 1);
