#pragma once
// Helpers of the dialogs' tests: acting on the next modal window, and a fake list
// of volumes whose readiness a test switches.
#include "tools/filetool_volumes.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace quorrintest {

// Runs once on the next modal window that opens.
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

class FakeVolumes : public filetool::VolumeSource {
public:
    QList<filetool::VolumeInfo> list;
    QString notReady; // the root of a volume that is not ready
    QList<filetool::VolumeInfo> Volumes() const override { return list; }
    void Measure(filetool::VolumeInfo& v) const override
    {
        v.ready = v.root != notReady;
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

} // namespace quorrintest
