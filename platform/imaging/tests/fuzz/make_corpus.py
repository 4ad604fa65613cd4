#!/usr/bin/env python3
"""Writes the image decoders' seed corpus: tiny JPEGs (one scan, several scans, cut
short, with restarts, grey, arithmetic-coded), PNGs, GIFs, TIFFs (strips of each
compression, tiles, BigTIFF), BMPs (header versions, depths, bit masks, run-length),
Targas (each type, either origin) and PBM, PGM and PPM files of each kind, each a few
hundred bytes.
Needs cjpeg from libjpeg-turbo-progs. Usage: make_corpus.py [FOLDER]

Beside them the corpus keeps, as they are, inputs the fuzzer found that once failed a
check (copy-differs-*.jpg: made-up scans whose copy on several cores was wrong).
Nothing here writes or removes those."""
import os
import struct
import subprocess
import sys
import zlib

# The GIF image data and TIFFs the hostile photos of the benchmarks are made with.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "bench"))
import hostile_photos  # noqa: E402

W, H = 24, 16


def pixel(x, y):
    return ((x * 11 + y * 5) & 255, (x * y * 3) & 255, (200 + x - 4 * y) & 255)


def ppm():
    body = bytes(c for y in range(H) for x in range(W) for c in pixel(x, y))
    return b"P6\n%d %d\n255\n" % (W, H) + body


def cjpeg(*options):
    return subprocess.run(["cjpeg", *options], input=ppm(), capture_output=True, check=True).stdout


def scans_cut(jpeg, kept):
    """The photo ending properly after its first kept scans."""
    at, starts = 0, []
    while (at := jpeg.find(b"\xff\xda", at + 2)) > 0:
        starts.append(at)
    return jpeg[: starts[kept]] + b"\xff\xd9"


def png(color_type, rows, palette=None, trns=None, depth=8):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, color_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    if trns:
        out += chunk(b"tRNS", trns)
    raw = b"".join(b"\x00" + r for r in rows)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def gif(frame_w, frame_h, left=0, top=0, interlaced=False, transparent=None):
    palette = b"".join(bytes((i * 16, 255 - i * 8, i * 3)) for i in range(16))
    out = b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF3, 0, 0) + palette
    if transparent is not None:
        out += b"\x21\xf9\x04\x01\x00\x00" + bytes([transparent]) + b"\x00"
    order = list(range(frame_h))
    if interlaced:
        order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, frame_h, step)]
    indexes = [(x + 3 * y) % 16 for y in order for x in range(frame_w)]
    out += b"\x2c" + struct.pack("<HHHHB", left, top, frame_w, frame_h, 0x40 if interlaced else 0)
    return out + hostile_photos.gif_literal(4, indexes) + b"\x3b"


