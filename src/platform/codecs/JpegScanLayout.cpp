/*
 * Checks that a header libjpeg has read describes a baseline, 8-bit, single-scan grayscale or
 * YCbCr image this decoder handles, and records what a scaled decode needs. For each component it
 * picks a DCT size, upsampling factors and block counts, and builds Huffman tables and weights
 * that turn dequantized AC coefficients straight into reduced samples, in eighths. The phase
 * arrays give, in MCU order, each block's component and place. Any failed check returns false,
 * leaving the file to libjpeg.
 */
#include "platform/codecs/JpegScanLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace codecs::detail {
namespace {

// Maps a coefficient's position in scan order to its row-major place in the 8×8 block, as the % 8
// and / 8 below read it.
constexpr int kNaturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The share of frequency `u` in output sample `x` of `n` across: the 8-point
// inverse DCT averaged over the 8/n pixels that sample covers.
double basis(int u, int x, int n) {
    // Example: n = 4 gives span 2, so sample 1 averages pixels 2 and 3; sqrt(0.5) is the DCT's
    // scale for frequency zero.
    const int span = 8 / n;
    const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
    double sum = 0;
    for (int p = x * span; p < (x + 1) * span; ++p) sum += std::cos((2 * p + 1) * u * std::numbers::pi / 16.0);
    return cu / 2 * sum / span;
}

// Rounds up for positive b: 1001 pixels at denom 8 give 126.
int ceilDiv(long long a, long long b) { return int((a + b - 1) / b); }

}  // namespace

