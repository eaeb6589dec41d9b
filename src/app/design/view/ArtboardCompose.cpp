/*
 * Puts the artboard's page layer, guide cover and objects layer together into a target raster of
 * premultiplied 32-bit pixels, and offers the row blends, crops and copies that pictures need.
 * compose turns the dirty runs into device-pixel pieces per 32-row band, and each band blends its
 * rows through composeRow. On x86, composeRow takes an AVX2 path when the CPU has it and a plain
 * loop otherwise, with the same rounding in both. Bands run on Helpers, seven long-lived threads
 * that the calling thread joins as one more worker; small repaints run on the caller alone.
 * cutToDrawn, drawInPlace and drawOver handle single pictures clipped to a target.
 */
#include "app/design/view/ArtboardCompose.h"

#include "app/design/view/ArtboardLayers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ArtboardCompose {

namespace {

// Device rows a band holds: one thread's share at a time.
constexpr int kBandRows = 32;
// Below this many device pixels the threads cost more than they save.
constexpr qint64 kParallelPixels = 128 * 1024;


// Per pixel, guide ink goes over the page with the guide's cover as its alpha, then the objects
// pixel goes over that result with source-over on premultiplied values. A zero cover or a zero
// objects pixel leaves what lies beneath. Example: an objects pixel of alpha 128 keeps 127/255 of
// the pixel beneath and adds its own.
void composeRowPlain(uint* out, const uint* page, const uint* objects, const uchar* guideCover, int n) {
    using ArtboardLayers::kGuideInk;
    using ArtboardLayers::premultipliedByteMul;
    for (int x = 0; x < n; ++x) {
        uint p = page[x];
        if (guideCover)
            if (const uint a = guideCover[x]) p = premultipliedByteMul(kGuideInk, a) + premultipliedByteMul(p, 255 - a);
        if (const uint s = objects[x]) p = s + premultipliedByteMul(p, 255 - (s >> 24));
        out[x] = p;
    }
}

// Most of a picture's pixels are clear or opaque.
void overRowPlain(uint* dst, const uint* src, int n) {
    // Opaque source pixels are copied, clear ones are skipped and only the rest are blended.
    for (int x = 0; x < n; ++x)
        if (const uint s = src[x]) dst[x] = (s >> 24) == 255 ? s : s + ArtboardLayers::premultipliedByteMul(dst[x], 255 - (s >> 24));
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels at a time, with the plain version's arithmetic on 16-bit lanes:
// x × a / 255 rounded as (t + (t >> 8) + 0x80) >> 8 for t = x × a.
__attribute__((target("avx2"))) inline __m256i byteMul16(__m256i x, __m256i a) {
    // The sum fits 16 bits. At worst x = a = 255: t = 65025, t >> 8 = 254, and 65025 + 254 + 128 =
    // 65407, whose >> 8 is 255.
    const __m256i t = _mm256_mullo_epi16(x, a);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}

// Each pixel's byte from `perPixel` (one a 32-bit lane, low byte) in all its four channels.
__attribute__((target("avx2"))) inline __m256i spread(__m256i perPixel) {
    // Example: a lane of 0x000000ab becomes 0x0000abab, then 0xabababab.
    const __m256i twice = _mm256_or_si256(perPixel, _mm256_slli_epi32(perPixel, 8));
    return _mm256_or_si256(twice, _mm256_slli_epi32(twice, 16));
}

// x × a / 255 on every channel of eight premultiplied pixels, a per channel.
__attribute__((target("avx2"))) inline __m256i byteMul(__m256i x, __m256i a) {
    const __m256i zero = _mm256_setzero_si256();
    // Unpack lo and hi widen bytes 0–7 and 8–15 of each 128-bit half, and packus narrows them back
    // in the same order, so pixels keep their places.
    return _mm256_packus_epi16(byteMul16(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(a, zero)),
                               byteMul16(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(a, zero)));
}

__attribute__((target("avx2"))) void composeRowAvx2(uint* out, const uint* page, const uint* objects,
                                                    const uchar* guideCover, int n) {
    const __m256i ink = _mm256_set1_epi32(int(ArtboardLayers::kGuideInk)), full = _mm256_set1_epi32(-1),
                  opaque = _mm256_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(page + x));
        if (guideCover) {
            // Loads eight cover bytes, each zero-extended into its own pixel's 32-bit lane.
            const __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(guideCover + x)));
            // When all eight covers are zero, the ink blend is skipped.
            if (!_mm256_testz_si256(a, a)) {
                const __m256i cover = spread(a);
                // XOR with all-ones gives 255 − cover in every byte.
                p = _mm256_add_epi32(byteMul(ink, cover), byteMul(p, _mm256_xor_si256(cover, full)));
            }
        }
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(objects + x));
        // testc holds when every bit of 0xff000000 is set in each lane, that is, when all eight
        // alphas are 255, and then the objects are copied. In a mixed group, a clear pixel
        // multiplies p by 255, which the rounding returns unchanged, so the result matches the
        // plain loop.
        if (_mm256_testc_si256(s, opaque)) p = s;
        else if (!_mm256_testz_si256(s, s))
            p = _mm256_add_epi32(s, byteMul(p, _mm256_xor_si256(spread(_mm256_srli_epi32(s, 24)), full)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), p);
    }
    // The plain loop finishes the tail: for n = 21, 16 pixels go through AVX2 and 5 through the
    // plain loop.
    composeRowPlain(out + x, page + x, objects + x, guideCover ? guideCover + x : nullptr, n - x);
}

