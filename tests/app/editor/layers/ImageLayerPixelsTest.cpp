/*
 * Checks that painting on an image layer replaces only the tiles a stroke touches and that undoing
 * the stroke restores the layer's earlier pixels. The fixture installs one 300 × 260 gradient
 * layer of 3 × 3 tiles in an editor and keeps its own copy of that record as the before state.
 * paintStroke stores the live pixels as the brush undo snapshot, then commits each dab as a new
 * version of the layer's tiles. Tests compare the live record with the kept copy by value and by
 * how many tiles they still share, and watch the temporary folder for new files.
 */
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/system/Folders.h"
#include "platform/tasks/Clock.h"
#include "app/editor/layers/LayersPart.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

using imaging::Rect;
using imaging::TiledImage;

namespace {

// An editor with a photo and one image layer of 3 × 3 tiles over it.
class ImageLayerPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_unique<ImageEditorViewModel>(clock);
        editor->createBlankCanvas(64, 64, true);
        // Cropping bounds the endless gradient to 300 × 260, which the tile grid splits 3 × 3.
        layer.pixels = TiledImage::materialize(imaging::linearGradient({0, 0}, {300, 260}, imaging::Color(0, 0, 1, 1),
                                                                       imaging::Color(1, 1, 0, 1))
                                                   .cropped(Rect(0, 0, 300, 260)));
        // The touched-tile counts in the cases assume exactly nine tiles.
        ASSERT_EQ(layer.pixels.tileCount(), 9u);
        // The editor gets a copy of the record; layer itself stays the unpainted baseline.
        editor->layers().imageLayers = {layer};
        editor->layers().activeImageLayerID = layer.id;
    }

    const CanvasImageLayer& live() const { return editor->layers().imageLayers->front(); }

    std::array<std::uint8_t, 4> pixel(const TiledImage& pixels, double x, double y) const {
        return editor->processor.context()->readPixel8(pixels.image(), imaging::Point{x, y});
    }

    // What a stroke on the layer does: the snapshot at its start, then dabs
    // committed as new versions of the layer's tiles.
    void paintStroke(const std::vector<Rect>& dabs) {
        // The snapshot has to be taken before the first dab so undo returns to the state before
        // the whole stroke; updateHistoryFlags lets canUndo see it.
        editor->layers().layerBrushUndo = LayerBrushSnapshot{layer.id, live().pixels};
        editor->updateHistoryFlags();
        for (const Rect& dab : dabs) {
            const TiledImage& current = live().pixels;
            // Solid red cropped to the dab, composited over the layer's current image.
            const imaging::Image red = imaging::sourceOverCompositing(
                imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(dab), current.image());
            // replacingRegion yields a tiled image in which only tiles meeting the dab are new;
            // each commit raises contentVersion by one.
            ASSERT_TRUE(editor->layers().commitImageLayerPixels(current.replacingRegion(red, dab), layer.id));
        }
    }

    static QStringList temporaryFiles() {
        return QDir(Folders::temporaryRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    ManualClock clock;
    std::unique_ptr<ImageEditorViewModel> editor;
    CanvasImageLayer layer;
};

}  // namespace

TEST_F(ImageLayerPixelsTest, AStrokeAndItsUndoCopyOnlyTheTouchedTilesAndWriteNoFile) {
    struct Case {
        const char* name;
        std::vector<Rect> dabs;
        std::size_t touchedTiles;
    };
    const Case cases[] = {
        {"one dab inside a tile", {Rect(10, 10, 20, 20)}, 1},
        {"a dab across a tile corner", {Rect(120, 120, 16, 16)}, 4},
        {"two dabs in the same tile", {Rect(140, 10, 8, 8), Rect(150, 20, 8, 8)}, 1},
        {"dabs in opposite corners", {Rect(2, 2, 6, 6), Rect(290, 250, 6, 6)}, 2},
    };
    const std::array<std::uint8_t, 4> before = pixel(layer.pixels, 12, 12);
    const QStringList filesBefore = temporaryFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run one after another on one editor; each starts from the baseline because the
        // previous case's undo restored it.
        const int version = live().contentVersion;
        paintStroke(c.dabs);
        EXPECT_EQ(live().contentVersion, version + int(c.dabs.size()));
        // A 16-pixel dab at (120, 120) meets four tiles, so five of nine stay shared with the
        // baseline.
        EXPECT_EQ(live().pixels.sharedTileCount(layer.pixels), 9u - c.touchedTiles);
        EXPECT_EQ(pixel(live().pixels, c.dabs[0].midX(), c.dabs[0].midY()), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_TRUE(editor->canUndo.get());

        editor->undo();
        EXPECT_EQ(editor->statusText.get(), "History step — layer paint undone");
        EXPECT_EQ(live().pixels, layer.pixels) << "the snapshot is the version before the stroke";
        EXPECT_EQ(live().pixels.sharedTileCount(layer.pixels), 9u);
        EXPECT_EQ(pixel(live().pixels, 12, 12), before);
        // Undo counts as one more content version, so two dabs and an undo leave version + 3.
        EXPECT_EQ(live().contentVersion, version + int(c.dabs.size()) + 1) << "the canvas redraws the layer";
        EXPECT_FALSE(editor->layers().layerBrushUndo->has_value());
    }
    EXPECT_EQ(temporaryFiles(), filesBefore) << "layer pixels never go through a file";
}

TEST_F(ImageLayerPixelsTest, CommittingToAnUnknownLayerChangesNothing) {
    const std::vector<CanvasImageLayer> before = editor->layers().imageLayers.get();
    const TiledImage other = TiledImage::materialize(imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(Rect(0, 0, 4, 4)));
    // An id no layer has: the commit reports false and the list stays equal to its earlier value.
    EXPECT_FALSE(editor->layers().commitImageLayerPixels(other, QUuid::createUuid()));
    EXPECT_EQ(editor->layers().imageLayers.get(), before);

    // Values equal, pixels a new version: the layers differ, so observers hear of it.
    CanvasImageLayer copy = layer;
    EXPECT_EQ(copy, layer);
    // Same pixel values in newly materialised tiles: equality tells the two apart, so it does not
    // compare pixel values alone.
    copy.pixels = TiledImage::materialize(layer.pixels.image());
    EXPECT_NE(copy, layer);
}
