/*
 * Checks how image and text layers are drawn onto the photo and merged into it.
 * compositeImageLayer is tested on its own for placement, size, flips, turns, opacity and every
 * blend mode, by reading pixels through the editor's render context. The LayerOps merge and burn
 * operations run on an EditorRig editor. They are judged by the status text, the layers left in
 * the lists, whether the canvas grew, and whether undo and redo bring back layers, selection,
 * figures and photo. Pixels are sampled at their centres, so many coordinates end in .5.
 */
#include "LayerTestSupport.h"

#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/figures/FiguresPart.h"

#include <gtest/gtest.h>

using imaging::Color;
using imaging::Image;
using imaging::Point;
using imaging::Rect;
using layertest::EditorRig;
using layertest::layerAt;
using layertest::textAt;

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Reads one pixel as 8-bit RGBA through the editor's render context. The photo, a composite and an
// unbounded constant colour are all compared the same way.
Pixel at(const ImageEditorViewModel& e, const Image& img, double x, double y) {
    return e.processor.context()->readPixel8(img, Point{x, y});
}

// Where a composited layer covers the base: the covered bounding box of
// pixels that differ from it.
Rect coveredBox(const ImageEditorViewModel& e, const Image& merged, const Image& base) {
    // The starting values put the minimum above the maximum. If no pixel differs, the check on the
    // return line still finds minX > maxX and gives Rect::null().
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    const Rect b = base.extent();
    // Each pixel is sampled at its centre and, where it differs, widened by half a pixel each way
    // to its edges. A lone differing pixel centred at (35.5, 37.5) gives Rect(35, 37, 1, 1).
    for (double y = b.minY() + 0.5; y < b.maxY(); y += 1)
        for (double x = b.minX() + 0.5; x < b.maxX(); x += 1)
            if (at(e, merged, x, y) != at(e, base, x, y)) {
                minX = std::min(minX, x - 0.5);
                minY = std::min(minY, y - 0.5);
                maxX = std::max(maxX, x + 0.5);
                maxY = std::max(maxY, y + 0.5);
            }
    return minX > maxX ? Rect::null() : Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

TEST(LayerCompositing, SizeFromTheWidthAndCentreFromTheTop) {
    EditorRig rig(100, 60, true);  // the 1000 × 600 case at a tenth of the size
    const Image base = *rig.e().currentSourceImage();
    struct Case {
        const char* name;
        double scaleY;
        Rect box;
    };
    for (const Case& c : {Case{"300 × 150 at (500, 450)", 0.15, Rect(35, 37.5, 30, 15)},
                          Case{"height from the width too", 0.3, Rect(35, 30, 30, 30)}}) {
        SCOPED_TRACE(c.name);
        CanvasImageLayer l = layerAt(0.5, 0.25, 0.3, c.scaleY, 40, 20);
        // The composite is the photo with the layer drawn on it, so the covered area is found by
        // comparing it against the untouched base.
        const auto merged = compositeImageLayer(l, base);
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->extent(), base.extent()) << "cropped to the photo";
        const Rect box = coveredBox(rig.e(), *merged, base);
        // Expected edges such as 37.5 fall inside a pixel while coveredBox snaps to whole pixels,
        // hence floor, ceil and a tolerance of one.
        EXPECT_NEAR(box.minX(), std::floor(c.box.minX()), 1);
        EXPECT_NEAR(box.maxX(), std::ceil(c.box.maxX()), 1);
        EXPECT_NEAR(box.minY(), std::floor(c.box.minY()), 1);
        EXPECT_NEAR(box.maxY(), std::ceil(c.box.maxY()), 1);
    }

    // A default layer holds no pixels, and compositeImageLayer then gives an empty result instead
    // of an image.
    CanvasImageLayer none;
    EXPECT_FALSE(compositeImageLayer(none, base)) << "no pixels, nothing to draw";
}