__attribute__((target("avx2"))) void overRowAvx2(uint* dst, const uint* src, int n) {
    const __m256i full = _mm256_set1_epi32(-1), opaque = _mm256_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        // All eight source pixels are clear, so dst is left as it is.
        if (_mm256_testz_si256(s, s)) continue;
        __m256i* d = reinterpret_cast<__m256i*>(dst + x);
        if (_mm256_testc_si256(s, opaque)) _mm256_storeu_si256(d, s);
        else
            _mm256_storeu_si256(
                d, _mm256_add_epi32(s, byteMul(_mm256_loadu_si256(d), _mm256_xor_si256(spread(_mm256_srli_epi32(s, 24)), full))));
    }
    overRowPlain(dst + x, src + x, n - x);
}

#endif

}  // namespace

void overRow(uint* dst, const uint* src, int n) {
#if defined(__x86_64__) || defined(__i386__)
    // The CPU is checked at run time. Only the functions marked with the avx2 target use those
    // instructions.
    if (ArtboardLayers::hasAvx2()) return overRowAvx2(dst, src, n);
#endif
    overRowPlain(dst, src, n);
}

void composeRow(uint* out, const uint* page, const uint* objects, const uchar* guideCover, int n) {
#if defined(__x86_64__) || defined(__i386__)
    if (ArtboardLayers::hasAvx2()) return composeRowAvx2(out, page, objects, guideCover, n);
#endif
    composeRowPlain(out, page, objects, guideCover, n);
}

// Non-const bits() detaches a shared QImage first, so writes through the Pixels land in this
// image's own buffer.
Pixels pixelsOf(QImage& image) { return Pixels{image.bits(), image.bytesPerLine(), image.size()}; }

// Returns the smallest box of non-zero pixels, widened outward to multiples of ratio, and sets *at
// to its logical top-left. The whole picture comes back at (0, 0) when ratio is 0, the picture is
// null, its size is not a multiple of ratio, or the box covers over three quarters of it.
QImage cutToDrawn(const QImage& picture, int ratio, QPoint* at) {
    *at = QPoint(0, 0);
    if (!ratio || picture.isNull() || picture.width() % ratio || picture.height() % ratio) return picture;
    const int w = picture.width(), h = picture.height();
    int x0 = w, x1 = -1, y0 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint* row = reinterpret_cast<const uint*>(picture.constScanLine(y));
        int l = 0;
        while (l < w && !row[l]) ++l;
        // A fully clear row adds nothing to the box.
        if (l == w) continue;
        int r = w - 1;
        while (!row[r]) --r;
        x0 = std::min(x0, l), x1 = std::max(x1, r);
        if (y0 < 0) y0 = y;
        y1 = y;
    }
    // A picture with nothing drawn collapses to the single ratio-by-ratio cell at the origin.
    if (x1 < 0) x0 = x1 = y0 = y1 = 0;
    // Example with ratio 2: drawn columns 3 to 6 give x0 = 2 and width (6 / 2 + 1) × 2 − 2 = 6,
    // covering columns 2 to 7.
    x0 -= x0 % ratio, y0 -= y0 % ratio;
    const QRect part(x0, y0, (x1 / ratio + 1) * ratio - x0, (y1 / ratio + 1) * ratio - y0);
    // A copy saves little where the drawing fills most of the picture.
    if (qint64(part.width()) * part.height() * 4 > qint64(w) * h * 3) return picture;
    QImage cut = picture.copy(part);
    cut.setDevicePixelRatio(picture.devicePixelRatio());
    *at = part.topLeft() / ratio;
    return cut;
}

