#pragma once
// The program's C locale (all its categories) set for the life of an object, and the
// one before it back after: a test of how text and file names fare under a locale
// whose character set is not UTF-8, or a step that needs UTF-8 whatever the locale.
#include <clocale>
#include <string>

namespace testenv {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr))
    {
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    // Whether the system has the locale asked for.
    bool isSet() const { return m_set; }

private:
    std::string m_old;
    bool m_set = false;
};

} // namespace testenv
