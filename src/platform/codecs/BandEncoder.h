#pragma once
// Writing an opaque picture a band of rows at a time, so a large picture
// drawn in bands (a PDF page) never exists whole in memory.
#include "platform/codecs/ImageFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace codecs {

class BandEncoder {
public:
    // PNG (RGB) or JPEG; other formats throw CodecError. `quality` 0…1 for JPEG.
    BandEncoder(ImageFormat format, int width, int height, double quality = 0.92);
    ~BandEncoder();
    BandEncoder(const BandEncoder&) = delete;
    BandEncoder& operator=(const BandEncoder&) = delete;

    // The next `rows` rows, top-down, as RGBA8 (alpha ignored). Throws CodecError.
    void write(const std::uint8_t* rgba, int rows, std::size_t bytesPerRow);
    // After the last row: the file's bytes. Throws CodecError when rows are missing.
    std::vector<std::uint8_t> finish();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace codecs
