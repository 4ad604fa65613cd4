/*
 * Walks the arguments from left to right and lets the first known option decide, so "--help
 * --version" prints only the usage.
 */
#include "common/modInfoOptions.h"

#include "TessalyVersion.h"

#include <cstdio>
#include <cstring>

namespace infooptions {

std::optional<int> Answer(int argc, const char* const* argv, const ProgramUsage& program)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: %s\n", program.usage);
            // Flushed here so that the text is out even when the caller ends without the normal
            // stdio clean-up.
            std::fflush(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n%s\n", program.title, tessalyversion::kText, tessalyversion::kCopyright);
            std::fflush(stdout);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace infooptions
