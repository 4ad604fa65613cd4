#pragma once
// Memory for the large pictures of a build. Every output image decodes, resamples
// and encodes pictures of many megapixels one after another; their pixel blocks are
// kept for the next picture instead of being mapped afresh (and cleared by the
// system) each time. Pictures are otherwise ordinary images. A program that links this
// library has one heap for all its threads, set up as the library loads.
#include <QImage>

#include <cstddef>
#include <cstdint>

#include <sys/stat.h>

namespace imaging {

// A Format_RGB32 image of width x height (its pixels not set) whose block goes back
// for reuse once the image and all its copies are gone; a null image when memory
// runs out.
QImage NewPixels(int width, int height);

// A block of at least bytes, its pages in place, to read a photo's compressed data
// into; room is set to its size. nullptr when memory runs out. Mapping such a block and
// handing it back stalls every thread of the program (the system clears the mapping on
// every core), so while other reads are running a block given back is kept for the
// next read; a read running alone hands its block back at once, with those kept, and a
// build on one worker holds no more than it did.
void* NewReadBlock(size_t bytes, size_t& room);
void FreeReadBlock(void* block, size_t room);
// Reads n bytes from the start of fd into to; false when the file holds fewer (cut
// short since it was measured).
bool ReadFully(int fd, void* to, size_t n);
// The same from offset at on.
bool ReadFullyAt(int fd, int64_t at, void* to, size_t n);

// A file a decode reads where it lies, a piece at a time, through the descriptor its load
// opened (which the load keeps open and closes): never copied whole. A read past the size
// the file had when it was opened, one that comes short, or one that finds the file's size
// or time changed since (a photo saved again in its place) fails.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(int fd, const struct stat& st)
        : m_fd(fd), m_size(int64_t(st.st_size)), m_mtime(st.st_mtim), m_ino(st.st_ino)
    {}
    int64_t Size() const { return m_size; }
    bool ReadAt(int64_t at, void* to, size_t n) const;

private:
    int m_fd = -1;
    int64_t m_size = 0;
    timespec m_mtime{};
    ino_t m_ino = 0;
};

// The memory kept for reuse that no picture holds: idle blocks and the heap's free
// memory (bytes, about).
int64_t KeptMemory();
// The idle pixel and read blocks alone (bytes).
int64_t IdleBlockBytes();
// Hands the memory kept for reuse back to the system.
void ReleaseKeptMemory();
// Hands back only the idle pixel and read blocks, not the heap's free memory (which
// the decoders' own buffers reuse).
void ReleaseIdleBlocks();

// Pictures made on several threads at once, from a call with true to its call with false
// (calls nest): a picture's block goes back to the system as it goes, with blocks of a few
// megabytes and more on mappings of their own, rather than being kept for the next.
void MakePicturesSideBySide(bool sideBySide);

} // namespace imaging