bool JpegScanLayout::read(const jpeg_decompress_struct& c, const std::uint8_t* data, std::size_t size, int denom) {
    // Only a sequential Huffman scan holding every component and the full coefficient range,
    // without successive approximation, is accepted.
    if (c.progressive_mode || c.arith_code || c.data_precision != 8) return false;
    if (c.comps_in_scan != c.num_components || c.Ss != 0 || c.Se != 63 || c.Ah != 0 || c.Al != 0) return false;
    if (!(c.num_components == 1 && c.jpeg_color_space == JCS_GRAYSCALE) &&
        !(c.num_components == 3 && c.jpeg_color_space == JCS_YCbCr))
        return false;
    if (denom != 2 && denom != 4 && denom != 8) return false;
    // The entropy data is taken to start where libjpeg stopped reading, so that position must lie
    // within data.
    if (!c.src || c.src->next_input_byte < data || c.src->next_input_byte > data + size) return false;
    if (c.image_width == 0 || c.image_height == 0 || c.image_width > 65535 || c.image_height > 65535) return false;
    if (c.restart_interval > 65535) return false;
    scanStart = std::size_t(c.src->next_input_byte - data);
    restartInterval = int(c.restart_interval);
    components = c.num_components;
    const int maxH = c.max_h_samp_factor, maxV = c.max_v_samp_factor;
    // Luma must carry the largest factors and chroma 1 by 1, so an MCU holds maxH × maxV luma
    // blocks, then one per chroma component.
    if (maxH < 1 || maxH > 2 || maxV < 1 || maxV > 2) return false;
    for (int i = 0; i < components; ++i) {
        const jpeg_component_info* ci = c.cur_comp_info[i];
        if (!ci || ci != c.comp_info + i || ci->component_index != i) return false;
        // Table numbers are the file's own bytes; libjpeg checks them only
        // when its own decode starts, which then refuses the file.
        if (ci->dc_tbl_no < 0 || ci->dc_tbl_no >= NUM_HUFF_TBLS || ci->ac_tbl_no < 0 ||
            ci->ac_tbl_no >= NUM_HUFF_TBLS || ci->quant_tbl_no < 0 || ci->quant_tbl_no >= NUM_QUANT_TBLS)
            return false;
        const bool luma = i == 0;
        if (luma ? (ci->h_samp_factor != maxH || ci->v_samp_factor != maxV)
                 : (ci->h_samp_factor != 1 || ci->v_samp_factor != 1))
            return false;
    }
    const long long w = c.image_width, h = c.image_height;
    width = ceilDiv(w, denom);
    height = ceilDiv(h, denom);
    const int lumaSize = 8 / denom;
    fancyUpsampling = lumaSize > 1;
    const bool interleaved = components > 1;
    // An interleaved MCU covers 8·maxH by 8·maxV pixels; a single component's MCU is one 8×8
    // block.
    mcusAcross = interleaved ? ceilDiv(w, 8LL * maxH) : ceilDiv(w, 8);
    mcusDown = interleaved ? ceilDiv(h, 8LL * maxV) : ceilDiv(h, 8);
    mcuCount = (long long)mcusAcross * mcusDown;
    blocksPerMcu = 0;
    for (int i = 0; i < components; ++i) {
        const jpeg_component_info* ci = c.cur_comp_info[i];
        JpegScaledComponent& k = comp[i];
        k.h = ci->h_samp_factor;
        k.v = ci->v_samp_factor;
        // Chroma takes a larger DCT where that lands it at the output's size.
        int n = lumaSize;
        while (n < 8 && (maxH * lumaSize) % (k.h * n * 2) == 0 && (maxV * lumaSize) % (k.v * n * 2) == 0) n *= 2;
        k.size = n;
        // Example: 4:2:0 at denom 2 gives luma 4×4 and chroma 8×8, both with factor 1; with maxV 2
        // and maxH 1, chroma stays 4×4 and needs vUp 2. More than 2 is refused.
        k.hUp = maxH * lumaSize / (k.h * n);
        k.vUp = maxV * lumaSize / (k.v * n);
        if (k.hUp > 2 || k.vUp > 2) return false;
        k.blocksAcross = interleaved ? mcusAcross * k.h : mcusAcross;
        k.blocksDown = interleaved ? mcusDown * k.v : mcusDown;
        k.cols = ceilDiv(w * k.h * n, 8LL * maxH);
        k.rows = ceilDiv(h * k.v * n, 8LL * maxV);

        const JHUFF_TBL* dc = c.dc_huff_tbl_ptrs[ci->dc_tbl_no];
        const JHUFF_TBL* ac = c.ac_huff_tbl_ptrs[ci->ac_tbl_no];
        const JQUANT_TBL* q = c.quant_tbl_ptrs[ci->quant_tbl_no];
        if (!dc || !ac || !q) return false;
        for (const JHUFF_TBL* t : {dc, ac}) {
            auto table = std::make_unique<JpegHuffman>();
            if (!table->build(t->bits, t->huffval)) return false;
            (t == dc ? k.dc : k.ac) = table.get();
            tables.push_back(std::move(table));
        }
        // Only the DC quantizer is kept; the decode scales summed DC differences by it.
        k.dcQuant = q->quantval[0];
        const int nn = n * n;
        // Indexed by zigzag position, then output sample; the factor 8 puts weights in eighths,
        // matching the decode's >> 3. At size 1 only DC is used, so they stay zero.
        k.acWeights.assign(std::size_t(64) * std::size_t(nn), 0.0f);
        if (n > 1)
            for (int z = 1; z < 64; ++z) {
                const int u = kNaturalOrder[z] % 8, v = kNaturalOrder[z] / 8;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x)
                        k.acWeights[std::size_t(z * nn + y * n + x)] =
                            float(8.0 * q->quantval[kNaturalOrder[z]] * basis(u, x, n) * basis(v, y, n));
            }
        // Phases run row by row over the component's v × h blocks, components in order: 4:2:0
        // gives luma 0–3, Cb 4, Cr 5.
        for (int by = 0; by < (interleaved ? k.v : 1); ++by)
            for (int bx = 0; bx < (interleaved ? k.h : 1); ++bx) {
                phaseComp[blocksPerMcu] = std::uint8_t(i);
                phaseX[blocksPerMcu] = std::uint8_t(bx);
                phaseY[blocksPerMcu] = std::uint8_t(by);
                ++blocksPerMcu;
            }
    }
    return true;
}

}  // namespace codecs::detail
