#pragma once
// Permission checks as an ordinary user sees them.
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {
// Runs a check with an ordinary user's rights: directly when the tests do not run as
// root, else in a child process that has given up root for the user "nobody".
// The files the check looks at must lie where that user can reach them.
inline bool RunUnprivileged(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(check() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "could not give up root";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}
}  // namespace testenv