// On a 100 × 100 black photo the layer is 40 × 20 and centred, so it spans x 30 to 70 and y 40 to
// 60. Red fills x 30 to 50 and green x 50 to 70, and (35, 50) lies in the red.
TEST(LayerCompositing, FlipsTurnsAndFading) {
    EditorRig rig(100, 100, false);
    const Image base = *rig.e().currentSourceImage();
    // A picture red on its left half, green on its right half.
    CanvasImageLayer l = layerAt(0.5, 0.5, 0.4, 0.2, 40, 20);
    // Source-over puts the 20 × 20 red crop on top, so red wins the left half and green shows only
    // on the right.
    l.pixels = imaging::TiledImage::materialize(imaging::sourceOverCompositing(
        imaging::constantColor(Color(1, 0, 0, 1)).cropped(Rect(0, 0, 20, 20)),
        imaging::constantColor(Color(0, 1, 0, 1)).cropped(Rect(0, 0, 40, 20))));
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};

    EXPECT_EQ(at(rig.e(), *compositeImageLayer(l, base), 35, 50), red);
    l.flipH = true;
    EXPECT_EQ(at(rig.e(), *compositeImageLayer(l, base), 35, 50), green) << "mirrored in place";
    l.flipH = false;
    l.rotationDegrees = 90;  // clockwise as seen: the left half goes to the top
    const Image turned = *compositeImageLayer(l, base);
    // Turned by 90° the layer becomes 20 wide and 40 tall, spanning x 40 to 60 and y 30 to 70.
    // (35, 50) falls outside it on the black photo, while y 65 and y 35 lie in its two halves.
    EXPECT_EQ(at(rig.e(), turned, 50, 65), red);
    EXPECT_EQ(at(rig.e(), turned, 50, 35), green);
    EXPECT_EQ(at(rig.e(), turned, 35, 50), black);
    l.rotationDegrees = 0.005;
    EXPECT_EQ(at(rig.e(), *compositeImageLayer(l, base), 31, 45), red) << "below 0.01° nothing turns";

    l.rotationDegrees = 0;
    // An opacity within 0.0005 of 1 still reads back as exact full red.
    l.opacity = 0.9995;
    EXPECT_EQ(at(rig.e(), *compositeImageLayer(l, base), 35, 50), red);
    l.opacity = 0.5;
    // 0.5 in linear light encodes to about 188 in sRGB, well inside the 150 to 220 window checked
    // below.
    const Pixel half = at(rig.e(), *compositeImageLayer(l, base), 35, 50);
    EXPECT_GT(half[0], 150);  // half of linear red over black, sRGB-encoded
    EXPECT_LT(half[0], 220);
    EXPECT_EQ(half[1], 0);
}

