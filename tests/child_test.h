#pragma once
// Running one disabled test of this test program in a process of its own, with an
// environment of its own (a locale the libraries read from the environment, say).
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <string>

namespace testenv {

struct ChildTest {
    bool ended = false; // on its own, within the time given
    int exitCode = -1;
    std::string output; // what it printed, its errors too
};

// Runs the test `name` (a "Suite.DISABLED_Name") of this program with `env`.
inline ChildTest RunChildTest(const QString& name, const QProcessEnvironment& env, int milliseconds = 120000)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + name});
    ChildTest r;
    r.ended = child.waitForFinished(milliseconds) && child.exitStatus() == QProcess::NormalExit;
    r.exitCode = child.exitCode();
    r.output = child.readAll().toStdString();
    return r;
}

} // namespace testenv
