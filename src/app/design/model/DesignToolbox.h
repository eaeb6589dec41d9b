#pragma once
// The design module's 79 pointer tools and the toolbox sections they sit in.

#include "app/core/EnumTable.h"

#include <QString>

#include <vector>

enum class DraxelToolboxTool {
    pick, freehandPick, freeTransform, shapeNode, smooth, smear, twirl, attract, repel, smudge, roughen,
    crop, knife, virtualSegmentDelete, eraser, zoom, panHand, freehand, bezier, pen, bSpline, polyline,
    threePointCurve, artisticMedia, strovik, smartDrawing, rectangle, threePointRectangle, ellipse,
    threePointEllipse, polygon, star, complexStar, graphPaper, spiral, basicShapes, arrowShapes,
    flowchartShapes, impact, artisticText, paragraphText, parallelDimension, horizontalDimension,
    verticalDimension, angularDimension, segmentDimension, measureTool, calipers, scaleBar,
    connectorStraight, connectorRightAngle, connectorRounded, dropShadow, innerShadow, contour, blend,
    distort, envelope, extrude, blockShadow, transparency, eyedropper, paintBucketAttributes, uniformFill,
    fountainFill, patternFill, meshFill, outlinePen, outlineColor, table, interactiveFill,
    interactiveTransparency, smartFill, boundary, twoPointLine, bannerShapes, calloutShapes,
    threePointCallout, editAnchor,
};

template <>
struct EnumTraits<DraxelToolboxTool> {
    static std::span<const EnumCase<DraxelToolboxTool>> cases();
    static constexpr bool hasSystemImage = true;
};

// The title of the toolbox section the tool belongs to.
QString section(DraxelToolboxTool tool);

struct DesignToolboxSection {
    QString title;
    std::vector<DraxelToolboxTool> tools;  // declaration order
};

// The toolbox layout: the eleven section titles in order, each with its tools.
std::vector<DesignToolboxSection> toolboxSections();
