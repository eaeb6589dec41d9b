/*
 * Checks the design view helpers against worked numbers: which view draws each object kind, and
 * the outlines, arrowheads, label spots, text fitting, clip shapes, fills and circuit symbol
 * geometry those views compute. Most checks call the views' static functions on objects built by
 * pathObject or by VectorObject's constructor. They use a page height of 100, so page point (x, y)
 * lands at (x, 100 − y) on screen. The last two place parts through DesignViewModel, paint them
 * into white QImages and measure the strongest contrast any pixel has against white.
 */
#include "app/design/model/DesignUnits.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/CircuitSymbolView.h"
#include "app/design/view/ClipShapes.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/FramedShapeView.h"
#include "app/design/view/PathObjectView.h"

#include <QGradient>
#include <QImage>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a 10 × 10 object at the origin with the given points. The name matters because curve
// mode, paragraphs and angle labels are chosen from it, and the default "Object" selects none of
// them.
VectorObject pathObject(VectorShapeKind kind, const PagePoints& points, const QString& name = QStringLiteral("Object")) {
    VectorObject o(kind, 0, 0, 10, 10);
    o.points = points;
    o.name = name;
    return o;
}

TEST(DesignObjectDispatch, EachKindGoesToItsView) {
    using K = VectorShapeKind;
    using V = DesignObjectViewKind;
    // One point against two decides between framed and path views, for lines and for wires.
    const PagePoints one{QPointF(1, 1)}, two{QPointF(1, 1), QPointF(5, 5)};
    VectorObject wire = pathObject(K::circuit, two);
    wire.circuitKind = CircuitKind::wire;
    VectorObject shortWire = pathObject(K::circuit, one);
    shortWire.circuitKind = CircuitKind::wire;
    VectorObject part = pathObject(K::circuit, two);
    part.circuitKind = CircuitKind::resistor;
    struct Case {
        VectorObject object;
        V view;
    };
    // A line needs two points to be drawn as a path. A wire with a single point falls back to the
    // circuit view, as every other circuit kind does. Scale bars, rectangles, text and photos stay
    // framed whatever their points.
    const Case cases[] = {
        {pathObject(K::line, one), V::framed},      {pathObject(K::line, two), V::path},
        {pathObject(K::star, two), V::path},        {pathObject(K::scaleBar, {}), V::framed},
        {pathObject(K::rectangle, two), V::framed}, {pathObject(K::text, two), V::framed},
        {pathObject(K::photo, {}), V::framed},      {wire, V::path},
        {shortWire, V::circuit},                    {part, V::circuit},
        {pathObject(K::circuit, {}), V::circuit},
    };
    // The kind's raw name goes into the failure message so a wrong row can be told apart.
    for (const Case& c : cases) EXPECT_EQ(objectViewKind(c.object), c.view) << rawValue(c.object.kind).toStdString();
    // Stroke widths convert at 72 points per 25.4 mm, so 1 mm gives about 2.835 points. 0.1 mm,
    // about 0.283 points, is expected back as 0.5.
    VectorObject thin(K::rectangle, 0, 0, 1, 1);
    thin.strokeWidthMM = 0.1;
    EXPECT_EQ(objectStrokeWidth(thin), 0.5);
    thin.strokeWidthMM = 1;
    EXPECT_NEAR(objectStrokeWidth(thin), 72 / 25.4, 1e-12);
}

