/*
 * Holds logind's block on sleep and idling as one open descriptor: Acquire drops an earlier hold
 * before asking for a new one, and a failed request leaves m_fd at -1, which Release passes over.
 */
#include "discwriter/modSleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace {

class LogindInhibitor : public SleepInhibitor {
public:
    void Acquire(const QString& why) override
    {
        Release();
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep:idle") << QStringLiteral("Ombrell") << why << QStringLiteral("block");
        QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, 2000);
        // The reply closes its own descriptor when it is destroyed, so a duplicate is kept; logind
        // lifts the block once the last copy is closed.
        if (reply.isValid() && reply.value().isValid())
            m_fd = ::dup(reply.value().fileDescriptor());
    }
    void Release() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    ~LogindInhibitor() override { Release(); }

private:
    int m_fd = -1;
};

} // namespace

SleepInhibitor& DesktopSleepInhibitor()
{
    static LogindInhibitor inhibitor;
    return inhibitor;
}
