#pragma once
// Replacing a file in one step. The new content goes to a temporary file created
// exclusively (mode 0600) in the target's folder; once it is complete and on the
// disc it gets the usual mode (0644 less the umask) and is renamed over the target
// name. A symbolic link of that name is thereby replaced itself: what it points to
// is never written. On any failure the old file is untouched and the temporary
// file is gone. Errors are errno values, for platform::WinErrorFromErrno.
#include <QByteArray>
#include <QString>

namespace platform {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    // An unfinished write is abandoned.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file; 0 or the errno met.
    int Open();
    // Appends; 0 or the errno met (the write is then abandoned).
    int Write(const char* data, qint64 size);
    int Write(const QByteArray& data) { return Write(data.constData(), data.size()); }
    // Flushes the content to the disc and renames it over the target; 0 or the errno met.
    int Commit();
    // Removes the temporary file; the target stays as it was.
    void Cancel();

private:
    QString m_path;
    QByteArray m_temp;  // the temporary file's name, encoded
    int m_fd = -1;
};

// The whole content at once: Open, Write and Commit.
int WriteFileAtomic(const QString& path, const QByteArray& content);

}  // namespace platform