def bmp(header, bits, compression=0, masks=(), top_down=False, pixels=None, palette=16):
    """A BMP of W x H of that header version and depth; pixels: its codes instead."""
    if pixels is None:
        stride = (W * bits + 31) // 32 * 4
        pixels = b"".join(bytes((x * 7 + y * 3) & 255 for x in range(stride)) for y in range(H))
    colours = b"".join(bytes((i * 16 & 255, 255 - i & 255, i // 2) + (() if header == 12 else (0,))) for i in range(palette))
    colours = colours if bits <= 8 else b""
    if header == 12:
        info = struct.pack("<IHHHH", 12, W, H, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, W, -H if top_down else H, 1, bits, compression, len(pixels), 0, 0, 0, 0)
        info += b"".join(struct.pack("<I", m) for m in masks) if header > 40 else b""
        info += b"\x00" * (header - len(info))
        info += b"".join(struct.pack("<I", m) for m in masks) if header == 40 else b""
    head = 14 + len(info) + len(colours)
    return b"BM" + struct.pack("<IHHI", head + len(pixels), 0, 0, head) + info + colours + pixels


def tga(kind, depth, top=False, map_depth=0):
    """A Targa of W x H of that type (run-length packets of three for 9 to 11)."""
    size = (depth + 7) // 8
    pixels = [bytes((x * 11 + y + i) & 255 for i in range(size)) for y in range(H) for x in range(W)]
    data = b""
    for at in range(0, len(pixels), 3 if kind >= 9 else len(pixels)):
        part = pixels[at : at + (3 if kind >= 9 else len(pixels))]
        data += (bytes((len(part) - 1,)) if kind >= 9 else b"") + b"".join(part)
    mapped = kind in (1, 9)
    colours = b"".join(bytes((i, 255 - i, i // 2, 255))[: (map_depth + 7) // 8] for i in range(256)) if mapped else b""
    head = struct.pack("<BBBHHBHHHHBB", 4, int(mapped), kind, 0, 256 if mapped else 0, map_depth, 0, 0, W, H, depth,
                       (8 if depth == 32 else 0) | (0x20 if top else 0))
    return head + b"name" + colours + data


def pnm(kind, maxval=255):
    plain = kind <= 3
    channels = 3 if kind in (3, 6) else 1
    values = [(x * 13 + y * 7 + c) % (maxval + 1) for y in range(H) for x in range(W) for c in range(channels)]
    head = b"P%d\n# a comment\n%d %d\n" % (kind, W, H) + (b"" if kind in (1, 4) else b"%d\n" % maxval)
    if kind == 1:
        return head + b"".join(b"%d " % (v & 1) for v in values)
    if kind == 4:
        return head + bytes(((x * 5 + y) & 255) for y in range(H) for x in range((W + 7) // 8))
    if plain:
        return head + b" ".join(b"%d" % v for v in values)
    return head + b"".join(struct.pack(">H", v) if maxval > 255 else bytes((v,)) for v in values)


def tiff(compression, tile=None, big=False, samples=3):
    """The pattern as a TIFF of strips of 5 rows (or tiles) of the compression."""
    rows = [bytes(c for x in range(W) for c in pixel(x, y)[:samples]) for y in range(H)]
    pack = {
        1: lambda b: b,
        8: lambda b: zlib.compress(b, 9),
        32773: lambda b: b"".join(b"\x7f" + b[i : i + 128] if len(b[i : i + 128]) == 128 else bytes([len(b[i:]) - 1]) + b[i:] for i in range(0, len(b), 128)),
    }[compression]
    if tile:
        tw, th = tile
        pieces = []
        for ty in range(0, H, th):
            for tx in range(0, W, tw):
                block = b"".join(
                    (rows[y][tx * samples : (tx + tw) * samples] if y < H else b"").ljust(tw * samples, b"\x00")
                    for y in range(ty, ty + th)
                )
                pieces.append(pack(block))
    else:
        pieces = [pack(b"".join(rows[y : y + 5])) for y in range(0, H, 5)]
    return hostile_photos.tiff_file(W, H, pieces, samples, 8, compression, 5, tile, big)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(folder, exist_ok=True)
    progressive = cjpeg("-progressive", "-quality", "80")
    rgb_rows = [bytes(c for x in range(W) for c in pixel(x, y)) for y in range(H)]
    files = {
        "baseline.jpg": cjpeg("-quality", "80"),
        "progressive.jpg": progressive,
        "progressive-dc-only.jpg": scans_cut(progressive, 1),
        "progressive-first-scans.jpg": scans_cut(progressive, 4),
        "progressive-422-restarts.jpg": cjpeg("-progressive", "-sample", "2x1", "-restart", "1B"),
        "progressive-420-optimized.jpg": cjpeg("-progressive", "-sample", "2x2", "-optimize"),
        "progressive-grey.jpg": cjpeg("-progressive", "-grayscale"),
        "arithmetic.jpg": cjpeg("-arithmetic", "-progressive"),
        "baseline-restarts.jpg": cjpeg("-restart", "1", "-sample", "1x1"),
        "rgb.png": png(2, rgb_rows),
        "grey-alpha.png": png(4, [bytes(v for x in range(W) for v in (pixel(x, y)[0], x * 10)) for y in range(H)]),
        "palette.png": png(
            3,
            [bytes((x + y) % 16 for x in range(W)) for y in range(H)],
            palette=b"".join(bytes((i * 16, i * 8, 255 - i)) for i in range(16)),
            trns=b"\x00\x80",
        ),
        "frame.gif": gif(W, H),
        "interlaced.gif": gif(W, H, interlaced=True, transparent=2),
        "frame-past-screen.gif": gif(20, 12, left=10, top=9, interlaced=True),
        "core-4-bit.bmp": bmp(12, 4),
        "info-1-bit.bmp": bmp(40, 1, palette=2),
        "info-8-bit-top-down.bmp": bmp(40, 8, top_down=True, palette=256),
        "info-16-bit-565.bmp": bmp(40, 16, 3, (0xF800, 0x07E0, 0x001F)),
        "v3-32-bit-alpha.bmp": bmp(56, 32, 3, (0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "v5-24-bit.bmp": bmp(124, 24),
        "rle8-deltas.bmp": bmp(40, 8, 1, pixels=b"\x04\x01\x00\x02\x02\x01\x00\x03\x05\x06\x07\x00\x00\x00"
                              b"\x03\x09\x00\x00\x00\x01", palette=256),
        "rle4.bmp": bmp(40, 4, 2, pixels=b"\x05\x12\x00\x05\x34\x56\x70\x00\x00\x00\x07\x89\x00\x01"),
        "mapped.tga": tga(1, 8, map_depth=24),
        "truecolour-16.tga": tga(2, 16, top=True),
        "truecolour-32.tga": tga(2, 32),
        "grey.tga": tga(3, 8),
        "rle-mapped.tga": tga(9, 8, map_depth=16),
        "rle-24.tga": tga(10, 24, top=True),
        "rle-grey.tga": tga(11, 8),
        "p1.pbm": pnm(1),
        "p2.pgm": pnm(2, 1000),
        "p3.ppm": pnm(3),
        "p4.pbm": pnm(4),
        "p5-16-bit.pgm": pnm(5, 65535),
        "p6.ppm": pnm(6, 200),
        "p6-comment-at-the-magic.ppm": pnm(6)[:2] + pnm(6)[3:],
        "strips.tif": tiff(1),
        "deflate.tif": tiff(8),
        "packbits-grey.tif": tiff(32773, samples=1),
        "tiled.tif": tiff(8, tile=(16, 16)),
        "bigtiff.tif": tiff(8, big=True),
        "lzw-zeros.tif": hostile_photos.tiff_zeros(W, H, 1, compression=5, rows=7),
        "grey-alpha-16-bit.tif": hostile_photos.grey_alpha16(W, H),
        "jbig-says-80000x80000.tif": hostile_photos.jbig_tiff(W, H, (80000, 80000)),
        "group-4-of-grey.tif": hostile_photos.tiff_file(W, H, [b"\x5a" * 64], 1, 8, 4),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
