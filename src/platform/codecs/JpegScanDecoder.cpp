#include "platform/codecs/JpegScanDecoder.h"

#include "platform/imaging/detail/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace codecs::detail {
namespace {

struct BlockRecord {
    std::uint64_t key;     // where the block starts (JpegBitReader::key)
    std::uint32_t sample;  // its first sample in the chunk's samples
    std::int16_t dc;       // DC difference
    std::uint8_t phase;    // block within the MCU
    std::uint8_t bad;      // bits that are no valid block
};

// One restart interval, or the whole scan when there are none.
struct Segment {
    std::size_t begin = 0, end = 0;
    long long firstMcu = 0, mcus = 0;
    int firstChunk = 0, chunks = 0;
};

// Samples of a chunk's blocks, grown without zeroing each block's share.
// Room is made ahead as blocks are allowed (BlockBudget); growing here is
// only a safety net.
struct SampleStore {
    std::vector<std::int16_t> data;
    std::size_t used = 0;
    std::int16_t* grow(std::size_t n) {
        if (used + n > data.size()) data.resize(used + n);
        std::int16_t* p = data.data() + used;
        used += n;
        return p;
    }
};

struct Chunk {
    std::size_t begin = 0, end = 0;
    int segment = 0;
    std::vector<BlockRecord> recs;  // as decoded from `begin`, assumed to start an MCU
    std::vector<BlockRecord> head;  // decoded truly before joining recs
    std::size_t syncAt = 0;         // first of recs that is true
    SampleStore samples;
    JpegBitReader endReader;
    int endPhase = 0;
    std::uint64_t trueEndKey = 0;
    long long first = 0, count = 0;  // blocks within the segment
    long long dcStart[3] = {}, dcSum[3] = {};
    bool bad = false;
    std::size_t recsAllowed = 0, headAllowed = 0;  // blocks the budget granted each list

    std::size_t listed() const { return head.size() + recs.size() - syncAt; }
    const BlockRecord& at(std::size_t i) const {
        return i < head.size() ? head[i] : recs[syncAt + i - head.size()];
    }
};

// The blocks a decode may store, shared by its pieces and granted a few at a
// time: a scan holding more blocks than its header states stops when they are
// spent, so the memory a decode takes is known before it starts.
class BlockBudget {
public:
    BlockBudget(long long blocks, int blocksPerMcu, int samplesPerMcu)
        : left_(blocks), bpm_(std::size_t(blocksPerMcu)), spm_(std::size_t(samplesPerMcu)) {}

    // The blocks a decode of `blocks` blocks may store: some over for the
    // pieces' false starts, their joins and their growth in steps.
    static long long limitFor(long long blocks, long long piecesSharingSegments) {
        return blocks + blocks / 2 + 64 * piecesSharingSegments;
    }
    // Samples a chunk needs at most for `allowed` blocks in two runs (its
    // own decode and its join), each starting at any block of an MCU.
    static std::size_t samplesFor(std::size_t allowed, std::size_t bpm, std::size_t spm) {
        return (allowed / bpm + 2) * spm;
    }

    // Makes room for one more block in `list` (recs or head of `c`), whose
    // allowance is `allowed`: `first` blocks at first, then about a quarter
    // more at a time. False when it holds `cap` blocks or the budget is spent
    // (`spent` then set).
    bool room(Chunk& c, std::vector<BlockRecord>& list, std::size_t& allowed, std::size_t cap, std::size_t first) {
        if (list.size() < allowed) return true;
        if (list.size() >= cap) return false;
        const std::size_t step = allowed == 0 ? std::max<std::size_t>(first, 1) : std::max<std::size_t>(16, allowed / 4);
        const std::size_t want = std::min(cap - list.size(), step);
        const std::size_t got = take(want);
        if (got == 0) {
            spent_.store(true, std::memory_order_relaxed);
            return false;
        }
        allowed += got;
        if (list.capacity() < allowed) list.reserve(allowed);
        const std::size_t samples = samplesFor(c.recsAllowed + c.headAllowed, bpm_, spm_);
        if (c.samples.data.size() < samples) {
            if (c.samples.data.capacity() < samples) c.samples.data.reserve(samples);
            c.samples.data.resize(samples);
        }
        return true;
    }
    bool spent() const { return spent_.load(std::memory_order_relaxed); }

private:
    std::size_t take(std::size_t want) {
        long long have = left_.load(std::memory_order_relaxed);
        while (have > 0) {
            const long long got = std::min(have, (long long)want);
            if (left_.compare_exchange_weak(have, have - got, std::memory_order_relaxed)) return std::size_t(got);
        }
        return 0;
    }
    std::atomic<long long> left_;
    std::atomic<bool> spent_{false};
    std::size_t bpm_, spm_;
};

}  // namespace

