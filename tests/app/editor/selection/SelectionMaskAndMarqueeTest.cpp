// The selection as a mask for an image, its bounds from a stored mask, and the marquee.
#include "SelectionTestSupport.h"

#include "app/editor/selection/MaskBoundsScan.h"
#include "platform/imaging/Filters.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"

#include <cmath>

using namespace selectiontest;
using imaging::Color;
using imaging::Image;
using imaging::Rect;

namespace {

// Opens a flat 400 × 300 photo before each test, so fractions of the photo map to pixels by ×400
// across and ×300 down: 0.25 is column 100 and 1/3 is row 100.
class MarqueeTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Each test starts from this photo with no rectangle and no stored mask, which
        // NoSelectionGivesNoMask relies on.
        open(flatPhoto(400, 300));
    }
    // The selection's mask for the photo, read at column x, row y from the top.
    double maskAt(double x, double y) {
        // The source is copied out first so the mask is built for, and read against, one and the
        // same extent.
        const Image source = *editor->currentSourceImage();
        const auto mask = SelectionOps::selectionMaskCI(*editor, source);
        // A missing mask reads as -1, a value coverage never takes, so a test expecting 0.0 fails
        // instead of passing when there is no selection at all.
        return mask ? coverageAt(*mask, source.extent(), x, y) : -1;
    }
};

}  // namespace

// Each case is a fresh drag over whatever the last case left, and the rectangle spans the two
// points' smaller and larger coordinates clamped to 0…1. In the third case x runs from -0.2,
// clamped to 0, to 1.4, clamped to 1, giving width 1, while y spans 0.3…0.8, giving height 0.5.
TEST_F(MarqueeTest, DragIsClampedAndTheSameWhicheverCornerItStartsFrom) {
    struct Case {
        QPointF start, end;
        QRectF expected;
    } cases[] = {
        {{0.2, 0.3}, {0.6, 0.7}, {0.2, 0.3, 0.4, 0.4}},
        {{0.6, 0.7}, {0.2, 0.3}, {0.2, 0.3, 0.4, 0.4}},       // up and to the left
        {{-0.2, 0.3}, {1.4, 0.8}, {0, 0.3, 1, 0.5}},         // beyond the edges
        {{0.5, -3}, {0.25, 0.5}, {0.25, 0, 0.25, 0.5}},
        {{NAN, 0.5}, {0.5, NAN}, {0, 0, 0.5, 0.5}},          // not a number counts as 0
    };
    for (const Case& c : cases) {
        SelectionOps::updateMarqueeFromDrag(*editor, c.start, c.end);
        // Straight after updateMarqueeFromDrag, before any commit, the selection already holds the
        // dragged rectangle in fractions of the photo.
        const auto r = sel().selectionNormalized();
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(r->x(), c.expected.x(), 1e-12);
        EXPECT_NEAR(r->y(), c.expected.y(), 1e-12);
        EXPECT_NEAR(r->width(), c.expected.width(), 1e-12);
        EXPECT_NEAR(r->height(), c.expected.height(), 1e-12);
    }
}

// The smallest size kept lies between 0.0039 and 0.004 of a side: a width of 0.004 survives the
// commit while a height of 0.0039 does not. The status names the feather by its whole part, so
// 10.7 reads as 10.
TEST_F(MarqueeTest, CommitKeepsWhatIsLargeEnoughAndNamesShapeAndFeather) {
    struct Case {
        QPointF end;
        MarqueeSelectionShape shape;
        double feather;
        bool kept;
        QString status;
    } cases[] = {
        {{0.1, 0.1}, MarqueeSelectionShape::rectangular, 0, false, "Selection too small"},  // zero size
        {{0.004, 0.5}, MarqueeSelectionShape::rectangular, 0, true, "Rectangular selection \u00B7 Feather 0"},
        {{0.5, 0.0039}, MarqueeSelectionShape::rectangular, 0, false, "Selection too small"},
        {{0.5, 0.5}, MarqueeSelectionShape::elliptical, 10.7, true, "Elliptical selection \u00B7 Feather 10"},
    };
    for (const Case& c : cases) {
        // Only the zero-size case starts where it ends. Every other case drags from the top-left
        // corner, so its end point is also the rectangle's size.
        const QPointF start = c.end == QPointF(0.1, 0.1) ? QPointF(0.1, 0.1) : QPointF(0, 0);
        sel().selectionShape = c.shape;
        sel().selectionFeather = c.feather;
        // A stored start point stands for a drag in progress. commitMarqueeDrag clears it whether
        // the rectangle is kept or not, as the next check shows.
        sel().marqueeDragStartNorm = start;
        SelectionOps::updateMarqueeFromDrag(*editor, start, c.end);
        SelectionOps::commitMarqueeDrag(*editor);
        EXPECT_FALSE(sel().marqueeDragStartNorm().has_value());
        EXPECT_EQ(sel().selectionNormalized().has_value(), c.kept) << c.status.toStdString();
        EXPECT_EQ(editor->statusText(), c.status);
    }
}

