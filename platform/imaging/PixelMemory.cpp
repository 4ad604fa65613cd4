#include "platform/imaging/PixelMemory.h"

#include <QMutex>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
// glibc's own heap, asked how much it keeps free and told to give it back; under the
// sanitizers, which bring allocators of their own, it holds nothing of ours (and asked,
// it may fault). GCC names them by macros of its own, clang by __has_feature.
#if defined(__SANITIZE_THREAD__)
#define TESSALY_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESSALY_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TESSALY_THREAD_SANITIZER)
#define TESSALY_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALY_SANITIZED_HEAP 1
#endif
#endif
#if defined(__GLIBC__) && !defined(TESSALY_SANITIZED_HEAP)
#define TESSALY_GLIBC_HEAP 1
#include <malloc.h>
#else
#define TESSALY_GLIBC_HEAP 0
#endif

namespace imaging {

namespace {
constexpr size_t kSmall = size_t(1) << 20;  // smaller pictures come from the heap as usual
constexpr size_t kKeep = size_t(192) << 20; // idle blocks kept at most
constexpr size_t kHeader = 64;              // the block's size, before the pixels
// Under ThreadSanitizer every picture comes from the heap: a kept block is handed on
// when Qt's reference count drops the picture's last copy, which the sanitizer cannot
// see, so it would take the next picture's first write for a race with the last read.
#if defined(TESSALY_THREAD_SANITIZER)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif

// Threads making pictures at once (MakePicturesSideBySide): while any are, no idle block
// is kept.
std::atomic<int> sideBySide{0};

struct Pool {
    QMutex lock;
    std::multimap<size_t, void*> idle; // by size
    size_t idleBytes = 0;
};

Pool& pool()
{
    static Pool* p = new Pool; // never destroyed: images may outlive the statics
    return *p;
}

constexpr size_t kKeepRead = size_t(48) << 20; // idle read blocks kept at most

struct ReadPool : Pool {
    int reading = 0; // blocks in use
};

ReadPool& readPool()
{
    static ReadPool* p = new ReadPool; // never destroyed: reads may outlive the statics
    return *p;
}

// The idle blocks of p, taken out of it (its lock held).
std::multimap<size_t, void*> takeIdle(Pool& p)
{
    std::multimap<size_t, void*> idle;
    idle.swap(p.idle);
    p.idleBytes = 0;
    return idle;
}

size_t idleBytes(Pool& p)
{
    QMutexLocker l(&p.lock);
    return p.idleBytes;
}

void unmapAll(const std::multimap<size_t, void*>& blocks)
{
    for (const auto& [size, block] : blocks)
        ::munmap(block, size);
}

// Pixel blocks only: a picture that finds none to fit leaves the read blocks, which
// only a read can use, to the reads running beside it.
void releasePixelBlocks()
{
    std::multimap<size_t, void*> idle;
    {
        Pool& p = pool();
        QMutexLocker l(&p.lock);
        idle = takeIdle(p);
    }
    for (const auto& [size, block] : idle)
        std::free(block);
}

void giveBack(void* info)
{
    auto* block = static_cast<unsigned char*>(info);
    const size_t size = *reinterpret_cast<size_t*>(block);
    Pool& p = pool();
    QMutexLocker l(&p.lock);
    if (size > kKeep || sideBySide.load(std::memory_order_relaxed) > 0) {
        std::free(block);
        return;
    }
    while (p.idleBytes + size > kKeep && !p.idle.empty()) {
        const auto oldest = p.idle.begin();
        p.idleBytes -= oldest->first;
        std::free(oldest->second);
        p.idle.erase(oldest);
    }
    // Called as a picture's last copy goes: with no memory left to note the block, it
    // goes back.
    try {
        p.idle.emplace(size, block);
        p.idleBytes += size;
    } catch (const std::bad_alloc&) {
        std::free(block);
    }
}
// One heap for every thread of the program. A heap of a thread's own keeps what the
// thread freed (decoders' buffers, the pictures' blocks) and hands none of it back: it
// gives memory back only from its top, once more than 128 MB lies free there (more than
// the whole of such a heap), and trimming the heap leaves its top alone. How many heaps there
// may be is settled for good when the program's threads first outnumber eight (the
// preview's decoders, Qt's own threads), so the limit is set as the library loads, before
// the program has a thread. The pictures' work is in large blocks, so sharing the heap
// costs no speed.
#if TESSALY_GLIBC_HEAP
[[maybe_unused]] const bool kOneHeap = mallopt(M_ARENA_MAX, 1) != 0;
#endif

// The decoders' own buffers (a progressive JPEG's coefficients: tens of megabytes per
// photo) and the pictures' blocks come from the heap, which keeps what they free (up to
// 128 MB at its top) for the next picture, of whatever size, rather than handing it back
// after every picture and faulting it in again. The heap grows by what is asked and a
// megabyte, never by all it may keep: a growth by that much would fail, for the smallest
// request, where less memory is left.
[[maybe_unused]] constexpr int kMapAlone = 32 << 20;
void tuneHeap()
{
#if TESSALY_GLIBC_HEAP
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, kMapAlone);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        mallopt(M_TOP_PAD, 1 << 20);
    });
#endif
}

