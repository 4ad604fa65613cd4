#pragma once
// The help behind the Help button of message boxes: a program calls this once with
// the UI services it installs, and the button opens the topic in the help pages.
class QtUiServices;

void InstallMsgBoxHelp(QtUiServices& ui);