// Example: 2.0 gives 2, while 1.5 and 0.5 give 0.
int wholeRatio(qreal dpr) {
    const int whole = int(dpr);
    return whole >= 1 && whole == dpr ? whole : 0;
}

void clear(const Pixels& dst, const QRect& clip) {
    // The clip is first cut to dst, so an empty or outside clip writes no row.
    const QRect r = clip & QRect(QPoint(0, 0), dst.size);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(reinterpret_cast<uint*>(dst.bits + y * dst.stride) + r.left(), r.width(), 0u);
}

// Copies src pixels without blending. The parts of the clip that src does not reach are cleared,
// so the whole clip ends up defined.
void drawInPlace(const Pixels& dst, QPoint at, const QImage& src, const QRect& clip) {
    const QRect target = clip & QRect(QPoint(0, 0), dst.size), r = target & QRect(at, src.size());
    // The whole target is cleared only when src falls short of it; the copy then overwrites the
    // covered part.
    if (r != target) clear(dst, target);
    const uchar* from = src.constBits();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(dst.bits + y * dst.stride + r.left() * 4, from + (y - at.y()) * src.bytesPerLine() + (r.left() - at.x()) * 4,
                    size_t(r.width()) * 4);
}

// Source-over blends src into the clip; pixels outside src are untouched.
void drawOver(const Pixels& dst, QPoint at, const QImage& src, const QRect& clip) {
    const QRect r = clip & QRect(QPoint(0, 0), dst.size) & QRect(at, src.size());
    const uchar* from = src.constBits();
    const qsizetype fromStride = src.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint* row = reinterpret_cast<uint*>(dst.bits + y * dst.stride) + r.left();
        overRow(row, reinterpret_cast<const uint*>(from + (y - at.y()) * fromStride) + (r.left() - at.x()), r.width());
    }
}

// Counts the CPUs this process may run on, falls back to hardware_concurrency when that fails or
// gives none, and clamps the result to 1 through 8.
int threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 8);
}

