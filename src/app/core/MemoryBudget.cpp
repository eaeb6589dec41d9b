#include "app/core/MemoryBudget.h"

#include "platform/system/UserDefaults.h"

#include <algorithm>

#include <unistd.h>

namespace MemoryBudget {

namespace {
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kLeastMegabytes = 256;
constexpr qint64 kMostMegabytes = qint64(1) << 40;
}  // namespace

std::size_t physicalBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : 0;
}

std::size_t bytes() {
    const qint64 fallback = std::max<qint64>(qint64(physicalBytes() / 2 / kMegabyte), kLeastMegabytes);
    const qint64 stored = UserDefaults::standard().integerValue(QLatin1String(settingKey)).value_or(fallback);
    return std::size_t(std::clamp(stored, kLeastMegabytes, kMostMegabytes)) * std::size_t(kMegabyte);
}

void setMegabytes(qint64 megabytes) {
    UserDefaults::standard().setInteger(QLatin1String(settingKey), std::clamp(megabytes, kLeastMegabytes, kMostMegabytes));
}

QString sizeText(std::size_t bytes) {
    const double gb = double(bytes) / double(qint64(1) << 30);
    if (gb >= 1) return QString::number(gb, 'f', 1) + QStringLiteral(" GB");
    return QString::number(qint64((bytes + kMegabyte - 1) / kMegabyte)) + QStringLiteral(" MB");
}

}  // namespace MemoryBudget
