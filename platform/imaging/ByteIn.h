#pragma once
// What a decoder reads of a picture, in order or from where it asks: bytes held in
// memory, or a file read where it lies, a piece at a time.
#include "platform/imaging/PixelMemory.h"
#include "platform/imaging/Reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace imaging::codec {

// What a decoder reads, in order or from where it asks: bytes held in memory, or a file
// read where it lies, a piece at a time (the first the header's, of 64 KB, the others of a
// megabyte in a block kept for reuse). A read of a file that fails (cut short or saved
// again since it was opened) fails every read after it.
class ByteIn {
public:
    ByteIn(const uchar* data, size_t len) : m_data(data), m_len(len) {}
    explicit ByteIn(const OpenFile& file) : m_file(&file), m_len(size_t(std::max<int64_t>(file.Size(), 0))) {}
    // The file of a source that has one, else its bytes.
    explicit ByteIn(const Source& from) : m_data(from.data), m_len(from.len)
    {
        if (from.file) {
            m_file = from.file;
            m_data = nullptr;
            m_len = size_t(std::max<int64_t>(from.file->Size(), 0));
        }
    }
    ByteIn(const ByteIn&) = delete;
    ByteIn& operator=(const ByteIn&) = delete;
    ~ByteIn()
    {
        if (m_block)
            FreeReadBlock(m_block, m_room);
    }
    // The bytes when they are held in memory, else null.
    const uchar* Memory() const { return m_file ? nullptr : m_data; }
    // Whether a read of the file failed.
    bool Failed() const { return m_failed; }
    size_t Size() const { return m_len; }
    size_t At() const { return m_pos; }
    void Seek(size_t at) { m_pos = std::min(at, m_len); }
    // Copies up to n bytes from where reading is (fewer at the end, got says how many) and
    // moves on past them; false when the file cannot be read.
    bool Read(void* to, size_t n, size_t& got)
    {
        got = 0;
        n = std::min(n, m_len - m_pos);
        auto* out = static_cast<uchar*>(to);
        if (!m_file) {
            std::memcpy(out, m_data + m_pos, n);
            m_pos += n;
            got = n;
            return true;
        }
        while (got < n) {
            if ((m_pos < m_winAt || m_pos >= m_winAt + m_winLen) && !fill(n - got))
                return false;
            const size_t take = std::min(n - got, m_winAt + m_winLen - m_pos);
            std::memcpy(out + got, m_data + (m_pos - m_winAt), take);
            got += take;
            m_pos += take;
        }
        return true;
    }
    // Exactly n bytes from at.
    bool ReadAt(size_t at, void* to, size_t n)
    {
        Seek(at);
        size_t got = 0;
        return at <= m_len && Read(to, n, got) && got == n;
    }
    // Reads to come go back towards the start of the file (rows stored bottom up): each
    // piece read ends where the read that needs it ends.
    void ReadingBack(bool back) { m_back = back; }

private:
    static constexpr size_t kFirstPiece = size_t(kFirstPieceBytes), kPiece = size_t(kPieceBytes);
    // The piece from where reading is (or, reading back, the one that ends past the
    // wanted bytes after it).
    bool fill(size_t wanted)
    {
        if (m_failed)
            return false;
        uchar* to = nullptr;
        size_t room = 0;
        if (!m_first) {
            m_first.reset(new (std::nothrow) uchar[kFirstPiece]);
            to = m_first.get();
            room = kFirstPiece;
        } else {
            if (!m_block && !(m_block = NewReadBlock(std::min(m_len - m_pos, kPiece), m_room)))
                m_room = 0;
            to = static_cast<uchar*>(m_block);
            room = std::min(m_room, kPiece);
        }
        size_t from = m_pos;
        if (m_back && wanted < room)
            from = std::min(m_pos, m_pos + wanted > room ? m_pos + wanted - room : 0);
        const size_t n = std::min(room, m_len - from);
        if (!to || !m_file->ReadAt(int64_t(from), to, n)) {
            m_failed = true;
            return false;
        }
        m_data = to;
        m_winAt = from;
        m_winLen = n;
        return true;
    }
    const OpenFile* m_file = nullptr;
    const uchar* m_data = nullptr; // the bytes in memory, or the piece of the file held
    size_t m_len = 0, m_pos = 0;
    size_t m_winAt = 0, m_winLen = 0; // where the piece held lies in the file
    std::unique_ptr<uchar[]> m_first;
    void* m_block = nullptr;
    size_t m_room = 0;
    bool m_failed = false;
    bool m_back = false;
};

} // namespace imaging::codec
