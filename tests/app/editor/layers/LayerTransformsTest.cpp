/*
 * Tests how LayerOps transform commands pick their layers and bound their results. Three target
 * sets are compared. The effective selection falls back to the active text layer, the image
 * targets fall back to the active image layer, and the plain selection has no fallback. The other
 * tests drive nudge, scale, rotate and opacity on a Scene and read back clamped positions, scales,
 * font sizes, wrapped angles and status texts.
 */
#include "LayerTestSupport.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <gtest/gtest.h>

using layertest::EditorRig;
using layertest::layerAt;
using layertest::textAt;

namespace {

// Two image layers and one text layer, none selected, the text active.
struct Scene {
    EditorRig rig;
    // b starts near the bounds, at x 2.4 and scaleX 1.2, so a nudge of 0.3 stops at 2.5 and a 1.5
    // scale stops at 1.5.
    CanvasImageLayer a = layerAt(0.2, 0.3, 0.4, 0.2), b = layerAt(2.4, 0.5, 1.2, 0.6);
    CanvasTextLayer t = textAt(0.5, 0.5);
    Scene() {
        rig.e().layers().imageLayers = {a, b};
        t.fontSize = 20;
        rig.e().text().textLayers = {t};
    }
    // image and text read from the live lists, so each check sees the state after the last
    // command.
    const CanvasImageLayer& image(int i) { return rig.images()[std::size_t(i)]; }
    const CanvasTextLayer& text() { return rig.e().text().textLayers.get().front(); }
};

}  // namespace

TEST(LayerTransforms, TheThreeTargetSets) {
    Scene s;
    // Nothing selected: the active text wins the effective selection, the
    // image target set is the active image layer.
    s.rig.e().text().activeTextLayer = s.t;
    s.rig.e().layers().activeImageLayerID = s.a.id;
    EXPECT_EQ(LayerOps::effectiveSelectedIDs(s.rig.e()), QSet<QUuid>{s.t.id});
    EXPECT_EQ(LayerOps::imageTargetIDs(s.rig.e()), QSet<QUuid>{s.a.id});

    LayerOps::flipSelectedLayersHorizontal(s.rig.e());
    EXPECT_TRUE(s.text().flipH);
    EXPECT_TRUE(s.rig.e().text().activeTextLayer->value().flipH) << "the editing copy follows";
    EXPECT_FALSE(s.image(0).flipH);
    LayerOps::flipActiveImageHorizontal(s.rig.e());
    EXPECT_TRUE(s.image(0).flipH);
    EXPECT_TRUE(s.text().flipH) << "text is no image target";

    // The plain selection is empty: nudging, scaling and turning do nothing.
    LayerOps::nudgeSelectedLayers(s.rig.e(), 0.1, 0.1);
    LayerOps::scaleSelectedLayers(s.rig.e(), 2);
    LayerOps::rotateSelectedLayers(s.rig.e(), 30);
    EXPECT_EQ(s.image(0).positionX, 0.2);
    EXPECT_EQ(s.image(0).scaleX, 0.4);
    EXPECT_EQ(s.text().rotationDegrees, 0);

    // Three image-ish targets plus a text layer: the menu turn leaves the text alone.
    s.rig.e().layers().selectedLayerIDs = QSet<QUuid>{s.a.id, s.b.id, s.t.id};
    LayerOps::rotateImageLayer(s.rig.e(), 90);
    EXPECT_EQ(s.image(0).rotationDegrees, 90);
    EXPECT_EQ(s.image(1).rotationDegrees, 90);
    EXPECT_EQ(s.text().rotationDegrees, 0);

    EditorRig none;
    LayerOps::flipSelectedLayersVertical(none.e());
    EXPECT_EQ(none.e().statusText.get(), "Flipped vertical") << "reported even with nothing to flip";
}