// Large buffers of one decode, kept for the next: handed back to the system
// and touched again page by page, they cost more than the decoding itself.
struct JpegScaledScan::Scratch {
    std::vector<Chunk> chunks;
    std::vector<std::uint8_t> planes[3];

    static std::size_t bufferBytes(const std::vector<Chunk>& chunks) {
        std::size_t n = 0;
        for (const Chunk& c : chunks)
            n += (c.recs.capacity() + c.head.capacity()) * sizeof(BlockRecord) + c.samples.data.capacity() * 2;
        return n;
    }
    std::size_t bytes() const {
        std::size_t n = bufferBytes(chunks);
        for (const auto& p : planes) n += p.capacity();
        return n;
    }
    // Lends its buffers to `into`, emptied.
    void lend(std::vector<Chunk>& into) {
        for (std::size_t i = 0; i < std::min(into.size(), chunks.size()); ++i) {
            into[i].recs.swap(chunks[i].recs);
            into[i].head.swap(chunks[i].head);
            into[i].samples.data.swap(chunks[i].samples.data);
            into[i].recs.clear();
            into[i].head.clear();
        }
    }
    void takeBack(std::vector<Chunk>& from) {
        if (chunks.size() < from.size()) chunks.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            chunks[i].recs.swap(from[i].recs);
            chunks[i].head.swap(from[i].head);
            chunks[i].samples.data.swap(from[i].samples.data);
        }
    }
};

namespace {

std::mutex gScratchLock;
std::unique_ptr<JpegScaledScan::Scratch> gScratch;  // one decode's worth at most
constexpr std::size_t kScratchKeptBytes = std::size_t(128) << 20;

template <int NN>
void decodeBlock(JpegBitReader& reader, const JpegScaledComponent& c, BlockRecord& rec, std::int16_t* out) {
    JpegBitReader r = reader;  // a local copy stays in registers
    const std::int32_t* acFast = c.ac->acFast;
    const float* weights = c.acWeights.data();
    bool bad = false;
    float acc[NN > 0 ? NN : 1] = {};
    r.refill();
    const int s = c.dc->decode(r, bad);
    int diff = 0;
    if (s > 11) bad = true;  // more than 8-bit samples can need (and more bits than are at hand)
    else if (s) diff = r.value(s);
    for (int k = 1; k < 64; ++k) {
        if (r.bits < 31) r.refill();
        if (const std::int32_t e = acFast[r.peek(JpegHuffman::kFastBits)]) {
            r.skip(e & 0xFF);
            k += (e >> 8) & 0xFF;
            if (k > 63) {
                bad = true;
                break;
            }
            if constexpr (NN > 0) {
                const float f = float(e >> 16);
                const float* w = weights + std::size_t(k) * NN;
                for (int i = 0; i < NN; ++i) acc[i] += f * w[i];
            }
            continue;
        }
        const int sym = c.ac->decode(r, bad);
        const int run = sym >> 4, size = sym & 15;
        if (size) {
            k += run;
            const int v = r.value(size);
            if (k > 63) {
                bad = true;
                break;
            }
            if constexpr (NN > 0) {
                const float f = float(v);
                const float* w = weights + std::size_t(k) * NN;
                for (int i = 0; i < NN; ++i) acc[i] += f * w[i];
            }
        } else if (run == 15) {
            k += 15;
        } else {
            break;
        }
    }
    if constexpr (NN > 0)
        for (int i = 0; i < NN; ++i)  // rounded to nearest: truncation of a positive value is its floor
            out[i] = std::int16_t(int(std::clamp(acc[i], -32768.0f, 32767.0f) + 32768.5f) - 32768);
    rec.dc = std::int16_t(diff);
    rec.bad = bad;
    reader = r;
}

class BlockDecoder {
public:
    explicit BlockDecoder(const JpegScanLayout& layout) : l_(layout) {}

