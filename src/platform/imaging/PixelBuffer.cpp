#include "platform/imaging/PixelBuffer.h"

#include <sys/mman.h>

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kHugeFrom = 4 * kHugePage;

// Asks for huge pages over the whole 2 MB pages inside [p, p + n). A kernel
// that has none, or will not, leaves the ordinary pages.
void adviseHugePages(void* p, std::size_t n) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
}  // namespace

void PixelBuffer::allocateZeroed(std::vector<std::uint8_t>& into, std::size_t bytes) {
    if (bytes < kHugeFrom) {
        into.assign(bytes, 0);
        return;
    }
    std::vector<std::uint8_t> fresh;
    fresh.reserve(bytes);
    adviseHugePages(fresh.data(), bytes);
    fresh.resize(bytes);
    into = std::move(fresh);
}
