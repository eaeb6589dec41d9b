#include "platform/tasks/JobProgress.h"

#include <algorithm>
#include <cmath>

namespace {
// Below 1 while running: reaching 1 is the runner's to say.
constexpr double kRunningCeiling = 0.99;
}  // namespace

void JobProgress::checkCancelled() const {
    if (isCancelled()) throw JobCancelled();
}

void JobProgress::report(double fraction) noexcept {
    if (!std::isfinite(fraction)) return;
    const double wanted = std::clamp(fraction, 0.0, kRunningCeiling);
    double seen = fraction_.load(std::memory_order_relaxed);
    // Several render threads report at once; the largest wins.
    while (wanted > seen && !fraction_.compare_exchange_weak(seen, wanted, std::memory_order_relaxed)) {
    }
}

void JobProgress::step(double fraction) {
    report(fraction);
    checkCancelled();
}

void JobProgress::setText(const QString& text) {
    const std::lock_guard<std::mutex> lock(textMutex_);
    text_ = text;
}

QString JobProgress::text() const {
    const std::lock_guard<std::mutex> lock(textMutex_);
    return text_;
}

std::function<bool(double)> JobProgress::tileWatch(double from, double to) {
    return [this, from, to](double done) {
        report(from + (to - from) * std::clamp(done, 0.0, 1.0));
        return !isCancelled();
    };
}
