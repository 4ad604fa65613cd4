#pragma once
// For the tests of the disc layer and of the disc writer: reading a written image
// back with libisofs, and a burn in a child process ended by a termination request.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace burningtest {

// The image file's files (path below the root -> bytes) as its Rock Ridge tree or,
// with rockRidge False, its Joliet tree shows them; volumeId receives its volume id,
// others the paths of what is neither file nor folder (links, pipes, sockets, devices).
std::map<QString, QByteArray> ReadImage(const QString& image, bool rockRidge, QString* volumeId,
                                        QStringList* others = nullptr);

struct TerminatedChild {
    bool started = false;
    bool signalled = false; // SIGTERM was sent once data flowed
    bool ended = false;     // the child ended within 10 seconds of it
    bool normalExit = false;
    int exitCode = -1;
    qint64 bytes = 0;          // what reached the FIFO
    qint64 msAfterSignal = 0;  // from the signal to the end
    QString errors;            // the child's standard error
};

// Makes the FIFO, starts this test program again with the filter and the FIFO's
// path in the environment variable, reads the FIFO slowly and, once more than a
// megabyte has come, sends the child SIGTERM and drains until it ends.
TerminatedChild RunChildAndTerminate(const QString& fifo, const QString& envName, const QString& gtestFilter);

} // namespace burningtest