// Two colours per mode: the layer's blend of its colour over the photo's,
// where it lies, and the photo untouched beside it.
TEST(LayerCompositing, EveryBlendModeBlendsWhereTheLayerLies) {
    EditorRig rig(20, 20, true);
    const Image base = imaging::constantColor(Color(0.2, 0.5, 0.8, 1)).cropped(Rect(0, 0, 20, 20));
    const Color top(0.9, 0.3, 0.1, 1);
    const Pixel beside = at(rig.e(), base, 1, 1);
    // beside is the photo's own colour. normal reads the top colour from an unbounded constant
    // image, which is what a plain normal blend shows.
    const Pixel normal = at(rig.e(), imaging::constantColor(top), 0, 0);
    for (PaintBlendMode mode : allCases<PaintBlendMode>()) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        // The 8 × 8 picture is shown at half the 20-pixel width, so it spans 5 to 15 each way:
        // (10, 10) is covered and (1, 1) is not.
        CanvasImageLayer l = layerAt(0.5, 0.5, 0.5, 0.5, 8, 8);
        l.pixels = layertest::plainPixels(8, 8, top);
        l.blendMode = mode;
        const Image merged = *compositeImageLayer(l, base);
        // The expected value applies PaintBlendModes::blend directly to the top colour over the
        // whole photo, so each mode of compositeImageLayer is checked against that same function.
        const Pixel expected =
            at(rig.e(), PaintBlendModes::blend(mode, imaging::constantColor(top).cropped(Rect(0, 0, 20, 20)), base), 10, 10);
        EXPECT_EQ(at(rig.e(), merged, 10, 10), expected);
        EXPECT_EQ(at(rig.e(), merged, 1, 1), beside);
        // Normal blend gives the top colour itself, so only the other modes must differ from it.
        if (mode != PaintBlendMode::normal) {
            EXPECT_NE(expected, normal) << "the mode changes the result";
        }
    }
    // Two modes checked by their arithmetic: multiply darkens every channel, screen lightens it.
    CanvasImageLayer l = layerAt(0.5, 0.5, 0.5, 0.5, 8, 8);
    l.pixels = layertest::plainPixels(8, 8, top);
    l.blendMode = PaintBlendMode::multiply;
    const Pixel m = at(rig.e(), *compositeImageLayer(l, base), 10, 10);
    l.blendMode = PaintBlendMode::screen;
    const Pixel s = at(rig.e(), *compositeImageLayer(l, base), 10, 10);
    // With top (0.9, 0.3, 0.1) over (0.2, 0.5, 0.8), multiply gives products no larger than the
    // smaller channel and screen gives 1 − (1 − a)(1 − b), no smaller than the larger. Red is 0.18
    // and 0.92.
    for (int c = 0; c < 3; ++c) {
        EXPECT_LE(m[std::size_t(c)], std::min(beside[std::size_t(c)], normal[std::size_t(c)]));
        EXPECT_GE(s[std::size_t(c)], std::max(beside[std::size_t(c)], normal[std::size_t(c)]));
    }
}

TEST(LayerMerging, MergeAllDrawsImagesThenTextAndEmptiesTheLists) {
    // The hidden layer is 100 × 50 and centred on the 200 × 100 white photo, so (60, 40) lies
    // inside it. The text "A" sits at the same centre.
    EditorRig rig(200, 100, true);
    CanvasTextLayer text = textAt(0.5, 0.5, "A");
    text.fontSize = 40;
    rig.e().text().textLayers = {text};
    CanvasImageLayer hidden = layerAt(0.5, 0.5, 0.5, 0.25);
    hidden.isVisible = false;
    rig.e().layers().imageLayers = {hidden};
    rig.e().layers().selectedLayerIDs = QSet<QUuid>{hidden.id};
    const Image before = *rig.e().currentSourceImage();

    LayerOps::mergeAllLayers(rig.e());
    EXPECT_EQ(rig.e().statusText.get(), "All layers merged into photo");
    EXPECT_TRUE(rig.images().empty());
    EXPECT_TRUE(rig.e().text().textLayers->empty());
    EXPECT_TRUE(rig.e().layers().selectedLayerIDs->isEmpty());
    const Image after = *rig.e().currentSourceImage();
    EXPECT_EQ(at(rig.e(), after, 60, 40), (Pixel{255, 0, 0, 255})) << "a hidden layer merges too";
    // The text lies over the picture: some pixel in the middle is neither red nor white.
    bool textOnTop = false;
    // The scan along row 50.5 looks for a pixel that is neither the layer's red nor the photo's
    // white. Such a pixel can only come from text drawn after the image.
    for (double x = 80.5; x < 120; x += 1) {
        const Pixel p = at(rig.e(), after, x, 50.5);
        textOnTop = textOnTop || (p != Pixel{255, 0, 0, 255} && p != Pixel{255, 255, 255, 255});
    }
    EXPECT_TRUE(textOnTop);

    // Nothing is left to merge, so this second call only sets the status.
    LayerOps::mergeAllLayers(rig.e());
    EXPECT_EQ(rig.e().statusText.get(), "No layers to merge");

    // A single undo reaches the state before the first merge, so the empty second merge recorded
    // no undo step.
    rig.e().undo();
    EXPECT_EQ(at(rig.e(), *rig.e().currentSourceImage(), 60, 40), at(rig.e(), before, 60, 40));
    EXPECT_EQ(rig.images().size(), 1u) << "undo brings back the pixels and the layers";
}

