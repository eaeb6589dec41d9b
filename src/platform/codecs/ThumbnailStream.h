#pragma once
// Thumbnails of formats read row by row: each row is folded into the small
// picture's area sums as it arrives, so the whole bitmap never exists.
#include "platform/codecs/ThumbnailDecoder.h"

#include <functional>
#include <optional>
#include <vector>

namespace codecs::detail {

// The whole-number reduction that keeps both sides at least the box's.
QSize reducedThumbnailSize(int w, int h, QSize box);

// Sums of the areas of a width × height picture that average down to `out`;
// pixels never added count as transparent.
class AreaSums {
public:
    AreaSums(int width, int height, QSize out, bool wide);
    // `count` RGBA pixels (8- or 16-bit as constructed) of stored row y, the
    // first at column x0, then every `step` columns.
    void add(int y, const std::uint8_t* pixels, int x0 = 0, int step = 1, int count = -1);
    // RGBA8, colours weighted by alpha.
    PixelBuffer result() const;

private:
    int width_, height_, outW_, outH_;
    bool wide_;
    std::vector<int> colOf_, rowOf_;
    std::vector<std::uint32_t> colArea_, rowArea_;
    std::vector<std::uint64_t> sums_;  // r·a, g·a, b·a, a per output pixel
};

// The thumbnail of a PNG, GIF, TIFF or WebP without its whole bitmap; none
// for other formats (and kinds of these the stream cannot read, such as an
// animated WebP). Stops with DecodeFailure::Cancelled when `isCancelled`
// turns true between rows.
std::optional<ThumbnailDecodeResult> streamedThumbnail(const std::uint8_t* data, std::size_t size, QSize box,
                                                       const DecodeOptions& options,
                                                       const std::function<bool()>& isCancelled);

}  // namespace codecs::detail
