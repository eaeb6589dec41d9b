// Every toolbox tool pressed, moved and released once on a prepared page.
#include "app/design/tools/DesignToolRegistry.h"

#include "../ops/DesignOpsFixture.h"

#include <QSet>

using namespace designtest;
using T = DraxelToolboxTool;

namespace {

// One row of the gesture table: the tool, where the press lands, where the single move and the
// release land, the tool action tag expected afterwards, and the prefix the status text must start
// with. An empty prefix checks only the tag.
struct ToolCase {
    T tool;
    QPointF press;
    QPointF release;  // the one move goes here too, unless it is a click
    const char* tag;
    const char* status;  // the status begins with this text
    // Set only for boundary, which acts on a selection; rectangle B is picked before the press.
    bool selectRectangleFirst = false;
};

// A path A (frame 100,100 150×30) and a rectangle B (300,100 60×40), snapping off.
void preparePage(DesignViewModel& d) {
    // Snapping is off so presses and drags land exactly on the given page points and the measured
    // sizes in the table stay exact.
    d.page().document.mutate([](VectorDocument& doc) { doc.snapToGrid = false; });
    // Four nodes, so node tools report positions out of 4 and removals leave 3.
    VectorObject a = path({{100, 100}, {150, 130}, {200, 100}, {250, 130}});
    a.name = QStringLiteral("Path");
    VectorObject b = rect(300, 100, 60, 40);
    b.name = QStringLiteral("rectangle");
    b.fillOpacity = 1;
    add(d, {a, b});
}

// onPath is A's second node and onRect is B's centre (300 + 30, 100 + 20). empty1 and empty2 lie
// away from both and are 60 × 30 pt apart, which the status strings show as 21.17 × 10.58 mm (60 ×
// 25.4 / 72 and 30 × 25.4 / 72).
const QPointF onPath(150, 130), onRect(330, 120), empty1(20, 300), empty2(80, 330);

// Rows whose press and release coincide are clicks. The pick drag of 10 pt right shows as Δx =
// 3.53 mm. The node drag at onPath reports node 2/4, the second of A's four. The crop box from
// (90, 90) to (260, 140) encloses A's frame but not B. Dimensions released at (80, 300) measure
// only the 60 pt horizontal run. The vertical dimension reports the 30 pt rise as 10.58 mm. Some
// tags repeat across tools, such as shape:rectangle for both rectangle tools.
const ToolCase kCases[] = {
    {T::pick, onRect, {340, 120}, "move", "Move \u0394x=3.53 \u0394y=0.00 mm"},
    {T::freehandPick, onRect, onRect, "pick", "Selected 1 object(s) \u2014 drag to move"},
    {T::freeTransform, onRect, onRect, "freeTransform:end", "Free Transform \u2014 drag to move \u00B7 corners scale \u00B7 top knob rotates"},
    {T::shapeNode, onPath, {150, 140}, "nodeDrag", "Dragging node 2/4"},
    {T::smooth, onPath, onPath, "smooth", "Smooth \u00B7 averaged nodes"},
    {T::smear, onPath, {160, 140}, "smear", "Smear \u2014 drag to offset nearby nodes"},
    {T::twirl, onPath, onPath, "twirl", "Twirl \u00B7 warped "},
    {T::attract, onPath, onPath, "attract", "Attract \u00B7 warped "},
    {T::repel, onPath, onPath, "repel", "Repel \u00B7 warped "},
    {T::smudge, onPath, {160, 140}, "smudge", "Smudge \u2014 drag to offset nearby nodes"},
    {T::roughen, onPath, onPath, "roughen", "Roughen \u00B7 4 nodes jittered"},
    {T::crop, {90, 90}, {260, 140}, "cropTrim", "Crop trim \u00B7 kept/trimmed 0 \u00B7 removed 1"},
    {T::knife, onPath, onPath, "knife", "Knife split \u00B7 "},
    {T::virtualSegmentDelete, onPath, onPath, "virtualSegmentDelete", "Segment node removed \u00B7 3 left"},
    {T::eraser, onPath, onPath, "eraser", "Eraser \u00B7 removed node \u00B7 3 left"},
    {T::zoom, empty1, empty1, "zoom", "Zoom 125%"},
    {T::panHand, empty1, empty2, "pan", "Pan \u2014 drag artboard"},
    {T::freehand, empty1, empty2, "draw:freehand", "Freehand path \u00B7 2 nodes \u00B7 0.10 mm"},
    {T::bezier, empty1, empty2, "draw:bezier", "Bezier path \u00B7 3 nodes \u00B7 0.10 mm"},
    {T::pen, empty1, empty2, "draw:pen", "Pen path \u00B7 2 nodes \u00B7 0.10 mm"},
    {T::bSpline, empty1, empty2, "draw:bSpline", "B-Spline path \u00B7 3 nodes \u00B7 0.10 mm"},
    {T::polyline, empty1, empty2, "draw:polyline", "Polyline path \u00B7 2 nodes \u00B7 0.10 mm"},
    {T::threePointCurve, empty1, empty2, "draw:threePointCurve", "3-Point Curve path \u00B7 3 nodes \u00B7 0.10 mm"},
    {T::artisticMedia, empty1, empty2, "draw:artisticMedia", "Artistic Media path \u00B7 2 nodes \u00B7 "},
    {T::strovik, empty1, empty2, "draw:strovik", "Strovik path \u00B7 2 nodes \u00B7 0.60 mm"},
    {T::smartDrawing, empty1, empty2, "draw:smartDrawing", "Smart Drawing path \u00B7 2 nodes \u00B7 0.35 mm"},
    {T::rectangle, empty1, empty2, "shape:rectangle", "Rectangle \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::threePointRectangle, empty1, empty2, "shape:rectangle", "3-Point Rectangle \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::ellipse, empty1, empty2, "shape:ellipse", "Ellipse \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::threePointEllipse, empty1, empty2, "shape:ellipse", "3-Point Ellipse \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::polygon, empty1, empty2, "shape:polygon", "Polygon \u00B7 21.17 \u00D7 10.58 mm \u00B7 7 pts"},
    {T::star, empty1, empty2, "shape:star", "Star \u00B7 21.17 \u00D7 10.58 mm \u00B7 13 pts"},
    {T::complexStar, empty1, empty2, "shape:star", "Complex Star \u00B7 21.17 \u00D7 10.58 mm \u00B7 13 pts"},
    {T::graphPaper, empty1, empty2, "shape:graphPaper", "Graph Paper \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::spiral, empty1, empty2, "shape:spiral", "Spiral \u00B7 21.17 \u00D7 10.58 mm \u00B7 97 pts"},
    {T::basicShapes, empty1, empty2, "shape:basicShape", "Basic Shapes \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::arrowShapes, empty1, empty2, "shape:arrow", "Arrow path \u00B7 2 nodes"},
    {T::flowchartShapes, empty1, empty2, "shape:basicShape", "Flowchart Shapes \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::impact, empty1, empty1, "impact", "Impact starburst \u00B7 33 pts"},
    {T::artisticText, empty1, empty1, "artisticText", "Artistic text placed"},
    {T::paragraphText, empty1, empty1, "paragraphText", "Paragraph text frame placed"},
    {T::parallelDimension, empty1, {80, 300}, "measure", "Dimension 21.17 mm"},
    {T::horizontalDimension, empty1, empty2, "measure", "Dimension 21.17 mm"},
    {T::verticalDimension, empty1, empty2, "measure", "Dimension 10.58 mm"},
    {T::angularDimension, empty1, empty1, "angleDraft:1", "Angle \u2014 click vertex"},
    {T::segmentDimension, empty1, {80, 300}, "measure", "Dimension 21.17 mm"},
    {T::measureTool, empty1, {80, 300}, "measure", "Dimension 21.17 mm"},
    {T::calipers, empty1, {80, 300}, "calipers", "Calipers 21.17 mm"},
    {T::scaleBar, empty1, empty1, "scaleBar", "Scale bar 10.00 mm"},
    {T::connectorStraight, empty1, empty2, "connector:connectorStraight", "Straight Connector placed"},
    {T::connectorRightAngle, empty1, empty2, "connector:connectorRightAngle", "Right-Angle Connector placed"},
    {T::connectorRounded, empty1, empty2, "connector:connectorRounded", "Rounded Connector placed"},
    {T::dropShadow, onRect, onRect, "dropShadow", "Drop Shadow \u00B7 5 soft clones"},
    {T::innerShadow, onRect, onRect, "innerShadow", "Inner Shadow applied"},
    {T::contour, onRect, onRect, "contour", "Contour \u00B7 3 rings"},
    {T::blend, onRect, onRect, "blend", "Blend \u00B7 "},
    {T::distort, onRect, onRect, "scale", "Scaled 1.08"},
    {T::envelope, onPath, onPath, "envelope", "Envelope warp applied"},
    {T::extrude, onRect, onRect, "extrude", "Extrude (3D\u21922D outline) applied"},
    {T::blockShadow, onRect, onRect, "blockshadow", "Block Shadow applied"},
    {T::transparency, onRect, onRect, "transparency", "Transparency 35%"},
    {T::eyedropper, onRect, onRect, "eyedropper", "Eyedropper \u00B7 rectangle"},
    {T::paintBucketAttributes, onRect, onRect, "paintBucketAttributes", "Fill from stroke attributes"},
    {T::uniformFill, onRect, onRect, "fill", ""},
    {T::fountainFill, onRect, onRect, "fountainFill", ""},
    {T::patternFill, onRect, onRect, "patternFill", ""},
    {T::meshFill, onRect, onRect, "meshFill", ""},
    {T::outlinePen, onRect, onRect, "stroke", "Outline Pen "},
    {T::outlineColor, onRect, onRect, "outlineColor", "Outline Color applied"},
    {T::table, empty1, empty2, "table", "Table 3\u00D74"},
    {T::interactiveFill, onRect, {400, 120}, "interactiveFill", "Interactive Fill \u00B7 strength "},
    {T::interactiveTransparency, onRect, {400, 120}, "interactiveTransparency", "Interactive Transparency \u00B7 "},
    {T::smartFill, empty1, empty2, "smartFill", "Smart Fill"},
    {T::boundary, onRect, onRect, "boundary", "Boundary created", true},
    {T::twoPointLine, empty1, empty2, "twoPointLine", "2-Point Line path \u00B7 2 nodes \u00B7 0.10 mm"},
    {T::bannerShapes, empty1, empty2, "bannerShapes", "Banner Shapes \u00B7 21.17 \u00D7 10.58 mm \u00B7 0 pts"},
    {T::calloutShapes, empty1, empty2, "calloutShapes", "Callout shape"},
    {T::threePointCallout, empty1, empty2, "calloutShapes", "Callout shape"},
    {T::editAnchor, empty1, empty1, "tool:editAnchor", "Edit Anchor \u2014 click/drag on page"},
};

}  // namespace

// The distinct values and the table's length must both equal the tool count, so no tool is missing
// and none appears twice.
TEST(DesignToolGestures, TheTableCoversEveryToolOnce) {
    QSet<int> seen;
    for (const ToolCase& c : kCases) {
        EXPECT_FALSE(seen.contains(int(c.tool))) << rawValue(c.tool).toStdString();
        seen.insert(int(c.tool));
    }
    EXPECT_EQ(seen.size(), qsizetype(allCases<T>().size()));
    EXPECT_EQ(std::size(kCases), allCases<T>().size());
}

// The shared registry must hold exactly one descriptor per tool, titled as title() names it, with
// a non-empty symbol.
TEST(DesignToolGestures, EveryToolHasOneDescriptor) {
    const auto& all = DesignToolRegistry::shared().descriptors();
    EXPECT_EQ(all.size(), allCases<T>().size());
    for (T t : allCases<T>()) {
        const DesignToolDescriptor* d = DesignToolRegistry::shared().find(t);
        ASSERT_NE(d, nullptr) << rawValue(t).toStdString();
        EXPECT_EQ(d->title(), title(t));
        EXPECT_FALSE(d->symbol().isEmpty());
        // Each descriptor needs at least one of press, move or release, or selecting the tool
        // could never reach an operation.
        EXPECT_TRUE(d->press || d->move || d->release) << rawValue(t).toStdString();
    }
}

// Each row runs on a fresh view model and page, so no case sees another's objects, selection, tool
// or status.
TEST(DesignToolGestures, EachToolReachesItsOperation) {
    for (const ToolCase& c : kCases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        DesignViewModel d;
        // The additivePickHeld hook always answers false here, so every row runs with the same
        // answer whatever the surroundings report.
        d.additivePickHeld = [] { return false; };
        preparePage(d);
        d.selectTool(c.tool);
        // Object 1 is rectangle B, added after path A by preparePage.
        if (c.selectRectangleFirst) select(d, {at(d, 1).id});
        d.beginDrag(c.press);
        // A click is a press and a release without moves.
        if (c.release != c.press) d.updateDrag(c.release);
        // endDrag gets the release point even for clicks, so a click ends where it pressed.
        d.endDrag(c.release);
        // The tag is compared whole but the status only by its prefix, because many statuses end
        // in counts or values the table does not pin.
        EXPECT_EQ(d.lastToolAction().toStdString(), c.tag);
        EXPECT_TRUE(d.statusText().startsWith(QString::fromUtf8(c.status))) << d.statusText().toStdString();
    }
}