TEST(PathObjectView, CurveModeByNameClosingAndCurves) {
    // The keywords are matched anywhere in the name and regardless of case ("BEZIER path"), but
    // only in full: "Bspline" and a bare "Point" do not count.
    for (const char* n : {"Bezier", "my B-Spline", "3-Point Curve", "BEZIER path"})
        EXPECT_TRUE(PathObjectView::curveMode(QString::fromUtf8(n))) << n;
    for (const char* n : {"Freehand", "Bspline", "Point", ""}) EXPECT_FALSE(PathObjectView::curveMode(QString::fromUtf8(n)));

    const PagePoints five{QPointF(0, 0), QPointF(10, 10), QPointF(20, 0), QPointF(30, 10), QPointF(40, 0)};
    // With page height 100, page (10, 10) is expected at (10, 90) and page (20, 0) at (20, 100),
    // where the first cubic ends; the second cubic ends at the fifth point.
    const QPainterPath curve = PathObjectView::outline(pathObject(VectorShapeKind::freehand, five, "Bezier"), 100);
    // move, two cubics (3 elements each)
    ASSERT_EQ(curve.elementCount(), 7);
    EXPECT_EQ(curve.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(curve.elementAt(1)), QPointF(10, 90));  // the odd point is the first control
    EXPECT_EQ(QPointF(curve.elementAt(2)), QPointF(15, 95));  // the midpoint of it and the next
    EXPECT_EQ(QPointF(curve.elementAt(3)), QPointF(20, 100));
    // With an even count the last point is reached by a straight segment.
    const QPainterPath even =
        PathObjectView::outline(pathObject(VectorShapeKind::freehand, five.mid(0, 4), "Bezier"), 100);
    EXPECT_EQ(even.elementAt(even.elementCount() - 1).type, QPainterPath::LineToElement);
    // A polygon in curve mode is not closed; out of it, it is.
    const QPainterPath closedPoly = PathObjectView::outline(pathObject(VectorShapeKind::polygon, five), 100);
    // The closing element returns to page (0, 0), flipped to (0, 100).
    EXPECT_EQ(QPointF(closedPoly.elementAt(closedPoly.elementCount() - 1)), QPointF(0, 100));
    const QPainterPath openPoly = PathObjectView::outline(pathObject(VectorShapeKind::polygon, five, "Bezier"), 100);
    // Seven elements, as for the open freehand curve, so no closing element is added.
    EXPECT_EQ(openPoly.elementCount(), 7);
    // isClosed looks at the kind alone: a spiral stays open, a star closes.
    EXPECT_FALSE(PathObjectView::isClosed(VectorShapeKind::spiral));
    EXPECT_TRUE(PathObjectView::isClosed(VectorShapeKind::star));
    // Handles: in curve mode odd indices are controls, whatever the count.
    const VectorObject twoCurve = pathObject(VectorShapeKind::freehand, five.mid(0, 2), "Bezier");
    // With two points in curve mode, index 1 is still a control handle, though no cubic can be
    // built from them. Without a curve name the same index is an ordinary point.
    EXPECT_TRUE(PathObjectView::isControlHandle(twoCurve, 1));
    EXPECT_FALSE(PathObjectView::isControlHandle(pathObject(VectorShapeKind::freehand, five), 1));
}

