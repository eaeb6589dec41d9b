#include "app/design/view/ArtboardCompose.h"

#include "app/design/view/ArtboardLayers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sched.h>
#include <thread>

namespace ArtboardCompose {

namespace {

// Device rows a band holds: one thread's share at a time.
constexpr int kBandRows = 32;
// Below this many device pixels the threads cost more than they save.
constexpr qint64 kParallelPixels = 128 * 1024;

// x × a / 255 on the four channels at once, as the painter rounds it.
inline uint byteMul(uint x, uint a) {
    uint t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The objects layer over a row: most of it is empty, much of the rest opaque.
void over(uint* dst, const uint* src, int n) {
    for (int x = 0; x < n; ++x) {
        const uint s = src[x];
        if (s == 0) continue;
        const uint a = s >> 24;
        dst[x] = a == 255 ? s : s + byteMul(dst[x], 255 - a);
    }
}

}  // namespace

int threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 8);
}

void inParallel(int count, int threadCount, const std::function<void(int)>& fn) {
    const int helpers = std::min(threadCount, count) - 1;
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) fn(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(std::max(helpers, 0)));
    for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

void compose(QImage& backing, const QImage& page, const QImage& objects, const ArtboardLayers::GuideRaster* guides,
             const std::vector<QRect>& runs) {
    if (runs.empty() || backing.isNull() || page.size() != backing.size() || objects.size() != backing.size()) return;
    const qreal dpr = backing.devicePixelRatio();
    const QRect all(QPoint(0, 0), backing.size());
    const int bands = (backing.height() + kBandRows - 1) / kBandRows;
    // Each band's share of the runs in device pixels: bands share no row,
    // so they are put together at once.
    std::vector<std::vector<QRect>> inBand(static_cast<size_t>(bands));
    qint64 pixels = 0;
    for (const QRect& run : runs) {
        const QRect d = QRect(QPoint(int(std::floor(run.left() * dpr)), int(std::floor(run.top() * dpr))),
                              QPoint(int(std::ceil((run.right() + 1) * dpr)) - 1,
                                     int(std::ceil((run.bottom() + 1) * dpr)) - 1)) &
                        all;
        if (d.isEmpty()) continue;
        pixels += qint64(d.width()) * d.height();
        for (int b = d.top() / kBandRows; b <= d.bottom() / kBandRows; ++b)
            inBand[size_t(b)].push_back(d & QRect(0, b * kBandRows, all.width(), kBandRows));
    }
    std::vector<int> busy;
    for (int b = 0; b < bands; ++b)
        if (!inBand[size_t(b)].empty()) busy.push_back(b);
    uchar* out = backing.bits();
    const uchar* under = page.constBits();
    const uchar* above = objects.constBits();
    const qsizetype outStride = backing.bytesPerLine(), underStride = page.bytesPerLine(),
                    aboveStride = objects.bytesPerLine();
    // Row by row, so each row's pixels are laid three times while they are at hand.
    const auto band = [&](int i) {
        for (const QRect& r : inBand[size_t(busy[size_t(i)])])
            for (int y = r.top(); y <= r.bottom(); ++y) {
                uint* row = reinterpret_cast<uint*>(out + y * outStride) + r.left();
                std::memcpy(row, reinterpret_cast<const uint*>(under + y * underStride) + r.left(), size_t(r.width()) * 4);
                if (guides) guides->lay(out, outStride, QRect(r.left(), y, r.width(), 1));
                over(row, reinterpret_cast<const uint*>(above + y * aboveStride) + r.left(), r.width());
            }
    };
    inParallel(int(busy.size()), pixels < kParallelPixels ? 1 : threads(), band);
}

}  // namespace ArtboardCompose
