#include "platform/imaging/Picture.h"

#include "platform/core/AtomicWrite.h"
#include "platform/core/RegularFile.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/PictureSteps.h"
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/Resample.h"
#include "platform/imaging/TiffReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging {

using namespace steps;

namespace {

// The last decoded source, so that building several sizes of one photo decodes it
// once. Kept only for pictures of moderate size.
constexpr int64_t kCacheMaxPixels = int64_t(12) << 20;
struct DecodeCache {
    QMutex lock;
    QString path;
    qint64 size = -1;
    qint64 mtime = 0;
    int denom = 1; // 0: the file is not a JPEG, the same pixels serve every load option
    QImage image;
    QRectF content;
    QByteArray icc;
    QSize photoSize;
};
DecodeCache& cache()
{
    static DecodeCache c;
    return c;
}

// Whether a picture of that size fits in the bound (an empty bound holds any).
bool withinBound(QSize size, QSize bound)
{
    return bound.isEmpty() || (size.width() <= bound.width() && size.height() <= bound.height());
}

// A photo of that size made to fit in the bound, its sides in proportion and at least a
// pixel each; invalid when it fits as it is.
QSize fittedInto(QSize photo, QSize bound)
{
    if (withinBound(photo, bound))
        return {};
    const double s = std::min(double(bound.width()) / photo.width(), double(bound.height()) / photo.height());
    return QSize(std::clamp(int(std::lround(photo.width() * s)), 1, bound.width()),
                 std::clamp(int(std::lround(photo.height() * s)), 1, bound.height()));
}

} // namespace

// A copy in one scan: an unnamed temporary file, mapped whole.
struct OneScanCopy::File {
    const uchar* data = nullptr;
    size_t size = 0;
    int threads = 1; // the cores a decode of it may use: those that made it
    File(const uchar* d, size_t n, int t) : data(d), size(n), threads(t) {}
    ~File() { ::munmap(const_cast<uchar*>(data), size); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Lets go of the pages a decode has read: the next decode reads them from the file
    // again, and a copy that waits for its next decode holds no memory.
    void Idle() const { ::madvise(const_cast<uchar*>(data), size, MADV_DONTNEED); }
};

namespace {

// The copies in one scan that loads read in place of their files.
struct OneScanCopies {
    QMutex lock;
    QHash<QString, std::shared_ptr<const OneScanCopy::File>> byPath;
};
OneScanCopies& oneScanCopies()
{
    static auto* c = new OneScanCopies; // never destroyed: pictures may load after the statics go
    return *c;
}

// The regular file at path opened for reading (a link followed), -1 for anything else:
// nothing there, a folder, a FIFO (never waited on), a device.
int openRegular(const QString& path, struct stat& st)
{
    try {
        return platform::OpenRegularFile(path, st);
    } catch (...) {
        return -1;
    }
}

FileReadHook g_fileReadHook = nullptr;

// The first bytes of a file, which hold the header of a JPEG, PNG, BMP, Targa or any-map
// (but for a JPEG's after long metadata) and often a TIFF's.
constexpr qint64 kHeadBytes = qint64(64) << 10;

// The whole of a file as it was read, in a block of its own: given back as soon as no
// decode reads it, never kept in the heap.
struct ReadFile {
    void* p = nullptr;
    size_t room = 0; // the block's size
    size_t n = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    ReadFile() = default;
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    ~ReadFile() { FreeReadBlock(p, room); }
    bool Is(const struct stat& st) const
    {
        return dev == st.st_dev && ino == st.st_ino && n == size_t(st.st_size) && mtime.tv_sec == st.st_mtim.tv_sec &&
               mtime.tv_nsec == st.st_mtim.tv_nsec;
    }
};

// The files that decodes read now: the decodes of one photo running at once share its
// bytes, as they shared its pages in the system's cache.
struct ReadFiles {
    QMutex lock;
    QHash<QString, std::weak_ptr<const ReadFile>> byPath;
};
ReadFiles& readFiles()
{
    static auto* r = new ReadFiles; // never destroyed: pictures may load after the statics go
    return *r;
}

// The contents of a file, read: a decode never reads a mapping that another program can
// cut short under it (a photo saved again in its place), so a file that shrinks or
// changes while it is read is a read error, or the photo as it was. A kind read where it
// lies (codec::InPlaceKind) is read through the file, kept open, a piece at a time; data
// then holds its first bytes (its signature, for a decode).
struct FileBytes {
    std::shared_ptr<const ReadFile> read;
    std::vector<uchar> head;
    std::shared_ptr<const OneScanCopy::File> copy;
    const uchar* data = nullptr;
    qint64 size = 0;
    int threads = 1;   // the cores its decode may use: those of a copy's making
    bool whole = true; // the bytes are all of the file
    int fd = -1;       // the file read in place, open
    OpenFile file;
    codec::Kind inPlace = codec::Kind::Unknown; // its kind
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes()
    {
        if (copy)
            copy->Idle();
        if (fd >= 0)
            ::close(fd);
    }
    bool InPlace() const { return fd >= 0; }
    // The kind of picture the file is.
    codec::Kind Kind() const { return InPlace() ? inPlace : codec::Sniff(data, size_t(size)); }
    int32_t ReadInfo(KitFileInfo& info, QByteArray* icc = nullptr) const
    {
        return InPlace() ? codec::ReadInfo(file, inPlace, info, icc) : codec::ReadInfo(data, size_t(size), info, icc);
    }
    int32_t Decode(int denom, QImage& out, QByteArray* icc) const
    {
        return InPlace() ? codec::Decode(file, inPlace, denom, out, icc)
                         : codec::Decode(data, size_t(size), denom, out, icc);
    }
    int32_t DecodeRows(int denom, codec::RowSink& sink) const
    {
        return InPlace() ? codec::DecodeRows(file, inPlace, denom, sink)
                         : codec::DecodeRows(data, size_t(size), denom, sink, threads);
    }
    // kitOK, or the code of a file that cannot be opened (none there, no regular file)
    // or read (empty, cut short while it is read), or held. With whole, a kind read where
    // it lies is read whole all the same (for what reads all its bytes at once).
    int32_t Open(const QString& path, bool whole = false)
    {
        {
            OneScanCopies& c = oneScanCopies();
            QMutexLocker l(&c.lock);
            copy = c.byPath.value(path);
        }
        if (copy) {
            data = copy->data;
            size = qint64(copy->size);
            threads = copy->threads;
            return kitOK;
        }
        return Read(path, std::numeric_limits<qint64>::max(), whole);
    }
    // The same from the file itself, whatever copy is held; at most limit bytes of it.
    int32_t Read(const QString& path, qint64 limit = std::numeric_limits<qint64>::max(), bool whole = false)
    {
        try {
            return readFile(path, limit, whole);
        } catch (const std::bad_alloc&) {
            return kitOutOfMemory;
        }
    }

private:
    // A file larger than this has its first bytes read ahead of the rest, for its header:
    // a picture whose header says no decode of it can fit is refused before the rest is read.
    static constexpr qint64 kLargeFile = qint64(16) << 20;

