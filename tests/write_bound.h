#pragma once
// A bound on what a test may write, for a test whose writes a fault could make endless
// (a copy from a device whose reads never end, a file larger than the disc): while it
// lasts, no file grows past `bytes` (a write beyond fails with EFBIG: SIGXFSZ is
// ignored), and a test still running after `seconds` ends its process, saying so.
// Files a test makes larger on purpose (sparse ones) are made before it starts.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testenv {

class WriteBound {
public:
    explicit WriteBound(rlim_t bytes = rlim_t(64) << 20, unsigned seconds = 60)
    {
        m_hadLimit = ::getrlimit(RLIMIT_FSIZE, &m_limit) == 0;
        struct rlimit bound = m_limit;
        bound.rlim_cur = m_limit.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, m_limit.rlim_max);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &bound), 0) << "no file-size limit: " << std::strerror(errno);
        m_oldXfsz = std::signal(SIGXFSZ, SIG_IGN);
        m_oldAlarm = std::signal(SIGALRM, &WriteBound::watchdog);
        ::alarm(seconds);
    }
    ~WriteBound()
    {
        ::alarm(0);
        std::signal(SIGALRM, m_oldAlarm);
        std::signal(SIGXFSZ, m_oldXfsz);
        if (m_hadLimit)
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
    }
    WriteBound(const WriteBound&) = delete;
    WriteBound& operator=(const WriteBound&) = delete;

private:
    static void watchdog(int)
    {
        static const char text[] = "\nFAILED: the test ran past its watchdog (a write or a read without end?)\n";
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
        ::_exit(1);
    }

    struct rlimit m_limit {};
    bool m_hadLimit = false;
    void (*m_oldXfsz)(int) = SIG_DFL;
    void (*m_oldAlarm)(int) = SIG_DFL;
};

} // namespace testenv
