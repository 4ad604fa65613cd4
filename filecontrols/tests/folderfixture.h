#pragma once
// A temporary folder of known entries, scripted message-box answers that log into
// the same event record as the controls' signals, and a fake volume list.
#include "platform/core/UiServices.h"
#include "tools/filetool_volumes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace pellorytest {

// Message boxes answered from a queue; each one is also written to the event log.
class LoggingUi : public ScriptedUiServices {
public:
    QStringList* log = nullptr;
    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile = {},
                   int32_t helpContext = 0) override
    {
        if (log)
            *log << QStringLiteral("MsgBox(%1)").arg(title);
        return ScriptedUiServices::MsgBox(prompt, style, title, helpFile, helpContext);
    }
};

class ScopedLoggingUi {
public:
    ScopedLoggingUi() { SetUi(&ui); }
    ~ScopedLoggingUi() { SetUi(nullptr); }
    LoggingUi ui;
};

inline void WriteFile(const QString& path, qint64 size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(size, 'x'));
}

// A sub-folder Photos, a hidden sub-folder, a.jpg of 1536 bytes, b.txt of 3000
// bytes (read-only), an empty c.gif, a FIFO, a link to Photos and a dangling link.
struct ListingFolder {
    QTemporaryDir tmp;
    QString path; // with a trailing "/"
    ListingFolder()
    {
        path = tmp.path() + '/';
        QDir(path).mkdir("Photos");
        QDir(path).mkdir(".hidden");
        WriteFile(path + "a.jpg", 1536);
        WriteFile(path + "b.txt", 3000);
        ::chmod(QFile::encodeName(path + "b.txt").constData(), 0444);
        WriteFile(path + "c.gif", 0);
        ::mkfifo(QFile::encodeName(path + "pipe").constData(), 0644);
        ::symlink("Photos", QFile::encodeName(path + "linkdir").constData());
        ::symlink("missing", QFile::encodeName(path + "dangling").constData());
    }
};

// "/" and volumes mounted at given folders, whose readiness a test switches: every
// one but "/" (ready), or the one mounted at notReady. Each has 1.5 GB free.
class FakeVolumes : public filetool::VolumeSource {
public:
    QList<filetool::VolumeInfo> list;
    bool ready = true;
    QString notReady;
    QList<filetool::VolumeInfo> Volumes() const override { return list; }
    void Measure(filetool::VolumeInfo& v) const override
    {
        v.ready = (v.root == "/" || ready) && v.root != notReady;
        v.bytesAvailable = 3LL * 1024 * 1024 * 1024 / 2;
    }
    QStringList MediaParents() const override { return {}; }
    void add(const QString& root, filetool::EDriveKind kind)
    {
        filetool::VolumeInfo v;
        v.root = root;
        v.kind = kind;
        list << v;
    }
};

class ScopedVolumes {
public:
    ScopedVolumes() { filetool::SetVolumeSource(&fake); }
    ~ScopedVolumes() { filetool::SetVolumeSource(nullptr); }
    FakeVolumes fake;
};

// English (United States) for the length of a test.
class PinnedLocale {
public:
    PinnedLocale() : m_old(QLocale()) { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PinnedLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Runs once on the next modal window that opens (a form of its own, not a message box).
inline void WhenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(10);
}

inline void ClickButton(QWidget* form, const char* name)
{
    if (auto* b = form->findChild<QPushButton*>(QString::fromLatin1(name)))
        b->click();
}

} // namespace pellorytest

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