    int32_t readFile(const QString& path, qint64 limit, bool readWhole)
    {
        struct stat st {};
        int fd = openRegular(path, st);
        if (fd < 0)
            return kitCannotOpenFile;
        const auto closeFd = qScopeGuard([&fd] {
            if (fd >= 0)
                ::close(fd);
        });
        if (st.st_size <= 0)
            return kitReadError;
        const bool all = st.st_size <= limit;
        if (!all) {
            // The first bytes only, for their header: in the heap, which serves such small
            // reads again and again.
            if (g_fileReadHook)
                g_fileReadHook(path);
            head.resize(size_t(limit));
            if (!ReadFully(fd, head.data(), head.size()))
                return kitReadError;
            whole = false;
            data = head.data();
            size = qint64(head.size());
            return kitOK;
        }
        uchar magic[codec::kInPlaceHeadBytes] = {};
        const size_t magicBytes = size_t(std::min<qint64>(st.st_size, qint64(sizeof magic)));
        if (!ReadFully(fd, magic, magicBytes))
            return kitReadError;
        if (const codec::Kind kind = codec::InPlaceKind(magic, magicBytes);
            kind != codec::Kind::Unknown && !readWhole) {
            // Read where it lies, as it is decoded; a read for a header (limit given) has its
            // first bytes too.
            if (g_fileReadHook)
                g_fileReadHook(path);
            file = OpenFile(fd, st);
            const bool forHeader = limit < std::numeric_limits<qint64>::max();
            head.assign(magic, magic + magicBytes);
            if (forHeader) {
                head.resize(size_t(std::min<qint64>(st.st_size, kHeadBytes)));
                if (!file.ReadAt(0, head.data(), head.size()))
                    return kitReadError;
            }
            this->fd = std::exchange(fd, -1);
            inPlace = kind;
            whole = qint64(head.size()) == qint64(st.st_size);
            data = head.data();
            size = qint64(head.size());
            return kitOK;
        }
        ReadFiles& r = readFiles();
        {
            QMutexLocker l(&r.lock);
            const std::shared_ptr<const ReadFile> held = r.byPath.value(path).lock();
            if (held && held->Is(st))
                read = held;
        }
        if (!read) {
            if (g_fileReadHook)
                g_fileReadHook(path);
            if (st.st_size > kLargeFile) {
                std::vector<uchar> first(static_cast<size_t>(kHeadBytes));
                KitFileInfo info;
                if (!ReadFully(fd, first.data(), first.size()))
                    return kitReadError;
                if (codec::ReadInfo(first.data(), first.size(), info) == kitOK && !codec::DecodeFits(info, 8))
                    return kitOutOfMemory;
            }
            auto f = std::make_shared<ReadFile>();
            f->n = size_t(st.st_size);
            f->p = NewReadBlock(f->n, f->room);
            if (!f->p)
                return kitOutOfMemory;
            if (!ReadFully(fd, f->p, f->n))
                return kitReadError;
            f->dev = st.st_dev;
            f->ino = st.st_ino;
            f->mtime = st.st_mtim;
            read = std::move(f);
            QMutexLocker l(&r.lock);
            r.byPath.removeIf([](const auto& e) { return e.value().expired(); });
            r.byPath.insert(path, read);
        }
        whole = true;
        data = static_cast<const uchar*>(read->p);
        size = qint64(read->n);
        return kitOK;
    }
};

} // namespace

class steps::Deferred::Rows {
public:
    using Emit = std::function<void(int, const uint32_t*)>;
    explicit Rows(const Deferred& d) : m_d(d), m_needed(d.crop)
    {
        for (size_t k = 0; k < d.steps.size(); ++k)
            if (d.steps[k].kind == Step::Sharpen) {
                if (m_sharp.empty())
                    m_needed = d.steps[k].region;
                Sharp sh;
                sh.step = k;
                sh.ring.resize(size_t(d.steps[k].region.width()) * 3);
                sh.sums.resize(size_t(d.steps[k].region.width()) * 9);
                sh.out.resize(size_t(d.steps[k].region.width()));
                m_sharp.push_back(std::move(sh));
            }
        if (!d.steps.empty())
            m_work.resize(size_t(m_needed.width()));
    }
    // The part of the decode the rows are made from.
    QRect Needed() const { return m_needed; }
    // Row y of the decode (Needed()'s columns); deliver gets each row of the part kept
    // (counted from its top) with its pixels.
    void Push(int y, const uint32_t* row, const Emit& deliver)
    {
        if (y < m_needed.top() || y > m_needed.bottom())
            return;
        if (m_d.steps.empty()) {
            if (y >= m_d.crop.top() && y <= m_d.crop.bottom())
                deliver(y - m_d.crop.top(), row + (m_d.crop.left() - m_needed.left()));
            return;
        }
        std::copy(row, row + m_needed.width(), m_work.begin());
        run(0, y, m_work.data(), m_needed.left(), deliver);
    }

private:
    struct Sharp {
        size_t step = 0;
        std::vector<uint32_t> ring; // three rows of the region
        std::vector<uint16_t> sums; // and the sums across them
        std::vector<uint32_t> out;
    };

