/*
 * Checks CanvasGeometry, which turns a canvas size, an image size, a view mode, a zoom, a live
 * pinch and a pan into the on-screen photo rectangle and maps points between canvas coordinates,
 * normalized 0–1 photo coordinates and working-image pixels. Pixel y counts up from the bottom
 * while canvas and normalized y count down, so the tests check the flip at the edges and round
 * trips through every mapping. The remaining cases feed zero, negative, NaN and infinite zooms and
 * empty canvases and require finite results, and check the static helpers that clamp committed
 * pinch zoom and add a pan translation.
 */
#include "app/editor/canvas/CanvasGeometry.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// Builds the geometry with defaults of fit, zoom 1, no pan and no pinch; an empty pixel size falls
// back to the image size.
CanvasGeometry make(QSizeF container, QSizeF image, CanvasViewMode mode = CanvasViewMode::fit, double zoom = 1,
                    QSizeF pan = QSizeF(0, 0), QSizeF pixels = QSizeF(0, 0), double pinch = 1) {
    CanvasGeometry::Inputs in;
    in.container = container;
    in.imageSize = image;
    in.viewMode = mode;
    in.zoomScale = zoom;
    in.gestureMagnification = pinch;
    in.panOffset = pan;
    in.imagePixelSize = pixels.isEmpty() ? image : pixels;
    return CanvasGeometry(in);
}

// Compares each side of the rectangle with a 1e-9 tolerance.
void expectRect(const QRectF& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

}  // namespace

// Fit takes the smaller ratio: 800/1600 = 0.5 against 600/900 ≈ 0.67, giving 800×450; fill takes
// the larger, giving 1066.7×600; actual keeps the image size even when it overflows the container.
TEST(CanvasGeometry, DisplaySizeFollowsTheViewMode) {
    const QSizeF c(800, 600), img(1600, 900);
    struct Case { CanvasViewMode mode; QSizeF container, image; double w, h; };
    const Case cases[] = {
        {CanvasViewMode::fit, c, img, 800, 450},
        {CanvasViewMode::fill, c, img, 3200.0 / 3, 600},
        {CanvasViewMode::actual, c, img, 1600, 900},
        {CanvasViewMode::actual, QSizeF(10, 10), QSizeF(30, 40), 30, 40},
        // Portrait photo in a landscape canvas: height limits.
        {CanvasViewMode::fit, c, QSizeF(300, 1200), 150, 600},
        {CanvasViewMode::fill, c, QSizeF(300, 1200), 800, 3200},
        // A degenerate image fills the canvas.
        {CanvasViewMode::fit, c, QSizeF(0, 900), 800, 600},
        {CanvasViewMode::fill, c, QSizeF(100, -3), 800, 600},
    };
    for (const Case& k : cases) {
        const QSizeF s = CanvasGeometry::displaySize(k.container, k.image, k.mode);
        EXPECT_NEAR(s.width(), k.w, 1e-9) << int(k.mode) << " " << k.image.width() << "x" << k.image.height();
        EXPECT_NEAR(s.height(), k.h, 1e-9);
    }
}

// Fit puts the 800×450 image at y = (600 − 450) / 2 = 75; at zoom 2 it is 1600×900 at (−400,
// −150), and a pan of (30, −20) moves the fitted rectangle to (30, 55).
TEST(CanvasGeometry, DisplayRectIsCentredScaledAndPanned) {
    expectRect(make({800, 600}, {1600, 900}).displayRect(), 0, 75, 800, 450);
    expectRect(make({800, 600}, {1600, 900}, CanvasViewMode::fit, 2).displayRect(), -400, -150, 1600, 900);
    expectRect(make({800, 600}, {1600, 900}, CanvasViewMode::fit, 1, QSizeF(30, -20)).displayRect(), 30, 55, 800, 450);
    // Live pinch multiplies the committed zoom.
    expectRect(make({800, 600}, {1600, 900}, CanvasViewMode::fit, 1, QSizeF(0, 0), QSizeF(0, 0), 2).displayRect(), -400, -150, 1600, 900);
    // Fill overflows left and right and stays centred.
    expectRect(make({800, 600}, {1600, 900}, CanvasViewMode::fill).displayRect(), (800 - 3200.0 / 3) / 2, 0, 3200.0 / 3, 600);
}