TEST(PathObjectView, ArrowheadsLabelsAndTheInsertionTarget) {
    // Head along the last segment, length max(4 × stroke, 10), 0.4 rad each side.
    QPolygonF view;
    view << QPointF(0, 0) << QPointF(100, 0);
    // Stroke 1 gives wings of 10 and stroke 5 wings of 20. The first point of the head is the tip,
    // the last view point, and the wing checked lies at x = 100 − L·cos 0.4, y = L·sin 0.4.
    auto head = PathObjectView::arrowHead(view, 1);
    ASSERT_TRUE(head);
    EXPECT_EQ((*head)[0], QPointF(100, 0));
    EXPECT_NEAR((*head)[1].x(), 100 - 10 * std::cos(0.4), 1e-9);
    EXPECT_NEAR((*head)[1].y(), 10 * std::sin(0.4), 1e-9);
    head = PathObjectView::arrowHead(view, 5);
    EXPECT_NEAR((*head)[1].x(), 100 - 20 * std::cos(0.4), 1e-9);
    // A zero-length last segment points along +x.
    QPolygonF still;
    still << QPointF(5, 5) << QPointF(5, 5);
    // The tip stays at (5, 5), and with stroke 1 the wing lands at x = 5 − 10·cos 0.4.
    EXPECT_NEAR(PathObjectView::arrowHead(still, 1)->at(1).x(), 5 - 10 * std::cos(0.4), 1e-9);

    VectorObject dim = pathObject(VectorShapeKind::dimension, {QPointF(0, 0), QPointF(20, 0), QPointF(20, 20)}, "Angle");
    dim.text = "90°";
    // The view points are (0, 100), (20, 100) and (20, 80). Named "Angle", the label is expected
    // on the middle one, the vertex.
    QPolygonF v = PathObjectView::viewPoints(dim, 100);
    EXPECT_EQ(*PathObjectView::labelCentre(dim, v), QPointF(20, 100));
    dim.name = "angle";
    // The lowercase name is not taken as an angle, and the label falls to (10, 90), halfway
    // between the first and last view points.
    EXPECT_EQ(*PathObjectView::labelCentre(dim, v), QPointF(10, 90));
    dim.text.clear();
    // Without text no label centre is returned.
    EXPECT_FALSE(PathObjectView::labelCentre(dim, v));
    VectorObject bar = pathObject(VectorShapeKind::scaleBar, {QPointF(10, 10), QPointF(50, 10)});
    bar.text = "10 mm";
    bar.width = 100;
    // The bar's view line is at y 90 and its label 12 above, at 78. With width 100 the expected
    // centre is 10 + 100 / 2 = 60; with width 10 it is the points' midpoint, (10 + 50) / 2 = 30.
    EXPECT_EQ(*PathObjectView::labelCentre(bar, PathObjectView::viewPoints(bar, 100)), QPointF(60, 78));
    bar.width = 10;
    EXPECT_EQ(*PathObjectView::labelCentre(bar, PathObjectView::viewPoints(bar, 100)), QPointF(30, 78));

    // (10, 15) is the midpoint of the 30-long side from (10, 0) to (10, 30).
    EXPECT_EQ(PathObjectView::insertionTarget({QPointF(0, 0), QPointF(10, 0), QPointF(10, 30), QPointF(0, 30)}),
              QPointF(10, 15));
    // All points together: the point at count / 2.
    EXPECT_EQ(PathObjectView::insertionTarget({QPointF(1, 1), QPointF(2, 2), QPointF(2, 2)}), QPointF(1.5, 1.5));
    const PagePoints same{QPointF(3, 3), QPointF(3, 3), QPointF(3, 3)};
    // Every segment here has zero length, and the expected result is the shared point itself.
    EXPECT_EQ(PathObjectView::insertionTarget(same), QPointF(3, 3));
}

TEST(FramedShapeView, TextSizesLinesAndFitting) {
    VectorObject t(VectorShapeKind::text, 0, 0, 200, 10);
    // A 10-high frame expects 9 points and a 100-high one 55, which is 0.55 × 100. At height 10
    // that factor would give 5.5, below the 9 expected.
    EXPECT_EQ(FramedShapeView::textPointSize(t), 9);
    t.height = 100;
    EXPECT_DOUBLE_EQ(FramedShapeView::textPointSize(t), 55);
    // Artistic text gets two lines, and eight once the name is "Paragraph"; the paragraph size at
    // height 100 is 14 rather than 55.
    EXPECT_EQ(FramedShapeView::textLineLimit(t), 2);
    t.name = "Paragraph";
    EXPECT_EQ(FramedShapeView::textPointSize(t), 14);
    EXPECT_EQ(FramedShapeView::textLineLimit(t), 8);
    t.height = 30;
    EXPECT_EQ(FramedShapeView::textPointSize(t), 9);
    t.name = "paragraph";
    // Only the capitalised name counts as a paragraph.
    EXPECT_FALSE(FramedShapeView::isParagraph(t));

    // Short text fits at its size; a long one shrinks, but never below half, then is cut.
    const auto fits = FramedShapeView::fitText("Hi", 20, 2, QSizeF(200, 60));
    EXPECT_EQ(fits.pointSize, 20);
    EXPECT_EQ(fits.lines, 1);
    EXPECT_FALSE(fits.cut);
    const auto shrunk = FramedShapeView::fitText("A somewhat longer caption here", 20, 2, QSizeF(150, 60));
    EXPECT_LT(shrunk.pointSize, 20);
    EXPECT_GE(shrunk.pointSize, 10);
    EXPECT_LE(shrunk.lines, 2);
    // Four hundred w's cannot fit in 60 × 30 even at 10 points, half of 20. The size stops there
    // and the text is cut to at most two lines.
    const auto cut = FramedShapeView::fitText(QString(400, QLatin1Char('w')), 20, 2, QSizeF(60, 30));
    EXPECT_EQ(cut.pointSize, 10);
    EXPECT_TRUE(cut.cut);
    EXPECT_LE(cut.lines, 2);
}

