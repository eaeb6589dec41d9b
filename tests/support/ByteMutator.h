#pragma once
// Deterministic mutations of seed files for the readers' fuzz tests: the same
// seed number gives the same inputs on every machine, so a failure found in
// CI is found again at a desk. Mutations: bit flips, bytes set to 0, 0xFF or
// anything, runs of bytes replaced, cut or repeated, truncations, splices of
// two seeds, and edits of the fields a format's own reader names as the ones
// it trusts (table numbers, counts, lengths).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace fuzzing {

using Bytes = std::vector<std::uint8_t>;

class ByteMutator {
public:
    explicit ByteMutator(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(next() % n); }

    // Values that sit on the edges readers check (or forget to).
    std::uint8_t edgeByte() {
        static constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x0F, 0x10, 0x11,
                                                  0x12, 0x21, 0x22, 0x33, 0x44, 0x7F, 0x80, 0xE0, 0xF0, 0xFE, 0xFF};
        return below(3) == 0 ? std::uint8_t(next()) : kEdges[below(sizeof kEdges)];
    }

    // One to four edits of `in`; `hot` are offsets of fields the reader
    // trusts, edited in half the cases when there are any; `other` is spliced in.
    Bytes mutate(const Bytes& in, const Bytes& other, const std::vector<std::size_t>& hot) {
        Bytes b = in;
        const int edits = 1 + int(below(4));
        for (int e = 0; e < edits; ++e) edit(b, other, hot);
        return b;
    }

private:
    std::uint64_t state_;

    void edit(Bytes& b, const Bytes& other, const std::vector<std::size_t>& hot) {
        if (!hot.empty() && below(2) == 0) {
            const std::size_t at = hot[below(hot.size())];
            if (at < b.size()) b[at] = edgeByte();
            return;
        }
        if (b.empty()) {
            b.push_back(std::uint8_t(next()));
            return;
        }
        const std::size_t at = below(b.size());
        switch (below(9)) {
        case 0: b[at] ^= std::uint8_t(1u << below(8)); break;
        case 1: b[at] = 0; break;
        case 2: b[at] = 0xFF; break;
        case 3: b[at] = std::uint8_t(next()); break;
        case 4: b.resize(at + 1); break;  // truncated
        case 5: {                          // a run of bytes set to one value
            const std::size_t n = std::min(b.size() - at, 1 + below(64));
            std::fill_n(b.begin() + long(at), n, edgeByte());
            break;
        }
        case 6: {  // a run cut out
            const std::size_t n = std::min(b.size() - at, 1 + below(256));
            b.erase(b.begin() + long(at), b.begin() + long(at + n));
            break;
        }
        case 7: {  // a run repeated
            const std::size_t n = std::min({b.size() - at, 1 + below(256), std::size_t(1) << 16});
            const Bytes run(b.begin() + long(at), b.begin() + long(at + n));
            b.insert(b.begin() + long(at), run.begin(), run.end());
            break;
        }
        default: {  // the head of one file on the tail of another
            if (other.empty()) break;
            const std::size_t from = below(other.size());
            b.resize(at);
            b.insert(b.end(), other.begin() + long(from), other.end());
            break;
        }
        }
    }
};

// Runs every seed, then `runs` mutants of them, through `read`. `hotFields`
// names a seed's trusted fields (may be empty).
inline void fuzzSeeds(const std::vector<Bytes>& seeds, int runs, std::uint64_t seed,
                      const std::function<void(const Bytes&)>& read,
                      const std::function<std::vector<std::size_t>(const Bytes&)>& hotFields = {}) {
    std::vector<std::vector<std::size_t>> hot;
    for (const Bytes& s : seeds) {
        read(s);
        hot.push_back(hotFields ? hotFields(s) : std::vector<std::size_t>{});
    }
    ByteMutator m(seed);
    for (int i = 0; i < runs; ++i) {
        const std::size_t k = std::size_t(i) % seeds.size();
        const Bytes& other = seeds[m.below(seeds.size())];
        read(m.mutate(seeds[k], other, hot[k]));
    }
}

}  // namespace fuzzing
