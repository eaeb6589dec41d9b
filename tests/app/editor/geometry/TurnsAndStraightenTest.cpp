// Quarter and half turns, flips, straightening and the straighten sheet's state.
#include "GeometryTestSupport.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropPart.h"

#include <cmath>
#include <string>

using namespace GeometryTestSupport;
using imaging::Rect;

namespace {

using Turns = GeometryTest;

// A grey photo with a red 10-pixel square centred on (cx, cy), bottom-left origin.
imaging::Image markedPhoto(int w, int h, int cx, int cy) {
    // Four 32-bit floats per pixel make 16 bytes, the stride the memcpy below uses. Alpha is
    // always 1, so premultiplied and straight values are the same.
    PixelBuffer b = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA32F);
    b.encoding = PixelBuffer::Encoding::Linear;
    b.premultiplied = true;
    for (int yTop = 0; yTop < h; ++yTop)
        for (int x = 0; x < w; ++x) {
            // Rows are filled top first, so y flips them into the bottom-left origin that cx and
            // cy use: with h = 200, yTop 0 is y 199.
            const int y = h - 1 - yTop;
            // The marker spans the half-open ranges cx − 5 to cx + 5, exactly 10 pixels a side.
            // For (255, 100) that is x 250–259 and y 95–104, whose pixel centres average to
            // exactly (255, 100).
            const bool red = x >= cx - 5 && x < cx + 5 && y >= cy - 5 && y < cy + 5;
            // Pure red against 0.3 grey, so markerAngle's test of red above 0.6 and green below
            // 0.2 picks out the marker and not the background.
            const float c[4] = {red ? 1.0f : 0.3f, red ? 0.0f : 0.3f, red ? 0.0f : 0.3f, 1};
            std::memcpy(b.data.data() + (std::size_t(yTop) * w + x) * 16, c, 16);
        }
    return imaging::Image::fromPixels(std::move(b));
}

// Angle in degrees of the red marker's centre as seen from the photo's centre.
double markerAngle(const imaging::RenderContext& ctx, const imaging::Image& image) {
    const Rect e = image.extent();
    // Reads the whole extent and sums pixel centres (x + 0.5), with y turned back to bottom-up.
    // The mean is then the marker's centre in the same frame markedPhoto used.
    const PixelBuffer px = ctx.readArea(image, e);
    double sx = 0, sy = 0, n = 0;
    for (int yTop = 0; yTop < px.height; ++yTop)
        for (int x = 0; x < px.width; ++x) {
            const float* p = reinterpret_cast<const float*>(px.data.data()) + (std::size_t(yTop) * px.width + x) * 4;
            if (p[0] > 0.6f && p[1] < 0.2f) {
                sx += x + 0.5;
                sy += px.height - yTop - 0.5;
                n += 1;
            }
        }
    // With no red pixel the result is NaN, which makes every EXPECT_NEAR on it fail.
    if (n == 0) return NAN;
    // The angle is measured from the middle of the extent's size. For the marker at (255, 100) on
    // 300×200 that is atan2(0, 105) = 0°.
    return std::atan2(sy / n - e.height / 2, sx / n - e.width / 2) * 180 / M_PI;
}

// Reads every pixel of the working image so tests can compare the raw float bytes for exact
// equality.
PixelBuffer allPixels(const ImageEditorViewModel& editor) {
    const imaging::Image image = *editor.workingCIImage.get();
    return editor.processor.context()->readArea(image, image.extent());
}

}  // namespace