TEST(FramedShapeView, PolygonsStarsPlacementAndTurning) {
    // Three corners at least; vertex 0 at the bottom centre of the frame on screen.
    for (long long sides : {-1LL, 0LL, 1LL, 2LL, 3LL}) {
        // Sides −1 to 3 all give triangles, so counts below three are raised to three. On a 100 ×
        // 50 frame vertex 0 is at (50, 50): half the width, and the full height, which is the
        // bottom edge on screen.
        const QPainterPath tri = FramedShapeView::polygonOutline(QSizeF(100, 50), sides, false);
        EXPECT_EQ(tri.elementCount(), 4) << sides;  // 3 corners + closing
        EXPECT_NEAR(tri.elementAt(0).x, 50, 1e-9);
        EXPECT_NEAR(tri.elementAt(0).y, 50, 1e-9);
    }
    const QPainterPath star = FramedShapeView::polygonOutline(QSizeF(100, 100), 2, true);
    // Two star points are raised to three: three outer and three inner vertices plus the closing
    // element make 7. The inner vertex checked lies 0.45 × 50 = 22.5 from the centre (50, 50).
    EXPECT_EQ(star.elementCount(), 7);
    EXPECT_NEAR(QLineF(QPointF(50, 50), QPointF(star.elementAt(1))).length(), 0.45 * 50, 1e-9);
    // Counter-clockwise on screen: the second vertex lies right of the first, above it.
    const QPainterPath square = FramedShapeView::polygonOutline(QSizeF(100, 100), 4, false);
    // For a square, vertex 0 at the bottom middle (50, 100) is followed by the right middle (100,
    // 50).
    EXPECT_NEAR(square.elementAt(1).x, 100, 1e-9);
    EXPECT_NEAR(square.elementAt(1).y, 50, 1e-9);

    // A zero-size object gets a 1-point frame centred from its raw size.
    VectorObject zero(VectorShapeKind::rectangle, 10, 20, 0, 0);
    EXPECT_EQ(FramedShapeView::frameSize(zero), QSizeF(1, 1));
    // The local centre (0.5, 0.5) maps to page x 10 and flipped y 100 − 20 = 80. So the raw zero
    // size, not the 1-point frame, sets where the object sits.
    EXPECT_EQ(FramedShapeView::localToLayer(zero, 100).map(QPointF(0.5, 0.5)), QPointF(10, 80));
    // A positive angle turns counter-clockwise on screen, as page angles grow.
    VectorObject turned(VectorShapeKind::rectangle, 0, 0, 20, 10);
    turned.rotation = 90;
    // The 20 × 10 frame's centre is page (10, 5), screen (10, 95). The right-edge middle sits 10
    // to its right, and a 90° turn moves it 10 up, to (10, 85).
    const QPointF right = FramedShapeView::localToLayer(turned, 100).map(QPointF(20, 5));  // middle of the right edge
    EXPECT_NEAR(right.x(), 10, 1e-9);
    EXPECT_NEAR(right.y(), 95 - 10, 1e-9);  // above the centre on screen
}

