#pragma once
// Whether a file is a picture of a kind the toolkit reads, told from its header before
// anything of it is taken further (copied into a site as it is, say).
#include <cstdint>

namespace imaging {

// Whether the file open as fd (regular, of `size` bytes when it was opened) is a picture
// of a listed kind: the sniffer names its kind and that kind's own header read takes it,
// and both give the same kind and size. No more than `size` bytes are read, from the
// start (its first 64 KB, or the rest read where it lies for a listed kind whose header
// lies further in, or the whole file for another kind).
bool IsListedPicture(int fd, int64_t size);

} // namespace imaging
