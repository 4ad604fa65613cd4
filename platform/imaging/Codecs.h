#pragma once
// The dispatcher of the readers: it tells a picture's kind from its first bytes and
// hands its header, its decode and its rows to that kind's reader, which it picks from
// a table (Codecs.cpp). Each reader stands in a file of its own behind Reader.h: JPEG
// (Jpeg*), PNG, GIF, TIFF, BMP, Targa and the portable any-maps. The interfaces of the
// kinds the program writes (JPEG with its row reader and its copy in one scan, PNG, GIF)
// come with this header. Each call returns a kit result code.
#include "platform/imaging/GifReader.h"
#include "platform/imaging/JpegReader.h"
#include "platform/imaging/PngReader.h"
#include "platform/imaging/Reader.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace imaging::codec {

// The kind of an image from its first bytes (a Targa, which has no signature, by the
// fields of its header).
Kind Sniff(const uchar* data, size_t len);

// Decodes an image file held in memory into a Format_RGB32 image (transparent parts
// on white). For JPEG, denom 2, 4 or 8 decodes at that reduced scale (ceil(n / denom)
// pixels, pixel i covering source pixels i x denom .. (i + 1) x denom). With icc, the
// file's embedded colour profile (JPEG, PNG) when it describes RGB, else empty.
int32_t Decode(const uchar* data, size_t len, int denom, QImage& out, QByteArray* icc = nullptr);

// Decodes a JPEG (at 1/denom), PNG, GIF, TIFF, BMP, Targa or any-map held in memory row
// by row, giving the pixels Decode gives; the rows a decode gave before it failed are not
// to be used. For a part of the picture a JPEG decodes only its columns and the rows up to
// its bottom and skips the others; every row is read all the same, so that damage anywhere
// fails the decode. An interlaced GIF is held as colour indexes (a byte a pixel) until its
// last pass; an interlaced PNG, or one with a gamma of its own, is decoded whole first; a
// TIFF is read a strip or a row of tiles at a time, its first directory alone; a
// run-length BMP or Targa holds where each of its rows starts. Other types:
// kitUnknownFileType. With threads above 1, a copy in one scan made by JpegInOneScan in
// bands is decoded in bands on up to that many cores, its rows still given in order.
int32_t DecodeRows(const uchar* data, size_t len, int denom, RowSink& sink, int threads = 1);

// The kind of a file read where it lies in its open file, a piece at a time, rather than
// held whole, by its first bytes (at least kInPlaceHeadBytes of them, or all of a shorter
// file): a JPEG, PNG, GIF, BMP, Targa (by the fields of its header), any-map (whose header
// they hold), or a TIFF (by its signature alone; its directory may lie anywhere in it).
// Unknown for those read whole.
Kind InPlaceKind(const uchar* head, size_t len);
// ReadInfo, Decode and DecodeRows of such a file of that kind, read through the file:
// the same results as from its bytes, the file never held whole. Other kinds:
// kitUnknownFileType.
int32_t ReadInfo(const OpenFile& file, Kind kind, KitFileInfo& info, QByteArray* icc = nullptr);
int32_t Decode(const OpenFile& file, Kind kind, int denom, QImage& out, QByteArray* icc = nullptr);
int32_t DecodeRows(const OpenFile& file, Kind kind, int denom, RowSink& sink);

// Whether the JPEG or PNG whose first bytes data holds has an RGB colour profile larger
// than the largest the outputs carry (kMaxColorProfileBytes), which Decode and ReadInfo
// leave off.
bool ColorProfileTooLarge(const uchar* data, size_t len);

// Reads the type, width and height from the header; with icc, for a JPEG or PNG, also
// the colour profile Decode would give.
int32_t ReadInfo(const uchar* data, size_t len, KitFileInfo& info, QByteArray* icc = nullptr);

} // namespace imaging::codec
