/*
 * Checks the toolbox catalogue against a fixed layout. toolboxSections() must return eleven titled
 * sections whose tool lists together hold every tool case exactly once. Each tool's title, icon
 * name and raw value must also match the expected spellings. The first test walks the sections in
 * order, so the titles and counts arrays run parallel to the section order.
 */
#include "app/design/model/DesignToolbox.h"

#include <set>
#include <gtest/gtest.h>

TEST(DesignToolbox, ElevenSectionsHoldAllSeventyNineToolsOnce) {
    const auto sections = toolboxSections();
    const char* titles[] = {"Pick", "Edit Shape", "Crop", "Zoom", "Curve / Draw", "Rectangle / Ellipse", "Shapes",
                            "Text", "Dimension / Connect", "Effects", "Fill / Outline"};
    // The counts add up to 79 (3+9+4+2+10+4+12+2+11+9+13), so the set-size check below passes only
    // if no tool appears in two sections.
    const std::size_t counts[] = {3, 9, 4, 2, 10, 4, 12, 2, 11, 9, 13};
    ASSERT_EQ(sections.size(), 11u);
    std::set<DraxelToolboxTool> seen;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].title, titles[i]);
        EXPECT_EQ(sections[i].tools.size(), counts[i]) << titles[i];
        for (DraxelToolboxTool t : sections[i].tools) {
            // Each tool's own section() lookup must agree with the section that lists it.
            EXPECT_EQ(section(t), sections[i].title);
            seen.insert(t);
        }
    }
    EXPECT_EQ(seen.size(), 79u);
    EXPECT_EQ(allCases<DraxelToolboxTool>().size(), 79u);
    EXPECT_EQ(allCases<DraxelToolboxTool>().front(), DraxelToolboxTool::pick);
    EXPECT_EQ(allCases<DraxelToolboxTool>().back(), DraxelToolboxTool::editAnchor);

    // editAnchor is the last of all cases, yet it closes the second section, so case order and
    // section order differ.
    EXPECT_EQ(sections[1].tools.back(), DraxelToolboxTool::editAnchor);
    EXPECT_EQ(sections[4].tools.back(), DraxelToolboxTool::twoPointLine);
    const std::vector<DraxelToolboxTool> shapesEnd(sections[6].tools.end() - 3, sections[6].tools.end());
    EXPECT_EQ(shapesEnd, (std::vector{DraxelToolboxTool::bannerShapes, DraxelToolboxTool::calloutShapes,
                                      DraxelToolboxTool::threePointCallout}));
}

TEST(DesignToolbox, TitlesThatDifferFromTheirCaseNames) {
    using T = DraxelToolboxTool;
    const std::pair<T, const char*> rows[] = {
        {T::shapeNode, "Shape (Nodes)"},
        {T::panHand, "Pan"},
        {T::measureTool, "Measure"},
        {T::paintBucketAttributes, "Attributes Eyedropper"},
        {T::extrude, "Extrude (3D\u21922D)"},
        {T::connectorStraight, "Straight Connector"},
        {T::connectorRightAngle, "Right-Angle Connector"},
        {T::connectorRounded, "Rounded Connector"},
        {T::threePointCurve, "3-Point Curve"},
        {T::twoPointLine, "2-Point Line"},
        {T::bSpline, "B-Spline"},
    };
    for (const auto& [tool, text] : rows) EXPECT_EQ(title(tool), QString::fromUtf8(text)) << text;
    EXPECT_EQ(systemImage(T::editAnchor), "point.topleft.down.to.point.bottomright.filled.curvepath");
    EXPECT_EQ(systemImage(T::scaleBar), "ruler.fill");
    // Raw values are the camel-case case names, so the display title "Pick" does not parse.
    EXPECT_FALSE(fromRaw<T>("Pick")) << "raw values are case names";
    EXPECT_EQ(fromRaw<T>("pick"), T::pick);
    EXPECT_EQ(fromRaw<T>("threePointCallout"), T::threePointCallout);
}
