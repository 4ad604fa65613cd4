#!/usr/bin/env python3
"""Hostile photos: makes a set of about a hundred damaged, odd and oversized pictures from
one real photo, and builds each alone through the whole build (build_bench, every output
on) on every core. Each must be built, or refused with a message, within 30 s and under
1 GiB of memory, with no crash. Prints a line a photo and the count that fail.

    hostile_photos.py BUILD_BENCH [PHOTO] [--keep FOLDER] [--only SUBSTRING[,SUBSTRING...]] [--viewer IMAGING_BENCH]

With --viewer, each photo is also loaded as the Open dialog's thumbnail and as the
workspace's preview load it, under the same limits.

A build of AddressSanitizer is held to the same limits, by its resident memory alone
(the sanitizer's shadow takes address space no limit on it would allow).

PHOTO is a JPEG photograph (by default one of Debian's plasma wallpapers). Needs cjpeg,
djpeg and jpegtran (libjpeg-turbo-progs) and a C compiler with libjpeg's headers (for
the CMYK photos, which cjpeg does not write).
"""
import argparse
import mmap
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import zlib

LIMIT_SECONDS = 30
LIMIT_BYTES = 1 << 30
# A build past this is stopped at once: the machine's memory is shared.
KILL_BYTES = 3 << 29


# ---- JPEG tools ------------------------------------------------------------------
def run(args, data=None):
    return subprocess.run(args, input=data, capture_output=True, check=True).stdout


def ppm_of(jpeg, scale=None):
    return run(["djpeg", "-pnm"] + (["-scale", scale] if scale else []), jpeg)


def ppm_parts(ppm):
    """(width, height, pixels) of a binary PPM."""
    fields, at = [], 2
    while len(fields) < 3:
        while ppm[at : at + 1].isspace():
            at += 1
        end = at
        while not ppm[end : end + 1].isspace():
            end += 1
        fields.append(int(ppm[at:end]))
        at = end
    return fields[0], fields[1], ppm[at + 1 :]


def ppm_make(w, h, pixels):
    return b"P6\n%d %d\n255\n" % (w, h) + pixels


def ppm_crop(ppm, x, y, w, h):
    pw, ph, px = ppm_parts(ppm)
    w, h = min(w, pw - x), min(h, ph - y)
    rows = [px[((y + r) * pw + x) * 3 : ((y + r) * pw + x + w) * 3] for r in range(h)]
    return ppm_make(w, h, b"".join(rows))


def cjpeg(ppm, *options):
    return run(["cjpeg", "-quality", "85", *options], ppm)


def jpegtran(jpeg, *options, scans=None):
    if scans is None:
        return run(["jpegtran", *options], jpeg)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(scans)
    try:
        return run(["jpegtran", *options, "-scans", f.name], jpeg)
    finally:
        os.unlink(f.name)


def segments(jpeg):
    """The markers of a JPEG as (offset, end) pairs; a scan's end takes its data in."""
    out, p = [], 2
    while p + 4 <= len(jpeg) and jpeg[p] == 0xFF:
        m = jpeg[p + 1]
        if m == 0xD9:
            out.append((p, p + 2))
            break
        length = struct.unpack(">H", jpeg[p + 2 : p + 4])[0]
        end = p + 2 + length
        if m == 0xDA:
            while end + 1 < len(jpeg) and not (jpeg[end] == 0xFF and jpeg[end + 1] not in (0, *range(0xD0, 0xD8))):
                end += 1
        out.append((p, end))
        p = end
    return out


def scans_of(jpeg):
    """The head, each scan with the tables just before it, and the tail."""
    segs = segments(jpeg)
    first = next(i for i, (p, _) in enumerate(segs) if jpeg[p + 1] == 0xDA)
    # The tables written right before the first scan belong to the head.
    head_end = segs[first][0]
    scans, start = [], head_end
    for p, end in segs[first:]:
        if jpeg[p + 1] == 0xDA:
            scans.append(jpeg[start:end])
            start = end
    return jpeg[:head_end], scans, jpeg[start:]


def with_size(jpeg, w, h):
    """The JPEG with the size in its frame header rewritten."""
    for p, _ in segments(jpeg):
        if jpeg[p + 1] in (0xC0, 0xC1, 0xC2, 0xC9, 0xCA):
            return jpeg[: p + 5] + struct.pack(">HH", h, w) + jpeg[p + 9 :]
    raise ValueError("no frame header")


def with_precision(jpeg, bits):
    """The JPEG's frame header saying its samples have that many bits."""
    for p, _ in segments(jpeg):
        if jpeg[p + 1] in (0xC0, 0xC1, 0xC2):
            marker = 0xC1 if jpeg[p + 1] == 0xC0 else jpeg[p + 1]
            return jpeg[: p + 1] + bytes([marker]) + jpeg[p + 2 : p + 4] + bytes([bits]) + jpeg[p + 5 :]
    raise ValueError("no frame header")


def flipped(data, at, count, mask=0x5A):
    b = bytearray(data)
    for i in range(at, min(at + count, len(b) - 2)):
        b[i] ^= mask
    return bytes(b)


CMYK_WRITER = r"""
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
/* Reads a binary PPM on stdin, writes it as an inverted (Adobe) CMYK or YCCK JPEG. */
int main(int argc, char **argv)
{
    int w, h, max;
    if (scanf("P6 %d %d %d", &w, &h, &max) != 3) return 1;
    getchar();
    unsigned char *rgb = malloc((size_t)w * h * 3), *row = malloc((size_t)w * 4);
    if (fread(rgb, 3, (size_t)w * h, stdin) != (size_t)w * h) return 1;
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, stdout);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, argc > 1 ? JCS_YCCK : JCS_CMYK);
    if (argc > 2) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        const unsigned char *s = rgb + (size_t)c.next_scanline * w * 3;
        for (int x = 0; x < w; ++x) {
            int r = s[3 * x], g = s[3 * x + 1], b = s[3 * x + 2];
            int k = 255 - (r > g ? (r > b ? r : b) : (g > b ? g : b));
            row[4 * x] = 255 - (255 - r - k), row[4 * x + 1] = 255 - (255 - g - k);
            row[4 * x + 2] = 255 - (255 - b - k), row[4 * x + 3] = 255 - k;
        }
        JSAMPROW p = row;
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    return 0;
}
"""


