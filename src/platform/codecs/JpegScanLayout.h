#pragma once
// What decoding a baseline JPEG's one scan at a reduced size needs from its
// header: tables, components and where their blocks go.

#include "platform/codecs/JpegBitReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <jpeglib.h>

namespace codecs::detail {

// One component at the reduced size: its N×N samples per 8×8 block.
struct JpegScaledComponent {
    const JpegHuffman* dc = nullptr;
    const JpegHuffman* ac = nullptr;
    int size = 1;                  // N: samples per block side (1, 2, 4 or 8)
    int dcQuant = 1;
    std::vector<float> acWeights;  // [zigzag index][N*N]: eight times a coefficient's share of each sample
    int h = 1, v = 1;              // sampling factors
    int blocksAcross = 0, blocksDown = 0;
    int cols = 0, rows = 0;        // samples that are part of the picture
    int hUp = 1, vUp = 1;          // stretch to the output (1 or 2)
};

struct JpegScanLayout {
    int width = 0, height = 0;  // of the output
    bool fancyUpsampling = true;
    int components = 0;
    JpegScaledComponent comp[3];
    // Blocks of one MCU in scan order: which component, and where in the MCU.
    int blocksPerMcu = 0;
    std::uint8_t phaseComp[10] = {}, phaseX[10] = {}, phaseY[10] = {};
    int mcusAcross = 0, mcusDown = 0;
    long long mcuCount = 0;
    int restartInterval = 0;
    std::size_t scanStart = 0;  // first byte of the entropy-coded data
    std::vector<std::unique_ptr<JpegHuffman>> tables;

    // From a decompressor past jpeg_read_header on `data`; false when the
    // file is not one this decode handles (progressive, arithmetic, 12-bit,
    // not grey or YCbCr with the usual sampling, several scans).
    bool read(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size, int denom);
};

}  // namespace codecs::detail
