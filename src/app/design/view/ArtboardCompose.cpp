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

namespace ArtboardCompose {

namespace {

// Device rows a band holds: one thread's share at a time.
constexpr int kBandRows = 32;
// Below this many device pixels the threads cost more than they save.
constexpr qint64 kParallelPixels = 128 * 1024;


// The objects layer over a row: most of it is empty, much of the rest opaque.
void over(uint* dst, const uint* src, int n) {
    for (int x = 0; x < n; ++x) {
        const uint s = src[x];
        if (s == 0) continue;
        const uint a = s >> 24;
        dst[x] = a == 255 ? s : s + ArtboardLayers::premultipliedByteMul(dst[x], 255 - a);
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

namespace {

// Helpers kept between repaints: starting threads for every repaint costs
// as much as a small one takes. One job at a time; a job asked for from
// inside a job runs on its caller.
class Helpers {
public:
    static Helpers& shared() {
        static Helpers helpers(7);
        return helpers;
    }
    void run(int count, int threadCount, const std::function<void(int)>& fn) {
        if (inside_ || threadCount <= 1 || count <= 1) {
            for (int i = 0; i < count; ++i) fn(i);
            return;
        }
        std::lock_guard one(submit_);
        {
            std::lock_guard lk(m_);
            fn_ = &fn;
            count_ = count;
            next_ = 0;
            allowed_ = std::min(threadCount, count) - 1;
            ++generation_;
        }
        wake_.notify_all();
        inside_ = true;
        work();
        inside_ = false;
        std::unique_lock lk(m_);
        finished_.wait(lk, [&] { return joined_ == 0 && next_ >= count_; });
        fn_ = nullptr;
    }
    ~Helpers() {
        {
            std::lock_guard lk(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

private:
    explicit Helpers(int n) {
        for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { loop(i); });
    }
    void work() {
        for (int i = next_++; i < count_; i = next_++) (*fn_)(i);
    }
    void loop(int index) {
        inside_ = true;
        std::uint64_t seen = 0;
        std::unique_lock lk(m_);
        for (;;) {
            wake_.wait(lk, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (index >= allowed_) continue;
            ++joined_;
            lk.unlock();
            work();
            lk.lock();
            if (--joined_ == 0) finished_.notify_all();
        }
    }
    static thread_local bool inside_;
    std::mutex submit_, m_;
    std::condition_variable wake_, finished_;
    const std::function<void(int)>* fn_ = nullptr;
    int count_ = 0, allowed_ = 0, joined_ = 0;
    std::atomic<int> next_{0};
    std::uint64_t generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

thread_local bool Helpers::inside_ = false;

}  // namespace

void inParallel(int count, int threadCount, const std::function<void(int)>& fn) {
    Helpers::shared().run(count, threadCount, fn);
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
