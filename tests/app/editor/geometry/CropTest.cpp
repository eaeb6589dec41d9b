// Crop: the one-step aspect crop, the interactive crop and its ratio chips.
#include "GeometryTestSupport.h"

#include "app/editor/geometry/CropGeometry.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropPart.h"

#include <QSignalSpy>

#include <cmath>
#include <string>

using namespace GeometryTestSupport;
using imaging::Rect;

namespace {

// Compares each side separately with a default tolerance of 1e-4, coarse enough for expected
// values written to four decimals.
void expectRect(const QRectF& r, double x, double y, double w, double h, double tolerance = 1e-4) {
    EXPECT_NEAR(r.x(), x, tolerance);
    EXPECT_NEAR(r.y(), y, tolerance);
    EXPECT_NEAR(r.width(), w, tolerance);
    EXPECT_NEAR(r.height(), h, tolerance);
}

}  // namespace

// The table lists the presets in declaration order. free is the only preset without a ratio, and
// every ratio is given landscape, width first.
TEST(CropPresets, CasesTitlesAndLandscapeRatios) {
    struct Case {
        CropAspectPreset preset;
        const char* raw;
        const char* title;
        std::optional<CropAspectRatio> ratio;
    } cases[] = {
        {CropAspectPreset::free, "free", "Free", std::nullopt},
        {CropAspectPreset::square, "square", "1:1", CropAspectRatio{1, 1}},
        {CropAspectPreset::fourThree, "fourThree", "4:3", CropAspectRatio{4, 3}},
        {CropAspectPreset::sixteenNine, "sixteenNine", "16:9", CropAspectRatio{16, 9}},
        {CropAspectPreset::threeTwo, "threeTwo", "3:2", CropAspectRatio{3, 2}},
    };
    // The size is asserted first, so indexing allCases by the table's index stays in range.
    ASSERT_EQ(allCases<CropAspectPreset>().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(allCases<CropAspectPreset>()[i], c.preset) << "declaration order";
        EXPECT_EQ(rawValue(c.preset), c.raw);
        EXPECT_EQ(title(c.preset), c.title);
        EXPECT_EQ(fromRaw<CropAspectPreset>(c.raw), c.preset);
        EXPECT_EQ(ratio(c.preset), c.ratio);
    }
    EXPECT_FALSE(fromRaw<CropAspectPreset>("16:9").has_value()) << "titles are not raw values";
}

