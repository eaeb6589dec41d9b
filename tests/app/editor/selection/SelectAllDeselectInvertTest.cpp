// Select all, deselect and invert, on the editor and as commands.
#include "SelectionTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"

using namespace selectiontest;
using imaging::Color;
using imaging::Image;
using imaging::Rect;

namespace {
// Adds nothing to EditorFixture; the tests below rely on the editor, sel(), open(), flatPhoto(),
// extent() and stored() it and the shared support provide.
class SelectionOpsTest : public EditorFixture {};
}  // namespace

TEST_F(SelectionOpsTest, SelectAllNeedsAPhotoAndAlwaysSelectsTheWholeImage) {
    // A marker status, so the test can tell that select all without a photo leaves the status text
    // untouched as well as the selection.
    editor->statusText = QStringLiteral("before");
    SelectionOps::selectAllPixels(*editor);
    EXPECT_FALSE(sel().selectionNormalized().has_value());
    EXPECT_EQ(editor->statusText(), QStringLiteral("before"));

    // A lasso mask, an elliptical shape and a feather of 3 are seeded first so the checks below
    // can show which of them select all resets and which it keeps.
    open(flatPhoto(64, 48));
    // Already the whole image, so the later check shows select all leaves the rectangle at (0, 0,
    // 1, 1) while still dropping the mask.
    sel().selectionNormalized = QRectF(0, 0, 1, 1);
    sel().selectionMaskCIImage = Image::constantColor(Color::white()).cropped(extent());
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    sel().selectionFeather = 3;
    SelectionOps::selectAllPixels(*editor);
    EXPECT_FALSE(sel().selectionMaskCIImage().has_value()) << "the lasso mask goes";
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(sel().selectionShape(), MarqueeSelectionShape::elliptical) << "shape and feather stay";
    EXPECT_EQ(sel().selectionFeather(), 3.0);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Select All"));
}

TEST_F(SelectionOpsTest, DeselectClearsEverythingWithOrWithoutAPhoto) {
    // The same seeding and checks run twice, first with no photo open and then with one; the state
    // is seeded again on the second pass because the first deselect cleared it.
    for (bool withPhoto : {false, true}) {
        if (withPhoto) open(flatPhoto(64, 48));
        sel().selectionNormalized = QRectF(0.1, 0.1, 0.5, 0.5);
        // Cropped to a fixed 64 × 48 rectangle, the size of the photo opened on the second pass.
        sel().selectionMaskCIImage = Image::constantColor(Color::white()).cropped(Rect(0, 0, 64, 48));
        sel().marqueeDragStartNorm = QPointF(0.1, 0.1);
        sel().isQuickMaskMode = true;
        SelectionOps::deselectPixels(*editor);
        EXPECT_FALSE(sel().selectionNormalized().has_value());
        EXPECT_FALSE(sel().selectionMaskCIImage().has_value());
        EXPECT_FALSE(sel().marqueeDragStartNorm().has_value());
        EXPECT_FALSE(sel().isQuickMaskMode());
        EXPECT_EQ(editor->statusText(), QStringLiteral("Deselect"));
    }
}

// 64 × 48: the left half selected, inverted once and twice.
TEST_F(SelectionOpsTest, InvertingTheLeftHalfGivesTheRightHalfAndTwiceGivesItBack) {
    open(flatPhoto(64, 48));
    sel().selectionNormalized = QRectF(0, 0, 0.5, 1);
    SelectionOps::invertPixelSelection(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Selection inverted"));
    ASSERT_TRUE(sel().selectionMaskCIImage().has_value());
    // stored(x, 10) reads the stored mask value at row 10; columns 0 and 31 are the two ends of
    // the left half, 32 and 63 those of the right, so each half is checked at both edges.
    for (int x : {0, 31}) EXPECT_EQ(stored(x, 10), 0.0) << x;
    for (int x : {32, 63}) EXPECT_EQ(stored(x, 10), 1.0) << x;
    // The mask is fully opaque, so the selection lives in its grey level and not in its alpha.
    const auto alpha = SelectionMasks::dataContext()->readPixel(*sel().selectionMaskCIImage(), {5, 5})[3];
    EXPECT_EQ(alpha, 1.0f) << "opaque everywhere";
    // Sampled every pixel on 64 × 48: the right half is columns 32…63, rows 0…47.
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0.5, 0, 31.0 / 64, 47.0 / 48));
    // Inverting always yields a rectangular shape, whatever shape the inverted selection had.
    EXPECT_EQ(sel().selectionShape(), MarqueeSelectionShape::rectangular);

    // The second inversion starts from the stored mask, giving columns 0…31 back and bounds (0, 0,
    // 31 / 64, 47 / 48), which is not exactly the original (0, 0, 0.5, 1).
    SelectionOps::invertPixelSelection(*editor);
    for (int x : {0, 31}) EXPECT_EQ(stored(x, 10), 1.0) << x;
    for (int x : {32, 63}) EXPECT_EQ(stored(x, 10), 0.0) << x;
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0, 0, 31.0 / 64, 47.0 / 48));
}