TEST(FramedShapeView, PhotoClipsPatternCellsAndMeshHandles) {
    VectorObject photo(VectorShapeKind::photo, 0, 0, 10, 10);
    photo.name = "Vessara:oval";
    // The clip kind is the text after "Vessara:" in the name. A name without that prefix gives
    // "photo" and no frame flag.
    EXPECT_EQ(FramedShapeView::photoClipKind(photo), "oval");
    EXPECT_TRUE(FramedShapeView::hasVessaraFrame(photo));
    photo.name = "Photo";
    EXPECT_EQ(FramedShapeView::photoClipKind(photo), "photo");
    EXPECT_FALSE(FramedShapeView::hasVessaraFrame(photo));
    photo.clipShapeKind = "Rounded";
    const QPainterPath rounded = FramedShapeView::photoClip(photo, QSizeF(10, 10), {}, 100);
    EXPECT_FALSE(rounded.contains(QPointF(0.3, 0.3)));  // radius 4, not 2
    photo.clipShapeKind = "star";
    photo.sides = 3;
    // 5 points at least: 10 vertices and the first repeated.
    EXPECT_EQ(FramedShapeView::photoClip(photo, QSizeF(10, 10), {}, 100).elementCount(), 2 * 5 + 1);

    // Cell side is 4 for a 20 × 80 frame and 10 for an 80 × 100 one.
    EXPECT_EQ(FramedShapeView::patternCellSide(QSizeF(20, 80)), 4);
    EXPECT_EQ(FramedShapeView::patternCellSide(QSizeF(80, 100)), 10);
    const auto cells = FramedShapeView::patternCells(QSizeF(25, 10));
    // Rows at 0 and 4 and 8, columns every 4 up to 24: dark where r + c is even.
    EXPECT_EQ(cells.front(), QRectF(0, 0, 4, 4));
    EXPECT_EQ(cells.size(), size_t(4 + 3 + 4));
    // A frame with no height yields no cells at all.
    EXPECT_TRUE(FramedShapeView::patternCells(QSizeF(10, 0)).empty());

    // Handle 0 sits 6 in from the top-left corner and handle 3 6 in from the bottom-right: (50 −
    // 6, 30 − 6) = (44, 24).
    EXPECT_EQ(FramedShapeView::meshHandleCentre(QSizeF(50, 30), 0), QPointF(6, 6));
    EXPECT_EQ(FramedShapeView::meshHandleCentre(QSizeF(50, 30), 3), QPointF(44, 24));
}

