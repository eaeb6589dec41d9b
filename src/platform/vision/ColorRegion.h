#pragma once
// Colour floods over 8-bit bitmaps: the connected or scattered pixels whose
// colour is close to a seed pixel's (the paint bucket, the magic wand).
#include "platform/imaging/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace vision {

struct ColorRegion {
    int width = 0;   // of the bitmap flooded
    int height = 0;
    // Smallest box of whole pixels holding every matched pixel; top-left origin.
    int left = 0, top = 0, boundsWidth = 0, boundsHeight = 0;
    // 255 on matched pixels, 0 elsewhere; rows top-down.
    std::shared_ptr<std::uint8_t> bytes;
    std::size_t offset = 0;  // of pixel (0, 0) in bytes
    std::size_t stride = 0;  // bytes from one row to the next

    const std::uint8_t* row(int y) const { return bytes.get() + offset + std::size_t(y) * stride; }
};

// The red, green and blue bytes a flood runs on, filled from RGBA rows (a
// render can hand them over strip by strip, so no whole RGBA copy is kept).
class FloodBitmap {
public:
    // No value when the memory cannot be had or the size is empty.
    static std::optional<FloodBitmap> allocate(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* rgb() const { return rgb_.get(); }  // rows top-down, 3 × width bytes each

    // Takes `count` RGBA8 rows (top-down, `bytesPerRow` apart) as rows
    // firstRow… of the bitmap, dropping alpha. False when they don't fit.
    bool putRGBARows(const std::uint8_t* rgba, std::size_t bytesPerRow, int firstRow, int count);

    // The pixels whose red, green and blue each differ from the seed pixel's
    // by at most `tolerance` (0…255). Contiguous: the 4-connected region
    // grown from the seed, which never passes a pixel that does not match.
    // Otherwise every matching pixel. No value when the seed lies outside or
    // the memory for the flood cannot be had.
    std::optional<ColorRegion> flood(int seedX, int seedY, int tolerance, bool contiguous) const;

private:
    int width_ = 0, height_ = 0;
    std::shared_ptr<std::uint8_t> rgb_;
};

// The same flood on a whole RGBA8 bitmap (rows top-down); alpha takes no part.
std::optional<ColorRegion> findColorRegion(const PixelBuffer& rgba8, int seedX, int seedY, int tolerance,
                                           bool contiguous);

}  // namespace vision