    // Row y (pixels from decode column x0) through the steps from `from` on.
    void run(size_t from, int y, uint32_t* p, int x0, const Emit& deliver)
    {
        for (size_t k = from; k < m_d.steps.size(); ++k) {
            const Step& st = m_d.steps[k];
            if (st.kind == Step::Pixels) {
                st.pixels.Apply(p, width(k, x0));
            } else if (st.kind == Step::Button) {
                button(st, y, p, x0, width(k, x0));
            } else {
                sharpen(k, y, p, x0, deliver);
                return;
            }
        }
        if (y >= m_d.crop.top() && y <= m_d.crop.bottom())
            deliver(y - m_d.crop.top(), p + (m_d.crop.left() - x0));
    }
    // The width of the rows step k is given.
    int width(size_t k, int) const
    {
        for (size_t j = k; j-- > 0;)
            if (m_d.steps[j].kind == Step::Sharpen)
                return m_d.steps[j].region.width();
        return m_needed.width();
    }
    // p holds w pixels from decode column x0.
    void button(const Step& st, int y, uint32_t* p, int x0, int w) const
    {
        const QRect& r = st.region;
        if (y < r.top() || y > r.bottom())
            return;
        const Orientation o = st.orient;
        const int W = o.transpose ? r.height() : r.width(), H = o.transpose ? r.width() : r.height();
        const int e = std::min({st.width, W / 2, H / 2});
        const ButtonEdge b{W, H, e, st.opacity, st.opacity / 2, st.style == 1};
        const int sy = y - r.top(), sw = r.width(), sh = r.height();
        const bool band = sy < e || sy >= sh - e;
        const int hi = std::min(sw, x0 + w - r.left());
        for (int sx = std::max(0, x0 - r.left()); sx < hi; ++sx) {
            if (!band && sx >= e && sx < sw - e) {
                sx = sw - e - 1; // the untouched middle
                continue;
            }
            // The picture's pixel at this one of the source.
            const int a = o.reverseX ? sw - 1 - sx : sx, bb = o.reverseY ? sh - 1 - sy : sy;
            const int x = o.transpose ? bb : a, yy = o.transpose ? a : bb;
            uint32_t& v = p[r.left() + sx - x0];
            v = b.Shade(v, x, yy);
        }
    }
    void sharpen(size_t k, int y, const uint32_t* p, int x0, const Emit& deliver)
    {
        const Step& st = m_d.steps[k];
        const QRect& r = st.region;
        if (y < r.top() || y > r.bottom())
            return;
        Sharp& sh = *std::find_if(m_sharp.begin(), m_sharp.end(), [k](const Sharp& s) { return s.step == k; });
        const size_t w = size_t(r.width());
        auto slot = [&](int row) { return sh.ring.data() + size_t((row - r.top()) % 3) * w; };
        auto sums = [&](int row) {
            return sh.sums.data() + size_t((std::clamp(row, r.top(), r.bottom()) - r.top()) % 3) * 3 * w;
        };
        std::copy(p + (r.left() - x0), p + (r.left() - x0) + r.width(), slot(y));
        acrossSums(slot(y), r.width(), sums(y));
        auto out = [&](int row) {
            sharpenRow(sums(row - 1), sums(row), sums(row + 1), slot(row), r.width(), st.level, sh.out.data());
            run(k + 1, row, sh.out.data(), r.left(), deliver);
        };
        if (y > r.top())
            out(y - 1);
        if (y == r.bottom())
            out(y);
    }

