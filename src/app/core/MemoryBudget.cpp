/*
 * Keeps the memory budget and the count of claims made against it. bytes() takes a test override
 * first, then the stored megabyte setting, then half the physical memory, and clamps the result to
 * 256 MB through 2^40 MB. All claims share one mutex-guarded counter. acquire waits until its
 * amount fits beside what others hold, checking for cancellation at least every 50 ms, and release
 * subtracts the amount and wakes the waiters.
 */
#include "app/core/MemoryBudget.h"

#include "platform/system/UserDefaults.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include <unistd.h>

namespace MemoryBudget {

namespace {
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kLeastMegabytes = 256;
// 2^40 megabytes is 2^60 bytes, which keeps the product in bytes() inside a 64-bit size_t.
constexpr qint64 kMostMegabytes = qint64(1) << 40;
std::optional<std::size_t> g_override;

QString gigabytes(double bytes) { return QString::number(bytes / (1024.0 * 1024.0 * 1024.0), 'f', 1) + QStringLiteral(" GB"); }
}  // namespace

std::size_t physicalBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Either sysconf call failing, which returns -1, makes the result 0.
    return pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : 0;
}

std::size_t bytes() {
    if (g_override) return *g_override;
    // E.g. 16 GB of memory gives 8192 MB; unknown memory (0) falls to the 256 MB floor.
    const qint64 fallback = std::max<qint64>(qint64(physicalBytes() / 2 / kMegabyte), kLeastMegabytes);
    const qint64 stored = UserDefaults::standard().integerValue(QLatin1String(settingKey)).value_or(fallback);
    // Stored values are clamped too, so a setting below 256 reads as 256.
    return std::size_t(std::clamp(stored, kLeastMegabytes, kMostMegabytes)) * std::size_t(kMegabyte);
}

void setMegabytes(qint64 megabytes) {
    UserDefaults::standard().setInteger(QLatin1String(settingKey), std::clamp(megabytes, kLeastMegabytes, kMostMegabytes));
}

void setBytesForTesting(std::optional<std::size_t> bytes) { g_override = bytes; }

QString sizeText(std::size_t bytes) {
    const double gb = double(bytes) / double(qint64(1) << 30);
    if (gb >= 1) return QString::number(gb, 'f', 1) + QStringLiteral(" GB");
    // E.g. 1.5 GiB gives "1.5 GB"; 640.2 MiB rounds up to "641 MB".
    return QString::number(qint64((bytes + kMegabyte - 1) / kMegabyte)) + QStringLiteral(" MB");
}

std::optional<double> pictureBytes(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return std::nullopt;
    // 16 bytes a pixel while rendering, 4 for the bitmap kept.
    return std::ceil(width) * std::ceil(height) * 20.0;
}

bool fits(double width, double height) {
    const std::optional<double> b = pictureBytes(width, height);
    return b && *b <= double(bytes());
}

QString refusalText(double width, double height) {
    // With invalid sides the estimate is shown as 0.0 GB, so the text still formats.
    const double b = pictureBytes(width, height).value_or(0);
    return QStringLiteral("%1 \u00d7 %2 pixels (about %3) is more than the memory allowed (%4)")
        .arg(qlonglong(std::ceil(width)))
        .arg(qlonglong(std::ceil(height)))
        .arg(gigabytes(b), gigabytes(double(bytes())));
}

namespace {
std::mutex g_claimsMutex;
std::condition_variable g_claimsFreed;
std::size_t g_held = 0;
}  // namespace

std::optional<Claim> Claim::acquire(double want, const std::function<bool()>& isCancelled) {
    const std::size_t budget = MemoryBudget::bytes();
    // A request larger than the whole budget could never fit however long it waited, so it is
    // refused at once, as are negative and non-finite amounts. The budget is read once here, so a
    // setting changed during the wait is not seen.
    if (!std::isfinite(want) || want < 0 || want > double(budget)) return std::nullopt;
    const auto need = std::size_t(std::ceil(want));
    std::unique_lock lock(g_claimsMutex);
    while (g_held + need > budget) {
        if (isCancelled && isCancelled()) return std::nullopt;
        // The timed wait lets cancellation be noticed even when no claim is released; the loop
        // rechecks the total after each wake.
        g_claimsFreed.wait_for(lock, std::chrono::milliseconds(50));
    }
    g_held += need;
    return Claim(need);
}

Claim::Claim(Claim&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }

Claim& Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        // The bytes this claim already holds go back before it takes over the other's.
        release();
        bytes_ = other.bytes_;
        other.bytes_ = 0;
    }
    return *this;
}

Claim::~Claim() { release(); }

void Claim::release() {
    // Zero marks a claim that was moved from or already released; it neither subtracts nor wakes
    // anyone.
    if (bytes_ == 0) return;
    {
        const std::lock_guard lock(g_claimsMutex);
        g_held -= bytes_;
        bytes_ = 0;
    }
    g_claimsFreed.notify_all();
}

std::size_t Claim::held() {
    const std::lock_guard lock(g_claimsMutex);
    return g_held;
}

}  // namespace MemoryBudget
