// The reduced planes of a JPEG to RGBA rows: chroma stretched to the output
// (a 3:1 triangle between neighbours, as JPEG decoders commonly do) and
// YCbCr to RGB with the JFIF coefficients.
#include "platform/codecs/JpegScanDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace codecs::detail {
namespace {

struct YccTables {
    int crR[256], cbB[256], cbG[256], crG[256];  // G parts in 1/65536, rounding added to crG
    YccTables() {
        for (int i = 0; i < 256; ++i) {
            const int x = i - 128;
            crR[i] = int(std::lround(1.402 * x));
            cbB[i] = int(std::lround(1.772 * x));
            cbG[i] = -int(std::lround(0.344136 * 65536)) * x;
            crG[i] = -int(std::lround(0.714136 * 65536)) * x + 32768;
        }
    }
};

inline std::uint8_t clamp8(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void JpegScaledScan::rgbaRows(int first, int count, std::uint8_t* out, std::size_t bytesPerRow) const {
    static const YccTables t;
    const JpegScanLayout& l = layout_;
    const int w = l.width;
    std::vector<std::uint8_t> chroma(std::size_t(w) * 2);
    // Chroma row `y` of component `ci` at the output's width into `dst`.
    auto chromaRow = [&](int ci, int y, std::uint8_t* dst) {
        const JpegScaledComponent& k = l.comp[ci];
        const Plane& p = planes_[ci];
        const int row = std::min(y / k.vUp, k.rows - 1);
        const std::uint8_t* in = p.samples.data() + std::size_t(row) * std::size_t(p.stride);
        if (k.vUp == 2) {
            const int near = (y & 1) ? std::min(row + 1, k.rows - 1) : std::max(row - 1, 0);
            const std::uint8_t* nb = p.samples.data() + std::size_t(near) * std::size_t(p.stride);
            const int bias = (y & 1) ? 2 : 1;
            if (!l.fancyUpsampling) std::memcpy(dst, in, std::size_t(w));
            else
                for (int x = 0; x < w; ++x) dst[x] = std::uint8_t((3 * in[x] + nb[x] + bias) >> 2);
            return;
        }
        if (k.hUp == 1) {
            std::memcpy(dst, in, std::size_t(w));
            return;
        }
        const int last = k.cols - 1;
        for (int x = 0; x < w; ++x) {
            const int i = std::min(x >> 1, last);
            if (!l.fancyUpsampling) {
                dst[x] = in[i];
                continue;
            }
            const int near = (x & 1) ? std::min(i + 1, last) : std::max(i - 1, 0);
            dst[x] = std::uint8_t((3 * in[i] + in[near] + ((x & 1) ? 2 : 1)) >> 2);
        }
    };
    for (int y = first; y < first + count; ++y) {
        std::uint8_t* o = out + std::size_t(y - first) * bytesPerRow;
        const std::uint8_t* luma = planes_[0].samples.data() + std::size_t(y) * std::size_t(planes_[0].stride);
        if (l.components == 1) {
            for (int x = 0; x < w; ++x) {
                o[4 * x] = o[4 * x + 1] = o[4 * x + 2] = luma[x];
                o[4 * x + 3] = 255;
            }
            continue;
        }
        std::uint8_t* cb = chroma.data();
        std::uint8_t* cr = cb + w;
        chromaRow(1, y, cb);
        chromaRow(2, y, cr);
        for (int x = 0; x < w; ++x) {
            const int Y = luma[x];
            o[4 * x] = clamp8(Y + t.crR[cr[x]]);
            o[4 * x + 1] = clamp8(Y + ((t.cbG[cb[x]] + t.crG[cr[x]]) >> 16));
            o[4 * x + 2] = clamp8(Y + t.cbB[cb[x]]);
            o[4 * x + 3] = 255;
        }
    }
}

}  // namespace codecs::detail