    const Deferred& m_d;
    QRect m_needed;
    std::vector<Sharp> m_sharp;
    std::vector<uint32_t> m_work;
};

namespace {
// A file in the temporary folder that has no name and goes when it is closed; -1 when
// none can be made.
int unnamedTempFile()
{
    const QByteArray dir = QFile::encodeName(QDir::tempPath());
    if (dir.isEmpty()) // a temporary folder that is not there
        return -1;
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) { // a file system without unnamed files
        QByteArray name = dir + "/.tessaly-scan-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    return fd;
}

// The whole of an open file, mapped; null when it cannot be.
std::shared_ptr<const OneScanCopy::File> mapped(int fd, int threads)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return nullptr;
    const auto size = size_t(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED)
        return nullptr;
    try {
        return std::make_shared<const OneScanCopy::File>(static_cast<const uchar*>(p), size, threads);
    } catch (const std::bad_alloc&) {
        ::munmap(p, size);
        return nullptr;
    }
}

// Whether path is a JPEG of several scans of which no copy is held, read into f and info,
// whose coefficients a decode may hold (a larger one is refused by every decode).
bool wantsCopy(const QString& path, FileBytes& f, KitFileInfo& info)
{
    {
        // A photo of one scan says so in its first bytes: it is not read whole for that.
        FileBytes head;
        KitFileInfo first;
        if (head.Read(path, qint64(64) << 10) != kitOK ||
            codec::Sniff(head.data, size_t(head.size)) != codec::Kind::Jpeg)
            return false;
        if (codec::ReadInfo(head.data, size_t(head.size), first) == kitOK && !first.progressive)
            return false;
    }
    return f.Open(path, true) == kitOK && !f.copy && f.ReadInfo(info) == kitOK && info.progressive &&
           info.coefficientBytes <= codec::kMaxCoefficientBytes;
}
} // namespace

OneScanCopy::OneScanCopy(const QString& path, int threads) : m_path(path)
{
    {
        FileBytes f;
        KitFileInfo info;
        if (!wantsCopy(path, f, info))
            return;
    }
    // Without a copy, the photo is read as it is.
    std::FILE* in = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!in)
        return;
    const auto closeIn = qScopeGuard([in] { std::fclose(in); });
    const int fd = unnamedTempFile();
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (!out) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const auto closeOut = qScopeGuard([out] { std::fclose(out); });
    if (codec::JpegInOneScan(in, out, threads) != kitOK)
        return;
    m_copy = mapped(::fileno(out), threads);
    if (!m_copy)
        return;
    OneScanCopies& c = oneScanCopies();
    QMutexLocker l(&c.lock);
    c.byPath.insert(path, m_copy);
}

OneScanCopy::~OneScanCopy()
{
    if (!m_copy)
        return;
    OneScanCopies& c = oneScanCopies();
    QMutexLocker l(&c.lock);
    if (c.byPath.value(m_path) == m_copy)
        c.byPath.remove(m_path);
}

int64_t OneScanCopy::Bytes() const
{
    return m_copy ? int64_t(m_copy->size) : 0;
}

int64_t OneScanCopy::MemoryNeed(const QString& path, int threads)
{
    FileBytes f;
    KitFileInfo info;
    if (!wantsCopy(path, f, info))
        return 0;
    return codec::JpegInOneScanMemory(f.data, size_t(f.size), info.coefficientBytes, threads);
}

void SetFileReadHook(FileReadHook hook)
{
    g_fileReadHook = hook;
}

Picture::Picture() = default;

int32_t Picture::Width() const
{
    return m_deferred ? m_deferred->Width() : m_image.width();
}

int32_t Picture::Height() const
{
    return m_deferred ? m_deferred->Height() : m_image.height();
}

const QImage& Picture::Handle() const
{
    materialize();
    return m_image;
}

namespace {
// The rows of a decode into a waiting picture's steps; a decode of another size than
// the header said (the file changed since) is refused.
class StepSink : public codec::RowSink {
public:
    StepSink(QSize size, QRect wanted, std::function<void(int, const uint32_t*)> row)
        : m_size(size), m_wanted(wanted), m_onRow(std::move(row))
    {}
    bool Begin(int width, int height) override
    {
        if (QSize(width, height) != m_size) {
            m_changed = true;
            return false;
        }
        m_row.resize(size_t(m_wanted.width()));
        return true;
    }
    QRect Wanted() const override { return m_wanted; }
    uint32_t* Row(int) override { return m_row.data(); }
    void RowDone(int y) override { m_onRow(y, m_row.data()); }
    // The code of a decode that gave rc.
    int32_t Code(int32_t rc) const { return m_changed ? int32_t(kitReadError) : rc; }

private:
    QSize m_size;
    QRect m_wanted;
    std::function<void(int, const uint32_t*)> m_onRow;
    std::vector<uint32_t> m_row;
    bool m_changed = false;
};
} // namespace

