// The perspective transform, the straighten filter and `oriented`.
#include "ImagingTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace imaging;
using namespace imaging::testutil;

namespace {

const RenderContext& projectiveContext() {
    static const RenderContext c;
    return c;
}

// Every pixel a different opaque colour (working values), so a moved pixel is recognisable.
Image numbered(int w, int h) {
    return Image::fromPixels(bitmapF(w, h, [w, h](int x, int y) {
        return std::array<float, 4>{float(x + 1) / float(w + 1), float(y + 1) / float(h + 1), 0.25f, 1};
    }));
}

// A grey photo with one red square at the pixel rectangle given (bottom-left origin).
Image greyWithRedSquare(int w, int h, int sx, int sy, int side) {
    return Image::fromPixels(bitmapF(w, h, [=](int x, int yTop) {
        const int y = h - 1 - yTop;
        const bool red = x >= sx && x < sx + side && y >= sy && y < sy + side;
        return red ? std::array<float, 4>{1, 0, 0, 1} : std::array<float, 4>{0.3f, 0.3f, 0.3f, 1};
    }));
}

std::array<float, 4> sampleAt(const Image& image, double x, double y) { return projectiveContext().readPixel(image, Point{x, y}); }

void expectSamePixels(const Image& a, const Image& b, const Rect& over, float tolerance) {
    const PixelBuffer pa = projectiveContext().readArea(a, over), pb = projectiveContext().readArea(b, over);
    ASSERT_EQ(pa.width, pb.width);
    ASSERT_EQ(pa.height, pb.height);
    float worst = 0;
    for (int y = 0; y < pa.height; ++y)
        for (int x = 0; x < pa.width; ++x)
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::fabs(pxF(pa, x, y)[c] - pxF(pb, x, y)[c]));
    EXPECT_LE(worst, tolerance);
}

}  // namespace

TEST(PerspectiveTransform, CornersOntoTheExtentGiveTheImageBack) {
    const Image photo = numbered(40, 30);
    const Image same = perspectiveTransform(photo, {0, 30}, {40, 30}, {40, 0}, {0, 0});
    EXPECT_EQ(same.extent(), Rect(0, 0, 40, 30));
    expectSamePixels(same, photo, Rect(0, 0, 40, 30), 1e-5f);
}

TEST(PerspectiveTransform, ExtentIsTheQuadrilateralsBoxAndOutsideItIsClear) {
    const Image photo = greyWithRedSquare(100, 80, 45, 35, 10);
    // A kite: the box is (10, 5)…(90, 75) but its corners are empty.
    const Image kite = perspectiveTransform(photo, {50, 75}, {90, 40}, {50, 5}, {10, 40});
    EXPECT_EQ(kite.extent(), Rect(10, 5, 80, 70));
    EXPECT_EQ(sampleAt(kite, 12, 7)[3], 0.0f) << "box corner outside the quadrilateral";
    EXPECT_EQ(sampleAt(kite, 88, 73)[3], 0.0f);
    EXPECT_NEAR(sampleAt(kite, 50, 40)[3], 1.0f, 1e-6);
    // The photo's centre lands where the diagonals of the quadrilateral cross.
    const auto centre = sampleAt(kite, 50, 40);
    EXPECT_GT(centre[0], 0.9f);
    EXPECT_LT(centre[1], 0.1f);
}

TEST(PerspectiveTransform, ProjectiveCentreIsTheDiagonalsCrossingNotTheAverage) {
    // A trapezoid narrower at the top: the far edge. The diagonals
    // (70, 200)–(200, 0) and (130, 200)–(0, 0) cross at t = 3/13 along both,
    // above the middle height, and that is where the photo's centre goes.
    const Image photo = greyWithRedSquare(200, 200, 95, 95, 10);
    const Image trapezoid = perspectiveTransform(photo, {70, 200}, {130, 200}, {200, 0}, {0, 0});
    const double t = 3.0 / 13.0;
    const Point cross{70 + 130 * t, 200 - 200 * t};
    EXPECT_GT(sampleAt(trapezoid, cross.x, cross.y)[0], 0.9f) << "the red centre sits on the crossing";
    EXPECT_LT(sampleAt(trapezoid, 100, 100)[0], 0.5f) << "not at the quadrilateral's middle";
}

