#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"

#include <memory>
#include <optional>
#include <vector>

struct LayerPlacement;

// One step of the photo's pixel history. A commit that also resets the live
// adjustments keeps them here, so stepping back restores both together.
struct PixelHistoryEntry {
    imaging::Image image;
    // The shared-tile storage behind image (empty when it has none).
    imaging::TiledImage tiles;
    std::optional<ColorAdjustments> adjustments;
    // Layer and figure places the commit changed with the pixels (the canvas
    // expansion); stepping over it puts them back too.
    std::shared_ptr<const LayerPlacement> placement;
};

// The editor's two histories: pixel states and adjustment records, each an
// undo stack (oldest first, capped) and a redo stack (not capped).
class EditorHistory {
public:
    std::vector<PixelHistoryEntry> imageUndoStack;
    std::vector<PixelHistoryEntry> imageRedoStack;
    std::vector<ColorAdjustments> adjustmentUndoStack;
    std::vector<ColorAdjustments> adjustmentRedoStack;

    // A new pixel step: appended, trimmed to the cap from the oldest end, redo emptied.
    void pushImage(PixelHistoryEntry entry, int cap);
    // A new adjustment step, likewise; the pixel redo stack is left alone.
    void pushAdjustments(ColorAdjustments previous, int cap);
    // Empties all four stacks.
    void clear();

    bool hasUndo() const { return !imageUndoStack.empty() || !adjustmentUndoStack.empty(); }
    bool hasRedo() const { return !imageRedoStack.empty() || !adjustmentRedoStack.empty(); }

    // Bytes of tile storage held by the pixel history beyond what `working`
    // holds: each version counts the tiles it does not share with the next
    // newer one (redo entries: with `working`).
    std::size_t pixelHistoryBytes(const imaging::TiledImage& working) const;
    // Drops the oldest pixel steps, keeping at least one, until the history
    // holds at most `budget` bytes of tiles. Returns how many were dropped.
    std::size_t trimPixelHistoryToBytes(std::size_t budget, const imaging::TiledImage& working);

    // Keeps the `cap` newest entries; a cap of zero or less keeps none.
    template <typename T>
    static void trimToCap(std::vector<T>& stack, int cap) {
        const std::size_t keep = cap > 0 ? std::size_t(cap) : 0;
        if (stack.size() > keep) stack.erase(stack.begin(), stack.begin() + std::ptrdiff_t(stack.size() - keep));
    }
};