bool Picture::materialize() const
{
    if (!m_deferred)
        return true;
    const std::shared_ptr<const Deferred> d = std::move(m_deferred);
    m_deferred.reset();
    FileBytes f;
    int32_t rc = f.Open(d->path);
    QImage img = rc == kitOK ? NewPixels(d->crop.width(), d->crop.height()) : QImage();
    if (rc == kitOK && img.isNull())
        rc = kitOutOfMemory;
    if (rc == kitOK) {
        Deferred::Rows rows(*d);
        int made = 0;
        StepSink sink(d->size, rows.Needed(), [&](int y, const uint32_t* row) {
            rows.Push(y, row, [&](int ky, const uint32_t* p) {
                std::copy(p, p + img.width(), reinterpret_cast<uint32_t*>(img.scanLine(ky)));
                ++made;
            });
        });
        rc = sink.Code(f.DecodeRows(d->denom, sink));
        if (rc == kitOK && made != img.height())
            rc = kitReadError;
    }
    if (rc == kitOK) {
        img = Orient(img, d->orient);
        if (img.isNull())
            rc = kitOutOfMemory;
    }
    if (rc != kitOK) {
        m_loadError = m_result = rc;
        m_image = QImage();
        return false;
    }
    m_image = img;
    return true;
}

void Picture::applyStep(const PixelStep& step)
{
    m_result = kitOK;
    if (m_deferred) {
        editDeferred([&step](Deferred& d) {
            Deferred::Step* last = d.steps.empty() ? nullptr : &d.steps.back();
            if (!step.saturate && last && last->kind == Deferred::Step::Pixels && !last->pixels.saturate) {
                PixelStep both = step;
                both.After(last->pixels);
                last->pixels = both;
            } else {
                Deferred::Step st;
                st.pixels = step;
                d.steps.push_back(st);
            }
        });
        return;
    }
    for (int y = 0; y < m_image.height(); ++y)
        step.Apply(reinterpret_cast<uint32_t*>(m_image.scanLine(y)), m_image.width());
    changed();
}

void Picture::editDeferred(const std::function<void(Deferred&)>& edit)
{
    auto d = std::make_shared<Deferred>(*m_deferred);
    edit(*d);
    m_deferred = std::move(d);
    changed();
}

void Picture::ClearDecodeCache()
{
    DecodeCache& c = cache();
    QMutexLocker l(&c.lock);
    c.path.clear();
    c.size = -1;
    c.image = QImage();
    c.icc.clear();
}

bool Picture::needImage()
{
    if (!materialize())
        return false;
    if (m_image.isNull()) {
        m_result = kitNoImage;
        return false;
    }
    return true;
}

void Picture::changed()
{
    if (m_autoRefresh && onChanged)
        onChanged();
}

QRect Picture::areaRect() const
{
    if (!m_areaOn)
        return QRect(0, 0, m_image.width(), m_image.height());
    return clipRect(m_areaL, m_areaT, m_areaW, m_areaH, m_image.width(), m_image.height());
}

void Picture::SetAutoRefresh(bool on)
{
    m_autoRefresh = on;
    m_result = kitOK;
    changed();
}

void Picture::SetLoadOption(int32_t option)
{
    if (option != 0 && option != 1 && option != 2 && option != 4 && option != 8) {
        m_result = kitInvalidOption;
        return;
    }
    m_loadOption = option;
    m_result = kitOK;
}

QRectF Picture::wholePicture() const
{
    return QRectF(0, 0, Width(), Height());
}

