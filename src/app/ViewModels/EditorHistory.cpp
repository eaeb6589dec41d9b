#include "app/ViewModels/EditorHistory.h"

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
