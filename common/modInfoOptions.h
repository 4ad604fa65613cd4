#pragma once
// The two options a program answers on the terminal before it opens any window: "--help"
// prints its usage and "--version" its version, and the program ends. They are read before
// the QApplication is made, so that they need no display.
#include <optional>

namespace infooptions {

// The program's name as its command is typed, its title, and its usage as its manual page
// gives it: the synopsis after "Usage: ", then the lines that follow.
struct ProgramUsage {
    const char* command;
    const char* title;
    const char* usage;
};

// When an argument is "--help" or "--version" (before a "--"), prints the usage or the
// version to standard output and gives the exit status (0); otherwise nothing.
std::optional<int> Answer(int argc, const char* const* argv, const ProgramUsage& program);

} // namespace infooptions