void Picture::SetFileName(const QString& path)
{
    m_image = QImage();
    m_deferred.reset();
    m_loadError = 0;
    m_icc.clear();
    m_content = QRectF();
    m_fileName.clear();
    m_photoSize = QSize();
    m_areaOn = m_mergeOn = false;
    m_result = kitOK;
    if (path.isEmpty()) {
        changed();
        return;
    }
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        m_result = kitCannotOpenFile;
        changed();
        return;
    }
    const qint64 size = fi.size();
    const qint64 mtime = fi.lastModified().toMSecsSinceEpoch();
    const int denom = std::max(1, m_loadOption);
    const QString abs = fi.absoluteFilePath();
    {
        DecodeCache& c = cache();
        QMutexLocker l(&c.lock);
        // Only a copy decoded at this very scale serves: a load gives the same pixels
        // whatever was loaded before it.
        if (!c.image.isNull() && c.path == abs && c.size == size && c.mtime == mtime &&
            (c.denom == 0 || c.denom == denom) && withinBound(c.image.size(), m_bound)) {
            m_image = c.image;
            m_content = c.content;
            m_icc = c.icc;
            m_fileName = path;
            m_photoSize = c.photoSize;
            changed();
            return;
        }
        // Another picture: the kept copy goes before the new one is decoded.
        c.path.clear();
        c.image = QImage();
        c.icc.clear();
    }
    FileBytes f;
    if (const int32_t rc = f.Open(path)) {
        m_result = rc;
        changed();
        return;
    }
    const codec::Kind kind = f.Kind();
    const bool rows = kind != codec::Kind::Unknown;
    KitFileInfo header;
    QByteArray headerIcc;
    const bool known = rows && f.ReadInfo(header, &headerIcc) == kitOK && header.width > 0 && header.height > 0;
    // A photo larger than the bound is decoded in rows straight to the bound's size.
    const QSize fitted = known ? fittedInto(QSize(header.width, header.height), m_bound) : QSize();
    if (known && (m_deferLoad || fitted.isValid())) {
        KitFileInfo& full = header;
        QByteArray& icc = headerIcc;
        const bool jpeg = kind == codec::Kind::Jpeg;
        // Only a JPEG decodes at a reduced scale: for a fitted one, the smallest that still
        // leaves at least the headroom (twice, unless set) times the fitted size each way.
        int scale = jpeg ? denom : 1;
        if (jpeg && fitted.isValid())
            for (int d = 8; d > scale; d /= 2)
                if ((int64_t(full.width) + d - 1) / d >= m_boundHeadroom * int64_t(fitted.width()) &&
                    (int64_t(full.height) + d - 1) / d >= m_boundHeadroom * int64_t(fitted.height())) {
                    scale = d;
                    break;
                }
        {
            // A picture whose decode cannot fit is refused at its header, before anything is
            // decoded; any other waits for its pixels, however large.
            if (!codec::DecodeFits(full, scale)) {
                m_result = kitOutOfMemory;
                changed();
                return;
            }
            const QSize decoded(int((int64_t(full.width) + scale - 1) / scale),
                                int((int64_t(full.height) + scale - 1) / scale));
            auto d = std::make_shared<Deferred>();
            d->path = path;
            d->jpeg = jpeg;
            d->denom = scale;
            d->size = decoded;
            d->crop = QRect(QPoint(0, 0), decoded);
            m_deferred = std::move(d);
            m_icc = icc;
            m_fileName = path;
            m_photoSize = QSize(full.width, full.height);
            m_content =
                scale > 1 ? QRectF(0, 0, double(full.width) / scale, double(full.height) / scale) : wholePicture();
            if (!fitted.isValid()) {
                changed();
                return;
            }
            const bool autoRefresh = m_autoRefresh;
            m_autoRefresh = false;
            Resize(fitted.width(), fitted.height());
            m_autoRefresh = autoRefresh;
            if (m_result == kitOK && m_loadError != kitOK)
                m_result = m_loadError;
            if (m_result != kitOK) {
                m_image = QImage();
                m_deferred.reset();
                m_icc.clear();
                m_content = QRectF();
                m_fileName.clear();
                m_photoSize = QSize();
            }
            changed();
            return;
        }
    }
    // Every load of these is held to the limits a waiting load is, at its header.
    if (known && !codec::DecodeFits(header, kind == codec::Kind::Jpeg ? denom : 1)) {
        m_result = kitOutOfMemory;
        changed();
        return;
    }
    QImage img;
    QByteArray icc;
    const int32_t rc = f.Decode(denom, img, &icc);
    if (rc != kitOK) {
        m_result = rc;
        changed();
        return;
    }
    const bool jpeg = kind == codec::Kind::Jpeg;
    // A type the platform's readers decode comes whole; one larger than the bound is held
    // reduced to it from here on.
    if (const QSize smaller = known ? QSize() : fittedInto(img.size(), m_bound); smaller.isValid()) {
        const QImage reduced = Resample(img, smaller.width(), smaller.height());
        if (reduced.isNull()) {
            m_result = kitOutOfMemory;
            changed();
            return;
        }
        m_image = reduced;
        m_icc = icc;
        m_fileName = path;
        m_content = wholePicture();
        m_photoSize = img.size();
        changed();
        return;
    }
    m_image = img;
    m_icc = icc;
    m_fileName = path;
    m_content = wholePicture();
    m_photoSize = known ? QSize(header.width, header.height) : img.size();
    // A reduced picture's last column and row may reach past the photo's edge.
    if (jpeg && denom > 1 && known)
        m_content = QRectF(0, 0, double(header.width) / denom, double(header.height) / denom);
    if (int64_t(img.width()) * img.height() <= kCacheMaxPixels) {
        DecodeCache& c = cache();
        QMutexLocker l(&c.lock);
        c.path = abs;
        c.size = size;
        c.mtime = mtime;
        c.denom = jpeg ? denom : 0;
        c.image = img;
        c.content = m_content;
        c.icc = icc;
        c.photoSize = m_photoSize;
    }
    changed();
}

KitFileInfo Picture::FileInformation(const QString& path)
{
    KitFileInfo info;
    if (path.isEmpty()) {
        m_result = kitCannotOpenFile;
        return info;
    }
    // What the header of a JPEG, PNG, BMP, Targa or any-map says lies before its pixels:
    // its first bytes serve when they hold it all. Other types, and a header longer than
    // that, are read whole (a GIF, a TIFF where it lies).
    {
        FileBytes head;
        m_result = head.Read(path, kHeadBytes);
        if (m_result != kitOK)
            return info;
        const codec::Kind kind = codec::Sniff(head.data, size_t(head.size));
        if (head.whole || (kind != codec::Kind::Unknown && kind != codec::Kind::Gif)) {
            m_result = codec::ReadInfo(head.data, size_t(head.size), info);
            if (m_result == kitOK || head.whole) {
                if (m_result != kitOK)
                    info = KitFileInfo{};
                return info;
            }
        }
    }
    FileBytes f;
    m_result = f.Read(path);
    if (m_result == kitOK)
        m_result = f.ReadInfo(info);
    if (m_result != kitOK)
        info = KitFileInfo{};
    return info;
}

