/*
 * Checks LayerOps::expandCanvasToFitLayers. When image layers, text layers or the active text
 * reach past the photo, it widens the photo by whole-pixel bands. It then remaps every stored
 * place (layer centres and scales, figure points, text positions) from the old 0–1 frame to the
 * new one, so the content stays where it was. Passing true asks for a quiet run that writes no
 * status, yet a refusal for exceeding 30000 pixels a side still reports and commits nothing. One
 * undo restores the photo and every place together.
 */
#include "LayerTestSupport.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <gtest/gtest.h>

using layertest::EditorRig;
using layertest::layerAt;
using layertest::textAt;

TEST(CanvasExpansion, GrowsByWholePixelBandsAndRePlacesTheLayers) {
    EditorRig rig(1000, 500, true);
    rig.e().layers().imageLayers = {layerAt(1.0, 0.5, 0.4, 0.2)};
    CanvasFigureStroke figure;
    figure.points = {QPointF(0, 0), QPointF(1, 1)};
    rig.e().figures().figureStrokes = {figure};

    EXPECT_TRUE(LayerOps::expandCanvasToFitLayers(rig.e(), false));
    EXPECT_EQ(rig.e().imagePixelSize(), QSizeF(1240, 520));
    EXPECT_EQ(rig.e().statusText.get(), "Canvas expanded to 1240×520");
    // Bands 20 left, 220 right, 10 above and below (y-up pixels here).
    const std::array<std::uint8_t, 4> black{0, 0, 0, 255}, white{255, 255, 255, 255};
    // Samples half a pixel on either side of each band edge: the bands read black and the photo
    // white.
    EXPECT_EQ(rig.photoPixel(19.5, 260), black);
    EXPECT_EQ(rig.photoPixel(20.5, 260), white);
    EXPECT_EQ(rig.photoPixel(1019.5, 260), white);
    EXPECT_EQ(rig.photoPixel(1020.5, 260), black);
    EXPECT_EQ(rig.photoPixel(600, 9.5), black);
    EXPECT_EQ(rig.photoPixel(600, 10.5), white);
    EXPECT_EQ(rig.photoPixel(600, 509.5), white);
    EXPECT_EQ(rig.photoPixel(600, 510.5), black);

    const CanvasImageLayer& l = rig.images().front();
    // Places are remapped as (old × old size + leading band) / new size. So x becomes (1.0 × 1000
    // + 20) / 1240 = 1.02 / 1.24 and y becomes (0.5 × 500 + 10) / 520 = 0.5. Scales are only
    // divided, 0.4 × 1000 / 1240.
    EXPECT_NEAR(l.positionX, 1.02 / 1.24, 1e-12);
    EXPECT_NEAR(l.positionY, 0.5, 1e-12);
    EXPECT_NEAR(l.scaleX, 0.4 / 1.24, 1e-12);
    EXPECT_NEAR(l.scaleY, 0.2 / 1.24, 1e-12);
    const auto& points = rig.e().figures().figureStrokes->front().points;
    EXPECT_NEAR(points[0].x(), 0.02 / 1.24, 1e-12) << "figures keep their place on the content";
    EXPECT_NEAR(points[1].y(), 1.02 / 1.04, 1e-12);

    // Undo puts back the photo and every place the expansion changed; redo the same way round.
    rig.e().undo();
    EXPECT_EQ(rig.e().imagePixelSize(), QSizeF(1000, 500));
    EXPECT_DOUBLE_EQ(rig.images().front().positionX, 1.0);
    EXPECT_DOUBLE_EQ(rig.images().front().scaleX, 0.4);
    EXPECT_EQ(rig.e().figures().figureStrokes->front().points, figure.points);
    rig.e().redo();
    EXPECT_EQ(rig.e().imagePixelSize(), QSizeF(1240, 520));
    EXPECT_NEAR(rig.images().front().positionX, 1.02 / 1.24, 1e-12);
}

TEST(CanvasExpansion, WhatGrowsThePhotoAndWhatDoesNot) {
    struct Case {
        const char* name;
        std::vector<CanvasImageLayer> images;
        std::vector<CanvasTextLayer> texts;
        bool grows;
        double expectedWidth;
    };
    // For the widths, the tiny layer reaches 1.05, adding 50 pixels plus 20 on each side for 1090;
    // the short text adds 110 in total.
    const Case cases[] = {
        {"nothing at all", {}, {}, false, 1000},
        {"a layer inside", {layerAt(0.5, 0.5, 0.2, 0.1)}, {}, false, 1000},
        {"a box ending between 1.0 and 1.001", {layerAt(0.9005, 0.5, 0.2, 0.1)}, {}, false, 1000},
        // The half-width floor of 0.05: maxX 1.05, then the margin.
        {"a tiny layer on the right edge", {layerAt(1.0, 0.5, 0.02, 0.02)}, {}, true, 1090},
        {"a short text near the right edge", {}, {textAt(0.95, 0.5)}, true, 1110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig(1000, 500);
        rig.e().layers().imageLayers = c.images;
        rig.e().text().textLayers = c.texts;
        rig.e().statusText = QString();
        EXPECT_EQ(LayerOps::expandCanvasToFitLayers(rig.e(), true), c.grows);
        EXPECT_EQ(rig.e().statusText.get(), QString()) << "quiet says nothing";
        EXPECT_EQ(rig.e().imagePixelSize().width(), c.expectedWidth);
        // When nothing grows, a non-quiet run states why.
        if (!c.grows) {
            EXPECT_FALSE(LayerOps::expandCanvasToFitLayers(rig.e(), false));
            EXPECT_EQ(rig.e().statusText.get(), "Canvas already fits layers");
        }
    }
}

TEST(CanvasExpansion, MovesTheActiveTextAndRefusesHugeCanvases) {
    EditorRig rig(1000, 500);
    CanvasTextLayer live = textAt(-0.3, 0.5);  // never placed in the list
    rig.e().text().activeTextLayer = live;
    EXPECT_TRUE(LayerOps::expandCanvasToFitLayers(rig.e(), true));
    // The active text moves like the listed layers: (−0.3 × 1000 + 440) / 1460, written in
    // fractions.
    EXPECT_NEAR(rig.e().text().activeTextLayer->value().positionX, (-0.3 + 0.44) / 1.46, 1e-12);

    EditorRig big(20000, 100);
    // Centred at 2.4 with width 0.4, the layer reaches 2.6, which is 52000 pixels on a 20000-wide
    // photo. That is over the limit before any margin, and the refusal speaks despite the quiet
    // flag.
    big.e().layers().imageLayers = {layerAt(2.4, 0.5, 0.4, 0.01)};
    EXPECT_FALSE(LayerOps::expandCanvasToFitLayers(big.e(), true));
    EXPECT_EQ(big.e().statusText.get(), "Canvas not expanded: it would be larger than 30000 pixels on a side");
    EXPECT_EQ(big.e().imagePixelSize(), QSizeF(20000, 100)) << "never collapsed, never committed";
    EXPECT_FALSE(big.e().canUndo.get());
}
