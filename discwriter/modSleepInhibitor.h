#pragma once
// Keeping the computer awake while a disc is written: an inhibitor held from the
// start of the burn to its end. The desktop form asks logind for a "sleep:idle"
// inhibitor and holds its descriptor; without logind it does nothing.
#include <QString>

class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
    virtual void Acquire(const QString& why) = 0;
    virtual void Release() = 0;
};

// The logind inhibitor of this process.
SleepInhibitor& DesktopSleepInhibitor();

// For tests: counts what was asked.
class FakeSleepInhibitor : public SleepInhibitor {
public:
    int acquired = 0;
    int released = 0;
    bool held = false;
    void Acquire(const QString&) override
    {
        ++acquired;
        held = true;
    }
    void Release() override
    {
        if (held)
            ++released;
        held = false;
    }
};