TEST_F(SelectionOpsTest, InvertKeepsGreyLevelsOfEitherEncoding) {
    open(flatPhoto(64, 48));
    // White on clear at 0.3 coverage, as a soft wand edge.
    const Image soft = Image::constantColor(Color::linear(1, 1, 1, 0.3f)).cropped(extent());
    // Only a mask is set, with no rectangle, so inversion has to take coverage from the alpha of a
    // white-on-clear image.
    sel().selectionMaskCIImage = soft;
    SelectionOps::invertPixelSelection(*editor);
    // 1 − 0.3 = 0.7, now held as an opaque grey; the second inversion reads that grey encoding and
    // gets back to 0.3.
    EXPECT_NEAR(stored(10, 10), 0.7, 1e-3);
    SelectionOps::invertPixelSelection(*editor);
    EXPECT_NEAR(stored(10, 10), 0.3, 1e-3);
}

TEST_F(SelectionOpsTest, InvertingNothingSelectsAllThenLeavesAllBlack) {
    open(flatPhoto(64, 48));
    // No selection counts as everything selected, so one inversion leaves a mask that is black at
    // a corner, the centre and the opposite corner.
    SelectionOps::invertPixelSelection(*editor);
    ASSERT_TRUE(sel().selectionMaskCIImage().has_value());
    for (QPointF p : {QPointF(0, 0), QPointF(32, 24), QPointF(63, 47)}) EXPECT_EQ(stored(p.x(), p.y()), 0.0);
    // With no pixel selected there is no bounding rectangle.
    EXPECT_FALSE(sel().selectionNormalized().has_value());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Selection inverted"));
}

TEST_F(SelectionOpsTest, InvertWithoutAPhotoDoesNothing) {
    // Marker status, to show that inverting without a photo neither writes a mask nor changes the
    // status.
    editor->statusText = QStringLiteral("before");
    sel().selectionNormalized = QRectF(0, 0, 0.5, 1);
    SelectionOps::invertPixelSelection(*editor);
    EXPECT_FALSE(sel().selectionMaskCIImage().has_value());
    EXPECT_EQ(editor->statusText(), QStringLiteral("before"));
}

// The commands reach the same operations; their enabled states follow the selection.
TEST(SelectionCommands, RunTheOperationsAndFollowTheSelection) {
    ManualClock clock;
    // The manual clock is handed to the view model so time-driven behaviour is under the test's
    // control.
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    const CommandRegistry& registry = app.registries().commands;
    // All five commands must be registered; the ASSERT stops the test before the find() results
    // below are dereferenced.
    for (const char* id : {CommandID::selectAll, CommandID::deselect, CommandID::invertSelection,
                           CommandID::copySelection, CommandID::copyMask})
        ASSERT_NE(registry.find(id), nullptr) << id;
    EXPECT_EQ(registry.find(CommandID::selectAll)->shortcut, QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_EQ(registry.find(CommandID::deselect)->shortcut, QKeySequence(QStringLiteral("Ctrl+D")));
    // Without a document there is nothing to select, so select all is disabled.
    EXPECT_FALSE(registry.find(CommandID::selectAll)->isEnabled());

    app.editor->replaceDocument(std::make_shared<ImageDocument>(flatPhoto(64, 48)), true);
    EXPECT_TRUE(registry.find(CommandID::selectAll)->isEnabled());
    // A document but no selection: deselect and invert are both disabled until something is
    // selected.
    EXPECT_FALSE(registry.find(CommandID::deselect)->isEnabled());
    EXPECT_FALSE(registry.find(CommandID::invertSelection)->isEnabled());
    // Runs the command through the registry, which ends in the same status text as calling the
    // operation directly.
    registry.run(CommandID::selectAll);
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Select All"));
    EXPECT_TRUE(registry.find(CommandID::deselect)->isEnabled());
    EXPECT_TRUE(registry.find(CommandID::copySelection)->isEnabled());
    registry.run(CommandID::invertSelection);
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Selection inverted"));
    // All black: no usable rectangle, but the mask still lets Invert act.
    EXPECT_FALSE(registry.find(CommandID::deselect)->isEnabled());
    EXPECT_TRUE(registry.find(CommandID::invertSelection)->isEnabled());
    registry.run(CommandID::deselect);
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Deselect"));
    // After deselect there is no selection or mask, so copying the mask only reports that there is
    // none.
    registry.run(CommandID::copyMask);
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("No mask"));
}