// A white mask over the whole photo is stored first. After the drag it is gone and the mask comes
// from the rectangle alone, which covers columns 40…80 and rows 30…60, so (60, 45) is covered and
// the centre is not.
TEST_F(MarqueeTest, AMarqueeDragDropsAStoredMaskAtItsFirstChange) {
    sel().selectionMaskCIImage = OptionalImage(Image::constantColor(Color::white()).cropped(extent()));
    SelectionOps::updateMarqueeFromDrag(*editor, {0.1, 0.1}, {0.2, 0.2});
    EXPECT_FALSE(sel().selectionMaskCIImage().has_value());
    EXPECT_DOUBLE_EQ(maskAt(60, 45), 1.0);
    EXPECT_DOUBLE_EQ(maskAt(200, 150), 0.0);
}

// The first drag is 0.001 wide, 0.4 of a pixel on this photo, so cancelling drops it and leaves
// the status text set just before untouched.
TEST_F(MarqueeTest, CancelledDragForgetsItsStartAndDropsATinyRectangleQuietly) {
    editor->statusText = QStringLiteral("before");
    sel().marqueeDragStartNorm = QPointF(0.5, 0.5);
    SelectionOps::updateMarqueeFromDrag(*editor, {0.5, 0.5}, {0.501, 0.6});
    SelectionOps::cancelMarqueeDrag(*editor);
    EXPECT_FALSE(sel().marqueeDragStartNorm().has_value());
    EXPECT_FALSE(sel().selectionNormalized().has_value());
    EXPECT_EQ(editor->statusText(), QStringLiteral("before"));
    // A real rectangle dragged so far stays.
    sel().marqueeDragStartNorm = QPointF(0.1, 0.1);
    SelectionOps::updateMarqueeFromDrag(*editor, {0.1, 0.1}, {0.4, 0.4});
    SelectionOps::cancelMarqueeDrag(*editor);
    // This drag spans 0.3 of each side, so cancelling ends the drag but keeps the rectangle as a
    // pixel selection.
    EXPECT_TRUE(SelectionOps::hasPixelSelection(*editor));
}

// 200 × 100 pixels at (100, 100) from the top left of the 400 × 300 photo.
TEST_F(MarqueeTest, EllipseIsWhiteInsideAndClearAtTheCorners) {
    // coverageAt adds half a pixel, so (199.5, 149.5) samples (200, 150), the exact centre of the
    // ellipse. Columns 110 and 289 sample 89.5 pixels from the centre, inside the 100-pixel
    // horizontal semi-axis.
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    sel().selectionNormalized = QRectF(0.25, 1.0 / 3, 0.5, 1.0 / 3);
    EXPECT_NEAR(maskAt(199.5, 149.5), 1.0, 1e-3);  // centre
    EXPECT_NEAR(maskAt(110, 149.5), 1.0, 1e-3);    // 90 pixels left
    EXPECT_NEAR(maskAt(289, 149.5), 1.0, 1e-3);    // 90 pixels right
    // The rectangle's corner pixels lie outside the inscribed ellipse and must read exactly 0, not
    // merely something small.
    for (QPointF corner : {QPointF(100, 100), QPointF(299, 100), QPointF(100, 199), QPointF(299, 199)})
        EXPECT_EQ(maskAt(corner.x(), corner.y()), 0.0) << corner.x() << "," << corner.y();
    EXPECT_EQ(maskAt(50, 150), 0.0) << "outside the rectangle";
    sel().selectionShape = MarqueeSelectionShape::rectangular;
    // Changing the shape alone redraws the same bounds, so the corner pixel that was clear becomes
    // fully covered.
    EXPECT_DOUBLE_EQ(maskAt(100, 100), 1.0) << "the same bounds drawn as a rectangle";
}

