#pragma once
// Baseline JPEG files made in code for the scan decoder's tests and fuzz
// seeds, and where the fields a decoder trusts sit in them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

struct JpegKind {
    const char* name;
    int components, h, v;  // sampling of the first component
    int restartMcus;       // 0: no restart markers
};

// Grey, 4:2:0, 4:2:2 and 4:4:4, each without and with restart intervals.
const std::vector<JpegKind>& baselineJpegKinds();

// Smooth colour under a light texture, so every block has a few coefficients
// and chroma matters.
Bytes baselineJpeg(const JpegKind& kind, int width, int height, int quality = 85);

// One marker segment before the scan: its marker byte, where its length
// field starts and the length it states.
struct JpegSegment {
    std::uint8_t marker = 0;
    std::size_t at = 0;
    std::size_t length = 0;
};
std::vector<JpegSegment> jpegSegments(const Bytes& file);
// The first segment with `marker`; at == 0 when there is none.
JpegSegment jpegSegment(const Bytes& file, std::uint8_t marker);

// Offsets of the bytes a decoder takes on trust: marker lengths, the frame's
// size, component ids, sampling factors and table numbers, the table
// classes, numbers and code counts, the scan's components and tables and
// spectral bounds, the restart interval.
std::vector<std::size_t> jpegTrustedFields(const Bytes& file);

}  // namespace fixtures
