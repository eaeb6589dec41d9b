#include "app/core/MemoryBudget.h"

#include <unistd.h>

#include <cmath>

namespace {
std::optional<std::size_t> g_override;

QString gigabytes(double bytes) { return QString::number(bytes / (1024.0 * 1024.0 * 1024.0), 'f', 1) + QStringLiteral(" GB"); }
}  // namespace

std::size_t MemoryBudget::bytes() {
    if (g_override) return *g_override;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::size_t(4) << 30;
    return std::size_t(pages) * std::size_t(pageSize) / 2;
}

void MemoryBudget::setBytesForTesting(std::optional<std::size_t> bytes) { g_override = bytes; }

std::optional<double> MemoryBudget::pictureBytes(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return std::nullopt;
    // 16 bytes a pixel while rendering, 4 for the bitmap kept.
    return std::ceil(width) * std::ceil(height) * 20.0;
}

bool MemoryBudget::fits(double width, double height) {
    const std::optional<double> b = pictureBytes(width, height);
    return b && *b <= double(bytes());
}

QString MemoryBudget::refusalText(double width, double height) {
    const double b = pictureBytes(width, height).value_or(0);
    return QStringLiteral("%1 \u00d7 %2 pixels (about %3) is more than the memory allowed (%4)")
        .arg(qlonglong(std::ceil(width)))
        .arg(qlonglong(std::ceil(height)))
        .arg(gigabytes(b), gigabytes(double(bytes())));
}