// One pixel high, straddling the line between rows 150 and 151: with a
// vertical semi-axis of 1 both rows lie inside.
TEST_F(MarqueeTest, OnePixelHighEllipseUsesAVerticalSemiAxisOfOne) {
    // The rectangle runs from 150.5 to 151.5 pixels down and is centred at 151. Rows 150 and 151
    // are sampled at 150.5 and 151.5, half a pixel from the centre and so within a semi-axis of 1.
    // Row 153 is sampled 2.5 pixels away and stays clear.
    sel().selectionShape = MarqueeSelectionShape::elliptical;
    sel().selectionNormalized = QRectF(0.25, 150.5 / 300, 0.5, 1.0 / 300);
    EXPECT_NEAR(maskAt(200, 150), 1.0, 1e-3);
    EXPECT_NEAR(maskAt(200, 151), 1.0, 1e-3);
    EXPECT_EQ(maskAt(200, 153), 0.0);
}

// A feather of 0.5 still gives a hard edge: column 98 reads 0 and column 100, the first covered
// one, reads 1. At 0.6 the edge blurs both ways, spilling into column 99 and pulling column 100
// below full coverage.
TEST_F(MarqueeTest, FeatherAboveHalfAPixelBlursTheEdge) {
    sel().selectionNormalized = QRectF(0.25, 0.25, 0.5, 0.5);  // columns 100…299
    sel().selectionFeather = 0.5;
    EXPECT_EQ(maskAt(98, 150), 0.0);
    EXPECT_DOUBLE_EQ(maskAt(100, 150), 1.0);
    sel().selectionFeather = 0.6;
    EXPECT_GT(maskAt(99, 150), 0.01);
    EXPECT_LT(maskAt(100, 150), 0.99);
}

// Mask y runs up from the bottom, as coverageAt's maxY - y shows, so Rect(0, 90, 10, 10) is the
// top-left square. selectionMaskCI moves the stored mask from its origin to the target's origin
// (100, 50), so the content keeps its place relative to the image.
TEST_F(MarqueeTest, StoredMaskIsMovedOntoAnImageWithAnotherOrigin) {
    // White in the 10-pixel square at the top left of a 100 × 100 mask at the origin.
    const Image mask = Image::constantColor(Color::white()).cropped(Rect(0, 90, 10, 10))
                           .composited(Image::constantColor(Color::black()).cropped(Rect(0, 0, 100, 100)));
    sel().selectionMaskCIImage = mask;
    const Image offset = Image::constantColor(Color::black()).cropped(Rect(100, 50, 100, 100));
    const auto placed = SelectionOps::selectionMaskCI(*editor, offset);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->extent(), Rect(100, 50, 100, 100));
    // Read relative to the target's extent, the white square still sits at the top left, while
    // (15, 5) to its right and (5, 95) near the bottom are black.
    EXPECT_DOUBLE_EQ(coverageAt(*placed, offset.extent(), 5, 5), 1.0);
    EXPECT_DOUBLE_EQ(coverageAt(*placed, offset.extent(), 15, 5), 0.0);
    EXPECT_DOUBLE_EQ(coverageAt(*placed, offset.extent(), 5, 95), 0.0);
}

// With neither a rectangle nor a stored mask, selectionMaskCI returns no image at all rather than
// an empty one.
TEST_F(MarqueeTest, NoSelectionGivesNoMask) {
    EXPECT_FALSE(SelectionOps::selectionMaskCI(*editor, *editor->currentSourceImage()).has_value());
}

// ---- the bounds scan ----------------------------------------------------------

