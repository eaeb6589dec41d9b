/*
 * Keeps the editor's pixel and adjustment undo and redo stacks and measures how much tile memory
 * the pixel history holds. A push appends to its undo stack, trims the oldest entries past the
 * count cap and empties only its own redo stack. Memory counts each pixel version's tiles not
 * shared with the next newer version, with the newest undo entry and every redo entry compared
 * against the working image. Trimming by bytes drops from the oldest end using that same measure.
 */
#include "app/editor/session/EditorHistory.h"

void EditorHistory::pushImage(PixelHistoryEntry entry, int cap) {
    imageUndoStack.push_back(std::move(entry));
    trimToCap(imageUndoStack, cap);
    imageRedoStack.clear();
}

void EditorHistory::pushAdjustments(ColorAdjustments previous, int cap) {
    adjustmentUndoStack.push_back(std::move(previous));
    trimToCap(adjustmentUndoStack, cap);
    adjustmentRedoStack.clear();
}

void EditorHistory::clear() {
    imageUndoStack.clear();
    imageRedoStack.clear();
    adjustmentUndoStack.clear();
    adjustmentRedoStack.clear();
}

namespace {

// Tile bytes of `version` not shared with `newer`.
std::size_t uniqueBytes(const imaging::TiledImage& version, const imaging::TiledImage& newer) {
    const std::size_t tiles = version.tileCount();
    // An empty storage would divide by zero below, so it counts as nothing.
    if (tiles == 0) return 0;
    const std::size_t own = tiles - version.sharedTileCount(newer);
    // This uses the average tile size times the unshared tiles. For example, 100 tiles of
    // 40,000,000 bytes with 30 shared gives 400,000 × 70 = 28,000,000.
    return version.byteSize() / tiles * own;
}

}  // namespace

std::size_t EditorHistory::pixelHistoryBytes(const imaging::TiledImage& working) const {
    std::size_t total = 0;
    for (std::size_t i = 0; i < imageUndoStack.size(); ++i) {
        const imaging::TiledImage& newer = i + 1 < imageUndoStack.size() ? imageUndoStack[i + 1].tiles : working;
        total += uniqueBytes(imageUndoStack[i].tiles, newer);
    }
    for (const PixelHistoryEntry& e : imageRedoStack) total += uniqueBytes(e.tiles, working);
    return total;
}

std::size_t EditorHistory::trimPixelHistoryToBytes(std::size_t budget, const imaging::TiledImage& working) {
    std::size_t dropped = 0;
    std::size_t total = pixelHistoryBytes(working);
    // The newest undo entry always survives, even when it alone exceeds the budget.
    while (total > budget && imageUndoStack.size() > 1) {
        const imaging::TiledImage& newer = imageUndoStack[1].tiles;
        // This is the same pairing pixelHistoryBytes used for the front entry, and removing it
        // leaves every other entry's count unchanged, so subtracting keeps the running total
        // exact.
        const std::size_t freed = uniqueBytes(imageUndoStack.front().tiles, newer);
        imageUndoStack.erase(imageUndoStack.begin());
        // The clamp guards against unsigned wrap-around if rounding left the total smaller than
        // what was freed.
        total = total > freed ? total - freed : 0;
        ++dropped;
    }
    return dropped;
}
