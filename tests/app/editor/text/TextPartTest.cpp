/*
 * Tests how syncing the live text copies the overlay's shared style into the active canvas text
 * layer and into its entry in the layer list. The overlay's text is trimmed, its shadow switch
 * sets the layer's outline, and its angle becomes the layer's rotation, while the layer keeps its
 * own blend mode, visibility and boundary. The other layer in the list is left untouched, and text
 * that trims to nothing becomes "Text".
 */
#include "app/editor/text/TextPart.h"

#include <gtest/gtest.h>

TEST(TextPart, LiveTextCopiesTheSharedStyleIntoTheActiveLayer) {
    TextPart part;
    CanvasTextLayer layer;
    // These layer fields differ from their defaults, so the check can see that the sync keeps them
    // rather than resetting them.
    layer.blendModeName = "Screen";
    layer.isVisible = false;
    layer.showBoundary = false;
    layer.boundaryColor = RGBAColor{0.4, 0.6, 0.8, 1};
    layer.boundaryWidth = 3;
    const CanvasTextLayer other;
    // The active layer is the second entry, so the sync must update index 1 and leave index 0 as
    // it was.
    part.textLayers = {other, layer};
    part.activeTextLayer = layer;

    TextOverlaySettings live;
    live.text = "  Night  ";
    live.fontName = "Georgia";
    live.fontSize = 40;
    live.positionX = 0.2;
    live.positionY = 0.9;
    live.flipV = true;
    live.color = RGBAColor{0.1, 0.2, 0.3, 1};
    live.opacity = 0.5;
    live.bold = false;
    live.italic = true;
    live.underline = true;
    live.strikethrough = true;
    // The overlay's shadow is off while its outline is on, so the result shows which of the two
    // switches drives the layer's outline.
    live.shadow = false;
    live.outline = true;
    live.outlineColor = RGBAColor{1, 0.5, 0.25, 1};
    live.useGradient = true;
    // The overlay's blend mode and background colour differ from the layer's, and neither is
    // expected to be copied.
    live.blendModeName = "Multiply";
    live.angle = 30;
    live.backgroundColor = RGBAColor{1, 1, 1, 1};
    part.textOverlay = live;
    part.syncLiveTextFromOverlay();

    CanvasTextLayer want = layer;
    // The surrounding spaces of "  Night  " are trimmed off.
    want.text = "Night";
    want.fontName = "Georgia";
    want.fontSize = 40;
    want.positionX = 0.2;
    want.positionY = 0.9;
    want.flipV = true;
    want.color = RGBAColor{0.1, 0.2, 0.3, 1};
    want.opacity = 0.5;
    want.bold = false;
    want.italic = true;
    want.underline = true;
    want.strikethrough = true;
    want.outline = false;  // the live text's shadow switch
    want.outlineColor = RGBAColor{1, 0.5, 0.25, 1};
    want.useGradient = true;
    want.rotationDegrees = 30;  // the layer keeps its blend mode, visibility and boundary
    EXPECT_EQ(part.activeTextLayer.get(), want);
    EXPECT_EQ(part.textLayers.get()[1], want) << "kept in step with the list";
    EXPECT_EQ(part.textLayers.get()[0], other);

    // Text made only of spaces trims to empty, so the sync falls back to "Text".
    live.text = "   ";
    part.textOverlay = live;
    part.syncLiveTextFromOverlay();
    EXPECT_EQ(part.activeTextLayer.get()->text, "Text") << "blank text falls back";
}