// A 4000×3000 photo is reopened for each case, so each turn is the only undo step. A quarter turn
// must come back as 3000×4000 at the origin.
TEST_F(Turns, QuarterTurnsSwapTheSidesAndAHalfTurnKeepsThem) {
    struct Case {
        const char* name;
        void (*turn)(ImageEditorViewModel&);
        Rect expected;
    } cases[] = {
        {"left", &GeometryOps::rotateLeft, Rect(0, 0, 3000, 4000)},
        {"right", &GeometryOps::rotateRight, Rect(0, 0, 3000, 4000)},
        {"half", &GeometryOps::rotate180, Rect(0, 0, 4000, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPhoto(4000, 3000, false);
        c.turn(*editor);
        EXPECT_EQ(extent(), c.expected);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_EQ(editor->statusText(), QString()) << "turns write no status";
    }
}

TEST_F(Turns, TurnsMovePixelsExactlyAndLeftThenRightGivesThemBack) {
    openPhoto(40, 30);
    const imaging::Image before = working();
    const PixelBuffer original = allPixels(*editor);
    GeometryOps::rotateLeft(*editor);  // counter-clockwise: the top-left corner goes to the bottom left
    EXPECT_EQ(pixel(0, 0), sourcePixel(before, 0, 29));
    GeometryOps::rotateRight(*editor);
    // Left then right must restore every byte, so quarter turns may not alter any pixel value.
    EXPECT_TRUE(allPixels(*editor).data == original.data) << "every float of every pixel";
    EXPECT_EQ(undoSteps(), 2u);
    GeometryOps::rotate180(*editor);
    // The half turn brings (39, 29), the corner diagonally opposite (0, 0) in a 40×30 photo, to
    // (0, 0).
    EXPECT_EQ(pixel(0, 0), sourcePixel(before, 39, 29));
}

// Each photo is first moved so its extent may start at 10. A horizontal flip maps x to W − x, so
// the extent [10, 110] becomes [−10, 90] rather than returning to 10.
TEST_F(Turns, FlipsMirrorAboutTheExtentsSizeNotItsOrigin) {
    struct Case {
        const char* name;
        void (*flip)(ImageEditorViewModel&);
        Rect start, expected;
    } cases[] = {
        {"horizontal from 0", &GeometryOps::flipHorizontal, Rect(0, 0, 100, 20), Rect(0, 0, 100, 20)},
        {"horizontal from 10", &GeometryOps::flipHorizontal, Rect(10, 0, 100, 20), Rect(-10, 0, 100, 20)},
        {"vertical from 0", &GeometryOps::flipVertical, Rect(0, 0, 20, 100), Rect(0, 0, 20, 100)},
        {"vertical from 10", &GeometryOps::flipVertical, Rect(0, 10, 20, 100), Rect(0, -10, 20, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPhoto(int(c.start.width), int(c.start.height));
        // Shifting the working image gives the extent a non-zero origin without changing its size.
        editor->replaceWorkingImage(
            working().transformed(imaging::AffineTransform::translation(c.start.x, c.start.y)), false);
        const imaging::Image before = working();
        c.flip(*editor);
        EXPECT_EQ(extent(), c.expected);
        // x' = W − x (or y' = H − y): the first source pixel lands at the mirrored place.
        const bool horizontal = c.flip == &GeometryOps::flipHorizontal;
        // Worked for "horizontal from 10": the source pixel at x 10 covers [10, 11], which mirrors
        // to [89, 90], so it is read at 100 − 10 − 1 = 89.
        const double fx = horizontal ? c.start.width - c.start.x - 1 : c.start.x;
        const double fy = horizontal ? c.start.y : c.start.height - c.start.y - 1;
        EXPECT_EQ(pixel(fx, fy), sourcePixel(before, c.start.x, c.start.y));
    }
}

TEST_F(Turns, TurnsResetTheAdjustmentsAndUndoBringsBothBack) {
    // Each of the five operations runs on a fresh photo with the warm look applied.
    for (void (*turn)(ImageEditorViewModel&) :
         {&GeometryOps::rotateLeft, &GeometryOps::rotateRight, &GeometryOps::rotate180, &GeometryOps::flipHorizontal,
          &GeometryOps::flipVertical}) {
        openPhoto(40, 30);
        const PixelBuffer original = allPixels(*editor);
        editor->adjustments = warm();
        turn(*editor);
        EXPECT_EQ(editor->adjustments(), ColorAdjustments::defaultValue());
        // Undo must bring back both the pixels, byte for byte, and the adjustments the operation
        // reset.
        editor->undo();
        EXPECT_TRUE(allPixels(*editor).data == original.data);
        EXPECT_EQ(editor->adjustments(), warm()) << "the undo step kept the look the turn dropped";
        editor->redo();
        EXPECT_EQ(editor->adjustments(), ColorAdjustments::defaultValue());
    }
}

// No photo is open, so every operation, straighten included, must leave the adjustments, history,
// status and recorded angle as they were.
TEST_F(Turns, WithoutAPhotoNothingChanges) {
    editor->adjustments = warm();
    GeometryOps::rotateLeft(*editor);
    GeometryOps::rotateRight(*editor);
    GeometryOps::rotate180(*editor);
    GeometryOps::flipHorizontal(*editor);
    GeometryOps::flipVertical(*editor);
    GeometryOps::straighten(*editor, 3);
    EXPECT_EQ(editor->adjustments(), warm());
    EXPECT_FALSE(editor->canUndo());
    EXPECT_EQ(editor->statusText(), QString());
    EXPECT_EQ(editor->crop().straightenDegrees(), 0);
}

TEST_F(Turns, StraightenKeepsSizeAndLookAndFillsTheCorners) {
    openPhoto(300, 200);
    editor->adjustments = warm();
    GeometryOps::straighten(*editor, 3);
    // Straightening rotates inside the same 300×200 extent instead of growing it.
    EXPECT_EQ(extent(), Rect(0, 0, 300, 200));
    // The four extreme pixels are where a rotated photo would leave empty corners; full alpha
    // there shows the corners were filled.
    for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 199}, {299, 199}})
        EXPECT_EQ(pixel(x, y)[3], 1.0f) << "no transparent corner at " << x << "," << y;
    EXPECT_EQ(editor->adjustments(), warm()) << "straightening keeps the adjustments";
    EXPECT_EQ(editor->statusText(), QString::fromUtf8("Straightened 3.0°"));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(Turns, StraightensAddUpInThePixelsButRecordTheLastAngle) {
    openPhoto(300, 200);
    // The marker sits at (255, 100), due right of the centre (150, 100), so it starts at 0°.
    editor->replaceWorkingImage(markedPhoto(300, 200, 255, 100), false);
    const imaging::RenderContext& ctx = *editor->processor.context();
    EXPECT_NEAR(markerAngle(ctx, working()), 0, 0.2);
    GeometryOps::straighten(*editor, 3);
    EXPECT_NEAR(markerAngle(ctx, working()), 3, 0.5) << "positive turns counter-clockwise";
    // A second 3° turns the pixels to 6°, yet the recorded angle is only this call's 3, not the
    // total.
    GeometryOps::straighten(*editor, 3);
    EXPECT_EQ(editor->crop().straightenDegrees(), 3);
    EXPECT_NEAR(markerAngle(ctx, working()), 6, 0.5);
}

// An angle of 0 still makes an undo step and a status line, while the pixels stay bit-identical.
TEST_F(Turns, StraightenByZeroStillCommitsAndReports) {
    openPhoto(30, 20);
    const PixelBuffer original = allPixels(*editor);
    GeometryOps::straighten(*editor, 0);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(editor->statusText(), QString::fromUtf8("Straightened 0.0°"));
    EXPECT_TRUE(allPixels(*editor).data == original.data);
}

TEST_F(Turns, AnglesThatAreNoNumberOrTooLargeToPrintAreRefused) {
    openPhoto(30, 20);
    // All five angles run on the same photo, so the history must still hold no step after the last
    // one.
    for (double angle : {double(NAN), double(INFINITY), -double(INFINITY), 1e19, -1e19}) {
        SCOPED_TRACE(std::to_string(angle));
        GeometryOps::straighten(*editor, angle);
        EXPECT_EQ(editor->statusText(), "Straighten angle out of range");
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_EQ(editor->crop().straightenDegrees(), 0);
    }
}

// Without a photo, presenting the sheet neither opens it nor resets the draft left at 7.
TEST_F(Turns, TheSheetOpensAtZeroAppliesTheClampedDraftOrCancels) {
    editor->crop().straightenDraftDegrees = 7;
    GeometryOps::presentStraightenDialog(*editor);
    EXPECT_FALSE(editor->crop().showStraightenSheet()) << "no photo: the sheet stays closed";
    EXPECT_EQ(editor->crop().straightenDraftDegrees(), 7);

    openPhoto(60, 40);
    // Drafts beyond ±45 are clamped to it: 60 applies as 45 and −50 as −45, while −12.5 and 0
    // apply unchanged.
    struct Case {
        double draft;
        double applied;
        const char* status;
    } cases[] = {
        {60, 45, "Straightened 45.0°"},
        {-50, -45, "Straightened -45.0°"},
        {-12.5, -12.5, "Straightened -12.5°"},
        {0, 0, "Straightened 0.0°"},
    };
    // Every apply on the same photo adds one step, so steps counts them across the cases.
    std::size_t steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft);
        GeometryOps::presentStraightenDialog(*editor);
        EXPECT_TRUE(editor->crop().showStraightenSheet());
        // Opening the sheet resets the draft to 0 each time, whatever the previous case left
        // there.
        EXPECT_EQ(editor->crop().straightenDraftDegrees(), 0);
        editor->crop().straightenDraftDegrees = c.draft;
        GeometryOps::applyStraightenDraft(*editor);
        EXPECT_FALSE(editor->crop().showStraightenSheet());
        EXPECT_EQ(editor->crop().straightenDegrees(), c.applied);
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(undoSteps(), ++steps);
    }

    GeometryOps::presentStraightenDialog(*editor);
    editor->crop().straightenDraftDegrees = 20;
    editor->statusText = QStringLiteral("before");
    // Cancel only closes the sheet; the draft, the status set just before and the history stay
    // untouched.
    GeometryOps::cancelStraightenSheet(*editor);
    EXPECT_FALSE(editor->crop().showStraightenSheet());
    EXPECT_EQ(editor->crop().straightenDraftDegrees(), 20) << "kept until the sheet opens again";
    EXPECT_EQ(editor->statusText(), "before");
    EXPECT_EQ(undoSteps(), steps);

    // A draft that is no number closes the sheet and is refused.
    GeometryOps::presentStraightenDialog(*editor);
    // A NaN draft goes through the same range check as straighten and is refused without adding a
    // step.
    editor->crop().straightenDraftDegrees = NAN;
    GeometryOps::applyStraightenDraft(*editor);
    EXPECT_FALSE(editor->crop().showStraightenSheet());
    EXPECT_EQ(editor->statusText(), "Straighten angle out of range");
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(Turns, AStraightenAskedForWhileATurnRendersAppliesAfterIt) {
    // With a manual executor, render work runs only at finishAll, so both edits below are
    // requested before either finishes.
    ManualWorkExecutor work;
    editor = std::make_unique<ImageEditorViewModel>(clock, work);
    openPhoto(300, 200);
    work.finishAll();
    editor->replaceWorkingImage(markedPhoto(300, 200, 255, 100), false);
    // The marked photo replaces the opened one and the history is cleared, so only the two edits
    // below are counted.
    editor->clearHistory();
    GeometryOps::rotate180(*editor);
    GeometryOps::straighten(*editor, 3);
    work.finishAll();
    // The marker went round by half a turn, then 3° more: neither edit was lost.
    const double angle = std::fmod(markerAngle(*editor->processor.context(), working()) + 360.0, 360.0);
    EXPECT_NEAR(angle, 183, 0.5);
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_EQ(editor->statusText(), QString::fromUtf8("Straightened 3.0°"));
}