    int next(int phase) const { return phase + 1 == l_.blocksPerMcu ? 0 : phase + 1; }

    void one(JpegBitReader& r, int phase, std::vector<BlockRecord>& recs, SampleStore& samples) const {
        const JpegScaledComponent& c = l_.comp[l_.phaseComp[phase]];
        const int nn = c.size == 1 ? 0 : c.size * c.size;
        BlockRecord rec{r.key(), std::uint32_t(samples.used), 0, std::uint8_t(phase), 0};
        std::int16_t* out = samples.grow(std::size_t(nn));
        switch (nn) {
        case 0: decodeBlock<0>(r, c, rec, out); break;
        case 4: decodeBlock<4>(r, c, rec, out); break;
        case 16: decodeBlock<16>(r, c, rec, out); break;
        default: decodeBlock<64>(r, c, rec, out); break;
        }
        recs.push_back(rec);
    }

    // Decodes blocks while they start before `stopKey`, at most `maxBlocks`
    // and no more than the budget grants (`first` of them at once at first).
    void run(JpegBitReader& r, int& phase, std::uint64_t stopKey, std::size_t maxBlocks, std::size_t first, Chunk& ch,
             BlockBudget& budget) const {
        while (r.key() < stopKey && budget.room(ch, ch.recs, ch.recsAllowed, maxBlocks, first)) {
            one(r, phase, ch.recs, ch.samples);
            phase = next(phase);
        }
    }

private:
    const JpegScanLayout& l_;
};

// The next marker at or after `from`: a 0xFF not followed by a stuffed zero.
std::size_t findMarker(const std::uint8_t* data, std::size_t size, std::size_t from) {
    while (from < size) {
        const void* p = std::memchr(data + from, 0xFF, size - from);
        if (!p) return size;
        const std::size_t i = std::size_t(static_cast<const std::uint8_t*>(p) - data);
        if (i + 1 >= size || data[i + 1] != 0) return i;
        from = i + 2;
    }
    return size;
}

// Restart intervals split the scan; each must be where its marker says.
bool findSegments(const JpegScanLayout& l, const std::uint8_t* data, std::size_t size, std::vector<Segment>& segs) {
    const long long interval = l.restartInterval > 0 ? l.restartInterval : l.mcuCount;
    const long long count = (l.mcuCount + interval - 1) / interval;
    if (count > 100000) return false;  // not worth it; libjpeg reads these as they come
    std::size_t at = l.scanStart;
    for (long long s = 0; s < count; ++s) {
        const std::size_t end = findMarker(data, size, at);
        if (end + 1 >= size) return false;  // no marker after it: cut short
        const std::uint8_t marker = data[end + 1];
        const bool restart = marker >= 0xD0 && marker <= 0xD7;
        if (s + 1 < count ? marker != 0xD0 + (s & 7) : restart) return false;
        Segment seg;
        seg.begin = at;
        seg.end = end;
        seg.firstMcu = s * interval;
        seg.mcus = std::min(interval, l.mcuCount - seg.firstMcu);
        segs.push_back(seg);
        at = end + 2;
    }
    return true;
}

void makeChunks(const std::uint8_t* data, std::vector<Segment>& segs, std::size_t target, std::vector<Chunk>& chunks) {
    for (std::size_t si = 0; si < segs.size(); ++si) {
        Segment& seg = segs[si];
        const std::size_t bytes = seg.end - seg.begin;
        const std::size_t n = std::max<std::size_t>(1, (bytes + target - 1) / target);
        seg.firstChunk = int(chunks.size());
        for (std::size_t c = 0; c < n; ++c) {
            std::size_t b = seg.begin + std::size_t((unsigned __int128)bytes * c / n);
            if (c > 0) {
                if (data[b - 1] == 0xFF) ++b;  // never start on a stuffed zero
                if (b <= chunks.back().begin || b >= seg.end) continue;
                chunks.back().end = b;
            }
            Chunk ch;
            ch.begin = b;
            ch.end = seg.end;
            ch.segment = int(si);
            chunks.push_back(std::move(ch));
        }
        seg.chunks = int(chunks.size()) - seg.firstChunk;
    }
}

// Follows the true decode from each chunk's end into the next until it meets
// a block the next one decoded from the same place in the same phase.
// False when the segment does not hold exactly its blocks, ending at its marker.
bool join(const BlockDecoder& dec, const Segment& seg, long long blocks, Chunk* chunks, BlockBudget& budget) {
    JpegBitReader r = chunks[0].endReader;
    int phase = chunks[0].endPhase;
    chunks[0].trueEndKey = r.key();
    long long count = (long long)chunks[0].recs.size();
    for (int i = 1; i < seg.chunks; ++i) {
        Chunk& c = chunks[i];
        c.syncAt = c.recs.size();
        if (count >= blocks) continue;
        const std::uint64_t stop = std::uint64_t(c.end) * 8;
        std::size_t j = 0;
        bool synced = false;
        for (;;) {
            const std::uint64_t key = r.key();
            while (j < c.recs.size() && c.recs[j].key < key) ++j;
            if (j < c.recs.size() && c.recs[j].key == key && c.recs[j].phase == phase) {
                synced = true;
                break;
            }
            if (key >= stop || count + (long long)c.head.size() >= blocks) break;
            if (!budget.room(c, c.head, c.headAllowed, std::size_t(blocks - count), 16)) return false;
            dec.one(r, phase, c.head, c.samples);
            phase = dec.next(phase);
        }
        if (synced) {
            c.syncAt = j;
            r = c.endReader;
            phase = c.endPhase;
        }
        c.trueEndKey = r.key();
        count += (long long)c.listed();
    }
    long long before = 0;
    int last = -1;
    for (int i = 0; i < seg.chunks; ++i) {
        Chunk& c = chunks[i];
        c.first = before;
        c.count = std::clamp(blocks - before, 0LL, (long long)c.listed());
        before += c.count;
        if (c.count > 0) last = i;
    }
    if (before < blocks || last < 0) return false;
    const Chunk& lc = chunks[last];
    const std::uint64_t endKey =
        std::size_t(lc.count) < lc.listed() ? lc.at(std::size_t(lc.count)).key : lc.trueEndKey;
    return (endKey + 7) / 8 == seg.end;
}

std::uint8_t clampSample(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

JpegScaledScan::JpegScaledScan() = default;

JpegScaledScan::~JpegScaledScan() {
    if (!scratch_) return;
    for (int i = 0; i < 3; ++i) scratch_->planes[i].swap(planes_[i].samples);
    if (scratch_->bytes() > kScratchKeptBytes) return;
    std::lock_guard lock(gScratchLock);
    if (!gScratch || gScratch->bytes() < scratch_->bytes()) gScratch = std::move(scratch_);
}

namespace {

std::size_t samplesPerMcu(const JpegScanLayout& l) {
    std::size_t n = 0;
    for (int p = 0; p < l.blocksPerMcu; ++p) {
        const int size = l.comp[l.phaseComp[p]].size;
        n += size == 1 ? 0 : std::size_t(size) * std::size_t(size);
    }
    return n;
}

// The most a decode of `l` in `chunks` pieces over `segments` restart
// intervals can take, when its pieces may store `allowed` blocks in all.
std::size_t scratchBytes(const JpegScanLayout& l, long long allowed, std::size_t chunks, std::size_t segments) {
    const std::size_t bpm = std::size_t(l.blocksPerMcu), spm = samplesPerMcu(l);
    std::size_t planes = 0;
    for (int i = 0; i < l.components; ++i) {
        const JpegScaledComponent& k = l.comp[i];
        planes += std::size_t(k.blocksAcross) * std::size_t(k.blocksDown) * std::size_t(k.size) * std::size_t(k.size);
    }
    const std::size_t blocks = std::size_t(allowed);
    return blocks * sizeof(BlockRecord) + (blocks / bpm + 2 * chunks) * spm * sizeof(std::int16_t) +
           chunks * sizeof(Chunk) + segments * sizeof(Segment) + planes;
}

}  // namespace

std::size_t JpegScaledScan::scratchBytesFor(const JpegScanLayout& l) {
    return scratchBytes(l, BlockBudget::limitFor(l.mcuCount * l.blocksPerMcu, 0), 1, 1);
}

bool JpegScaledScan::decode(const jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size, int denom,
                            std::size_t chunkBytes, std::size_t scratchLimit) {
    layout_ = JpegScanLayout{};
    if (!layout_.read(cinfo, data, size, denom)) return false;
    grownBytes_ = boundBytes_ = 0;
    if (scratchBytesFor(layout_) > scratchLimit) return false;
    if (!scratch_) {
        std::lock_guard lock(gScratchLock);
        scratch_ = std::move(gScratch);
    }
    if (!scratch_) scratch_ = std::make_unique<Scratch>();
    for (int i = 0; i < layout_.components; ++i) {
        const JpegScaledComponent& k = layout_.comp[i];
        planes_[i].stride = k.blocksAcross * k.size;
        planes_[i].samples.swap(scratch_->planes[i]);
        // Every block writes its own samples: no need to clear what a decode before left.
        planes_[i].samples.resize(std::size_t(planes_[i].stride) * std::size_t(k.blocksDown * k.size));
    }
    return decodeScan(data, size, chunkBytes, scratchLimit);
}

bool JpegScaledScan::decodeScan(const std::uint8_t* data, std::size_t size, std::size_t chunkBytes,
                                std::size_t scratchLimit) {
    const JpegScanLayout& l = layout_;
    std::vector<Segment> segs;
    if (!findSegments(l, data, size, segs)) return false;
    auto& pool = imaging::detail::ThreadPool::shared();
    std::size_t total = 0;
    for (const Segment& s : segs) total += s.end - s.begin;
    const std::size_t target =
        chunkBytes ? chunkBytes : std::max<std::size_t>(32 * 1024, total / std::size_t(pool.threadCount() * 4) + 1);
    std::vector<Chunk> chunks;
    makeChunks(data, segs, target, chunks);
    const int bpm = l.blocksPerMcu;
    long long sharing = 0;  // pieces of segments cut in several
    for (const Segment& s : segs)
        if (s.chunks > 1) sharing += s.chunks;
    const long long allowed = BlockBudget::limitFor(l.mcuCount * bpm, sharing);
    boundBytes_ = scratchBytes(l, allowed, chunks.size(), segs.size());
    if (boundBytes_ > scratchLimit) return false;
    BlockBudget budget(allowed, bpm, int(samplesPerMcu(l)));

    scratch_->lend(chunks);
    struct GiveBack {
        Scratch& scratch;
        std::vector<Chunk>& chunks;
        std::size_t& grown;
        std::size_t lent;
        ~GiveBack() {
            const std::size_t now = Scratch::bufferBytes(chunks);
            grown = now > lent ? now - lent : 0;
            scratch.takeBack(chunks);
        }
    } giveBack{*scratch_, chunks, grownBytes_, Scratch::bufferBytes(chunks)};

    const BlockDecoder dec(l);
    pool.parallelFor(int(chunks.size()), [&](int i) {
        Chunk& c = chunks[std::size_t(i)];
        const Segment& seg = segs[std::size_t(c.segment)];
        const long long blocks = seg.mcus * bpm;
        // A piece that is its segment's only one holds exactly its blocks;
        // others start at half their share by bytes.
        const double share = double(c.end - c.begin) / double(std::max<std::size_t>(1, seg.end - seg.begin));
        const std::size_t first = seg.chunks == 1 ? std::size_t(blocks) : std::size_t(double(blocks) * share / 2) + 16;
        JpegBitReader r(data, c.begin, seg.end);
        int phase = 0;
        if (!budget.spent()) dec.run(r, phase, std::uint64_t(c.end) * 8, std::size_t(blocks), first, c, budget);
        c.endReader = r;
        c.endPhase = phase;
    });
    // Spent: the scan holds more than its header states (libjpeg reads what it states).
    if (budget.spent()) return false;
    for (const Segment& seg : segs)
        if (!join(dec, seg, seg.mcus * bpm, chunks.data() + seg.firstChunk, budget)) return false;

    // DC values are differences: each chunk's sum, then where each chunk starts.
    pool.parallelFor(int(chunks.size()), [&](int i) {
        Chunk& c = chunks[std::size_t(i)];
        for (std::size_t b = 0; b < std::size_t(c.count); ++b) {
            const BlockRecord& rec = c.at(b);
            if (rec.bad || rec.phase != (c.first + (long long)b) % bpm) c.bad = true;
            c.dcSum[l.phaseComp[rec.phase]] += rec.dc;
        }
    });
    for (const Segment& seg : segs) {
        long long run[3] = {};
        for (int i = 0; i < seg.chunks; ++i) {
            Chunk& c = chunks[std::size_t(seg.firstChunk + i)];
            if (c.bad) return false;
            for (int k = 0; k < 3; ++k) {
                c.dcStart[k] = run[k];
                run[k] += c.dcSum[k];
            }
        }
    }
    pool.parallelFor(int(chunks.size()), [&](int i) {
        const Chunk& c = chunks[std::size_t(i)];
        if (c.count <= 0) return;
        const Segment& seg = segs[std::size_t(c.segment)];
        long long pred[3] = {c.dcStart[0], c.dcStart[1], c.dcStart[2]};
        // Where the chunk's first block is; then step along without dividing.
        const long long mcu = seg.firstMcu + c.first / bpm;
        int p = int(c.first % bpm);
        long long mx = mcu % l.mcusAcross, my = mcu / l.mcusAcross;
        const std::int16_t* samples = c.samples.data.data();
        for (std::size_t b = 0; b < std::size_t(c.count); ++b) {
            const BlockRecord& rec = c.at(b);
            const int ci = l.phaseComp[p];
            const JpegScaledComponent& k = l.comp[ci];
            pred[ci] += rec.dc;
            const long long bx = l.components > 1 ? mx * k.h + l.phaseX[p] : mx;
            const long long by = l.components > 1 ? my * k.v + l.phaseY[p] : my;
            const int n = k.size;
            const std::size_t stride = std::size_t(planes_[ci].stride);
            std::uint8_t* dst = planes_[ci].samples.data() + std::size_t(by) * std::size_t(n) * stride + std::size_t(bx) * std::size_t(n);
            // In eighths, as the samples; far enough out of range is all the same.
            const int dc = int(std::clamp(pred[ci] * k.dcQuant, -(1LL << 20), 1LL << 20)) + 4 + 128 * 8;
            if (n == 1) {
                dst[0] = clampSample(dc >> 3);
            } else {
                const std::int16_t* s = samples + rec.sample;
                for (int y = 0; y < n; ++y, dst += stride, s += n)
                    for (int x = 0; x < n; ++x) dst[x] = clampSample((dc + s[x]) >> 3);
            }
            if (++p == bpm) {
                p = 0;
                if (++mx == l.mcusAcross) {
                    mx = 0;
                    ++my;
                }
            }
        }
    });
    return true;
}

}  // namespace codecs::detail
