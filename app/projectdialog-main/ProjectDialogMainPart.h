#pragma once
// The main program's part of the project dialog: modes 1 to 3 (New, Save As and the
// recovery wizard), the text editing of the title and description with their undo
// history, and the spelling and dictionary commands.

// Installs it for every project dialog constructed afterwards; the main program
// calls it at start-up (calling it again does no harm).
void InstallProjectDialogMainPart();