TEST(LayerTransforms, ClampsAndRemainders) {
    Scene s;
    s.rig.e().layers().selectedLayerIDs = QSet<QUuid>{s.a.id, s.b.id, s.t.id};
    LayerOps::nudgeSelectedLayers(s.rig.e(), 0.3, 0);
    EXPECT_DOUBLE_EQ(s.image(0).positionX, 0.5);
    EXPECT_EQ(s.image(1).positionX, 2.5) << "held at the bound";

    // scaleY 0.6 × 1.5 = 0.9 is kept while scaleX 1.2 × 1.5 = 1.8 is cut to 1.5. The text's font
    // size of 20 becomes 30.
    LayerOps::scaleSelectedLayers(s.rig.e(), 1.5);
    EXPECT_DOUBLE_EQ(s.image(1).scaleX, 1.5);
    EXPECT_DOUBLE_EQ(s.image(1).scaleY, 0.9) << "each side clamped by itself";
    EXPECT_EQ(s.text().fontSize, 30);
    LayerOps::scaleSelectedLayers(s.rig.e(), 0.01);
    EXPECT_EQ(s.text().fontSize, 30) << "factors of 0.01 and below are ignored";
    // 30 × 0.02 = 0.6 is raised to the lower bound of 12.
    LayerOps::scaleSelectedLayers(s.rig.e(), 0.02);
    EXPECT_EQ(s.text().fontSize, 12) << "the lower bound raises";

    struct Turn {
        double from, by, expected;
    };
    // Angles wrap with their sign kept: 350 + 20 = 370 gives 10, −10 − 355 = −365 gives −5, and
    // −350 − 20 = −370 gives −10.
    for (const Turn& t : {Turn{350, 20, 10}, Turn{-10, -355, -5}, Turn{0, 360, 0}, Turn{-350, -20, -10}}) {
        SCOPED_TRACE(t.from);
        CanvasImageLayer l = s.image(0);
        l.rotationDegrees = t.from;
        // The edited copy is written back by updateImageLayer, and the selection is narrowed to it
        // so only image 0 turns.
        LayerOps::updateImageLayer(s.rig.e(), l);
        s.rig.e().layers().selectedLayerIDs = QSet<QUuid>{l.id};
        LayerOps::rotateSelectedLayers(s.rig.e(), t.by);
        EXPECT_DOUBLE_EQ(s.image(0).rotationDegrees, t.expected);
        // Turning back by −by through the menu command gives fmod(expected − by, 360); for the
        // first case, 10 − 20 = −10.
        LayerOps::rotateImageLayer(s.rig.e(), -t.by);
        EXPECT_DOUBLE_EQ(s.image(0).rotationDegrees, std::fmod(t.expected - t.by, 360.0));
    }
}

TEST(LayerTransforms, ScalingTheActiveTextMovesTheLiveSize) {
    struct Case {
        double from, factor, expected;
    };
    // Both 20 × 0.5 = 10 and 8 × 0.5 = 4 are raised to 12, and 200 × 3 = 600 is cut to 400. The
    // live overlay's size follows because this text is the active one.
    for (const Case& c : {Case{20, 0.5, 12}, Case{8, 0.5, 12}, Case{200, 3, 400}}) {
        Scene s;
        CanvasTextLayer t = s.t;
        t.fontSize = c.from;
        s.rig.e().text().textLayers = {t};
        s.rig.e().text().activeTextLayer = t;
        s.rig.e().layers().selectedLayerIDs = QSet<QUuid>{t.id};
        LayerOps::scaleSelectedLayers(s.rig.e(), c.factor);
        EXPECT_EQ(s.text().fontSize, c.expected);
        EXPECT_EQ(s.rig.e().text().textOverlay->fontSize, c.expected);
    }
}

TEST(LayerTransforms, OpacityReportsTheValueAskedFor) {
    struct Case {
        double value, stored;
        const char* status;
    };
    // Opacity is stored clamped to 0 to 1, with NaN stored as 0. The status gives the value as
    // asked, so 1.2 reads 120%, except NaN and 1e300, which read as their stored 0% and 100%.
    const Case cases[] = {
        {0.75, 0.75, "Layer opacity 75%"},
        {1.2, 1, "Layer opacity 120%"},
        {-0.2, 0, "Layer opacity -20%"},
        {std::nan(""), 0, "Layer opacity 0%"},
        {1e300, 1, "Layer opacity 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Scene s;
        s.rig.e().layers().activeImageLayerID = s.a.id;
        LayerOps::setActiveImageLayerOpacity(s.rig.e(), c.value);
        EXPECT_EQ(s.image(0).opacity, c.stored);
        EXPECT_EQ(s.image(1).opacity, 1) << "not a target";
        EXPECT_EQ(s.rig.e().statusText.get(), c.status);
    }
}
