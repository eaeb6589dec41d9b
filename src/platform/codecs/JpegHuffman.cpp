#include "platform/codecs/JpegBitReader.h"

namespace codecs::detail {

bool JpegHuffman::build(const std::uint8_t counts[17], const std::uint8_t* values) {
    int total = 0;
    for (int len = 1; len <= 16; ++len) total += counts[len];
    if (total > 256 || total == 0) return false;
    for (int i = 0; i < total; ++i) symbols[i] = values[i];
    std::int32_t code = 0;
    int index = 0;
    for (int len = 1; len <= 16; ++len) {
        offset[len] = index - code;
        for (int i = 0; i < counts[len]; ++i, ++index, ++code) {
            if (code >= (1 << len)) return false;  // more codes than this length holds
            if (len <= kFastBits) {
                const int shift = kFastBits - len;
                const std::uint16_t e = std::uint16_t((len << 8) | symbols[index]);
                for (int fill = 0; fill < (1 << shift); ++fill) fast[(code << shift) | fill] = e;
            }
        }
        maxCode[len] = counts[len] ? code - 1 : -1;
        code <<= 1;
    }
    maxCode[17] = 0x7FFFFFFF;
    for (int peek = 0; peek < (1 << kFastBits); ++peek) {
        const int e = fast[peek];
        const int len = e >> 8, sym = e & 0xFF, size = sym & 15;
        if (!e || !size || len + size > kFastBits) continue;
        int v = (peek >> (kFastBits - len - size)) & ((1 << size) - 1);
        if (v < (1 << (size - 1))) v -= (1 << size) - 1;
        acFast[peek] = std::int32_t(std::uint32_t(v) << 16) | ((sym >> 4) << 8) | (len + size);
    }
    return true;
}

}  // namespace codecs::detail