// At zoom 2 the rectangle is (−400, −150, 1600, 900), so canvas (0, 0) lies 400/1600 = 0.25 across
// and 150/900 = 1/6 down.
TEST(CanvasGeometry, NormalizedPointAtZoomTwo) {
    const CanvasGeometry g = make({800, 600}, {1600, 900}, CanvasViewMode::fit, 2);
    const QPointF centre = g.normalizedPoint({400, 300});
    EXPECT_NEAR(centre.x(), 0.5, 1e-12);
    EXPECT_NEAR(centre.y(), 0.5, 1e-12);
    const QPointF corner = g.normalizedPoint({0, 0});
    EXPECT_NEAR(corner.x(), 0.25, 1e-12);
    EXPECT_NEAR(corner.y(), 1.0 / 6, 1e-12);
}

// The display is 800×450 at y = 75 while the pixels are 4000×2250: normalized points clamp into
// 0–1, but pixel lookups outside the rectangle give nothing.
TEST(CanvasGeometry, PointsOffThePhotoClampOrGiveNoPixel) {
    const CanvasGeometry g = make({800, 600}, {1600, 900}, CanvasViewMode::fit, 1, QSizeF(0, 0), QSizeF(4000, 2250));
    EXPECT_EQ(g.normalizedPoint({0, 0}), QPointF(0, 0));
    EXPECT_FALSE(g.imagePoint({0, 0}).has_value());
    EXPECT_FALSE(g.imagePoint({400, 74.999}).has_value());     // just above
    EXPECT_FALSE(g.imagePoint({800.001, 300}).has_value());    // just right
    // Edges count as inside: top left → (0, ph), bottom right → (pw, 0).
    ASSERT_TRUE(g.imagePoint({0, 75}).has_value());
    EXPECT_EQ(*g.imagePoint({0, 75}), QPointF(0, 2250));
    ASSERT_TRUE(g.imagePoint({800, 525}).has_value());
    EXPECT_EQ(*g.imagePoint({800, 525}), QPointF(4000, 0));
    EXPECT_EQ(g.normalizedPoint({900, 700}), QPointF(1, 1));
}

// Round trips: canvas → normalized/pixel → canvas, across zooms, pans, pinches and shapes.
TEST(CanvasGeometry, MappingsRoundTripAcrossZoomPanAndAspect) {
    // The cases mix preview and pixel sizes that differ, extreme zooms, pinch factors other than 1
    // and portrait, landscape and square shapes.
    struct Case { QSizeF container, image, pixels; CanvasViewMode mode; double zoom, pinch; QSizeF pan; };
    const Case cases[] = {
        {{800, 600}, {1600, 900}, {6000, 3375}, CanvasViewMode::fit, 1, 1, QSizeF(0, 0)},
        {{800, 600}, {1600, 900}, {1600, 900}, CanvasViewMode::fit, 4, 1, {120, -75}},
        {{800, 600}, {300, 1200}, {600, 2400}, CanvasViewMode::fill, 0.5, 1.3, {-40, 10}},
        {{1380, 860}, {6000, 4000}, {6000, 4000}, CanvasViewMode::actual, 0.05, 1, {0, 0}},
        {{1380, 860}, {6000, 4000}, {6000, 4000}, CanvasViewMode::fit, 64, 1, {3000, -2000}},
        {{333, 1000}, {1000, 1000}, {17, 5}, CanvasViewMode::fit, 1.7, 0.8, {5.5, 6.25}},
    };
    // Fractions include both corners so the inclusive edges are exercised.
    const QPointF fractions[] = {{0, 0}, {1, 1}, {0.5, 0.5}, {0.125, 0.875}, {0.9, 0.01}};
    for (const Case& k : cases) {
        CanvasGeometry::Inputs in;
        in.container = k.container;
        in.imageSize = k.image;
        in.imagePixelSize = k.pixels;
        in.viewMode = k.mode;
        in.zoomScale = k.zoom;
        in.gestureMagnification = k.pinch;
        in.panOffset = k.pan;
        const CanvasGeometry g(in);
        for (const QPointF f : fractions) {
            // Start from a normalized fraction so every round trip begins at a point known to be
            // on the photo.
            const QPointF canvas = g.canvasPoint(f);
            const QPointF n = g.normalizedPoint(canvas);
            EXPECT_NEAR(n.x(), f.x(), 1e-9);
            EXPECT_NEAR(n.y(), f.y(), 1e-9);
            const auto px = g.imagePoint(canvas);
            ASSERT_TRUE(px.has_value());
            EXPECT_NEAR(px->x(), f.x() * k.pixels.width(), 1e-6);
            EXPECT_NEAR(px->y(), (1 - f.y()) * k.pixels.height(), 1e-6);  // y up
            const QPointF back = g.canvasPointFromImagePixel(*px);
            EXPECT_NEAR(back.x(), canvas.x(), 1e-6);
            EXPECT_NEAR(back.y(), canvas.y(), 1e-6);
        }
    }
}

