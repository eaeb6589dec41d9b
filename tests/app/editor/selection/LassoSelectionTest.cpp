// The three lasso commits and edge snapping.
#include "SelectionTestSupport.h"

#include "app/editor/selection/LassoEdgeSnapping.h"
#include "app/editor/selection/LassoMask.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"

using namespace selectiontest;
using imaging::Image;
using imaging::Rect;

namespace {

// Each test starts with a flat 200×100 photo, so normalized x maps to x·200 columns and y to y·100
// rows.
class LassoTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        open(flatPhoto(200, 100));
    }
};

// A square 0.2 … 0.6 across and 0.2 … 0.8 down: columns 40…119, rows 20…79.
const std::vector<QPointF> kSquare = {{0.2, 0.2}, {0.6, 0.2}, {0.6, 0.8}, {0.2, 0.8}};

// Pixels of a photo whose left part (columns below `edge`) is dark and the rest light.
Image steppedPhoto(int w, int h, int edge) {
    // The colour depends only on x, so the photo's single edge is vertical, between columns edge −
    // 1 and edge.
    return photo(w, h, [edge](int x, int) { return x < edge ? qRgb(20, 20, 20) : qRgb(230, 230, 230); });
}

}  // namespace

TEST_F(LassoTest, ClosedPathBecomesTheStoredMaskAndItsBounds) {
    // Four points enclose the square; the status counts the points given.
    SelectionOps::commitLassoSelection(*editor, kSquare);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Lasso selection \u00B7 4 points"));
    ASSERT_TRUE(sel().selectionMaskCIImage().has_value());
    // The mask covers the whole photo, not just the square's bounds.
    EXPECT_EQ(sel().selectionMaskCIImage()->extent(), Rect(0, 0, 200, 100));
    // Column 60 lies inside columns 40…119; columns 20 and 130 lie on either side of it.
    EXPECT_DOUBLE_EQ(stored(60, 50), 1.0);
    EXPECT_DOUBLE_EQ(stored(20, 50), 0.0);
    EXPECT_DOUBLE_EQ(stored(130, 50), 0.0);
    // Opaque black outside: the lasso mask is grey without transparency.
    EXPECT_EQ(SelectionMasks::dataContext()->readPixel(*sel().selectionMaskCIImage(), {5.5, 5.5})[3], 1.0f);
    // Samples every pixel (100 is the shorter side): columns 40…119, rows 20…79.
    const auto r = sel().selectionNormalized();
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->x(), 0.2);
    EXPECT_DOUBLE_EQ(r->y(), 0.2);
    // The bounds span 119 − 40 = 79 columns and 79 − 20 = 59 rows between the outermost covered
    // pixels, one short of the square's 80 by 60, so the right side is 0.2 + 79/200 = 0.595.
    EXPECT_DOUBLE_EQ(r->width(), 79.0 / 200);
    EXPECT_DOUBLE_EQ(r->height(), 59.0 / 100);
}

// An edge through the middle of a pixel column leaves it half covered: grey 128, coverage 0.5.
TEST_F(LassoTest, PartlyCoveredPixelsCarryTheirCoverageAsData) {
    // 40.5 / 200 runs the left side through the middle of column 40, which spans 40…41; column 41
    // is wholly inside.
    SelectionOps::commitLassoSelection(*editor, {{40.5 / 200, 0.2}, {0.6, 0.2}, {0.6, 0.8}, {40.5 / 200, 0.8}});
    // Within one of 255 levels, since grey 128 stands for 0.5.
    EXPECT_NEAR(stored(40, 50), 0.5, 1.0 / 255);
    EXPECT_DOUBLE_EQ(stored(41, 50), 1.0);
}

TEST_F(LassoTest, FeatherBlursTheCommittedMask) {
    // Feather 4 blurs across the border at column 40: column 38, outside, gains some coverage and
    // column 40 drops below full, while column 80, far from every side, stays full.
    sel().selectionFeather = 4;
    SelectionOps::commitLassoSelection(*editor, kSquare);
    EXPECT_GT(stored(38, 50), 0.1);
    EXPECT_LT(stored(40, 50), 0.9);
    EXPECT_NEAR(stored(80, 50), 1.0, 1e-3);
}

