/*
 * Pins down pure geometry helpers: the offsets and shared symbols used in scatter stamp previews,
 * and the width and end points of the draw tip's sample stroke.
 */
#include "app/editor/tools/DrawToolPanel.h"
#include "app/editor/tools/ScatterToolPanel.h"

#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>

TEST(ScatterStamps, PreviewOffsetsAndSharedSymbols) {
    const double offsets[] = {0, 3.37, 3.64, 0.56, -3.03, -3.84, -1.12};
    // Seven offsets, each checked to within 0.005; index 0 sits at the centre.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(ScatterStamps::previewOffset(i), offsets[i], 0.005) << i;
    EXPECT_EQ(ScatterStamps::symbol(ScatterStampShape::circle), ScatterStamps::symbol(ScatterStampShape::bokeh));
    EXPECT_EQ(ScatterStamps::symbol(ScatterStampShape::star), ScatterStamps::symbol(ScatterStampShape::spark));
    EXPECT_EQ(ScatterStamps::symbol(ScatterStampShape::heart), ScatterStamps::symbol(ScatterStampShape::petal));
    EXPECT_EQ(ScatterStamps::symbol(ScatterStampShape::paw), "pawprint.fill");
}

TEST(DrawTips, SampleStrokeWidthAndEnds) {
    struct Case {
        double radius, width;
    };
    for (const Case& c : {Case{28, 7}, Case{4, 2}, Case{200, 50}, Case{8, 2}}) {
        // Radius 28 gives 7 and 200 gives 50, while radii 4 and 8 both give 2.
        EXPECT_EQ(DrawTips::sampleStrokeWidth(c.radius), c.width) << c.radius;
    }
    for (double w : {120.0, 296.0}) {
        const QPainterPath path = DrawTips::sampleStroke(w, 56);
        // For both widths, the stroke starts 8 pixels in at 55% of the 56-pixel height (30.8) and
        // ends 8 pixels short of the width at 45% (25.2).
        EXPECT_EQ(path.pointAtPercent(0), QPointF(8, 0.55 * 56));
        EXPECT_EQ(path.pointAtPercent(1), QPointF(w - 8, 0.45 * 56));
    }
}