def cmyk_writer(folder):
    src, exe = os.path.join(folder, "cmyk.c"), os.path.join(folder, "cmyk")
    with open(src, "w") as f:
        f.write(CMYK_WRITER)
    run(["cc", "-O1", "-o", exe, src, "-ljpeg"])
    return exe


# ---- PNG and GIF -----------------------------------------------------------------
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(w, h, color_type, depth, idat, interlace=0, extra=b""):
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, interlace))
        + extra
        + png_chunk(b"IDAT", idat)
        + png_chunk(b"IEND", b"")
    )


def png_zeros(w, h, channels=1, depth=8, interlace=0):
    """A PNG of one colour, compressed a block of rows at a time (each row filter 0)."""
    passes = [(w, h)]
    if interlace:
        adam7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
        passes = [((w - x + dx - 1) // dx, (h - y + dy - 1) // dy) for x, y, dx, dy in adam7]
    z = zlib.compressobj(9)
    chunks = []
    for pw, ph in passes:
        if pw <= 0 or ph <= 0:
            continue
        row = b"\x00" * (1 + (pw * channels * depth + 7) // 8)
        per = max(1, (1 << 22) // len(row))
        block = row * per
        left = ph
        while left > 0:
            n = min(per, left)
            chunks.append(z.compress(block[: n * len(row)]))
            left -= n
    chunks.append(z.flush())
    return png(w, h, {1: 0, 2: 4, 3: 2, 4: 6}[channels], depth, b"".join(chunks), interlace)


def lzw_data(bits, codes):
    """GIF image data of the codes, each as wide as the decoder reads it then."""
    clear, end = 1 << bits, (1 << bits) + 1
    out, acc, n = bytearray(), 0, 0
    width, running, top = bits + 1, end + 1, 1 << (bits + 1)
    for code in codes:
        acc |= code << n
        n += width
        while n >= 8:
            out.append(acc & 255)
            acc >>= 8
            n -= 8
        if running < 4097:
            running += 1
            if running > top and width < 12:
                top <<= 1
                width += 1
        if code == clear:
            width, running, top = bits + 1, end + 1, 1 << (bits + 1)
    if n:
        out.append(acc & 255)
    blocks = b"".join(bytes([len(out[i : i + 255])]) + out[i : i + 255] for i in range(0, len(out), 255))
    return bytes([bits]) + blocks + b"\x00"


def gif_codes(bits, runs):
    """GIF image data for runs all-zero pixels: after each clear the codes of runs of
    1, 2, 3, ... pixels (each run the string before it and one more zero)."""
    clear, end = 1 << bits, (1 << bits) + 1
    codes, left = [], runs
    while left > 0:
        codes.append(clear)
        k = 1
        while left > 0 and k < 3800:
            r = min(k, left)
            codes.append(0 if r == 1 else end + 1 + (r - 2))
            left -= r
            k += 1
    return lzw_data(bits, codes + [end])


def gif_literal(bits, indexes):
    """GIF image data of a code a pixel, the table cleared before its codes widen."""
    clear, end = 1 << bits, (1 << bits) + 1
    codes = []
    for i, index in enumerate(indexes):
        if i % ((1 << (bits + 1)) - end - 2) == 0:
            codes.append(clear)
        codes.append(index)
    return lzw_data(bits, codes + [end])


def gif(screen_w, screen_h, frames):
    """frames: (left, top, w, h, interlaced, image data or None for zeros), on a screen
    of two colours."""
    out = b"GIF89a" + struct.pack("<HHBBB", screen_w, screen_h, 0xF0, 0, 0) + bytes([0, 0, 0, 255, 255, 255])
    for left, top, w, h, interlaced, data in frames:
        out += b"\x2c" + struct.pack("<HHHHB", left, top, w, h, 0x40 if interlaced else 0)
        out += data if data is not None else gif_codes(2, w * h)
    return out + b"\x3b"


# ---- TIFF, BMP and others ---------------------------------------------------------
def tiff_file(w, h, pieces, samples=3, bits=8, compression=8, rows=None, tile=None, big=False, photometric=None, alpha=False):
    """A little-endian TIFF (a BigTIFF with big) of w x h whose strips (of rows rows each)
    or tiles (tile: (width, height)) are the compressed pieces, in order; a piece that
    repeats is written once, every strip or tile that has it pointing there. With alpha,
    its last sample is an (unassociated) alpha."""
    data, where = bytearray(), {}
    offsets = []
    for piece in pieces:
        if piece not in where:
            where[piece] = (16 if big else 8) + len(data)
            data += piece
        offsets.append(where[piece])
    counts = [len(piece) for piece in pieces]
    at = (16 if big else 8) + len(data)
    extra = bytearray()
    word, long_type = ("Q", 16) if big else ("I", 4)

    def put(values, fmt, size):
        """The entry's value: in the entry when it fits, else after the data."""
        nonlocal extra
        packed = struct.pack("<%d%s" % (len(values), fmt), *values)
        if len(packed) <= (8 if big else 4):
            return packed.ljust(8 if big else 4, b"\x00")
        if len(extra) % 2:
            extra += b"\x00"
        offset = at + len(extra)
        extra += packed
        return struct.pack("<" + word, offset)

    entries = [
        (256, 4, [w]), (257, 4, [h]), (258, 3, [bits] * samples), (259, 3, [compression]),
        (262, 3, [photometric if photometric is not None else (2 if samples >= 3 else 1)]),
        (273 if tile is None else 324, long_type, offsets), (277, 3, [samples]),
        (279 if tile is None else 325, long_type, counts), (284, 3, [1]),
    ]
    if alpha:
        entries.append((338, 3, [2]))
    if tile is None:
        entries.append((278, 4, [rows or h]))
    else:
        entries += [(322, 4, [tile[0]]), (323, 4, [tile[1]])]
    fmts = {3: ("H", 2), 4: ("I", 4), 16: ("Q", 8)}
    packed_entries = []
    for tag, kind, values in sorted(entries):
        fmt, size = fmts[kind]
        value = put(values, fmt, size)
        if big:
            packed_entries.append(struct.pack("<HHQ", tag, kind, len(values)) + value)
        else:
            packed_entries.append(struct.pack("<HHI", tag, kind, len(values)) + value)
    if len(extra) % 2:
        extra += b"\x00"
    ifd_at = at + len(extra)
    if big:
        ifd = struct.pack("<Q", len(packed_entries)) + b"".join(packed_entries) + b"\x00" * 8
        head = b"II+\x00" + struct.pack("<HHQ", 8, 0, ifd_at)
    else:
        ifd = struct.pack("<H", len(packed_entries)) + b"".join(packed_entries) + b"\x00" * 4
        head = b"II*\x00" + struct.pack("<I", ifd_at)
    return head + bytes(data) + bytes(extra) + ifd


def lzw_zeros(n):
    """TIFF's LZW of n zero bytes, as libtiff writes it: after each clear the codes of
    runs of 1, 2, 3, ... zeros (each run the string before it and one more zero)."""
    out, acc, nacc = bytearray(), 0, 0

    def emit(code, width):
        nonlocal acc, nacc
        acc = acc << width | code
        nacc += width
        while nacc >= 8:
            nacc -= 8
            out.append(acc >> nacc & 255)
        acc &= (1 << nacc) - 1

    width, free, k, left = 9, 258, 1, n
    emit(256, width)
    while left > 0:
        run = min(k, left)
        emit(0 if run == 1 else 258 + run - 2, width)
        left -= run
        k += 1
        free += 1
        if free == 4094:
            emit(256, width)
            width, free, k = 9, 258, 1
        elif free > (1 << width) - 1:
            width += 1
    emit(257, width)
    if nacc:
        out.append(acc << (8 - nacc) & 255)
    return bytes(out)


def packbits_zeros(n):
    """PackBits of n zero bytes: runs of 128."""
    return b"\x81\x00" * (n // 128) + (bytes([257 - n % 128, 0]) if n % 128 > 1 else b"\x00\x00" if n % 128 else b"")


def tiff_zeros(w, h, samples=3, bits=8, compression=8, rows=None, tile=None, big=False, claimed=None):
    """A TIFF of w x h of zeros, in strips of rows rows (about a megabyte each unless
    given) or in tiles; claimed: the size its header says instead."""
    row_bytes = w * samples * bits // 8
    if tile is not None:
        tw, th = tile
        piece = zlib.compress(b"\x00" * (tw * th * samples * bits // 8), 9)
        pieces = [piece] * (((w + tw - 1) // tw) * ((h + th - 1) // th))
        compression = 8
    else:
        rows = rows or max(1, (1 << 20) // row_bytes)
        pack = {
            8: lambda n: zlib.compress(b"\x00" * n * row_bytes, 9),
            5: lambda n: lzw_zeros(n * row_bytes),
            32773: lambda n: packbits_zeros(row_bytes) * n,  # each row coded on its own
        }[compression]
        made = {}
        pieces = []
        for y in range(0, h, rows):
            n = min(rows, h - y)
            if n not in made:
                made[n] = pack(n)
            pieces.append(made[n])
    cw, ch = claimed or (w, h)
    return tiff_file(cw, ch, pieces, samples, bits, compression, rows, tile, big)


def g4_white(w, h):
    """A one-strip bilevel TIFF of w x h, all white, in CCITT group 4: each row the same
    as the one above, a single bit."""
    return tiff_file(w, h, [b"\xff" * (h // 8) + b"\x00\x10\x01"], 1, 1, 4, h, photometric=0)


def deflated_strips(row, h):
    """(strips, rows a strip) of h copies of the row, deflated about a megabyte a strip."""
    per = max(1, (1 << 20) // len(row))
    strips, left = [], h
    while left > 0:
        n = min(per, left)
        strips.append(zlib.compress(row * n, 6))
        left -= n
    return strips, per


def grey_alpha16(w, h):
    """A 16-bit grey TIFF with alpha, w x h, deflated: a ramp of grey, half of it see-through."""
    row = b"".join(struct.pack("<HH", (x * 65535) // max(1, w - 1), 65535 if x < w // 2 else 16384) for x in range(w))
    strips, per = deflated_strips(row, h)
    return tiff_file(w, h, strips, 2, 16, 8, per, photometric=1, alpha=True)


def write_pbm_after_blanks(path, blanks):
    """A P1 whose width comes after that many blanks, written a piece at a time."""
    with open(path, "wb") as f:
        f.write(b"P1")
        piece = b" " * (1 << 24)
        left = blanks
        while left > 0:
            f.write(piece[: min(left, len(piece))])
            left -= min(left, len(piece))
        f.write(b"\n4 2\n0101\n1010\n")


def tiff(w, h, bits, claimed=None):
    """A little-endian RGB TIFF of one shade, w x h, its strips deflated; claimed: the
    size its header says instead."""
    strips, per = deflated_strips((b"\x40\x00" if bits == 16 else b"\x40") * (3 * w), h)
    cw, ch = claimed or (w, h)
    return tiff_file(cw, ch, strips, 3, bits, 8, per)


class Sparse:
    """A file of size bytes that begins with head and ends with tail, the rest a hole
    (read as zeros): a scan of gigabytes that takes no room on the disc."""

    def __init__(self, head, size, tail=b""):
        self.head, self.size, self.tail = head, size, tail


def tiff_sparse(w, h, samples=3, bits=8, directory_last=False):
    """An uncompressed TIFF of w x h, in strips of about a megabyte, its directory first
    (or last, behind its pixels, as libtiff writes one) and its pixels a hole of zeros."""
    row = w * samples * bits // 8
    rows = max(1, (1 << 20) // row)
    n = (h + rows - 1) // rows
    counts = [min(rows, h - i * rows) * row for i in range(n)]
    tags = 10
    arrays = 8 + 2 + 12 * tags + 4
    bits_at = arrays
    offsets_at = bits_at + 2 * samples
    counts_at = offsets_at + 4 * n
    start = (counts_at + 4 * n + 4095) // 4096 * 4096
    offsets, at = [], start
    for c in counts:
        offsets.append(at)
        at += c

    def entry(tag, kind, count, value):
        return struct.pack("<HHII", tag, kind, count, value)

    photometric = 2 if samples >= 3 else 1

    # The directory, its arrays' offsets moved by where the directory stands past byte 8.
    def directory(moved):
        return struct.pack("<H", tags) + b"".join([
            entry(256, 4, 1, w), entry(257, 4, 1, h),
            entry(258, 3, samples, bits_at + moved if samples > 2 else bits), entry(259, 3, 1, 1),
            entry(262, 3, 1, photometric), entry(273, 4, n, offsets_at + moved if n > 1 else offsets[0]),
            entry(277, 3, 1, samples), entry(278, 4, 1, rows),
            entry(279, 4, n, counts_at + moved if n > 1 else counts[0]), entry(284, 3, 1, 1),
        ]) + b"\x00" * 4

    values = struct.pack("<%dH" % samples, *([bits] * samples))
    values += struct.pack("<%dI" % n, *offsets) + struct.pack("<%dI" % n, *counts)
    if directory_last:
        tail = directory(at - 8) + values
        return Sparse(b"II*\x00" + struct.pack("<I", at), at + len(tail), tail)
    return Sparse(b"II*\x00" + struct.pack("<I", 8) + directory(0) + values, at)


def jbig_tiff(w, h, says):
    """A bilevel TIFF of w x h compressed as JBIG, whose JBIG data says another size."""
    bih = struct.pack(">BBBBIIIBBBB", 0, 0, 1, 0, says[0], says[1], says[1], 0, 0, 0, 0)
    return tiff_file(w, h, [bih + b"\x55" * 170], samples=1, bits=1, compression=34661, photometric=0)


def bmp(w, h, claimed=None):
    """A 24-bit bottom-up BMP of one shade, w x h; claimed: the size its header says."""
    row = b"\x40\x80\xc0" * w
    row += b"\x00" * (-len(row) % 4)
    cw, ch = claimed or (w, h)
    pixels = row * h
    return (
        b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
        + struct.pack("<IiiHHIIiiII", 40, cw, ch, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels
    )


def bmp_rle8(w, h, codes_of_row=None):
    """An 8-bit run-length BMP, w x h, bottom up: each row's codes (runs of one colour
    by default), an end of line after each, the end of the picture after the last."""
    palette = b"".join(bytes((i, 255 - i, i // 2, 0)) for i in range(256))
    row = codes_of_row or b"".join(bytes((min(255, w - x), 7)) for x in range(0, w, 255))
    codes = (row + b"\x00\x00") * (h - 1) + row + b"\x00\x01"
    head = 14 + 40 + len(palette)
    return (
        b"BM" + struct.pack("<IHHI", head + len(codes), 0, 0, head)
        + struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(codes), 2835, 2835, 256, 0) + palette + codes
    )


def tga(w, h, kind, depth, pixels, footer=False, top=False):
    """A Targa of the pixels as the file stores them (run-length packets for types 9 to
    11), w x h of depth bits, with or without the footer of version 2."""
    desc = (8 if depth == 32 else 0) | (0x20 if top else 0)
    out = struct.pack("<BBBHHBHHHHBB", 0, 0, kind, 0, 0, 0, 0, 0, w, h, depth, desc) + pixels
    return out + (b"\x00" * 8 + b"TRUEVISION-XFILE.\x00" if footer else b"")


def tga_raw_packets(pixels, size):
    """The pixels (size bytes each) as run-length packets of up to 128 taken as they are."""
    step = 128 * size
    return b"".join(bytes(((len(pixels[i : i + step]) // size) - 1,)) + pixels[i : i + step] for i in range(0, len(pixels), step))


def ppm_bgr(ppm, bottom_up=True):
    """A PPM's pixels as BGR rows, bottom up or not, for a Targa."""
    w, h, px = ppm_parts(ppm)
    rows = [px[y * w * 3 : (y + 1) * w * 3] for y in range(h)]
    if bottom_up:
        rows.reverse()
    bgr = bytearray(b"".join(rows))
    bgr[0::3], bgr[2::3] = bgr[2::3], bgr[0::3]
    return w, h, bytes(bgr)


# Photos a build, a thumbnail or a preview finds rewritten over and over while they are
# read, as a program saving a photo again in its place does: path -> the two contents.
OVERWRITTEN = {}


def overwrite_while(path, running):
    """Writes the photo's two contents over it in turn (cut to nothing, then written)
    while running() holds."""
    a, b = OVERWRITTEN[path]
    n = 0
    while running():
        with open(path, "wb") as f:
            f.write(a if n % 2 else b)
        n += 1
        time.sleep(0.001)
    with open(path, "wb") as f:
        f.write(a)
def png_with(data, chunks):
    """The PNG with the chunks put right after its header."""
    return data[:33] + chunks + data[33:]


def tiled(ppm, w, h):
    """A PPM of w x h pixels, the picture repeated across it."""
    pw, ph, px = ppm_parts(ppm)
    rows = []
    for y in range(h):
        row = px[(y % ph) * pw * 3 : (y % ph + 1) * pw * 3]
        rows.append((row * (w // pw + 1))[: w * 3])
    return ppm_make(w, h, b"".join(rows))


def empty_scans(ppm, total):
    """A progressive JPEG of the picture followed by scans of its luminance that change
    nothing (every block's coefficients end at once), total scans in all."""
    jpeg = cjpeg(ppm, "-progressive", "-sample", "2x2")
    w, h, _ = ppm_parts(ppm)
    blocks = ((w + 15) // 16 * 2) * ((h + 15) // 16 * 2)
    # An AC table of the fifteen end-of-block runs, 2^r to 2^(r+1) - 1 blocks each,
    # r taking the 4-bit code r; the scan's data runs through every block.
    table = b"\xc4" + struct.pack(">H", 2 + 1 + 16 + 15) + b"\x10" + bytes([0, 0, 0, 15]) + bytes(12)
    table = b"\xff" + table + bytes(r << 4 for r in range(15))
    bits, left = [], blocks
    while left > 0:
        r = min(14, left.bit_length() - 1)
        run = min(left, (1 << (r + 1)) - 1)
        bits.append(format(r, "04b") + (format(run - (1 << r), "0%db" % r) if r else ""))
        left -= run
    bits = "".join(bits)
    bits += "1" * (-len(bits) % 8)
    data = bytes(int(bits[i : i + 8], 2) for i in range(0, len(bits), 8)).replace(b"\xff", b"\xff\x00")
    scan = b"\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00" + data
    scans = jpeg.count(b"\xff\xda")
    return jpeg[:-2] + table + scan * (total - scans) + b"\xff\xd9"


def with_profile(jpeg, folder, size):
    """The JPEG with an RGB display colour profile of that many bytes (its tags empty)."""
    header = bytearray(132)
    header[0:4] = struct.pack(">I", size)
    header[8:12] = b"\x04\x30\x00\x00"
    header[12:16], header[16:20], header[20:24], header[36:40] = b"mntr", b"RGB ", b"XYZ ", b"acsp"
    path = os.path.join(folder, "profile.icc")
    with open(path, "wb") as f:
        f.write(bytes(header) + b"\x00" * (size - 132))
    try:
        return run(["jpegtran", "-icc", path], jpeg)
    finally:
        os.unlink(path)


# ---- the set -----------------------------------------------------------------------
def hostile_set(photo, folder):
    photo_bytes = open(photo, "rb").read()
    base = jpegtran(photo_bytes, "-optimize")  # in one scan, whatever the photo was
    full = ppm_of(base)
    small = ppm_crop(ppm_of(base, "1/8"), 0, 0, 64, 48)
    tiny = ppm_crop(small, 0, 0, 16, 16)
    w, h, _ = ppm_parts(full)
    prog = jpegtran(base, "-progressive", "-optimize")
    head, scans, tail = scans_of(prog)
    cmyk = cmyk_writer(folder)
    s = {}
    s["original.jpg"] = photo_bytes
    s["baseline.jpg"] = base
    s["progressive.jpg"] = prog
    # Cut short, and ending properly after a few of its scans.
    for pct in (10, 50, 90, 99):
        s["progressive-cut-%d.jpg" % pct] = prog[: len(prog) * pct // 100]
        s["baseline-cut-%d.jpg" % pct] = base[: len(base) * pct // 100]
    for kept in (1, 2, 4, len(scans) - 1):
        s["progressive-first-%d-scans.jpg" % kept] = head + b"".join(scans[:kept]) + b"\xff\xd9"
    # Damaged in the middle of its data, in its tables, its markers gone.
    for where in (0.3, 0.6, 0.95):
        s["progressive-damaged-%d.jpg" % int(where * 100)] = flipped(prog, int(len(prog) * where), 64)
        s["baseline-damaged-%d.jpg" % int(where * 100)] = flipped(base, int(len(base) * where), 64)
    s["progressive-no-eoi.jpg"] = prog[:-2]
    s["progressive-tables-damaged.jpg"] = flipped(prog, len(head) - 40, 20, 0xFF)
    # Scans reordered, repeated, refinements before what they refine.
    s["progressive-scans-reversed.jpg"] = head + b"".join(reversed(scans)) + tail
    s["progressive-last-scan-first.jpg"] = head + scans[-1] + b"".join(scans[:-1]) + tail
    s["progressive-scans-twice.jpg"] = head + b"".join(scans) + b"".join(scans) + tail
    s["progressive-first-scan-200-times.jpg"] = head + scans[0] * 200 + b"".join(scans[1:]) + tail
    s["progressive-last-scan-30-times.jpg"] = head + b"".join(scans) + scans[-1] * 30 + tail
    # A coefficient a scan and the DC one bit at a time (jpegtran takes 100 scans at
    # most), and thousands of scans: real ones repeated.
    script = ["0,1,2: 0 0 0 9;"] + ["0,1,2: 0 0 %d %d;" % (a + 1, a) for a in range(8, -1, -1)]
    script += ["0: %d %d 0 0;" % (k, k) for k in range(1, 64)] + ["1: 1 63 0 0;", "2: 1 63 0 0;"]
    small_jpeg = cjpeg(small)
    s["a-coefficient-a-scan.jpg"] = jpegtran(base, scans="\n".join(script))
    eh, escans, etail = scans_of(s["a-coefficient-a-scan.jpg"])
    s["thousands-of-scans.jpg"] = eh + b"".join(escans[:10]) + b"".join(escans[10:]) * 40 + etail
    sh, sscans, stail = scans_of(jpegtran(small_jpeg, "-progressive"))
    s["tiny-scan-5000-times.jpg"] = sh + b"".join(sscans) + sscans[-1] * 5000 + stail
    # Absurd sizes in tiny files.
    tiny_base, tiny_prog = cjpeg(tiny), cjpeg(tiny, "-progressive")
    for sw, shh in ((65500, 65500), (30000, 30000), (65500, 1), (1, 65500), (65500, 8)):
        s["header-%dx%d-baseline.jpg" % (sw, shh)] = with_size(tiny_base, sw, shh)
        s["header-%dx%d-progressive.jpg" % (sw, shh)] = with_size(tiny_prog, sw, shh)
    s["header-0-height.jpg"] = with_size(tiny_base, 16, 0)
    # Odd sampling, CMYK, 12 bits, arithmetic coding.
    for name, sampling in (("4x1", "4x1"), ("1x4", "1x4"), ("3x1", "3x1"), ("4x2", "4x2"), ("chroma-larger", "1x1,2x2,1x1"), ("1x2-2x1", "2x1,1x2,1x1")):
        s["sampling-%s.jpg" % name] = cjpeg(full, "-sample", sampling)
        s["sampling-%s-progressive.jpg" % name] = cjpeg(full, "-sample", sampling, "-progressive")
    s["cmyk.jpg"] = run([cmyk], full)
    s["ycck.jpg"] = run([cmyk, "ycck"], full)
    s["ycck-progressive.jpg"] = run([cmyk, "ycck", "progressive"], full)
    s["12-bit.jpg"] = with_precision(base, 12)
    s["12-bit-progressive.jpg"] = with_precision(prog, 12)
    s["arithmetic.jpg"] = jpegtran(base, "-arithmetic")
    s["arithmetic-progressive.jpg"] = jpegtran(base, "-arithmetic", "-progressive")
    s["arithmetic-cut.jpg"] = s["arithmetic-progressive.jpg"][: len(s["arithmetic-progressive.jpg"]) // 2]
    # Thin strips.
    for sw, shh in ((3000, 8), (8, 3000), (3000, 1), (1, 3000), (w, 2)):
        strip = ppm_crop(full, 0, 0, sw, shh)
        s["strip-%dx%d.jpg" % (sw, shh)] = cjpeg(strip)
        s["strip-%dx%d-progressive.jpg" % (sw, shh)] = cjpeg(strip, "-progressive")
    # PNG bombs and absurd PNG headers.
    s["png-20000x20000-grey.png"] = png_zeros(20000, 20000)
    s["png-8000x8000-rgba16.png"] = png_zeros(8000, 8000, 4, 16)
    s["png-16000x16000-interlaced.png"] = png_zeros(16000, 16000, 1, 8, 1)
    s["png-65535x65535-header.png"] = png(65535, 65535, 2, 8, zlib.compress(b"\x00" * 1000))
    s["png-2147483647-wide.png"] = png(2147483647, 1, 0, 8, zlib.compress(b"\x00" * 1000))
    s["png-1x2147483647-high.png"] = png(1, 2147483647, 0, 8, zlib.compress(b"\x00" * 1000))
    # GIF bombs: a vast screen, a frame far larger than its screen, a frame of zeros.
    s["gif-8191x65535-screen.gif"] = gif(8191, 65535, [(0, 0, 1, 1, False, gif_codes(2, 1))])
    s["gif-interlaced-frame-past-screen.gif"] = gif(16, 16, [(0, 0, 65535, 32767, True, gif_codes(2, 1))])
    s["gif-frame-past-screen.gif"] = gif(16, 16, [(0, 0, 65535, 32767, False, gif_codes(2, 1))])
    s["gif-8000x8000-zeros.gif"] = gif(8000, 8000, [(0, 0, 8000, 8000, False, None)])
    s["gif-8000x8000-zeros-interlaced.gif"] = gif(8000, 8000, [(0, 0, 8000, 8000, True, None)])
    s["gif-200-frames.gif"] = gif(2000, 2000, [(0, 0, 2000, 2000, i % 2 == 1, None) for i in range(200)])
    # Ordinary large TIFF and BMP photos, and headers past the largest picture.
    s["tiff-7360x4912-8-bit.tif"] = tiff(7360, 4912, 8)
    s["tiff-6000x4000-16-bit.tif"] = tiff(6000, 4000, 16)
    s["bmp-6000x6000.bmp"] = bmp(6000, 6000)
    s["tiff-header-40000x40000.tif"] = tiff(16, 16, 8, (40000, 40000))
    s["bmp-header-30000x30000.bmp"] = bmp(4, 4, (30000, 30000))
    # BMP, Targa and the any-maps: small files of vast pictures (a run-length BMP, a
    # run-length Targa of one shade, a PBM), Targas as ImageMagick writes them (no
    # footer, and run-length), samples above a PGM's largest value, a PPM whose header
    # ends a megabyte in, a BMP of height 0x80000000.
    s["bmp-rle8-16000x16000.bmp"] = bmp_rle8(16000, 16000)
    s["bmp-rle8-deltas-16000x16000.bmp"] = bmp_rle8(16000, 16000, b"\x00\x02\xff\x00\x03\x07" * 2)
    s["tga-rle-16000x16000-one-shade.tga"] = tga(16000, 16000, 10, 24, b"\xff\x40\x80\xc0" * (16000 * 16000 // 128))
    s["pbm-p4-20000x20000.pbm"] = b"P4\n20000 20000\n" + b"\x55" * (2500 * 20000)
    small_w, small_h, small_bgr = ppm_bgr(small)
    s["tga-no-footer-64x48.tga"] = tga(small_w, small_h, 2, 24, small_bgr)
    s["tga-rle-no-footer-64x48.tga"] = tga(small_w, small_h, 10, 24, tga_raw_packets(small_bgr, 3))
    s["tga-rle-footer-top-left-64x48.tga"] = tga(
        small_w, small_h, 10, 24, tga_raw_packets(ppm_bgr(small, False)[2], 3), footer=True, top=True
    )
    s["pgm-samples-over-maxval.pgm"] = b"P5 64 64 100\n" + b"\xfa" * (64 * 64)
    s["ppm-1-mb-of-comments.ppm"] = b"P6\n#" + b"c" * (1 << 20) + b"\n" + small[3:]
    s["bmp-height-0x80000000.bmp"] = bmp(4, 4, (4, -(1 << 31)))
    # A comment touching an any-map's magic number; headers of 2^31 - 1 a side; a
    # 16-bit grey TIFF with alpha.
    s["ppm-comment-at-the-magic.ppm"] = b"P6#c\n" + small[3:]
    s["ppm-header-2147483647x2147483647.ppm"] = b"P6 2147483647 2147483647 255\n" + b"\x80" * 48
    s["bmp-header-2147483647x2147483647.bmp"] = bmp(4, 4, (2147483647, 2147483647))
    s["tiff-one-strip-header-2147483647x2147483647.tif"] = tiff_file(
        2147483647, 2147483647, [zlib.compress(b"\x00" * 48)], 1, 8, 8, 2147483647
    )
    s["tiff-grey-alpha-16-bit-2000x1500.tif"] = grey_alpha16(2000, 1500)
    # TIFFs of zeros that decode to gigabytes: in strips of every compression, strips
    # of a row, tiles of 16 x 16; one strip larger than a decode may hold; BigTIFFs; a
    # panorama wider than a JPEG holds.
    s["tiff-lzw-23000x23000-grey.tif"] = tiff_zeros(23000, 23000, 1, compression=5)
    s["tiff-deflate-23000x23000-rgb.tif"] = tiff_zeros(23000, 23000)
    s["tiff-lzw-20000x20000-16-bit-rgb.tif"] = tiff_zeros(20000, 20000, 3, 16, compression=5)
    s["tiff-20000-one-row-strips.tif"] = tiff_zeros(20000, 20000, rows=1)
    s["tiff-tiled-16x16-20000x20000.tif"] = tiff_zeros(20000, 20000, tile=(16, 16))
    s["tiff-packbits-16384x16384.tif"] = tiff_zeros(16384, 16384, compression=32773)
    s["tiff-one-strip-20000x20000.tif"] = tiff_zeros(20000, 20000, rows=20000)
    s["tiff-one-strip-g4-20000x20000.tif"] = g4_white(20000, 20000)
    s["bigtiff-4000x3000.tif"] = tiff_zeros(4000, 3000, big=True)
    s["bigtiff-tiled-256-23000x23000.tif"] = tiff_zeros(23000, 23000, tile=(256, 256), big=True)
    s["bigtiff-header-40000x40000.tif"] = tiff_zeros(16, 16, big=True, claimed=(40000, 40000))
    s["pano-66000x1000.tif"] = tiff_zeros(66000, 1000, 1)
    # A compression whose decoder takes what its own data says (a JBIG picture of 23 x 17
    # whose data says 80000 x 80000), and scans of gigabytes read in their strips rather
    # than whole: one under the largest picture, and one over it (refused by its header);
    # a BMP over it.
    s["tiff-jbig-23x17-says-80000x80000.tif"] = jbig_tiff(23, 17, (80000, 80000))
    s["tiff-25600x12800-16-bit-1.97-gb.tif"] = tiff_sparse(25600, 12800, 3, 16)
    s["tiff-25600x12800-16-bit-directory-last.tif"] = tiff_sparse(25600, 12800, 3, 16, directory_last=True)
    s["tiff-46080x25600-3.5-gb.tif"] = tiff_sparse(46080, 25600)
    s["bmp-46080x25600-3.5-gb.bmp"] = Sparse(bmp(4, 4, (46080, 25600)), 54 + 46080 * 3 * 25600)
    # Large BMPs under the largest picture, read a piece at a time: their decodes hold a
    # few rows and their outputs, not their files (bottom up, read from the end; top down).
    s["bmp-20000x20000-1.2-gb.bmp"] = Sparse(bmp(4, 4, (20000, 20000)), 54 + 20000 * 3 * 20000)
    s["bmp-top-down-20000x20000-1.2-gb.bmp"] = Sparse(bmp(4, 4, (20000, -20000)), 54 + 20000 * 3 * 20000)
    # Other kinds under a photo's name: a drawing that pulls in a picture from elsewhere
    # on the disc, an icon, a pixmap.
    private = os.path.join(folder, "private", "secret.png")
    os.makedirs(os.path.dirname(private), exist_ok=True)
    with open(private, "wb") as f:
        f.write(png(8, 8, 0, 8, zlib.compress(b"\x00\xff\xff\xff\xff\xff\xff\xff\xff" * 8)))
    s["svg-named.jpg"] = (
        b"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='640' "
        b"height='480'><image xlink:href='%s' width='640' height='480'/></svg>" % private.encode()
    )
    s["ico-named.jpg"] = (
        b"\x00\x00\x01\x00\x01\x00\x01\x01\x00\x00\x01\x00\x20\x00" + struct.pack("<II", 48, 22)
        + struct.pack("<IiiHHIIiiII", 40, 1, 2, 1, 32, 0, 8, 0, 0, 0, 0) + b"\x40\x80\xc0\xff" + b"\x00" * 4
    )
    s["xpm-named.jpg"] = b'/* XPM */\nstatic char *x[] = {"2 2 1 1", "a c #ff0000", "aa", "aa"};\n'
    # A photo another program saves again in its place while it is read.
    s["overwritten-while-read.jpg"] = prog
    # Small files that asked for gigabytes or minutes: a text chunk saying 2 GiB, text
    # chunks inflating to 7.9 MB each, thousands of empty scans after a large photo,
    # later frames of billions of pixels, PNGs with a gamma of their own (decoded whole),
    # a colour profile of 16 MB.
    s["png-text-chunk-says-2-gib.png"] = (
        b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 0, 0, 0, 0))
        + struct.pack(">I", 0x7FFFFFF0) + b"tEXt" + b"ab"
    )
    inflating = zlib.compress(b"a" * 7900000, 9)
    for kind, head in ((b"zTXt", b"Comment\x00\x00"), (b"iTXt", b"Comment\x00\x01\x00\x00\x00")):
        texts = png_chunk(kind, head + inflating) * 998
        s["png-998-%s-of-7.9-mb.png" % kind.decode()] = png(64, 64, 0, 8, zlib.compress(b"\x00" * 65 * 64), extra=texts)
    s["progressive-20000-empty-scans.jpg"] = empty_scans(tiled(full, 8192, 5040), 20000)
    frame = gif_codes(2, 65535 * 32767)
    s["gif-8-later-frames-of-65535x32767.gif"] = gif(
        16, 16, [(0, 0, 16, 16, False, None)] + [(0, 0, 65535, 32767, False, frame)] * 8
    )
    gamma = png_chunk(b"gAMA", struct.pack(">I", 70000))
    for side in (13000, 16000):
        s["png-%dx%d-gamma-0.7.png" % (side, side)] = png_with(png_zeros(side, side), gamma)
    s["icc-profile-16-mb.jpg"] = with_profile(cjpeg(ppm_crop(full, 0, 0, 640, 400)), folder, 16000000)
    paths = []
    for name, data in s.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            if isinstance(data, Sparse):
                f.write(data.head)
                f.truncate(data.size - len(data.tail))
                f.seek(0, 2)
                f.write(data.tail)
            else:
                f.write(data)
        paths.append(path)
    # A P1 whose width comes after a gigabyte of blanks, written as it is made.
    path = os.path.join(folder, "pbm-width-after-1-gib-of-blanks.pbm")
    write_pbm_after_blanks(path, 1 << 30)
    paths.append(path)
    # No regular file under a photo's name: a FIFO, a folder, a link to a device.
    for name, make in (
        ("fifo-named.jpg", os.mkfifo),
        ("folder-named.jpg", os.mkdir),
        ("dev-zero-link.jpg", lambda p: os.symlink("/dev/zero", p)),
    ):
        path = os.path.join(folder, name)
        make(path)
        paths.append(path)
    return paths


# ---- a build of each ---------------------------------------------------------------
def rss_of(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def build(bench, photo, out, threads):
    """(verdict, seconds, peak bytes, detail) of a build of the one photo."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, TESSALY_BUILD_THREADS=str(threads), QT_QPA_PLATFORM="offscreen")
    killed, code, seconds, peak, output = run_watched([bench, out, photo], env, photo, subprocess.STDOUT)
    errors = 0
    for line in output.splitlines():
        if line.startswith("whole build:") and " errors" in line:
            errors = int(line.split(",")[2].split()[0])
    message = first_message(out) if errors or code else ""
    if killed:
        verdict = "KILLED (%s)" % killed
    elif code < 0:
        verdict = "CRASH (%s)" % signal.Signals(-code).name
    elif errors and message:
        verdict = "refused"
    elif errors:
        verdict = "refused, no message"
    elif code == 0:
        verdict = "built"
    else:
        verdict = "failed (exit %d)" % code
    return verdict, seconds, peak, message


def run_watched(command, env, photo, stderr):
    """(why it was killed or None, exit code, seconds, peak bytes, its output) of the
    command run on the photo, killed once it outlasts the time limit or outgrows the
    memory limit; a photo rewritten while it is read is rewritten all the while."""
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=stderr)
    stop = {"why": None, "done": False}

    def watch():
        while not stop["done"]:
            if time.monotonic() - start > LIMIT_SECONDS + 5:
                stop["why"] = "timeout"
            elif rss_of(proc.pid) > KILL_BYTES:
                stop["why"] = "memory"
            if stop["why"]:
                proc.kill()
                return
            time.sleep(0.02)

    watcher = threading.Thread(target=watch)
    watcher.start()
    writer = overwriter(photo, stop)
    _, status, usage = os.wait4(proc.pid, 0)
    stop["done"] = True
    code = os.waitstatus_to_exitcode(status)
    seconds = time.monotonic() - start
    watcher.join()
    if writer:
        writer.join()
    output = proc.stdout.read().decode(errors="replace")
    return stop["why"], code, seconds, usage.ru_maxrss * 1024, output


def overwriter(photo, stop):
    """For a photo rewritten while it is read, the thread that rewrites it until
    stop["done"]; None for the others."""
    if photo not in OVERWRITTEN:
        return None
    writer = threading.Thread(target=overwrite_while, args=(photo, lambda: not stop["done"]))
    writer.start()
    return writer


def view(viewer, mode, photo):
    """(verdict, seconds, peak bytes, detail) of the photo loaded as the thumbnail or the
    preview loads it (imaging_bench thumbnail|preview)."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    killed, code, seconds, peak, output = run_watched([viewer, mode, "-", photo], env, photo, subprocess.DEVNULL)
    line = output.strip().splitlines()
    said = line[-1][len(photo) + 2 :] if line and line[-1].startswith(photo + ": ") else ""
    if killed:
        verdict = "KILLED (%s)" % killed
    elif code < 0:
        verdict = "CRASH (%s)" % signal.Signals(-code).name
    elif said.startswith("shown"):
        verdict = "built"
    elif said.startswith("refused: ") and len(said) > len("refused: "):
        verdict = "refused"
    else:
        verdict = "failed (exit %d)" % code
    return verdict, seconds, peak, said[len("refused: ") :] if verdict == "refused" else said


def first_message(out):
    """The first error the build's log holds."""
    for root, _, files in os.walk(out):
        for name in files:
            if name.lower().endswith(".txt") and "log" in name.lower():
                try:
                    text = open(os.path.join(root, name), encoding="cp1252", errors="replace").read()
                except OSError:
                    continue
                for line in text.splitlines():
                    if line.lstrip().lower().startswith("error"):
                        return line.strip()[:160]
    return ""


def made_apart(photo, folder):
    """The set, made by a process of its own: a build's peak memory as the system counts
    it starts from what the process that started it held, and making the set takes
    hundreds of megabytes."""
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(r)
        code = 1
        try:
            os.write(w, "\n".join(hostile_set(photo, folder)).encode())
            code = 0
        except BaseException:
            traceback.print_exc()
        finally:
            os._exit(code)
    os.close(w)
    with os.fdopen(r, "rb") as f:
        names = f.read().decode()
    _, status = os.waitpid(pid, 0)
    if status != 0 or not names:
        sys.exit("the hostile set could not be made")
    return names.split("\n")


def sanitized(program):
    """Whether the program is built with AddressSanitizer (its runtime linked in, or
    asked for by name)."""
    with open(program, "rb") as f:
        with mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
            return m.find(b"__asan_init") >= 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bench")
    ap.add_argument("photo", nargs="?")
    ap.add_argument("--keep")
    ap.add_argument("--only", default="")
    ap.add_argument("--viewer", help="imaging_bench: each photo also as the thumbnail and the preview load it")
    ap.add_argument("--threads", type=int, default=os.cpu_count())
    a = ap.parse_args()
    photo = a.photo
    if not photo:
        candidates = sorted(
            os.path.join(r, f) for r, _, fs in os.walk("/usr/share/wallpapers") for f in fs if f.endswith(".jpg")
        )
        photo = next((p for p in candidates if "2560x1600" in p), candidates[0] if candidates else None)
        if not photo:
            sys.exit("no photo given, and no wallpaper found")
    # A build that runs away is stopped by the watch (its resident memory); this is the
    # backstop. AddressSanitizer reserves terabytes of address space for its shadow at
    # start, so under it the watch alone holds the memory, and a request the allocator
    # cannot meet fails as malloc's does, rather than ending the program.
    if sanitized(a.bench):
        options = "allocator_may_return_null=1:detect_leaks=0"
        os.environ["ASAN_OPTIONS"] = options + (":" + os.environ["ASAN_OPTIONS"] if os.environ.get("ASAN_OPTIONS") else "")
    else:
        resource.setrlimit(resource.RLIMIT_AS, (16 << 30, 16 << 30))
    folder = a.keep or tempfile.mkdtemp(prefix="hostile-")
    os.makedirs(folder, exist_ok=True)
    try:
        only = a.only.split(",")
        paths = [p for p in made_apart(photo, folder) if any(o in os.path.basename(p) for o in only)]
        overwritten = os.path.join(folder, "overwritten-while-read.jpg")
        OVERWRITTEN[overwritten] = tuple(
            open(os.path.join(folder, n), "rb").read() for n in ("progressive.jpg", "baseline.jpg")
        )
        print("%d hostile photos from %s, each built alone on %d cores\n" % (len(paths), photo, a.threads))
        print("%-44s %9s %-22s %7s %8s  %s" % ("photo", "bytes", "verdict", "seconds", "peak MiB", "message"))
        failed = runs = 0
        for p in paths:
            ways = [("", lambda: build(a.bench, p, os.path.join(folder, "site"), a.threads))]
            if a.viewer:
                ways += [(" (%s)" % m, lambda m=m: view(a.viewer, m, p)) for m in ("thumbnail", "preview")]
            for way, run_it in ways:
                verdict, seconds, peak, message = run_it()
                ok = verdict in ("built", "refused") and seconds <= LIMIT_SECONDS and peak <= LIMIT_BYTES
                failed += not ok
                runs += 1
                size = os.path.getsize(p) if os.path.isfile(p) else 0
                print(
                    "%-44s %9d %-22s %7.2f %8.0f  %s%s"
                    % (os.path.basename(p) + way, size, verdict, seconds, peak / 2**20, message, "" if ok else "  <-- FAILS"),
                    flush=True,
                )
        print("\n%d of %d pass, %d fail" % (runs - failed, runs, failed))
        return 1 if failed else 0
    finally:
        if not a.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