QString RefusalText(const QString& path)
{
    // The header as FileInformation reads it, its facts kept where the picture is refused.
    KitFileInfo info;
    FileBytes head;
    if (head.Read(path, kHeadBytes) != kitOK)
        return {};
    int32_t rc = head.ReadInfo(info);
    if (rc != kitOK && rc != kitFormatNotSupported && !head.whole && !head.InPlace() &&
        codec::InPlaceKind(head.data, size_t(head.size)) != codec::Kind::Unknown) {
        FileBytes f;
        rc = f.Read(path) == kitOK ? f.ReadInfo(info) : kitReadError;
    }
    if (rc == kitFormatNotSupported)
        return codec::TiffRefusal(info);
    if (rc == kitOK && int64_t(info.width) * info.height > codec::kMaxPixels)
        return QStringLiteral("The picture is %1 x %2 pixels, more than the %3 pixels of the largest picture read.")
            .arg(info.width)
            .arg(info.height)
            .arg(codec::kMaxPixels);
    return {};
}

void Picture::SetHandle(const QImage& image)
{
    m_result = kitOK;
    m_loadError = 0;
    if (m_mergeOn && !image.isNull() && !materialize())
        return;
    m_deferred.reset();
    if (image.isNull()) {
        m_image = QImage();
        m_icc.clear();
        m_content = QRectF();
        m_areaOn = m_mergeOn = false;
        changed();
        return;
    }
    if (m_mergeOn && !m_image.isNull()) {
        const QRect r = areaRect();
        if (r.isEmpty()) {
            m_result = kitInvalidPropertyValue;
            return;
        }
        const QImage s = Resample(image, r.width(), r.height());
        if (s.isNull()) {
            m_result = kitOutOfMemory;
            return;
        }
        const int op = m_mergeOpacity;
        for (int y = 0; y < r.height(); ++y) {
            const auto* sp = reinterpret_cast<const uint32_t*>(s.constScanLine(y));
            auto* dp = reinterpret_cast<uint32_t*>(m_image.scanLine(r.top() + y)) + r.left();
            if (m_mergeStyle == 0) {
                std::copy(sp, sp + r.width(), dp);
                continue;
            }
            for (int x = 0; x < r.width(); ++x) {
                uint32_t v = 0xff000000u;
                for (int sh = 0; sh <= 16; sh += 8) {
                    const int a = int((sp[x] >> sh) & 255), b = int((dp[x] >> sh) & 255);
                    v |= uint32_t((a * op + b * (100 - op) + 50) / 100) << sh;
                }
                dp[x] = v;
            }
        }
        changed();
        return;
    }
    m_image = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (m_image.isNull())
        m_result = kitOutOfMemory;
    m_icc.clear();
    m_content = wholePicture();
    changed();
}

bool Picture::anyImage()
{
    if (HasImage())
        return true;
    m_result = kitNoImage;
    return false;
}

void Picture::Resize(int32_t width, int32_t height)
{
    ResizeTogether({{this, QSize(width, height)}});
}

void Picture::ResizeTogether(const std::vector<std::pair<Picture*, QSize>>& pictures)
{
    struct Waiting {
        Picture* pic;
        std::unique_ptr<BandResampler> rs;
    };
    std::vector<Waiting> waiting;
    for (const auto& [pic, size] : pictures) {
        const int32_t width = size.width(), height = size.height();
        if (!pic->anyImage())
            continue;
        if (width < 1 || height < 1 || int64_t(width) * height > (int64_t(1) << 29)) {
            pic->m_result = kitInvalidPropertyValue;
            continue;
        }
        pic->m_result = kitOK;
        if (width == pic->Width() && height == pic->Height() && pic->m_content == pic->wholePicture())
            continue;
        if (pic->m_deferred) {
            const Deferred& d = *pic->m_deferred;
            auto rs = std::make_unique<BandResampler>(d.crop.width(), d.crop.height(), pic->m_content, width, height,
                                                      d.orient);
            if (rs->IsNull())
                pic->m_result = kitOutOfMemory;
            else
                waiting.push_back({pic, std::move(rs)});
            continue;
        }
        QImage r = Resample(pic->m_image, pic->m_content, width, height);
        if (r.isNull()) {
            pic->m_result = kitOutOfMemory;
            continue;
        }
        pic->m_image = r;
        pic->m_content = pic->wholePicture();
        pic->changed();
    }
    // One decode for each file and load option, reading the rows and columns the
    // pictures need; each picture's steps and resampler take their own part of them.
    while (!waiting.empty()) {
        const std::shared_ptr<const Deferred> first = waiting.front().pic->m_deferred;
        std::vector<Waiting> group, rest;
        for (Waiting& w : waiting) {
            const Deferred& d = *w.pic->m_deferred;
            (d.path == first->path && d.denom == first->denom && d.size == first->size ? group : rest)
                .push_back(std::move(w));
        }
        waiting = std::move(rest);
        std::vector<std::shared_ptr<const Deferred>> held;
        std::vector<std::unique_ptr<Deferred::Rows>> rows;
        QRect wanted;
        for (const Waiting& w : group) {
            held.push_back(w.pic->m_deferred);
            rows.push_back(std::make_unique<Deferred::Rows>(*held.back()));
            wanted |= rows.back()->Needed();
        }
        FileBytes f;
        int32_t rc = f.Open(first->path);
        if (rc == kitOK) {
            StepSink sink(first->size, wanted, [&](int y, const uint32_t* row) {
                for (size_t i = 0; i < group.size(); ++i) {
                    BandResampler& rs = *group[i].rs;
                    rows[i]->Push(y, row + (rows[i]->Needed().left() - wanted.left()),
                                  [&rs](int, const uint32_t* p) { rs.Push(p); });
                }
            });
            rc = sink.Code(f.DecodeRows(first->denom, sink));
        }
        for (Waiting& w : group) {
            Picture& pic = *w.pic;
            pic.m_deferred.reset();
            QImage img = rc == kitOK && w.rs->Done() ? w.rs->Take() : QImage();
            if (img.isNull()) {
                pic.m_loadError = pic.m_result = rc != kitOK ? rc : w.rs->Done() ? kitOutOfMemory : kitReadError;
                pic.m_image = QImage();
                continue;
            }
            pic.m_image = img;
            pic.m_content = pic.wholePicture();
            pic.changed();
        }
    }
}

