/*
 * Lists the 79 toolbox tools with their names, display titles and system image names, and places
 * each in one of eleven titled sections. The tool table backs EnumTraits::cases, section() finds a
 * tool's title through kSectionOf, and toolboxSections() groups all cases by title. kSectionOf is
 * indexed by the enumerator's integer value, so kTools, kSectionOf and the enum must stay in the
 * same order. A new tool needs an entry in both tables.
 */
#include "app/design/model/DesignToolbox.h"

namespace {
using T = DraxelToolboxTool;
// Each row pairs the enumerator with a camel-case name, a display title and a system image name;
// several tools share one image, such as the edit-shape brushes all using the curve-path symbol.
constexpr EnumCase<DraxelToolboxTool> kTools[] = {
    {T::pick, "pick", "Pick", "cursorarrow"},
    {T::freehandPick, "freehandPick", "Freehand Pick", "cursorarrow"},
    {T::freeTransform, "freeTransform", "Free Transform", "arrow.up.left.and.arrow.down.right"},
    {T::shapeNode, "shapeNode", "Shape (Nodes)", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::smooth, "smooth", "Smooth", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::smear, "smear", "Smear", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::twirl, "twirl", "Twirl", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::attract, "attract", "Attract", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::repel, "repel", "Repel", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::smudge, "smudge", "Smudge", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::roughen, "roughen", "Roughen", "point.topleft.down.to.point.bottomright.curvepath"},
    {T::crop, "crop", "Crop", "crop"},
    {T::knife, "knife", "Knife", "scissors"},
    {T::virtualSegmentDelete, "virtualSegmentDelete", "Virtual Segment Delete", "trash"},
    {T::eraser, "eraser", "Eraser", "eraser"},
    {T::zoom, "zoom", "Zoom", "plus.magnifyingglass"},
    {T::panHand, "panHand", "Pan", "hand.draw"},
    {T::freehand, "freehand", "Freehand", "pencil.tip"},
    {T::bezier, "bezier", "Bezier", "pencil.tip"},
    {T::pen, "pen", "Pen", "pencil.tip"},
    {T::bSpline, "bSpline", "B-Spline", "pencil.tip"},
    {T::polyline, "polyline", "Polyline", "pencil.tip"},
    {T::threePointCurve, "threePointCurve", "3-Point Curve", "pencil.tip"},
    {T::artisticMedia, "artisticMedia", "Artistic Media", "paintbrush.pointed"},
    {T::strovik, "strovik", "Strovik", "paintbrush.pointed"},
    {T::smartDrawing, "smartDrawing", "Smart Drawing", "paintbrush.pointed"},
    {T::rectangle, "rectangle", "Rectangle", "rectangle"},
    {T::threePointRectangle, "threePointRectangle", "3-Point Rectangle", "rectangle"},
    {T::ellipse, "ellipse", "Ellipse", "oval"},
    {T::threePointEllipse, "threePointEllipse", "3-Point Ellipse", "oval"},
    {T::polygon, "polygon", "Polygon", "hexagon"},
    {T::star, "star", "Star", "star"},
    {T::complexStar, "complexStar", "Complex Star", "star"},
    {T::graphPaper, "graphPaper", "Graph Paper", "grid"},
    {T::spiral, "spiral", "Spiral", "water.waves"},
    {T::basicShapes, "basicShapes", "Basic Shapes", "square.on.circle"},
    {T::arrowShapes, "arrowShapes", "Arrow Shapes", "arrow.right"},
    {T::flowchartShapes, "flowchartShapes", "Flowchart Shapes", "rectangle.3.group"},
    {T::impact, "impact", "Impact", "burst"},
    {T::artisticText, "artisticText", "Artistic Text", "textformat"},
    {T::paragraphText, "paragraphText", "Paragraph Text", "textformat"},
    {T::parallelDimension, "parallelDimension", "Parallel Dimension", "ruler"},
    {T::horizontalDimension, "horizontalDimension", "Horizontal Dimension", "ruler"},
    {T::verticalDimension, "verticalDimension", "Vertical Dimension", "ruler"},
    {T::angularDimension, "angularDimension", "Angular Dimension", "ruler"},
    {T::segmentDimension, "segmentDimension", "Segment Dimension", "ruler"},
    {T::measureTool, "measureTool", "Measure", "ruler"},
    {T::calipers, "calipers", "Calipers", "ruler"},
    {T::scaleBar, "scaleBar", "Scale Bar", "ruler.fill"},
    {T::connectorStraight, "connectorStraight", "Straight Connector", "line.diagonal"},
    {T::connectorRightAngle, "connectorRightAngle", "Right-Angle Connector", "line.diagonal"},
    {T::connectorRounded, "connectorRounded", "Rounded Connector", "line.diagonal"},
    {T::dropShadow, "dropShadow", "Drop Shadow", "rectangle.on.rectangle"},
    {T::innerShadow, "innerShadow", "Inner Shadow", "rectangle.on.rectangle"},
    {T::contour, "contour", "Contour", "circle.circle"},
    {T::blend, "blend", "Blend", "circle.hexagongrid"},
    {T::distort, "distort", "Distort", "skew"},
    {T::envelope, "envelope", "Envelope", "skew"},
    {T::extrude, "extrude", "Extrude (3D\u21922D)", "cube"},
    {T::blockShadow, "blockShadow", "Block Shadow", "rectangle.on.rectangle"},
    {T::transparency, "transparency", "Transparency", "circle.dashed"},
    {T::eyedropper, "eyedropper", "Eyedropper", "eyedropper"},
    {T::paintBucketAttributes, "paintBucketAttributes", "Attributes Eyedropper", "eyedropper"},
    {T::uniformFill, "uniformFill", "Uniform Fill", "paintpalette"},
    {T::fountainFill, "fountainFill", "Fountain Fill", "paintpalette"},
    {T::patternFill, "patternFill", "Pattern Fill", "paintpalette"},
    {T::meshFill, "meshFill", "Mesh Fill", "paintpalette"},
    {T::outlinePen, "outlinePen", "Outline Pen", "pencil.circle"},
    {T::outlineColor, "outlineColor", "Outline Color", "pencil.circle"},
    {T::table, "table", "Table", "tablecells"},
    {T::interactiveFill, "interactiveFill", "Interactive Fill", "paintpalette"},
    {T::interactiveTransparency, "interactiveTransparency", "Interactive Transparency", "circle.dashed"},
    {T::smartFill, "smartFill", "Smart Fill", "paintbrush.pointed.fill"},
    {T::boundary, "boundary", "Boundary", "square.dashed"},
    {T::twoPointLine, "twoPointLine", "2-Point Line", "line.diagonal"},
    {T::bannerShapes, "bannerShapes", "Banner Shapes", "flag.fill"},
    {T::calloutShapes, "calloutShapes", "Callout Shapes", "text.bubble"},
    {T::threePointCallout, "threePointCallout", "3-Point Callout", "bubble.left.and.bubble.right"},
    {T::editAnchor, "editAnchor", "Edit Anchor", "point.topleft.down.to.point.bottomright.filled.curvepath"},
};
// Both checks run at compile time: the row order check and the fixed count of 79, which must
// change together with the enum.
static_assert(enumTableInOrder(kTools));
static_assert(std::size(kTools) == 79);

// Index into kSectionTitles, in the order of the tools.
constexpr unsigned char kSectionOf[] = {
    0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 4, 6, 6, 6, 1,
};
// kSectionOf has one value per tool. Its last five values (4, 6, 6, 6, 1) put twoPointLine in
// Curve / Draw, bannerShapes, calloutShapes and threePointCallout in Shapes, and editAnchor in
// Edit Shape, because those tools come after the Fill / Outline block in the enum.
static_assert(std::size(kSectionOf) == std::size(kTools));

// Section titles in toolbox order; the values in kSectionOf index this array, so reordering the
// titles moves tools between sections.
constexpr const char* kSectionTitles[] = {
    "Pick",
    "Edit Shape",
    "Crop",
    "Zoom",
    "Curve / Draw",
    "Rectangle / Ellipse",
    "Shapes",
    "Text",
    "Dimension / Connect",
    "Effects",
    "Fill / Outline",
};
}  // namespace