TEST_F(MarqueeTest, BoundsScanReadsEitherMaskEncodingAlike) {
    // Covered: columns 40…199, rows 30…149 of the 400 × 300 photo.
    const Rect e = extent();
    // Rect takes its y from the bottom. A band whose top is row 30 from the top and which is 120
    // rows high therefore starts at 300 - 150 = 150.
    const Rect area(40, 300 - 150, 160, 120);
    const Image onClear = Image::constantColor(Color::white()).cropped(area);
    const Image onBlack = onClear.composited(Image::constantColor(Color::black()).cropped(e));
    // Coverage 0.5 as plain data bytes, as a lasso leaves it.
    PixelBuffer grey = PixelBuffer::allocate(400, 300, PixelBuffer::Format::RGBA8);
    // The buffer is marked as data, like the lasso masks it imitates, so the byte 128 stands for
    // coverage 0.5 rather than for a colour.
    grey.encoding = PixelBuffer::Encoding::Data;
    for (int y = 30; y < 150; ++y)
        for (int x = 40; x < 200; ++x) {
            std::uint8_t* d = grey.data.data() + (std::size_t(y) * 400 + x) * 4;
            d[0] = d[1] = d[2] = 128;
            d[3] = 255;
        }
    const Image halfCovered = Image::fromPixels(std::move(grey));
    // The same bounds must come from a white mask on transparency, from that mask flattened onto
    // black, and from half coverage. Transparent outside, black outside and half-covered inside
    // all read alike.
    for (const Image& mask : {onClear, onBlack, halfCovered}) {
        // The rectangle is cleared and the shape set to elliptical before each pass, so the checks
        // prove that the scan itself set both.
        sel().selectionNormalized = std::nullopt;
        sel().selectionShape = MarqueeSelectionShape::elliptical;
        sel().selectionMaskCIImage = mask;
        SelectionOps::syncSelectionBoundsFromMask(*editor);
        const auto r = sel().selectionNormalized();
        ASSERT_TRUE(r.has_value());
        // Sampled every 4 pixels: columns 40…196, rows 32…148.
        EXPECT_DOUBLE_EQ(r->x(), 40.0 / 400);
        // Rows and columns are sampled at multiples of 4 from the top left, so row 30 is skipped,
        // 32 is the first hit and 148 the last. The bounds run from the first hit to the last
        // without adding a step, so the height is 148 - 32 = 116 rows.
        EXPECT_DOUBLE_EQ(r->y(), 32.0 / 300);
        EXPECT_DOUBLE_EQ(r->width(), 156.0 / 400);
        EXPECT_DOUBLE_EQ(r->height(), 116.0 / 300);
        // Bounds taken from a mask are stored as a rectangle, which replaces the elliptical shape
        // set before the scan.
        EXPECT_EQ(sel().selectionShape(), MarqueeSelectionShape::rectangular);
    }
}

TEST_F(MarqueeTest, BoundsScanOfOneColumnIsAHundredthWideAndOfNothingChangesNothing) {
    // The step is at least 1 and grows with the photo; these three values are pinned as they
    // stand.
    EXPECT_EQ(MaskBoundsScan::samplingStep(400, 300), 4);
    EXPECT_EQ(MaskBoundsScan::samplingStep(100, 30), 1);
    EXPECT_EQ(MaskBoundsScan::samplingStep(6000, 4000), 62);
    // Column 100 is a multiple of the step 4, so it is sampled. Its bounds have zero width, and
    // that width is raised to 0.01 of the photo, which is four pixels here.
    const Image column = Image::constantColor(Color::white()).cropped(Rect(100, 0, 1, 300));
    sel().selectionMaskCIImage = column;
    SelectionOps::syncSelectionBoundsFromMask(*editor);
    ASSERT_TRUE(sel().selectionNormalized().has_value());
    EXPECT_DOUBLE_EQ(sel().selectionNormalized()->x(), 0.25);
    EXPECT_DOUBLE_EQ(sel().selectionNormalized()->width(), 0.01);

    // Covered only between samples, or not at all: the rectangle stays.
    sel().selectionNormalized = QRectF(0.1, 0.1, 0.2, 0.2);
    // Columns 101…103 fall between the samples at 100 and 104, and an all-black mask has no
    // coverage. In both cases the scan finds nothing and leaves the previous rectangle as it was.
    for (const Image& mask : {Image::constantColor(Color::white()).cropped(Rect(101, 0, 3, 300)),
                              Image::constantColor(Color::black()).cropped(extent())}) {
        sel().selectionMaskCIImage = mask;
        SelectionOps::syncSelectionBoundsFromMask(*editor);
        EXPECT_EQ(sel().selectionNormalized(), QRectF(0.1, 0.1, 0.2, 0.2));
    }
}