TEST(ClipShapes, PolygonsStarsAndTheFramedFill) {
    for (long long sides : {-3LL, 0LL, 1LL, 2LL, 3LL}) {
        const auto v = ClipShapes::polygonVertices(QRectF(0, 0, 100, 100), sides);
        // Fewer than three sides again give a triangle. Here the list repeats the first vertex at
        // its end, and vertex 0 is at the rectangle's top middle (50, 0), not at its bottom.
        ASSERT_EQ(v.size(), 4u) << sides;
        EXPECT_EQ(v.front(), v.back());
        EXPECT_NEAR(v[0].x(), 50, 1e-9);
        EXPECT_NEAR(v[0].y(), 0, 1e-9);
    }
    // On a 200 × 100 rectangle the four vertices go top, right, bottom, left, each touching its
    // edge at the middle.
    const auto diamond = ClipShapes::polygonVertices(QRectF(0, 0, 200, 100), 4);
    const QPointF expected[] = {{100, 0}, {200, 50}, {100, 100}, {0, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(diamond[size_t(i)].x(), expected[i].x(), 1e-9);
        EXPECT_NEAR(diamond[size_t(i)].y(), expected[i].y(), 1e-9);
    }
    // Five sides give five vertices plus the repeated first.
    EXPECT_EQ(ClipShapes::polygonVertices(QRectF(0, 0, 100, 100), 5).size(), 6u);
    // Two star points are raised to three: six vertices plus the repeat.
    EXPECT_EQ(ClipShapes::starVertices(QRectF(0, 0, 100, 100), 2).size(), 7u);
    const auto star5 = ClipShapes::starVertices(QRectF(0, 0, 100, 100), 5);
    // The first inner vertex lies 36° from the top point. With an inner radius of 0.45 × 50 = 22.5
    // that gives 50 + 22.5·sin 36° ≈ 63.2 and 50 − 22.5·cos 36° ≈ 31.8.
    EXPECT_NEAR(star5[0].x(), 50, 1e-9);
    EXPECT_NEAR(star5[1].x(), 63.2, 0.05);
    EXPECT_NEAR(star5[1].y(), 31.8, 0.05);
    // An empty rectangle must still produce a clip without throwing.
    EXPECT_NO_THROW(ClipShapes::polygonClip(QRectF(), 6));

    VectorObject o(VectorShapeKind::rectangle, 0, 0, 10, 10);
    o.fillR = o.fillG = o.fillB = 1;
    o.fillKind = VectorFillKind::gradient;
    // A white gradient fill starts at white and darkens toward its last stop, to about 0.9 red and
    // 0.8 green.
    const QBrush g = ClipShapes::framedFill(o, QRectF(0, 0, 10, 10));
    ASSERT_TRUE(g.gradient());
    const QGradientStops stops = g.gradient()->stops();
    EXPECT_EQ(stops.front().second, QColor::fromRgbF(1, 1, 1));
    EXPECT_NEAR(stops.back().second.redF(), 0.9, 1e-3);
    EXPECT_NEAR(stops.back().second.greenF(), 0.8, 1e-3);
    o.fillR = o.fillG = o.fillB = 0;
    const QBrush black = ClipShapes::framedFill(o, QRectF(0, 0, 10, 10));
    // Black cannot darken further, so its first stop is expected to be lifted, to 0.25 blue.
    EXPECT_NEAR(black.gradient()->stops().front().second.blueF(), 0.25, 1e-3);
    o.fillKind = VectorFillKind::mesh;
    // A mesh fill gives no brush, and a pattern fill is a plain colour with the fill opacity as
    // its alpha.
    EXPECT_EQ(ClipShapes::framedFill(o, QRectF()).style(), Qt::NoBrush);
    o.fillKind = VectorFillKind::pattern;
    o.fillOpacity = 0.5;
    EXPECT_NEAR(ClipShapes::framedFill(o, QRectF()).color().alphaF(), 0.5, 1e-3);
}

TEST(CircuitSymbolView, SymbolGeometryPortsAndLabels) {
    // The default resistor, 18 × 8 mm.
    const double w = mmToPoints(18), h = mmToPoints(8);
    // 18 × 8 mm is about 51.02 × 22.68 points. The seven zigzag points run from x 4 to 51.02 − 4 ≈
    // 47.02 in steps of (47.02 − 4) / 6 ≈ 7.17, and the first sits at half the height, 11.34.
    const QPolygonF z = CircuitSymbolView::resistorZigzag(w, h);
    ASSERT_EQ(z.size(), 7);
    EXPECT_NEAR(z[0].x(), 4, 1e-9);
    EXPECT_NEAR(z[0].y(), 11.34, 0.005);
    EXPECT_NEAR(z[6].x(), 47.02, 0.005);
    EXPECT_NEAR(z[6].y(), 17.69, 0.005);
    EXPECT_NEAR(z[1].x() - z[0].x(), 7.17, 0.005);

    CircuitPort port;
    port.nx = 0.25;
    port.ny = 1;
    // nx scales the width and ny counts from the bottom: x = 0.25 × 40 = 10, and ny 1 gives y 0,
    // the top edge of the 40 × 20 box.
    EXPECT_EQ(CircuitSymbolView::portCentre(port, 40, 20), QPointF(10, 0));
    VectorObject bare(VectorShapeKind::circuit, 0, 0, 10, 10);
    // A circuit object with no kind set is drawn as a junction.
    EXPECT_EQ(CircuitSymbolView::kindDrawn(bare), CircuitKind::junction);
    EXPECT_EQ(CircuitSymbolView::portDotDiameter(CircuitKind::junction), 7);
    EXPECT_EQ(CircuitSymbolView::portDotDiameter(CircuitKind::ic), 6);

    VectorObject source(VectorShapeKind::circuit, 0, 0, 30, 10);
    source.circuitKind = CircuitKind::voltageSource;
    // The box label falls back to the kind's title until a reference designator is set, or for an
    // IC, its text.
    EXPECT_EQ(CircuitSymbolView::boxLabel(source), "V Source");
    source.refDes = "V1";
    EXPECT_EQ(CircuitSymbolView::boxLabel(source), "V1");
    EXPECT_EQ(CircuitSymbolView::boxLabelSize(CircuitKind::voltageSource, 30, 10), 7);
    VectorObject ic(VectorShapeKind::circuit, 0, 0, 30, mmToPoints(36));
    ic.circuitKind = CircuitKind::ic;
    EXPECT_EQ(CircuitSymbolView::boxLabel(ic), "IC");
    ic.text = "555";
    EXPECT_EQ(CircuitSymbolView::boxLabel(ic), "555");
    EXPECT_EQ(CircuitSymbolView::boxLabelSize(CircuitKind::ic, 30, mmToPoints(36)), 12);
    EXPECT_EQ(CircuitSymbolView::boxLabelSize(CircuitKind::ic, 30, 44), 8);
}

}  // namespace