TEST_F(LassoTest, TooFewPointsOrNoPhotoSayDragAClosedPath) {
    // A rectangle set beforehand must survive the failed commit.
    sel().selectionNormalized = QRectF(0.1, 0.1, 0.3, 0.3);
    // Two points enclose nothing and count as too few.
    SelectionOps::commitLassoSelection(*editor, {{0.1, 0.1}, {0.5, 0.5}});
    EXPECT_EQ(editor->statusText(), QStringLiteral("Lasso \u2014 drag a closed path"));
    EXPECT_EQ(sel().selectionNormalized(), QRectF(0.1, 0.1, 0.3, 0.3)) << "the selection stays";
    EXPECT_FALSE(sel().selectionMaskCIImage().has_value());

    editor->clearDocument();
    // Cleared so that the next check proves the commit wrote the message again.
    editor->statusText = QString();
    // With no document even a valid path is refused; the magnetic commit has its own wording.
    SelectionOps::commitLassoSelection(*editor, kSquare);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Lasso \u2014 drag a closed path"));
    SelectionOps::commitMagneticLasso(*editor, kSquare);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Magnetic Lasso \u2014 drag along edges"));
}

TEST_F(LassoTest, ThreeCollinearPointsStoreAnEmptyMaskAndNoRectangle) {
    // Three points on one line pass the count but enclose no area: the mask is stored yet zero
    // everywhere, and no rectangle follows because no pixel is covered.
    SelectionOps::commitLassoSelection(*editor, {{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}});
    ASSERT_TRUE(sel().selectionMaskCIImage().has_value());
    for (QPointF p : {QPointF(20, 50), QPointF(100, 50), QPointF(180, 49)}) EXPECT_EQ(stored(p.x(), p.y()), 0.0);
    EXPECT_FALSE(sel().selectionNormalized().has_value());
    EXPECT_EQ(editor->statusText(), QStringLiteral("Lasso selection \u00B7 3 points"));
}

TEST_F(LassoTest, PolygonalNamesItselfOnlyWhenItSelected) {
    // The status names the polygonal tool only when something was enclosed; collinear points fall
    // back to the plain lasso wording and two points to the drag message.
    SelectionOps::commitPolygonalLasso(*editor, kSquare);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Polygonal Lasso \u00B7 4 points"));
    SelectionOps::commitPolygonalLasso(*editor, {{0.1, 0.5}, {0.5, 0.5}, {0.9, 0.5}});
    EXPECT_EQ(editor->statusText(), QStringLiteral("Lasso selection \u00B7 3 points"));
    SelectionOps::commitPolygonalLasso(*editor, {{0.1, 0.5}, {0.5, 0.5}});
    EXPECT_EQ(editor->statusText(), QStringLiteral("Lasso \u2014 drag a closed path"));
}

