/*
 * Tests EditorHistory's stacks directly. pushAdjustments and pushImage read the cap on every call
 * and trim the oldest entries down to it, and a cap of zero or less keeps nothing. A new record
 * empties only the redo stack of its own kind, while clear empties all four stacks.
 */
#include "app/editor/session/EditorHistory.h"

#include <gtest/gtest.h>

namespace {

// The adjustments differ only in exposure, so each entry's exposure tells which push made it.
ColorAdjustments withExposure(double ev) {
    ColorAdjustments a;
    a.exposure = ev;
    return a;
}

}  // namespace

TEST(EditorHistory, CapKeepsTheNewestEntriesAndIsReadAtEveryPush) {
    EditorHistory h;
    // Forty-five pushes at a cap of 40 drop exposures 0…4 and keep 5…44.
    for (int i = 0; i < 45; ++i) h.pushAdjustments(withExposure(i), 40);
    ASSERT_EQ(h.adjustmentUndoStack.size(), 40u);
    EXPECT_EQ(h.adjustmentUndoStack.front().exposure, 5) << "the five oldest are gone";
    EXPECT_EQ(h.adjustmentUndoStack.back().exposure, 44);

    // A lowered cap trims at the next push.
    h.pushAdjustments(withExposure(45), 10);
    ASSERT_EQ(h.adjustmentUndoStack.size(), 10u);
    // The push with cap 10 adds exposure 45 and trims to the newest ten, 36…45.
    EXPECT_EQ(h.adjustmentUndoStack.front().exposure, 36);
    EXPECT_EQ(h.adjustmentUndoStack.back().exposure, 45);
}

TEST(EditorHistory, CapOfZeroOrLessKeepsNothing) {
    for (int cap : {0, -3}) {
        EditorHistory h;
        h.pushAdjustments(withExposure(1), cap);
        h.pushImage(PixelHistoryEntry{}, cap);
        EXPECT_TRUE(h.adjustmentUndoStack.empty()) << cap;
        EXPECT_TRUE(h.imageUndoStack.empty()) << cap;
        EXPECT_FALSE(h.hasUndo());
    }
}

TEST(EditorHistory, NewRecordEmptiesOnlyTheRedoStackOfItsOwnKind) {
    EditorHistory h;
    h.imageRedoStack.push_back(PixelHistoryEntry{});
    h.adjustmentRedoStack.push_back(withExposure(1));
    h.pushAdjustments(withExposure(2), 40);
    EXPECT_TRUE(h.adjustmentRedoStack.empty());
    EXPECT_EQ(h.imageRedoStack.size(), 1u);

    h.adjustmentRedoStack.push_back(withExposure(3));
    h.pushImage(PixelHistoryEntry{}, 40);
    EXPECT_TRUE(h.imageRedoStack.empty());
    EXPECT_EQ(h.adjustmentRedoStack.size(), 1u);
    EXPECT_TRUE(h.hasRedo());

    h.clear();
    EXPECT_FALSE(h.hasUndo());
    EXPECT_FALSE(h.hasRedo());
}