// Undo of a merge brings back what it took: the layers as they were, the
// photo at its size before any growth, and redo does the merge again.
TEST(LayerMerging, UndoBringsBackTheMergedLayersAndTheCanvas) {
    // withImages defaults to true. The text-burning case leaves the image list empty, so only the
    // text layer is consumed.
    struct Case {
        const char* name;
        void (*merge)(ImageEditorViewModel&);
        bool grows;
        bool withImages = true;
    };
    const Case cases[] = {
        {"merge all, a layer over the edge", &LayerOps::mergeAllLayers, true},
        {"merge selected, a layer over the edge", &LayerOps::mergeSelectedLayers, true},
        {"burn text", &LayerOps::burnTextLayerIntoImage, false, false},
        {"burn the first image layer",
         [](ImageEditorViewModel& e) { LayerOps::burnImageLayerIntoImage(e, e.layers().imageLayers->front()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig(200, 100, true);
        CanvasImageLayer inside = layerAt(0.3, 0.5, 0.2, 0.1);
        CanvasImageLayer over = layerAt(1.1, 0.5, 0.3, 0.1);  // hangs off the right edge
        CanvasTextLayer text = textAt(0.5, 0.3, "Hi");
        // Cases that must not grow the canvas swap the hanging layer for one fully on the photo at
        // x 0.7.
        if (!c.grows) over = layerAt(0.7, 0.5, 0.2, 0.1);
        if (c.withImages) {
            rig.e().layers().imageLayers = {inside, over};
            rig.e().layers().activeImageLayerID = over.id;
        }
        rig.e().layers().selectedLayerIDs = QSet<QUuid>{inside.id, over.id, text.id};
        rig.e().text().textLayers = {text};
        // The figure stroke lets the checks after undo show that undoing the merge leaves figures
        // as they were.
        CanvasFigureStroke figure;
        figure.points = {QPointF(0.1, 0.1), QPointF(0.9, 0.9)};
        rig.e().figures().figureStrokes = {figure};
        // images and texts are copies, since auto drops the reference, so they keep the lists as
        // they were before the merge.
        const auto images = rig.images();
        const auto texts = rig.e().text().textLayers.get();
        const Pixel photoBefore = rig.photoPixel(60, 50);

        c.merge(rig.e());
        // Before the merge there are the images plus one text layer. The sum after must be
        // smaller, so at least one layer was consumed. On failure the status text shows why.
        ASSERT_LT(rig.images().size() + rig.e().text().textLayers->size(), images.size() + 1)
            << rig.e().statusText.get().toStdString();
        // Only the cases with the layer at x 1.1 widen the 200-pixel photo to hold its overhang.
        EXPECT_EQ(rig.e().imagePixelSize().width() > 200, c.grows);
        const QSizeF mergedSize = rig.e().imagePixelSize();
        const auto imagesMerged = rig.images();
        const auto textsMerged = rig.e().text().textLayers.get();

        rig.e().undo();
        EXPECT_EQ(rig.e().imagePixelSize(), QSizeF(200, 100)) << "no margins left from the merge";
        EXPECT_EQ(rig.images(), images);
        EXPECT_EQ(rig.e().text().textLayers.get(), texts);
        EXPECT_EQ(rig.e().layers().selectedLayerIDs.get(), (QSet<QUuid>{inside.id, over.id, text.id}));
        if (c.withImages) EXPECT_EQ(rig.e().layers().activeImageLayerID.get(), over.id);
        EXPECT_EQ(rig.e().figures().figureStrokes->front().points, figure.points);
        EXPECT_EQ(rig.photoPixel(60, 50), photoBefore) << "the photo without the merged layers";

        // Redo must rebuild the same grown size and the same remaining lists, and a second undo
        // must return to the start again.
        rig.e().redo();
        EXPECT_EQ(rig.e().imagePixelSize(), mergedSize);
        EXPECT_EQ(rig.images(), imagesMerged);
        EXPECT_EQ(rig.e().text().textLayers.get(), textsMerged);
        rig.e().undo();
        EXPECT_EQ(rig.images(), images) << "and back again";
    }
}

TEST(LayerMerging, MergeSelectedChecksFirstAndKeepsTheRest) {
    EditorRig rig(200, 100, true);
    // With no layers at all, merging the selection only reports. canUndo stays false, so no undo
    // step is made.
    LayerOps::mergeSelectedLayers(rig.e());
    EXPECT_EQ(rig.e().statusText.get(), "No layers selected");
    EXPECT_FALSE(rig.e().canUndo.get());

    // c at x 1.3 lies off the photo and is not selected; a and b are merged away.
    const CanvasImageLayer a = layerAt(0.2, 0.5, 0.1, 0.1), b = layerAt(0.5, 0.5, 0.1, 0.1), c = layerAt(1.3, 0.5, 0.1, 0.1);
    rig.e().layers().imageLayers = {a, b, c};
    rig.e().layers().selectedLayerIDs = QSet<QUuid>{a.id, b.id};
    rig.e().layers().activeImageLayerID = a.id;
    LayerOps::mergeSelectedLayers(rig.e());
    EXPECT_EQ(rig.e().statusText.get(), "Merged 2 selected layer(s)");
    ASSERT_EQ(rig.images().size(), 1u);
    EXPECT_EQ(rig.images()[0].id, c.id);
    // The active layer a was merged, so the active id moves to c, the one layer left.
    EXPECT_EQ(rig.e().layers().activeImageLayerID.get(), c.id);
    EXPECT_GT(rig.e().imagePixelSize().width(), 200) << "grown first to hold the layer hanging off the photo";
}

TEST(LayerMerging, AnUnreadableLayerStaysAndIsNamed) {
    EditorRig rig(100, 100, true);
    // lost gets empty pixels, so it cannot be read. Merge all draws good, keeps lost in the list
    // and names it by its place counting from 1.
    CanvasImageLayer good = layerAt(0.3, 0.3, 0.2, 0.2), lost = layerAt(0.7, 0.7, 0.2, 0.2);
    lost.pixels = {};
    rig.e().layers().imageLayers = {good, lost};
    LayerOps::mergeAllLayers(rig.e());
    ASSERT_EQ(rig.images().size(), 1u);
    EXPECT_EQ(rig.images()[0].id, lost.id);
    EXPECT_EQ(rig.e().statusText.get(), "All layers merged into photo · image layer 2 could not be read and stays");

    // Burning the unreadable layer on its own is refused and leaves the list as it was.
    LayerOps::burnImageLayerIntoImage(rig.e(), lost);
    EXPECT_EQ(rig.e().statusText.get(), "Image layer could not be read — not merged");
    EXPECT_EQ(rig.images().size(), 1u);
}

TEST(LayerMerging, BurningOneLayerCutsItAtTheEdge) {
    EditorRig rig(100, 100, true);
    // Centred on the right edge at x 1.0, half of this 40-wide layer hangs off the 100-pixel
    // photo. Burning one layer does not grow the canvas, so that half is cut.
    const CanvasImageLayer half = layerAt(1.0, 0.5, 0.4, 0.2);
    rig.e().layers().imageLayers = {half};
    rig.e().layers().activeImageLayerID = half.id;
    LayerOps::burnImageLayerIntoImage(rig.e(), half);
    EXPECT_EQ(rig.e().imagePixelSize(), QSizeF(100, 100));
    EXPECT_TRUE(rig.images().empty());
    EXPECT_FALSE(rig.e().layers().activeImageLayerID.get());
    EXPECT_EQ(rig.e().statusText.get(), "Image layer merged into photo");

    // A value whose id is gone still merges; the list stays as it is.
    const CanvasImageLayer kept = layerAt(0.2, 0.2, 0.1, 0.1);
    rig.e().layers().imageLayers = {kept};
    // This layer's id is not in the list, yet it is drawn at 10 × 5, centred 0.8 × 100 = 80 down
    // from the top, which is y = 20 in image coordinates. So (80, 20) turns red while kept stays
    // listed.
    LayerOps::burnImageLayerIntoImage(rig.e(), layerAt(0.8, 0.8, 0.1, 0.1));
    EXPECT_EQ(rig.images().size(), 1u);
    EXPECT_EQ(at(rig.e(), *rig.e().currentSourceImage(), 80, 20), (Pixel{255, 0, 0, 255}));
}

TEST(TextBurning, LayersInOrderAndTheLiveTextTakesTheLast) {
    EditorRig rig(300, 100, true);
    CanvasTextLayer a = textAt(0.5, 0.5, "A"), b = textAt(0.5, 0.5, "B");
    a.color = RGBAColor{1, 0, 0, 1};
    b.color = RGBAColor{0, 0, 1, 1};
    b.outline = false;
    b.blendModeName = QString();
    // The live text overlay is set to Multiply, while layer b has no blend mode name and no
    // outline.
    rig.e().text().textOverlay.mutate([](TextOverlaySettings& s) { s.blendModeName = "Multiply"; });
    rig.e().text().textLayers = {a, b};
    const Image before = *rig.e().currentSourceImage();

    // What burning one layer draws: the layer's style, the live text's rest.
    TextOverlaySettings expected = rig.e().text().textOverlay.get();
    // expected lays b's text style over the live overlay. It then turns shadow off, keeps the
    // overlay's own outline instead of b's false, and uses the overlay's Multiply for b's empty
    // mode. burnSingleTextLayer must draw exactly this.
    static_cast<TextStyleRecord&>(expected) = b;
    expected.shadow = false;
    expected.outline = rig.e().text().textOverlay->outline;
    expected.blendModeName = "Multiply";
    const Image single = LayerOps::burnSingleTextLayer(rig.e(), b, before);
    const Image reference = rig.e().frameText.applyText(expected, before);
    // Three samples across the centre row, where the letter lies, must match the frameText
    // reference pixel for pixel.
    for (double x : {140.5, 150.5, 160.5}) EXPECT_EQ(at(rig.e(), single, x, 50.5), at(rig.e(), reference, x, 50.5));

    // Burning all layers draws a, then b, over the photo. It empties the list and leaves the last
    // layer's text, "B", in the live overlay.
    LayerOps::burnTextLayerIntoImage(rig.e());
    EXPECT_EQ(rig.e().statusText.get(), "Text burned into photo");
    EXPECT_TRUE(rig.e().text().textLayers->empty());
    EXPECT_EQ(rig.e().text().textOverlay->text, "B");
    EXPECT_EQ(rig.e().text().textOverlay->blendModeName, "Multiply") << "the live text keeps its own mode";
    const Image burned = *rig.e().currentSourceImage();
    // The expected burn nests the single burns in list order, a first and b on top.
    const Image expectedBurn = LayerOps::burnSingleTextLayer(rig.e(), b, LayerOps::burnSingleTextLayer(rig.e(), a, before));
    EXPECT_EQ(at(rig.e(), burned, 150.5, 50.5), at(rig.e(), expectedBurn, 150.5, 50.5));
    rig.e().undo();
    EXPECT_EQ(at(rig.e(), *rig.e().currentSourceImage(), 150.5, 50.5), at(rig.e(), before, 150.5, 50.5));
}
