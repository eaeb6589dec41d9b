/*
 * Serves blocks of 16 to 128 KB, rounded up to a multiple of 16 KB, from 2 MB-aligned mmap chunks
 * that each hold one block size, all under one mutex. Each size class keeps a doubly linked list
 * of chunks with a free block. Allocation takes the head, maps a new chunk when the list is empty,
 * and removes a chunk once it is full. Release finds the chunk by rounding the address down to 2
 * MB, relists the chunk if it was full, and unmaps it when its last block returns. Other sizes and
 * failed mappings use operator new and delete.
 */
#include "platform/imaging/detail/TileMemory.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include <sys/mman.h>

namespace imaging::detail {

namespace {

constexpr std::size_t kChunk = std::size_t(2) << 20;
constexpr std::size_t kStep = std::size_t(16) << 10;
constexpr int kClasses = 8;  // blocks of 16, 32, ... 128 KB

// Blocks of one size carved from one 2 MB-aligned chunk.
struct Chunk {
    std::uintptr_t base = 0;
    int cls = 0;
    int capacity = 0;
    int used = 0;
    int fresh = 0;                 // blocks [fresh, capacity) never handed out
    std::vector<std::uint16_t> freed;  // blocks handed back
    Chunk* prev = nullptr;         // in its class's list of chunks with room
    Chunk* next = nullptr;
    bool listed = false;
};

struct Pool {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::unique_ptr<Chunk>> chunks;
    Chunk* withRoom[kClasses] = {};

    void link(Chunk* c) {
        c->prev = nullptr;
        c->next = withRoom[c->cls];
        if (c->next) c->next->prev = c;
        withRoom[c->cls] = c;
        c->listed = true;
    }
    void unlink(Chunk* c) {
        if (c->prev) c->prev->next = c->next;
        else withRoom[c->cls] = c->next;
        if (c->next) c->next->prev = c->prev;
        c->prev = c->next = nullptr;
        c->listed = false;
    }
};

Pool& pool() {
    // Never destroyed: tiles held by static images are released after
    // static destructors might have run.
    static Pool* p = new Pool;
    return *p;
}

// A 2 MB-aligned, 2 MB-long mapping, or 0.
std::uintptr_t mapChunk() {
    // Twice the size is mapped so that a 2 MB-aligned 2 MB window fits inside, and the head and
    // tail around it are then unmapped. Example: a start ending in 0x100000 gives a base 1 MB
    // further on, and 1 MB is trimmed at each end.
    void* p = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return 0;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t base = (start + kChunk - 1) & ~(kChunk - 1);
    if (base > start) munmap(p, base - start);
    if (base + kChunk < start + 2 * kChunk) munmap(reinterpret_cast<void*>(base + kChunk), start + kChunk - base);
    // This only requests transparent huge pages; its result is ignored, and the chunk still works
    // with small pages.
    madvise(reinterpret_cast<void*>(base), kChunk, MADV_HUGEPAGE);
    return base;
}

int classOf(std::size_t bytes) {
    if (bytes < kStep || bytes > kStep * kClasses) return -1;
    // Rounds up to whole 16 KB steps: 20000 bytes gives class 1, a 32 KB block, and exactly 16384
    // gives class 0.
    return int((bytes + kStep - 1) / kStep) - 1;
}

}  // namespace

void* allocateTileBlock(std::size_t bytes) {
    const int cls = classOf(bytes);
    if (cls < 0) return ::operator new(bytes);
    const std::size_t blockSize = kStep * std::size_t(cls + 1);
    Pool& p = pool();
    std::lock_guard lk(p.lock);
    Chunk* c = p.withRoom[cls];
    if (!c) {
        const std::uintptr_t base = mapChunk();
        if (!base) return ::operator new(bytes);
        auto fresh = std::make_unique<Chunk>();
        fresh->base = base;
        fresh->cls = cls;
        // Counts only blocks that fit whole: 128 of 16 KB, 16 of 128 KB, or 42 of 48 KB with the
        // rest of the chunk unused, so an index always fits the uint16 free list.
        fresh->capacity = int(kChunk / blockSize);
        c = fresh.get();
        try {
            // Each block comes back once: the release never allocates.
            c->freed.reserve(std::size_t(c->capacity));
            p.chunks.emplace(base, std::move(fresh));
        } catch (...) {
            munmap(reinterpret_cast<void*>(base), kChunk);
            throw;
        }
        p.link(c);
    }
    int index;
    if (!c->freed.empty()) {
        index = c->freed.back();
        c->freed.pop_back();
    } else {
        index = c->fresh++;
    }
    if (++c->used == c->capacity) p.unlink(c);
    return reinterpret_cast<void*>(c->base + std::size_t(index) * blockSize);
}

void releaseTileBlock(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    const int cls = classOf(bytes);
    if (cls < 0) {
        ::operator delete(ptr);
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(ptr);
    Pool& p = pool();
    std::lock_guard lk(p.lock);
    const auto found = p.chunks.find(at & ~(kChunk - 1));
    if (found == p.chunks.end()) {
        ::operator delete(ptr);  // the heap's, when no chunk could be mapped
        return;
    }
    Chunk* c = found->second.get();
    if (--c->used == 0) {
        if (c->listed) p.unlink(c);
        munmap(reinterpret_cast<void*>(c->base), kChunk);
        p.chunks.erase(found);
        return;
    }
    c->freed.push_back(std::uint16_t((at - c->base) / (kStep * std::size_t(cls + 1))));
    if (!c->listed) p.link(c);
}

std::size_t tileChunksHeld() {
    Pool& p = pool();
    std::lock_guard lk(p.lock);
    return p.chunks.size();
}

}  // namespace imaging::detail