void Picture::Save()
{
    // A waiting photo saved as a JPEG goes through row by row, never whole, when it
    // lies as decoded and only its colours change.
    std::shared_ptr<const Deferred> waiting = m_saveFileType == kitFileJpeg ? m_deferred : nullptr;
    if (waiting && (!waiting->orient.IsIdentity() ||
                    std::any_of(waiting->steps.begin(), waiting->steps.end(),
                                [](const Deferred::Step& st) { return st.kind != Deferred::Step::Pixels; })))
        waiting.reset();
    if (waiting ? !anyImage() : !needImage())
        return;
    if (m_saveFileName.isEmpty()) {
        m_result = kitInvalidFileName;
        return;
    }
    if (m_saveMultiPage) {
        m_result = kitInvalidOption;
        return;
    }
    QByteArray data;
    int32_t rc = kitOK;
    switch (m_saveFileType) {
    case kitFileJpeg: {
        codec::JpegOptions o;
        o.lumFactor = m_lumFactor;
        o.chromFactor = m_chromFactor;
        o.subsampling = std::clamp(m_subsampling, 0, 2);
        o.progressive = m_jpegProgressive;
        if (!waiting) {
            rc = codec::EncodeJpeg(m_image, o, data, m_icc);
            break;
        }
        const Deferred& d = *waiting;
        FileBytes f;
        codec::JpegRowReader reader;
        int32_t readRc = f.Open(d.path);
        if (!d.jpeg) {
            // Another kind's rows go to the encoder as its decode gives them.
            codec::JpegRowWriter writer;
            if (readRc == kitOK)
                rc = writer.Start(d.crop.width(), d.crop.height(), o, m_icc);
            if (readRc == kitOK && rc == kitOK) {
                std::vector<uint32_t> row(size_t(d.crop.width()));
                int written = 0;
                StepSink sink(d.size, d.crop, [&](int, const uint32_t* p) {
                    if (rc != kitOK)
                        return;
                    std::copy(p, p + row.size(), row.data());
                    for (const Deferred::Step& st : d.steps)
                        st.pixels.Apply(row.data(), d.crop.width());
                    rc = writer.Write(row.data());
                    ++written;
                });
                readRc = sink.Code(f.DecodeRows(d.denom, sink));
                if (readRc == kitOK && rc == kitOK && written != d.crop.height())
                    readRc = kitReadError;
                if (readRc == kitOK && rc == kitOK)
                    rc = writer.Finish(data);
            }
        } else {
            if (readRc == kitOK)
                readRc = f.InPlace() ? reader.Open(f.file, d.denom, d.crop)
                                     : reader.Open(f.data, size_t(f.size), d.denom, d.crop);
            if (readRc == kitOK && QSize(reader.Width(), reader.Height()) != d.size)
                readRc = kitReadError;
        }
        if (d.jpeg && readRc == kitOK) {
            std::vector<uint32_t> row(size_t(d.crop.width()));
            rc = codec::EncodeJpegRows(
                d.crop.width(), d.crop.height(),
                [&](int) -> const uint32_t* {
                    if ((readRc = reader.Next(row.data())) != kitOK)
                        return nullptr;
                    uint32_t* p = row.data();
                    for (const Deferred::Step& st : d.steps)
                        st.pixels.Apply(p, d.crop.width());
                    return p;
                },
                o, data, m_icc);
            // The rest of the photo is read too: damage anywhere fails as a load would.
            if (readRc == kitOK && rc == kitOK)
                readRc = reader.Finish();
        }
        if (readRc != kitOK) {
            m_deferred.reset();
            m_image = QImage();
            m_loadError = m_result = readRc;
            return;
        }
        break;
    }
    case kitFileGif:
        rc = m_transparencyType != 0 ? int32_t(kitInvalidOption) : codec::EncodeGif(m_image, m_gifInterlaced, data);
        break;
    case kitFilePng: rc = m_pngInterlaced ? int32_t(kitInvalidOption) : codec::EncodePng(m_image, data, m_icc); break;
    default: rc = kitFormatNotSupported; break;
    }
    if (rc != kitOK) {
        m_result = rc;
        return;
    }
    platform::AtomicFileWriter f(m_saveFileName);
    if (f.Open() != 0) {
        m_result = kitCannotCreateFile;
        return;
    }
    if (f.Write(data) != 0 || f.Commit() != 0) {
        m_result = kitWriteError;
        return;
    }
    m_result = kitOK;
}

} // namespace imaging
