#pragma once
#include "platform/imaging/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imaging {

// A mask image over one byte of coverage per pixel (255 = covered): white at
// that coverage, premultiplied, so any channel reads as the coverage. Plain
// data, never linearised. Rows run top-down `stride` bytes apart from
// `offset`; the image lies at (0, 0) with extent (0, 0, width, height) and
// keeps the bytes alive. Null bytes or an empty size give the empty image.
Image coverageMask(std::shared_ptr<const std::uint8_t> bytes, int width, int height, std::size_t offset,
                   std::size_t stride);

}  // namespace imaging
