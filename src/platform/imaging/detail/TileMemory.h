#pragma once
// Internal to the imaging engine: where tile pixels live.
#include <cstddef>

namespace imaging::detail {

// Tile-sized blocks (16 KB to 128 KB) come from 2 MB chunks backed by huge
// pages where the kernel has them. Decoding a photo into tiles otherwise
// takes one page fault per 4 KB of fresh heap, and on some machines those
// cost more than the decode itself. A chunk goes back to the system when
// its last block is released. Other sizes come from the ordinary heap.
void* allocateTileBlock(std::size_t bytes);
// `bytes` as given to allocateTileBlock.
void releaseTileBlock(void* p, std::size_t bytes) noexcept;

// Chunks held now (for tests).
std::size_t tileChunksHeld();

}  // namespace imaging::detail