// The result is the largest centred rectangle of the ratio inside the extent. For 16:9 on 4000 ×
// 3000, the full width is kept and the height is 4000·9/16 = 2250, so y = (3000 − 2250)/2 = 375.
// For a height of 0, the ratio 0.5/0.001 = 500 is wider than the square, so the width stays 100,
// the height is 100/500 = 0.2 and y = 50 − 0.1 = 49.9.
TEST(CropGeometry, AspectCropRectangles) {
    struct Case {
        std::string name;
        Rect extent;
        double width, height;
        Rect expected;
    } cases[] = {
        {"16:9 keeps the full width", Rect(0, 0, 4000, 3000), 16, 9, Rect(0, 375, 4000, 2250)},
        {"1:1 keeps the full height", Rect(0, 0, 4000, 3000), 1, 1, Rect(500, 0, 3000, 3000)},
        {"equal ratios keep the whole photo", Rect(0, 0, 4000, 3000), 4, 3, Rect(0, 0, 4000, 3000)},
        {"an extent away from the origin", Rect(50, 40, 900, 720), 1, 1, Rect(140, 40, 720, 720)},
        {"a photo one pixel high compares with its width", Rect(0, 0, 10, 1), 5, 1, Rect(2.5, 0, 5, 1)},
        {"a height of 0.001 or less counts as 0.001", Rect(0, 0, 100, 100), 0.5, 0, Rect(0, 49.9, 100, 0.2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = CropGeometry::aspectCropRect(c.extent, c.width, c.height);
        EXPECT_NEAR(r.x, c.expected.x, 1e-9);
        EXPECT_NEAR(r.y, c.expected.y, 1e-9);
        EXPECT_NEAR(r.width, c.expected.width, 1e-9);
        EXPECT_NEAR(r.height, c.expected.height, 1e-9);
    }
}

// The area and centre are kept while the ratio holds in pixels. On 4000 × 3000 at 16:9, the
// normalized w/h is 16/9 · 3/4 = 4/3, and w·h = 0.64 gives h = √0.48 ≈ 0.6928 and w ≈ 0.9238,
// centred at 0.5. On a square photo w would be 1.067, so it is held at 0.95 and h = 0.95·9/16 ≈
// 0.5344. Areas below 0.05 or above 0.9 are brought to those bounds.
TEST(CropGeometry, ChipsReshapeAroundTheCentreKeepingTheArea) {
    struct Case {
        std::string name;
        QRectF current;
        CropAspectRatio ratio;
        double w, h;  // photo size
        QRectF expected;
    } cases[] = {
        {"16:9 on the default rectangle of 4000 × 3000", QRectF(0.1, 0.1, 0.8, 0.8), {16, 9}, 4000, 3000,
         QRectF(0.0381, 0.1536, 0.9238, 0.6928)},
        {"16:9 on a square photo meets the 0.95 width limit", QRectF(0.1, 0.1, 0.8, 0.8), {16, 9}, 1000, 1000,
         QRectF(0.025, 0.2328, 0.95, 0.5344)},
        {"a tiny rectangle grows to area 0.05", QRectF(0.45, 0.45, 0.1, 0.1), {1, 1}, 1000, 1000,
         QRectF(0.5 - std::sqrt(0.05) / 2, 0.5 - std::sqrt(0.05) / 2, std::sqrt(0.05), std::sqrt(0.05))},
        {"the whole photo shrinks to area 0.9", QRectF(0, 0, 1, 1), {1, 1}, 1000, 1000,
         QRectF(0.5 - std::sqrt(0.9) / 2, 0.5 - std::sqrt(0.9) / 2, std::sqrt(0.9), std::sqrt(0.9))},
        {"a rectangle at the edge is moved back inside", QRectF(0.8, 0.0, 0.2, 0.3), {1, 1}, 1000, 1000,
         QRectF(1 - std::sqrt(0.06), 0.15 - std::sqrt(0.06) / 2, std::sqrt(0.06), std::sqrt(0.06))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF r = CropGeometry::reshapedToRatio(c.current, c.ratio, c.w, c.h);
        expectRect(r, c.expected.x(), c.expected.y(), c.expected.width(), c.expected.height());
        // The ratio holds in pixels.
        EXPECT_NEAR(r.width() * c.w / (r.height() * c.h), c.ratio.width / c.ratio.height, 1e-9);
    }
}

// Normalized y runs from the top and pixel y from the bottom: (0.1, 0.2, 0.5, 0.3) on 1000 × 800
// gives y = (1 − 0.2 − 0.3)·800 = 400 and height 240. The origin is clamped into 0…0.95 and the
// size cut at the far edges, so (0.9, 0.9, 0.5, 0.5) becomes 0.1 × 0.1: 100 × 80 at y = 0.
TEST(CropGeometry, AppliedRectanglesAreClampedIntoThePhoto) {
    struct Case {
        std::string name;
        QRectF normalized;
        Rect expected;  // pixels of a 1000 × 800 photo at the origin
    } cases[] = {
        {"inside: flipped onto pixels", QRectF(0.1, 0.2, 0.5, 0.3), Rect(100, 400, 500, 240)},
        {"starting left of the photo", QRectF(-0.2, 0.2, 0.5, 0.3), Rect(0, 400, 500, 240)},
        {"too narrow is widened to 0.05", QRectF(0.1, 0.2, 0.01, 0.3), Rect(100, 400, 50, 240)},
        {"never past the right or bottom edge", QRectF(0.9, 0.9, 0.5, 0.5), Rect(900, 0, 100, 80)},
        {"an origin beyond 0.95 is held there", QRectF(1.2, 0.5, 0.2, 0.2), Rect(950, 240, 50, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = CropGeometry::pixelRect(CropGeometry::clampedForApply(c.normalized), Rect(0, 0, 1000, 800));
        EXPECT_NEAR(r.x, c.expected.x, 1e-9);
        EXPECT_NEAR(r.y, c.expected.y, 1e-9);
        EXPECT_NEAR(r.width, c.expected.width, 1e-9);
        EXPECT_NEAR(r.height, c.expected.height, 1e-9);
    }
}

using Crop = GeometryTest;

// A 16:9 cut of 4000 × 3000 leaves 4000 × 2250 with its extent back at the origin. It takes one
// undo step, keeps the adjustments and stores the ratio. Two undos, one per crop, restore the
// original extent.
TEST_F(Crop, AspectCropCommitsOneStepKeepsTheAdjustmentsAndReportsWholeTerms) {
    openPhoto(4000, 3000, false);
    editor->adjustments = warm();
    GeometryOps::applyCropAspect(*editor, 16, 9);
    EXPECT_EQ(extent(), Rect(0, 0, 4000, 2250));
    EXPECT_EQ(editor->statusText(), "Cropped 16:9");
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(editor->adjustments(), warm()) << "a crop keeps the look";
    EXPECT_EQ(editor->crop().cropAspectWidth(), 16);
    EXPECT_EQ(editor->crop().cropAspectHeight(), 9);

    GeometryOps::applyCropAspect(*editor, 2.39, 1);
    // The status shows each side's integer part, so 2.39 : 1 reads 2:1.
    EXPECT_EQ(editor->statusText(), "Cropped 2:1") << "integer parts";
    editor->undo();
    editor->undo();
    EXPECT_EQ(extent(), Rect(0, 0, 4000, 3000));
}

// A 1:1 cut of 400 × 300 drops 50 columns on each side, so output (0, 0) is source (50, 0) and
// output (299, 299) is source (349, 299).
TEST_F(Crop, AspectCropCutsTheCentredPixels) {
    openPhoto(400, 300);
    const imaging::Image before = working();
    GeometryOps::applyCropAspect(*editor, 1, 1);
    EXPECT_EQ(extent(), Rect(0, 0, 300, 300));
    EXPECT_EQ(pixel(0, 0), sourcePixel(before, 50, 0));
    EXPECT_EQ(pixel(299, 299), sourcePixel(before, 349, 299));
}

// Infinite, NaN, zero, negative and 1e19 sides are all refused with the same status. The photo is
// left whole and no undo step is recorded.
TEST_F(Crop, RatiosThatWouldCollapseThePhotoOrCannotBePrintedAreRefused) {
    openPhoto(400, 300);
    const double cases[][2] = {{INFINITY, 1}, {NAN, 1}, {16, NAN}, {1, -INFINITY}, {0, 1},
                               {-4, 3},       {1e19, 1}, {1, 1e19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + ":" + std::to_string(c[1]));
        GeometryOps::applyCropAspect(*editor, c[0], c[1]);
        EXPECT_EQ(editor->statusText(), "Crop ratio out of range");
        EXPECT_EQ(extent(), Rect(0, 0, 400, 300)) << "never cut down to nothing";
        EXPECT_EQ(undoSteps(), 0u);
    }
    // Unlike the refused cases, a height of 0 goes through. The ratio becomes 5 / 0.001, so the
    // full 400 width survives as a thin strip.
    GeometryOps::applyCropAspect(*editor, 5, 0);  // a height of 0 counts as 0.001: a thin strip, but a photo
    EXPECT_EQ(editor->statusText(), "Cropped 5:0");
    EXPECT_EQ(extent().width, 400);
}

// With no photo, every crop entry point is a silent no-op: no crop mode, the preset stays free and
// no status is set. Only cancel still reports.
TEST_F(Crop, WithoutAPhotoNothingHappensAndNothingIsReported) {
    GeometryOps::applyCropAspect(*editor, 16, 9);
    GeometryOps::beginInteractiveCrop(*editor);
    GeometryOps::applyCropAspectPreset(*editor, CropAspectPreset::square, true);
    GeometryOps::applyInteractiveCrop(*editor);
    EXPECT_FALSE(editor->crop().isCropping());
    EXPECT_EQ(editor->crop().cropAspectPreset(), CropAspectPreset::free);
    EXPECT_EQ(editor->statusText(), QString());
    GeometryOps::cancelInteractiveCrop(*editor);
    EXPECT_EQ(editor->statusText(), "Crop cancelled");
}

// Begin always resets to the default rectangle (0.1, 0.1, 0.8, 0.8), discarding the stored one.
// With 16:9 stored, that default is then reshaped, giving the same numbers as the first reshape
// case for 4000 × 3000.
TEST_F(Crop, BeginResetsTheRectangleAndReshapesItToTheStoredRatio) {
    openPhoto(4000, 3000, false);
    editor->crop().cropNormalized = QRectF(0.3, 0.3, 0.2, 0.2);
    GeometryOps::beginInteractiveCrop(*editor);
    EXPECT_TRUE(editor->crop().isCropping());
    EXPECT_EQ(editor->crop().cropNormalized(), QRectF(0.1, 0.1, 0.8, 0.8));
    EXPECT_EQ(editor->statusText(), "Drag crop \u00B7 pick ratio chips \u00B7 Apply Crop when ready");

    GeometryOps::cancelInteractiveCrop(*editor);
    editor->crop().cropAspectPreset = CropAspectPreset::sixteenNine;
    GeometryOps::beginInteractiveCrop(*editor);
    expectRect(editor->crop().cropNormalized(), 0.0381, 0.1536, 0.9238, 0.6928);
    EXPECT_EQ(editor->statusText(), "Drag crop \u00B7 pick ratio chips \u00B7 Apply Crop when ready")
        << "the begin text replaces the chip's";
}

// The last argument separates the edit-panel chip (true), which may enter crop mode, from the
// canvas chip (false). On this square photo, 16:9 meets the 0.95 width limit, as in the second
// reshape case.
TEST_F(Crop, ChipsInAndOutOfCropMode) {
    openPhoto(1000, 1000, false);
    // The free chip from the edit panel, outside crop mode: enters it with the default rectangle.
    GeometryOps::applyCropAspectPreset(*editor, CropAspectPreset::free, true);
    EXPECT_TRUE(editor->crop().isCropping());
    EXPECT_EQ(editor->crop().cropNormalized(), QRectF(0.1, 0.1, 0.8, 0.8));
    EXPECT_EQ(editor->statusText(), "Drag crop \u00B7 pick ratio chips \u00B7 Apply Crop when ready");

    GeometryOps::applyCropAspectPreset(*editor, CropAspectPreset::sixteenNine, false);
    expectRect(editor->crop().cropNormalized(), 0.025, 0.2328, 0.95, 0.5344);
    EXPECT_EQ(editor->statusText(), "Crop aspect 16:9");
    // Free in crop mode only stores the preset; the rectangle keeps its shape.
    const QRectF shaped = editor->crop().cropNormalized();
    GeometryOps::applyCropAspectPreset(*editor, CropAspectPreset::free, false);
    EXPECT_EQ(editor->crop().cropAspectPreset(), CropAspectPreset::free);
    EXPECT_EQ(editor->crop().cropNormalized(), shaped);
    EXPECT_EQ(editor->statusText(), "Crop aspect: Free");
    EXPECT_EQ(editor->crop().cropAspectWidth(), 16) << "the ratio fields keep the last ratio";

    // A canvas chip outside crop mode reshapes the stored rectangle and stays out.
    GeometryOps::cancelInteractiveCrop(*editor);
    GeometryOps::applyCropAspectPreset(*editor, CropAspectPreset::square, false);
    EXPECT_FALSE(editor->crop().isCropping());
    EXPECT_NEAR(editor->crop().cropNormalized().width(), editor->crop().cropNormalized().height(), 1e-12);
    EXPECT_EQ(editor->statusText(), "Crop aspect 1:1");
}

// R is the clamped rectangle (100, 400, 500, 240), so output (499, 239) comes from source (100 +
// 499, 400 + 239) = (599, 639).
TEST_F(Crop, ApplyingCutsTheRectangleAndLeavesCropMode) {
    openPhoto(1000, 800);
    const imaging::Image before = working();
    editor->adjustments = warm();
    GeometryOps::applyInteractiveCrop(*editor);
    EXPECT_EQ(undoSteps(), 0u) << "outside crop mode nothing happens";

    GeometryOps::beginInteractiveCrop(*editor);
    editor->crop().cropNormalized = QRectF(0.1, 0.2, 0.5, 0.3);
    GeometryOps::applyInteractiveCrop(*editor);
    EXPECT_EQ(extent(), Rect(0, 0, 500, 240));
    EXPECT_EQ(pixel(0, 0), sourcePixel(before, 100, 400)) << "R = (100, 400, 500, 240), moved to the origin";
    EXPECT_EQ(pixel(499, 239), sourcePixel(before, 599, 639));
    EXPECT_FALSE(editor->crop().isCropping());
    EXPECT_EQ(editor->statusText(), "Crop applied");
    EXPECT_EQ(editor->adjustments(), warm());
    EXPECT_EQ(undoSteps(), 1u);
}

// Cancel leaves the rectangle exactly as dragged. Only the next begin replaces it with the
// default.
TEST_F(Crop, CancellingKeepsTheRectangleUntilTheNextBegin) {
    openPhoto(1000, 800, false);
    GeometryOps::beginInteractiveCrop(*editor);
    editor->crop().cropNormalized = QRectF(0.2, 0.2, 0.3, 0.3);
    GeometryOps::cancelInteractiveCrop(*editor);
    EXPECT_FALSE(editor->crop().isCropping());
    EXPECT_EQ(editor->crop().cropNormalized(), QRectF(0.2, 0.2, 0.3, 0.3));
    EXPECT_EQ(editor->statusText(), "Crop cancelled");
    EXPECT_EQ(extent(), Rect(0, 0, 1000, 800));
    GeometryOps::beginInteractiveCrop(*editor);
    EXPECT_EQ(editor->crop().cropNormalized(), QRectF(0.1, 0.1, 0.8, 0.8));
}

// The preset lives on the crop state across documents, while crop mode ends with the photo it was
// entered on.
TEST_F(Crop, TheChosenRatioOutlivesThePhoto) {
    openPhoto(800, 600, false);
    GeometryOps::applyCropAspectPreset(*editor, CropAspectPreset::threeTwo, true);
    openPhoto(600, 800, false);
    EXPECT_EQ(editor->crop().cropAspectPreset(), CropAspectPreset::threeTwo);
    EXPECT_FALSE(editor->crop().isCropping()) << "crop mode belonged to the previous photo";
}
