#pragma once
// Small pictures and files made in code for the codec and file-handling tests.
#include "platform/codecs/ImageFormat.h"
#include "platform/imaging/PixelBuffer.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// Four flat quadrants, top-left red, top-right green, bottom-left blue, bottom-right white.
PixelBuffer quadrants(int width, int height, std::uint8_t alpha = 255);
// RGBA of pixel (x, y).
std::vector<int> pixelAt(const PixelBuffer& px, int x, int y);

// Baseline JPEG with an EXIF block holding only an orientation tag.
Bytes jpegWithOrientation(const PixelBuffer& rgba, int orientation);
// Baseline JPEG whose EXIF block has an orientation tag and, in IFD1, a
// thumbnail: `thumbnail` compressed as its own JPEG.
Bytes jpegWithExifThumbnail(const PixelBuffer& rgba, const PixelBuffer& thumbnail, int orientation);
// HEIC in 4:2:0 as phones write it, with a stored thumbnail of that long
// edge (0: none).
Bytes heicWithThumbnail(const PixelBuffer& rgba, int thumbnailLongEdge);
// Baseline RGB JPEG carrying an ICC profile.
Bytes jpegWithProfile(const PixelBuffer& rgba, const Bytes& icc);
// CMYK JPEG written the Adobe way (inverted), one flat colour given in ink fractions.
Bytes cmykJpeg(int width, int height, double c, double m, double y, double k);
// 16-bit RGB PNG: red = 1000 + 200 × column (capped), green 0x1234, blue 0xFEDC.
Bytes png16(int width, int height);
// A progressive grey JPEG of squares 64 pixels wide, written a row at a time.
Bytes progressiveGreyJpeg(int width, int height);
// RGBA8 PNG written Adam7-interlaced, with an eXIf orientation when above 1.
Bytes pngAdam7(const PixelBuffer& rgba, int orientation = 1);
// 8-bit RGB PNG of one grey level with an embedded ICC profile.
Bytes pngWithProfile(int width, int height, std::uint8_t level, const Bytes& icc);
// Minimal Bayer DNG (RGGB, 16-bit, sRGB primaries, D65) of a flat grey of `level` / 65535.
Bytes dng(int width, int height, std::uint16_t level, int orientation = 1);

bool writeFile(const QString& path, const Bytes& bytes);
Bytes readFile(const QString& path);

// Runs a program, returns its exit code; output goes to `output` (stdout and stderr merged).
int run(const QString& program, const QStringList& args, QString* output = nullptr);

}  // namespace fixtures
