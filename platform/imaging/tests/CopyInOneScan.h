#pragma once
// The copy in one scan that JpegInOneScan makes of a photo held in memory, read back:
// empty when none is made. Both go through files of their own, in memory.
#include "platform/imaging/Codecs.h"

#include <QByteArray>

#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>

namespace imaging::fixtures {

// A file holding the bytes given, read from its start.
inline std::FILE* MemoryFile(const void* data, size_t size)
{
    const int fd = ::memfd_create("photo", 0);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    if ((size && std::fwrite(data, 1, size, f) != size) || std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

inline QByteArray CopyInOneScan(const void* data, size_t size, int threads)
{
    QByteArray copy;
    std::FILE* in = MemoryFile(data, size);
    std::FILE* out = MemoryFile(nullptr, 0);
    if (in && out && codec::JpegInOneScan(in, out, threads) == kitOK && std::fflush(out) == 0 &&
        std::fseek(out, 0, SEEK_SET) == 0) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;)
            copy.append(buf, qsizetype(n));
    }
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
    return copy;
}

} // namespace imaging::fixtures