TEST(CircuitSymbolView, StrokesStandOutFromTheWhitePage) {
    // The darkest pixel of a stroke-only symbol, drawn as placed, against the page.
    auto darkest = [](const std::function<void(QPainter&)>& draw) {
        // Paints onto a 240-pixel white image scaled 4 times, a 60 × 60 page area, then scans
        // every pixel and returns the highest contrast ratio against white.
        QImage img(240, 240, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(4, 4);
        draw(p);
        p.end();
        QColor best = Qt::white;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (CircuitSymbolView::contrastRatio(c, Qt::white) > CircuitSymbolView::contrastRatio(best, Qt::white))
                    best = c;
            }
        return CircuitSymbolView::contrastRatio(best, Qt::white);
    };
    DesignViewModel d;
    // Each part is placed at (20, 20), resized to 40 × 40 and painted with a 2-point stroke. Both
    // its pixels and its stroke colour passed through legibleOnPage must reach a ratio of 4.5.
    for (CircuitKind kind : {CircuitKind::ground, CircuitKind::capacitor, CircuitKind::inductor, CircuitKind::vcc}) {
        SCOPED_TRACE(title(kind).toStdString());
        VectorObject o = d.placeCircuitComponent(kind, {20, 20});
        o.width = o.height = 40;
        EXPECT_GE(darkest([&](QPainter& p) { CircuitSymbolView::paint(p, o, false, 2); }), 4.5);
        EXPECT_GE(CircuitSymbolView::contrastRatio(
                      CircuitSymbolView::legibleOnPage(QColor::fromRgbF(float(o.strokeR), float(o.strokeG), float(o.strokeB))),
                      Qt::white),
                  4.5);
    }
    // The wire runs from (5, 30) to (55, 30) with neither end on a port, and it is painted on a
    // page 60 high to match the image's 60 scaled units.
    d.commitWire({{5, 30}, {55, 30}}, std::nullopt, std::nullopt);
    const VectorObject wire = d.document().objects.back();
    ASSERT_EQ(wire.circuitKind, CircuitKind::wire);
    EXPECT_GE(darkest([&](QPainter& p) { PathObjectView::paint(p, wire, false, 60, 2); }), 4.5);
    // Dark colours are kept as they are; the hue survives darkening.
    const QColor dark(20, 40, 120);
    // A colour already dark enough comes back unchanged. A light green is darkened but keeps green
    // as its strongest channel.
    EXPECT_EQ(CircuitSymbolView::legibleOnPage(dark), dark);
    const QColor green = CircuitSymbolView::legibleOnPage(QColor::fromRgbF(0.15f, 0.85f, 0.45f));
    EXPECT_GT(green.green(), green.red());
    EXPECT_GT(green.green(), green.blue());
}