// The path's right side runs at 0.51, just left of an edge at column 104 (0.52):
// snapped it moves onto the edge, drawn it stays.
TEST_F(LassoTest, MagneticPathsSnapUpToEightyPointsAndLongerOnesAreCommittedAsDrawn) {
    open(steppedPhoto(200, 100, 104));
    // Runs along y 0.2 from x 0.2 to 0.51, then back along y 0.8 from 0.51 to 0.2. For 81 points
    // half is 40, so the bottom run gets 41. Each run ends exactly on 0.51 or 0.2 because i
    // reaches its count − 1.
    auto path = [](int count) {
        std::vector<QPointF> p;
        const int half = count / 2;
        for (int i = 0; i < half; ++i) p.push_back({0.2 + 0.31 * i / (half - 1), 0.2});
        for (int i = 0; i < count - half; ++i) p.push_back({0.51 - 0.31 * i / (count - half - 1), 0.8});
        return p;
    };
    // The right side of the bounds in columns; 0.51 is column 102, two short of the edge at 104.
    auto rightEdge = [this] { return sel().selectionNormalized()->right() * 200; };

    // 81 points is past the snapping limit: the status still says edge-snapped, but the bounds
    // match a plain lasso of the same path.
    SelectionOps::commitMagneticLasso(*editor, path(81));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Magnetic Lasso \u00B7 edge-snapped"));
    ASSERT_TRUE(SelectionOps::hasPixelSelection(*editor));
    const double drawn = rightEdge();
    SelectionOps::commitLassoSelection(*editor, path(81));
    EXPECT_DOUBLE_EQ(rightEdge(), drawn) << "81 points: not snapped";

    // At 80 points the right side snaps, moving more than one column toward the edge.
    SelectionOps::commitMagneticLasso(*editor, path(80));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Magnetic Lasso \u00B7 edge-snapped"));
    EXPECT_GT(rightEdge(), drawn + 1) << "80 points: the right side moved onto the edge";
}

TEST(LassoEdgeSnapping, PointsMoveOntoTheStrongestNearbyEdge) {
    // Dark left of column 104 of 200: the edge's strongest pixels are columns 103 and 104.
    const Image image = photo(200, 100, [](int x, int) { return x < 104 ? qRgb(20, 20, 20) : qRgb(230, 230, 230); });
    // The first two points lie near the edge at 0.52 (column 104); the third, at column 20, is far
    // from it.
    const std::vector<QPointF> points = {{0.51, 0.5}, {0.52, 0.3}, {0.1, 0.5}};
    const std::vector<QPointF> snapped = LassoEdgeSnapping::snap(points, image);
    // One snapped point comes back for each input point.
    ASSERT_EQ(snapped.size(), points.size());
    // 0.51 + 0.004·i lands on columns 100, 101, 102, 102, 103: only i = 2 reaches the edge.
    EXPECT_GE(snapped[0].x() * 200, 102.0);
    EXPECT_LE(snapped[0].x() * 200, 105.0);
    EXPECT_NEAR(snapped[0].y(), 0.5 - 0.008, 1e-12) << "ties go to the earlier row";
    EXPECT_GE(snapped[1].x() * 200, 102.0);
    EXPECT_LE(snapped[1].x() * 200, 105.0);
    EXPECT_EQ(snapped[2], points[2]) << "no edge within reach: the point stays";
}

TEST(LassoEdgeSnapping, FlatAreasLeaveEveryPointWhereItWas) {
    const Image flat = flatPhoto(300, 200);
    // Border and corner points are included; with no gradient none of them moves, and the result
    // equals the input exactly.
    const std::vector<QPointF> points = {{0.5, 0.5}, {0.0, 0.3}, {1.0, 1.0}, {0.25, 0.75}};
    EXPECT_EQ(LassoEdgeSnapping::snap(points, flat), points);
}

// A point on the border is judged at 0.001 inside it, like its candidates
// beyond the border, so it does not move to 0.001 on its own.
TEST(LassoEdgeSnapping, PointsOnTheBorderStayUnlessAnEdgeLiesInside) {
    // Black in column 0 only, so the edge sits at column 1, x 0.001 on a 1000-wide photo.
    const Image border = photo(1000, 100, [](int x, int) { return x < 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); });
    EXPECT_EQ(LassoEdgeSnapping::snap({{0.0, 0.5}}, border), std::vector<QPointF>({{0.0, 0.5}}));
    // The edge now lies at column 8, x 0.008, inside the photo: the point moves there, and y
    // becomes 0.492, as in the tie rule above.
    const Image inside = photo(1000, 100, [](int x, int) { return x < 8 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); });
    const std::vector<QPointF> snapped = LassoEdgeSnapping::snap({{0.0, 0.5}}, inside);
    EXPECT_DOUBLE_EQ(snapped[0].x(), 0.008);
    EXPECT_DOUBLE_EQ(snapped[0].y(), 0.492);
}