// Hands the whole table, in declaration order, to the generic enum helpers.
std::span<const EnumCase<DraxelToolboxTool>> EnumTraits<DraxelToolboxTool>::cases() { return kTools; }

// Precondition: tool is a declared enumerator, since its integer value indexes kSectionOf
// directly. Example: bezier is value 18, kSectionOf[18] is 4, so the title is Curve / Draw.
QString section(DraxelToolboxTool tool) {
    return QString::fromLatin1(kSectionTitles[kSectionOf[static_cast<std::size_t>(tool)]]);
}

// Walks the titles in order and, for each, scans every tool and keeps those whose section title
// matches, so tools keep declaration order within a section. With the present tables every title
// has tools, so all eleven sections come out, and Curve / Draw ends with twoPointLine after
// smartDrawing.
std::vector<DesignToolboxSection> toolboxSections() {
    std::vector<DesignToolboxSection> out;
    for (const char* title : kSectionTitles) {
        DesignToolboxSection s{QString::fromLatin1(title), {}};
        // Each section costs a full pass over the tools, 11 × 79 = 869 title comparisons in all.
        for (DraxelToolboxTool t : allCases<DraxelToolboxTool>())
            if (section(t) == s.title) s.tools.push_back(t);
        // A title without tools is left out.
        if (!s.tools.empty()) out.push_back(std::move(s));
    }
    return out;
}
