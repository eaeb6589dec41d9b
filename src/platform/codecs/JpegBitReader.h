#pragma once
// Bits of a JPEG scan's entropy-coded data, MSB first, with the stuffed zero
// after each 0xFF dropped, and the Huffman tables that decode them.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace codecs::detail {

// Reads [pos, end) of `data`, where every 0xFF is followed by a stuffed zero
// (end is the next marker). Past the end it reads zeros and never touches
// memory beyond `end`.
struct JpegBitReader {
    const std::uint8_t* data = nullptr;
    std::size_t pos = 0, end = 0;
    std::uint64_t acc = 0;  // next bits, left-aligned; `bits` of them valid
    int bits = 0;
    std::size_t zeros = 0;  // zero bytes fed past the end

    JpegBitReader() = default;
    JpegBitReader(const std::uint8_t* d, std::size_t at, std::size_t stop) : data(d), pos(at), end(stop) {}

    // Where the next unread bit is, in bits of the raw data. A bit inside a
    // 0xFF byte counts at its stuffed zero's place: once the byte is loaded
    // every reader agrees, and no other bit has that number.
    std::uint64_t key() {
        if (bits == 0) refill();
        return std::uint64_t(pos + zeros) * 8 - std::uint64_t(bits);
    }

    // At least 57 bits valid afterwards.
    void refill() {
        if (bits > 56) return;
        if (pos + 8 <= end) {
            std::uint64_t x;
            std::memcpy(&x, data + pos, 8);
            x = __builtin_bswap64(x);
            const std::uint64_t inv = ~x;
            // No 0xFF among the eight: take whole bytes at once. The part of
            // a byte that does not fit is loaded again, to the same place.
            if (!((inv - 0x0101010101010101ULL) & ~inv & 0x8080808080808080ULL)) {
                acc |= x >> bits;
                const int n = (64 - bits) >> 3;
                pos += std::size_t(n);
                bits += n << 3;
                return;
            }
        }
        while (bits <= 56) {
            std::uint64_t b = 0;
            if (pos < end) {
                b = data[pos];
                pos += b == 0xFF ? 2 : 1;
            } else {
                ++zeros;
            }
            acc |= b << (56 - bits);
            bits += 8;
        }
    }
    std::uint32_t peek(int n) const { return std::uint32_t(acc >> (64 - n)); }
    void skip(int n) {
        acc <<= n;
        bits -= n;
    }
    // `n` (1..16) bits as a signed coefficient (JPEG's sign extension).
    int value(int n) {
        const int v = int(peek(n));
        skip(n);
        return v + (((v >> (n - 1)) - 1) & (1 - (1 << n)));  // no branch: the sign is a coin toss
    }
};

// One Huffman table: codes up to kFastBits long straight from a table, longer ones by length.
struct JpegHuffman {
    static constexpr int kFastBits = 10;
    std::uint16_t fast[1 << kFastBits] = {};  // (length << 8) | symbol; 0 for longer codes
    std::int32_t maxCode[18] = {};            // largest code of each length, -1 for none
    std::int32_t offset[17] = {};             // symbol index minus code, per length
    std::uint8_t symbols[256] = {};
    // For AC tables: a code and its value bits both within kFastBits, as
    // (value << 16) | (run << 8) | bits taken; 0 otherwise.
    std::int32_t acFast[1 << kFastBits] = {};

    // From the counts of codes per length (1..16) and their symbols; false when the table is not a prefix code.
    bool build(const std::uint8_t counts[17], const std::uint8_t* values);

    // Decodes one symbol (at least 16 bits must be valid). A bit pattern
    // that is no code gives symbol 0 after 16 bits, and sets `bad`.
    int decode(JpegBitReader& r, bool& bad) const {
        const std::uint16_t e = fast[r.peek(kFastBits)];
        if (e) {
            r.skip(e >> 8);
            return e & 0xFF;
        }
        const std::uint32_t code16 = r.peek(16);
        for (int len = kFastBits + 1; len <= 16; ++len) {
            const std::int32_t code = std::int32_t(code16 >> (16 - len));
            if (code <= maxCode[len]) {
                r.skip(len);
                return symbols[(code + offset[len]) & 0xFF];
            }
        }
        r.skip(16);
        bad = true;
        return 0;
    }
};

}  // namespace codecs::detail