namespace {

// Helpers kept between repaints: starting threads for every repaint costs
// as much as a small one takes. One job at a time; a job asked for from
// inside a job runs on its caller. They are woken through a plain futex on
// the job's number: a condition variable's broadcast can wait for earlier
// sleepers to leave, and a helper the machine has paused then holds up the
// repaint for milliseconds.
class Helpers {
public:
    static Helpers& shared() {
        // Seven helpers plus the caller give at most eight workers.
        static Helpers helpers(7);
        return helpers;
    }
    void run(int count, int threadCount, const std::function<void(int)>& fn) {
        // The job runs inline on a helper thread, inside the caller's own share of a job, or when
        // there is only one index or one thread.
        if (inside_ || threadCount <= 1 || count <= 1) {
            for (int i = 0; i < count; ++i) fn(i);
            return;
        }
        // submit_ serialises callers, so the job fields below belong to one job at a time.
        std::lock_guard one(submit_);
        {
            std::lock_guard lk(m_);
            fn_ = &fn;
            count_ = count;
            next_ = 0;
            // Only helpers with an index below allowed_ join, and the caller is the extra worker.
            // For threadCount 8 and count 3, allowed_ is 2, so helpers 0 and 1 join.
            allowed_ = std::min(threadCount, count) - 1;
            // The generation is bumped under m_ so that a woken helper reads a complete job. The
            // notify comes after the lock is released.
            generation_.fetch_add(1, std::memory_order_release);
        }
        generation_.notify_all();
        // The caller takes indices too. Setting inside_ makes any job started from fn run inline.
        inside_ = true;
        work();
        inside_ = false;
        std::unique_lock lk(m_);
        // When the caller's work() returns, every index has been handed out. It then waits until
        // each joined helper has left its work().
        finished_.wait(lk, [&] { return joined_ == 0 && next_ >= count_; });
        fn_ = nullptr;
    }
    // Sets stop_ under the lock, wakes every helper through the generation and joins them all.
    ~Helpers() {
        {
            std::lock_guard lk(m_);
            stop_ = true;
            generation_.fetch_add(1, std::memory_order_release);
        }
        generation_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

private:
    explicit Helpers(int n) {
        for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { loop(i); });
    }
    void work() {
        // next_++ is an atomic fetch-and-add, so each index goes to exactly one worker.
        for (int i = next_++; i < count_; i = next_++) (*fn_)(i);
    }
    void loop(int index) {
        // Jobs started from inside fn on a helper run inline instead of deadlocking on submit_.
        inside_ = true;
        int seen = 0;
        for (;;) {
            // Blocks only while the generation still equals seen, so a bump made between
            // iterations is not missed.
            generation_.wait(seen, std::memory_order_acquire);
            std::unique_lock lk(m_);
            if (stop_) return;
            // Remembered so the next wait blocks until a later job or stop.
            seen = generation_.load(std::memory_order_relaxed);
            // Woken late: the job may be over, its caller gone on.
            if (index >= allowed_ || next_ >= count_) continue;
            // Counted under m_ before unlocking, so the caller cannot pass its wait while this
            // helper still works.
            ++joined_;
            lk.unlock();
            work();
            lk.lock();
            // The last helper to leave wakes the waiting caller.
            if (--joined_ == 0) finished_.notify_all();
        }
    }
    static thread_local bool inside_;
    std::mutex submit_, m_;
    std::condition_variable finished_;
    const std::function<void(int)>* fn_ = nullptr;
    int count_ = 0, allowed_ = 0, joined_ = 0;
    std::atomic<int> next_{0};
    std::atomic<int> generation_{0};
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// One flag per thread, false on threads that are neither helpers nor inside run.
thread_local bool Helpers::inside_ = false;

}  // namespace

void inParallel(int count, int threadCount, const std::function<void(int)>& fn) {
    Helpers::shared().run(count, threadCount, fn);
}

void compose(const Pixels& target, QPoint at, const QImage& page, const QImage& objects,
             const ArtboardLayers::GuideRaster* guides, const std::vector<QRect>& runs) {
    // Nothing is drawn when there are no runs, the page is null, or the two layers differ in size.
    if (runs.empty() || page.isNull() || objects.size() != page.size()) return;
    const qreal dpr = page.devicePixelRatio();
    // The layers' pixels that fall on the target.
    const QRect all = QRect(QPoint(0, 0), page.size()) & QRect(-at, target.size);
    if (all.isEmpty()) return;
    // Rounds up: a page 100 rows high has 4 bands, the last covering rows 96 to 99.
    const int bands = (page.height() + kBandRows - 1) / kBandRows;
    // Each band's share of the runs in device pixels: bands share no row,
    // so they are put together at once.
    std::vector<std::vector<QRect>> inBand(static_cast<size_t>(bands));
    qint64 pixels = 0;
    for (const QRect& run : runs) {
        // Logical runs scale outward to whole device pixels. At dpr 1.5, columns 3..4 become
        // floor(4.5) = 4 through ceil(7.5) − 1 = 7.
        const QRect d = QRect(QPoint(int(std::floor(run.left() * dpr)), int(std::floor(run.top() * dpr))),
                              QPoint(int(std::ceil((run.right() + 1) * dpr)) - 1,
                                     int(std::ceil((run.bottom() + 1) * dpr)) - 1)) &
                        all;
        if (d.isEmpty()) continue;
        pixels += qint64(d.width()) * d.height();
        // A piece spanning rows 30 to 40 is split between band 0 and band 1.
        for (int b = d.top() / kBandRows; b <= d.bottom() / kBandRows; ++b)
            inBand[size_t(b)].push_back(d & QRect(all.left(), b * kBandRows, all.width(), kBandRows));
    }
    // Only bands that have pieces become jobs.
    std::vector<int> busy;
    for (int b = 0; b < bands; ++b)
        if (!inBand[size_t(b)].empty()) busy.push_back(b);
    // Page row y, column x, goes to the target at at plus (x, y).
    uchar* out = target.bits + at.y() * target.stride + qsizetype(at.x()) * 4;
    const uchar* under = page.constBits();
    const uchar* above = objects.constBits();
    const qsizetype outStride = target.stride, underStride = page.bytesPerLine(), aboveStride = objects.bytesPerLine();
    // Row by row, the three layers of a pixel put together at once.
    const auto band = [&](int i) {
        // The per-thread cover buffer is reused across repaints and holds one page row of guide
        // cover.
        thread_local std::vector<uchar> cover;
        cover.resize(size_t(page.width()));
        for (const QRect& r : inBand[size_t(busy[size_t(i)])])
            for (int y = r.top(); y <= r.bottom(); ++y)
                composeRow(reinterpret_cast<uint*>(out + y * outStride) + r.left(),
                           reinterpret_cast<const uint*>(under + y * underStride) + r.left(),
                           reinterpret_cast<const uint*>(above + y * aboveStride) + r.left(),
                           guides ? guides->cover(y, r.left(), r.right(), cover.data()) : nullptr, r.width());
    };
    // Below 131072 device pixels, threadCount 1 keeps the whole repaint on the caller.
    inParallel(int(busy.size()), pixels < kParallelPixels ? 1 : threads(), band);
}

}  // namespace ArtboardCompose