// Many threads making pictures at once free their blocks and buffers while the others
// still grow theirs: what one freed, kept (an idle block, a hole in the shared heap of a
// size no other asks for), only adds to what the build holds at its largest. So while they
// do, the blocks of 4 MB and more (a decoder's coefficients, the pictures of all but the
// smallest sizes) come from mappings of their own, which go back as they are freed, and the
// pool keeps none; the smaller pieces, most of the pages a build asks for, are still
// reused in the heap.
[[maybe_unused]] constexpr int kMapSideBySide = 4 << 20;
} // namespace

QImage NewPixels(int width, int height)
{
    tuneHeap();
    if (width < 1 || height < 1 || width > (INT32_MAX - 64) / 4)
        return QImage();
    const qsizetype bpl = qsizetype(width) * 4;
    const size_t need = size_t(bpl) * size_t(height);
    if (need < kSmall || kHeapOnly)
        return QImage(width, height, QImage::Format_RGB32);
    void* block = nullptr;
    {
        Pool& p = pool();
        QMutexLocker l(&p.lock);
        // A kept block not much larger than needed.
        const auto it = p.idle.lower_bound(need);
        if (it != p.idle.end() && it->first <= need + need / 4) {
            block = it->second;
            p.idleBytes -= it->first;
            p.idle.erase(it);
        }
    }
    if (!block) {
        // None fits: the kept blocks go first, so that keeping them never adds to the
        // memory a build needs at its largest.
        releasePixelBlocks();
        block = std::malloc(need + kHeader);
        if (!block)
            return QImage();
        *static_cast<size_t*>(block) = need;
    }
    QImage img(static_cast<unsigned char*>(block) + kHeader, width, height, bpl, QImage::Format_RGB32, giveBack, block);
    if (img.isNull())
        giveBack(block);
    return img;
}

void* NewReadBlock(size_t bytes, size_t& room)
{
    if (bytes == 0)
        return nullptr;
    {
        ReadPool& p = readPool();
        QMutexLocker l(&p.lock);
        ++p.reading;
        // A kept block at least as large, and not much larger.
        const auto it = p.idle.lower_bound(bytes);
        if (it != p.idle.end() && it->first <= 2 * bytes + (size_t(1) << 20)) {
            room = it->first;
            void* block = it->second;
            p.idleBytes -= it->first;
            p.idle.erase(it);
            return block;
        }
    }
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) {
        ReadPool& p = readPool();
        QMutexLocker l(&p.lock);
        --p.reading;
        return nullptr;
    }
    room = bytes;
    return block;
}

void FreeReadBlock(void* block, size_t room)
{
    if (!block)
        return;
    std::multimap<size_t, void*> gone;
    {
        ReadPool& p = readPool();
        QMutexLocker l(&p.lock);
        --p.reading;
        if (p.reading > 0 && p.idleBytes + room <= kKeepRead) {
            // Called from destructors: with no memory left to note it, the block goes back.
            try {
                p.idle.emplace(room, block);
                p.idleBytes += room;
                return;
            } catch (const std::bad_alloc&) {}
        }
        if (p.reading == 0)
            gone = takeIdle(p);
    }
    ::munmap(block, room);
    unmapAll(gone);
}

bool ReadFully(int fd, void* to, size_t n)
{
    return ReadFullyAt(fd, 0, to, n);
}

bool ReadFullyAt(int fd, int64_t at, void* to, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, static_cast<unsigned char*>(to) + got, n - got, off_t(at + int64_t(got)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

bool OpenFile::ReadAt(int64_t at, void* to, size_t n) const
{
    if (m_fd < 0 || at < 0 || at > m_size || int64_t(n) > m_size - at || !ReadFullyAt(m_fd, at, to, n))
        return false;
    struct stat now {};
    return ::fstat(m_fd, &now) == 0 && int64_t(now.st_size) == m_size && now.st_ino == m_ino &&
           now.st_mtim.tv_sec == m_mtime.tv_sec && now.st_mtim.tv_nsec == m_mtime.tv_nsec;
}

int64_t IdleBlockBytes()
{
    return int64_t(idleBytes(pool())) + int64_t(idleBytes(readPool()));
}

int64_t KeptMemory()
{
    int64_t kept = IdleBlockBytes();
#if TESSALY_GLIBC_HEAP
    kept += int64_t(mallinfo2().fordblks);
#endif
    return kept;
}

void ReleaseKeptMemory()
{
    ReleaseIdleBlocks();
#if TESSALY_GLIBC_HEAP
    malloc_trim(0);
#endif
}

void MakePicturesSideBySide(bool on)
{
    tuneHeap();
    const int was = on ? sideBySide.fetch_add(1) : sideBySide.fetch_sub(1);
    if (on && was == 0) {
#if TESSALY_GLIBC_HEAP
        mallopt(M_MMAP_THRESHOLD, kMapSideBySide);
#endif
        releasePixelBlocks();
    } else if (!on && was == 1) {
#if TESSALY_GLIBC_HEAP
        mallopt(M_MMAP_THRESHOLD, kMapAlone);
#endif
    }
}

void ReleaseIdleBlocks()
{
    releasePixelBlocks();
    std::multimap<size_t, void*> idle;
    {
        ReadPool& p = readPool();
        QMutexLocker l(&p.lock);
        idle = takeIdle(p);
    }
    unmapAll(idle);
}

} // namespace imaging