TEST(PerspectiveTransform, ShapesThatCannotBeMappedGiveTheEmptyImage) {
    const Image photo = numbered(20, 20);
    struct Case {
        std::string name;
        Point tl, tr, br, bl;
    } cases[] = {
        {"three corners on a line", {0, 20}, {10, 20}, {20, 20}, {0, 0}},
        {"all in one point", {5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {"not a number", {NAN, 20}, {20, 20}, {20, 0}, {0, 0}},
        {"infinite", {0, 20}, {INFINITY, 20}, {20, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(perspectiveTransform(photo, c.tl, c.tr, c.br, c.bl).isEmpty());
    }
    EXPECT_TRUE(perspectiveTransform(Image(), {0, 20}, {20, 20}, {20, 0}, {0, 0}).isEmpty());
}

TEST(PerspectiveTransform, CellsOfOneSourceMeetWithoutASeam) {
    // Two halves of one photo mapped onto two quadrilaterals sharing a slanted
    // edge: every pixel between them is covered, none half transparent.
    const Image photo = numbered(64, 48);
    const Point top{40, 48}, bottom{26, 0};
    const Image left = perspectiveTransform(photo, Rect(0, 0, 32, 48), {0, 48}, top, bottom, {0, 0});
    const Image right = perspectiveTransform(photo, Rect(32, 0, 32, 48), top, {64, 48}, {64, 0}, bottom);
    const Image both = right.composited(left);
    const PixelBuffer px = projectiveContext().readArea(both, Rect(0, 0, 64, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_NEAR(pxF(px, x, y)[3], 1.0f, 1e-6) << x << "," << y;
}

TEST(StraightenFilter, KeepsTheExtentFillsEveryCornerAndZeroChangesNothing) {
    const Image photo = numbered(60, 40);
    EXPECT_TRUE(straightenFilter(photo, 0).isSameRecipe(photo));
    for (double degrees : {3.0, -12.5, 45.0}) {
        SCOPED_TRACE(degrees);
        const Image turned = straightenFilter(photo, degrees * M_PI / 180);
        EXPECT_EQ(turned.extent(), photo.extent());
        const PixelBuffer px = projectiveContext().readArea(turned, photo.extent());
        for (auto [x, y] : {std::pair{0, 0}, {59, 0}, {0, 39}, {59, 39}, {30, 20}})
            EXPECT_NEAR(pxF(px, x, y)[3], 1.0f, 1e-6) << "no empty corner at " << x << "," << y;
    }
    EXPECT_TRUE(straightenFilter(photo, NAN).isEmpty());
}

TEST(StraightenFilter, TurnsCounterClockwiseAboutTheCentre) {
    // A quarter turn of a square needs no enlargement: the red square near the
    // right edge's middle moves to the top edge's middle.
    const Image photo = greyWithRedSquare(40, 40, 34, 18, 4);
    const Image turned = straightenFilter(photo, M_PI / 2);
    EXPECT_GT(sampleAt(turned, 20, 36)[0], 0.9f);
    EXPECT_LT(sampleAt(turned, 36, 20)[0], 0.5f);
}

TEST(Oriented, EveryOrientationMovesEachPixelExactly) {
    // Source pixel (x, y) of a 3 × 2 image (bottom-left origin) and where it lands.
    struct Case {
        int orientation;
        Rect extent;
        std::array<int, 2> (*to)(int x, int y);
    } cases[] = {
        {1, Rect(0, 0, 3, 2), [](int x, int y) { return std::array{x, y}; }},
        {2, Rect(0, 0, 3, 2), [](int x, int y) { return std::array{2 - x, y}; }},
        {3, Rect(0, 0, 3, 2), [](int x, int y) { return std::array{2 - x, 1 - y}; }},
        {4, Rect(0, 0, 3, 2), [](int x, int y) { return std::array{x, 1 - y}; }},
        {5, Rect(0, 0, 2, 3), [](int x, int y) { return std::array{1 - y, 2 - x}; }},
        {6, Rect(0, 0, 2, 3), [](int x, int y) { return std::array{y, 2 - x}; }},
        {7, Rect(0, 0, 2, 3), [](int x, int y) { return std::array{y, x}; }},
        {8, Rect(0, 0, 2, 3), [](int x, int y) { return std::array{1 - y, x}; }},
    };
    const Image photo = numbered(3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const Image out = oriented(photo, c.orientation);
        EXPECT_EQ(out.extent(), c.extent);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const auto [ox, oy] = c.to(x, y);
                EXPECT_EQ(sampleAt(out, ox + 0.5, oy + 0.5), sampleAt(photo, x + 0.5, y + 0.5)) << x << "," << y;
            }
    }
}

TEST(Oriented, KeepsTheBottomLeftCornerAndLeavesUnknownValuesAlone) {
    const Image photo = numbered(30, 20).transformed(AffineTransform::translation(7, -4));
    EXPECT_EQ(oriented(photo, 6).extent(), Rect(7, -4, 20, 30));
    EXPECT_EQ(oriented(photo, 3).extent(), Rect(7, -4, 30, 20));
    EXPECT_TRUE(oriented(photo, 0).isSameRecipe(photo));
    EXPECT_TRUE(oriented(photo, 9).isSameRecipe(photo));
    // A quarter turn back and forth is the identity, to the bit.
    expectSamePixels(oriented(oriented(photo, 6), 8), photo, photo.extent(), 0);
    // A fractional extent is turned by resampling instead, onto the same place.
    const Image half = numbered(30, 20).transformed(AffineTransform::translation(0.5, 0));
    EXPECT_EQ(oriented(half, 8).extent(), Rect(0.5, 0, 20, 30));
}

TEST(ProjectiveMosaic, KeepsTheExtentLaysLaterCellsOverEarlierOnesAndSkipsBadOnes) {
    const Image photo = greyWithRedSquare(100, 100, 0, 0, 50);  // red in the bottom-left quarter
    // The left half stretched over the whole picture, then the bottom-left
    // quarter's cell (red) over its own place; a cell on a line is left out.
    const std::vector<ProjectiveCell> cells = {
        {Rect(0, 0, 50, 100), {0, 100}, {100, 100}, {100, 0}, {0, 0}},
        {Rect(0, 0, 50, 50), {0, 50}, {50, 50}, {50, 0}, {0, 0}},
        {Rect(50, 50, 50, 50), {0, 0}, {10, 10}, {20, 20}, {30, 30}},
    };
    const Image mosaic = projectiveMosaic(photo, cells);
    EXPECT_EQ(mosaic.extent(), Rect(0, 0, 100, 100));
    EXPECT_GT(sampleAt(mosaic, 25, 25)[0], 0.9f) << "the second cell lies over the first";
    EXPECT_GT(sampleAt(mosaic, 75, 25)[0], 0.9f) << "the first cell's stretched red";
    EXPECT_LT(sampleAt(mosaic, 75, 75)[0], 0.5f);
    EXPECT_NEAR(sampleAt(mosaic, 75, 75)[3], 1.0f, 1e-6);

    const Image none = projectiveMosaic(photo, {cells[2]});
    EXPECT_EQ(none.extent(), Rect(0, 0, 100, 100));
    EXPECT_EQ(sampleAt(none, 50, 50)[3], 0.0f) << "a clear picture of the extent";
    EXPECT_TRUE(projectiveMosaic(Image(), cells).isEmpty());
}

TEST(ProjectiveMosaic, TheIdentityGridGivesTheImageBackOnWholeAndHalfPixelSeams) {
    for (auto [w, h] : {std::pair{64, 48}, {65, 47}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Image photo = numbered(w, h);
        const double hw = w / 2.0, hh = h / 2.0;
        std::vector<ProjectiveCell> cells;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                const Rect r(col * hw, row * hh, hw, hh);
                cells.push_back({r, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, {r.maxX(), r.minY()}, {r.minX(), r.minY()}});
            }
        expectSamePixels(projectiveMosaic(photo, cells), photo, photo.extent(), 1e-5f);
    }
}