TEST(CircuitSymbolView, SymbolsAndPortDotsStandOutAtThePagesOwnScale) {
    // Parts as placed (0.12 mm outlines), drawn at the scales a window shows
    // the page at, off the pixel grid, on device pixel ratios 1 and 2.
    struct Scale { double scale, dpr; };
    // Three scales at ratio 1 and two at ratio 2. 0.82, 1.13 and 0.6 make stroke edges fall
    // between pixels.
    const Scale scales[] = {{1.0, 1}, {0.82, 1}, {1.13, 1}, {0.6, 2}, {1.0, 2}};
    DesignViewModel d;
    for (const Scale& s : scales) {
        for (CircuitKind kind : {CircuitKind::ground, CircuitKind::capacitor, CircuitKind::vcc, CircuitKind::resistor,
                                 CircuitKind::led, CircuitKind::voltageSource}) {
            SCOPED_TRACE(title(kind).toStdString() + " at " + std::to_string(s.scale) + " x" + std::to_string(s.dpr));
            const VectorObject o = d.placeCircuitComponent(kind, {60, 60});
            // Sizes are taken as at least 1, so even a part with no width or height gets an area.
            // Each side gets a 6-point margin: a 51.02-wide part at scale 0.82 needs ceil(41.84) +
            // 12 = 54 logical pixels, or 108 device pixels at ratio 2.
            const double w = std::max(o.width, 1.0), h = std::max(o.height, 1.0);
            const QSize logical(int(std::ceil(w * s.scale)) + 12, int(std::ceil(h * s.scale)) + 12);
            QImage img(logical * int(s.dpr), QImage::Format_ARGB32);
            img.setDevicePixelRatio(s.dpr);
            img.fill(Qt::white);
            const QPointF origin(6.37, 6.41);
            QPainter p(&img);
            p.translate(origin);
            p.scale(s.scale, s.scale);
            CircuitSymbolView::paint(p, o, false, objectStrokeWidth(o));
            p.end();
            const auto darkestIn = [&](QRectF area) {
                double best = 1;
                // The logical area is multiplied by the ratio into device pixels and cut to the
                // image, so a port near the margin is never read outside it.
                const QRect px = QRectF(area.topLeft() * s.dpr, area.size() * s.dpr).toAlignedRect() & img.rect();
                for (int y = px.top(); y <= px.bottom(); ++y)
                    for (int x = px.left(); x <= px.right(); ++x)
                        best = std::max(best, CircuitSymbolView::contrastRatio(img.pixelColor(x, y), Qt::white));
                return best;
            };
            // The symbol's own strokes, away from its port dots.
            if (kind == CircuitKind::ground || kind == CircuitKind::capacitor || kind == CircuitKind::vcc) {
                // Only ground, capacitor and vcc are checked here, over the middle 60 % of the
                // width and 40 % of the height.
                const QRectF middle(origin.x() + 0.2 * w * s.scale, origin.y() + 0.3 * h * s.scale, 0.6 * w * s.scale,
                                    0.4 * h * s.scale);
                EXPECT_GE(darkestIn(middle), 4.5) << "strokes";
            }
            for (const CircuitPort& port : o.ports) {
                // Port centres are computed in the part's own size, then scaled and shifted as the
                // painter was. A 3 × 3 logical square around each must hold a dark enough pixel.
                const QPointF c = origin + CircuitSymbolView::portCentre(port, w, h) * s.scale;
                EXPECT_GE(darkestIn(QRectF(c - QPointF(1.5, 1.5), QSizeF(3, 3))), 4.5) << "port dot " << port.name.toStdString();
            }
        }
    }
}