// The preview is shown 1000×500 at zoom 1, so canvas (250, 125) is a quarter across and down,
// which is pixel x 0.25 × 4000 = 1000 and y (1 − 0.25) × 2000 = 1500.
TEST(CanvasGeometry, PreviewSmallerThanWorkingImageMapsToWorkingPixels) {
    // A 1000-point preview of a 4000-pixel photo: the centre is pixel 2000.
    const CanvasGeometry g = make({1000, 500}, {1000, 500}, CanvasViewMode::fit, 1, QSizeF(0, 0), QSizeF(4000, 2000));
    EXPECT_EQ(*g.imagePoint({500, 250}), QPointF(2000, 1000));
    EXPECT_EQ(*g.imagePoint({250, 125}), QPointF(1000, 1500));
}

// Every pairing of a bad zoom with a bad magnification must still give a positive finite scale,
// rectangle and normalized point.
TEST(CanvasGeometry, ZoomValuesThatWouldBreakDivisionAreTamed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double z : {0.0, -3.0, nan, inf, -inf, 1e-300}) {
        for (double m : {1.0, 0.0, -1.0, nan, inf}) {
            const CanvasGeometry g = make({800, 600}, {1600, 900}, CanvasViewMode::fit, z, QSizeF(0, 0), QSizeF(0, 0), m);
            EXPECT_TRUE(std::isfinite(g.liveScale()) && g.liveScale() > 0) << z << " " << m;
            const QRectF r = g.displayRect();
            EXPECT_TRUE(std::isfinite(r.x()) && std::isfinite(r.width()));
            const QPointF n = g.normalizedPoint({400, 300});
            EXPECT_TRUE(std::isfinite(n.x()) && std::isfinite(n.y()));
        }
    }
    // NaN falls back to 1, while 0 and infinity clamp to the 0.05 and 64 ends.
    EXPECT_EQ(CanvasGeometry::sanitizedZoom(nan), 1.0);
    EXPECT_EQ(CanvasGeometry::sanitizedZoom(0), 0.05);
    EXPECT_EQ(CanvasGeometry::sanitizedZoom(inf), 64.0);
}

// A zero-size canvas gives a zero-size display, so no pixel can be hit and normalized points must
// stay finite.
TEST(CanvasGeometry, EmptyCanvasGivesNoPixelAndNoNaN) {
    const CanvasGeometry g = make({0, 0}, {1600, 900});
    EXPECT_FALSE(g.imagePoint({0, 0}).has_value());
    const QPointF n = g.normalizedPoint({0, 0});
    EXPECT_TRUE(std::isfinite(n.x()) && std::isfinite(n.y()));
    // A display of a point or less is not divided by.
    const CanvasGeometry tiny = make({1, 1}, {1, 1});
    EXPECT_EQ(tiny.normalizedPoint({0.5, 0.5}), QPointF(0.5, 0.5));
}

// The committed zoom is the product, clamped: 8 × 10 = 80 becomes 64, 1 × 0.01 becomes 0.05, 2 ×
// 1.5 = 3, and a NaN magnification keeps 2.
TEST(CanvasGeometry, PinchCommitsWithinLimits) {
    EXPECT_DOUBLE_EQ(CanvasGeometry::committedPinchZoom(8, 10), 64);
    EXPECT_DOUBLE_EQ(CanvasGeometry::committedPinchZoom(1, 0.01), 0.05);
    EXPECT_DOUBLE_EQ(CanvasGeometry::committedPinchZoom(2, 1.5), 3);
    EXPECT_DOUBLE_EQ(CanvasGeometry::committedPinchZoom(2, std::nan("")), 2);
}

// (10 + 12, −5 + 3) gives (22, −2).
TEST(CanvasGeometry, PanAddsTheWholeTranslationToTheStart) {
    EXPECT_EQ(CanvasGeometry::pannedOffset(QSizeF(10, -5), QPointF(12, 3)), QSizeF(22, -2));
}
