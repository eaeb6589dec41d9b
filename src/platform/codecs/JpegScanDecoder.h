#pragma once
// A baseline JPEG decoded at 1/2, 1/4 or 1/8 of its size by our own entropy
// decoder, its one scan cut into pieces decoded side by side on the engine's
// workers. Huffman codes fall back into step within a few blocks, so each
// piece is first decoded as if it began a block; the true decode of the
// piece before it then joins it where both agree.

#include "platform/codecs/JpegScanLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <jpeglib.h>

namespace codecs::detail {

class JpegScaledScan {
public:
    JpegScaledScan();
    ~JpegScaledScan();
    JpegScaledScan(const JpegScaledScan&) = delete;
    JpegScaledScan& operator=(const JpegScaledScan&) = delete;

    // `cinfo` has read the header of `data` (jpeg_read_header). False when
    // the file needs libjpeg's own decode: a kind this one does not handle,
    // or a scan that is damaged or does not end where it should.
    // `chunkBytes` > 0 sets the size of the pieces (0: a few per worker).
    // A file whose decode would need more scratch memory than `scratchLimit`
    // is left to libjpeg too, which decodes in strips.
    static constexpr std::size_t kScratchLimitBytes = std::size_t(256) << 20;
    bool decode(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size, int denom,
                std::size_t chunkBytes = 0, std::size_t scratchLimit = kScratchLimitBytes);
    // The most scratch memory decoding `layout` in one piece can take (block
    // records, samples and planes), whatever its scan holds; more pieces add
    // a little for each.
    static std::size_t scratchBytesFor(const JpegScanLayout& layout);
    // Bytes of block records and samples the last decode allocated beyond
    // the buffers an earlier decode left it.
    std::size_t scratchBytesGrown() const { return grownBytes_; }
    // The most the last decode could take beyond those buffers, known before
    // its scan was read (0 when it did not get that far).
    std::size_t scratchBytesBound() const { return boundBytes_; }

    int width() const { return layout_.width; }
    int height() const { return layout_.height; }
    // Output rows [first, first + count) as RGBA8 into `out`, rows `bytesPerRow` apart.
    void rgbaRows(int first, int count, std::uint8_t* out, std::size_t bytesPerRow) const;

    struct Scratch;  // buffers passed from one decode to the next

private:
    struct Plane {
        std::vector<std::uint8_t> samples;
        int stride = 0;
    };
    JpegScanLayout layout_;
    Plane planes_[3];
    std::unique_ptr<Scratch> scratch_;
    std::size_t grownBytes_ = 0, boundBytes_ = 0;
    bool decodeScan(const std::uint8_t* data, std::size_t size, std::size_t chunkBytes, std::size_t scratchLimit);
};

}  // namespace codecs::detail
