// Text layers made from the live text (sync, place, burn field by field),
// restacked, turned, mirrored and deleted, with every status they write.
#include "../layers/LayerTestSupport.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextPart.h"

#include <gtest/gtest.h>

using layertest::EditorRig;
using layertest::textAt;

namespace {

// Adds short accessors over EditorRig's editor, plus helpers that seed three text layers and read
// back their stacking order as texts.
struct TextRig : EditorRig {
    ImageEditorViewModel& e() { return *editor; }
    TextPart& text() { return editor->text(); }
    // The list order is the stacking order, bottom first; the restacking table reads it this way.
    const std::vector<CanvasTextLayer>& layers() { return editor->text().textLayers.get(); }
    void live(const std::function<void(TextOverlaySettings&)>& change) { text().textOverlay.mutate(change); }
    // Three layers A, B, C with `active` (0…2) active.
    std::vector<CanvasTextLayer> three(int active) {
        // A, B and C sit on the diagonal, with A at the bottom of the stack and C on top.
        std::vector<CanvasTextLayer> list{textAt(0.2, 0.2, "A"), textAt(0.5, 0.5, "B"), textAt(0.8, 0.8, "C")};
        text().textLayers = list;
        // A negative index leaves activeTextLayer as it was; the stored copy has the same id as
        // its list entry.
        if (active >= 0) text().activeTextLayer = list[std::size_t(active)];
        return list;
    }
    // Reading texts rather than ids lets the expected orders in the tables be written as letters.
    QStringList order() {
        QStringList out;
        for (const CanvasTextLayer& t : layers()) out << t.text;
        return out;
    }
};

}  // namespace

TEST(TextLayerOperations, SyncPlaceAndBurnCarryTheFieldsEachTheirWay) {
    TextRig r;
    r.live([](TextOverlaySettings& s) {
        // Leading and trailing spaces and a newline show the difference between the two paths:
        // place keeps them, sync trims them.
        s.text = QStringLiteral("  word \n");
        // 20 is below the placement minimum, so place raises it to 48 while sync copies 20 as it
        // is.
        s.fontSize = 20;
        // Shadow on and outline off: a placed layer's outline takes the shadow flag, so it comes
        // out on.
        s.shadow = true;
        s.outline = false;
        s.angle = 33;
        s.blendModeName = QStringLiteral("Multiply");
        s.color = RGBAColor{0.1, 0.2, 0.3, 1};
        s.flipV = true;
    });

    // Place: text as typed, size at least 48, outline from the shadow, the live blend mode.
    TextLayerOps::placeLiveTextLayer(r.e());
    ASSERT_EQ(r.layers().size(), 1u);
    // Copied, because the syncs below rewrite the list entry this would otherwise refer to.
    CanvasTextLayer placed = r.layers().back();
    EXPECT_EQ(placed.text, "  word \n");
    EXPECT_EQ(placed.fontSize, 48);
    EXPECT_TRUE(placed.outline);
    EXPECT_EQ(placed.rotationDegrees, 33);
    EXPECT_EQ(placed.blendModeName, "Multiply");
    EXPECT_EQ(placed.color.blue, 0.3);
    EXPECT_TRUE(placed.flipV);
    EXPECT_TRUE(placed.showBoundary);
    // A newly placed layer shows its boundary at width 1.5, whatever the live settings hold.
    EXPECT_EQ(placed.boundaryWidth, 1.5);
    // The placed layer becomes the active one, equal in every field, and the only selected id.
    EXPECT_EQ(r.text().activeTextLayer.get(), placed);
    EXPECT_TRUE(r.text().textLayerSelected());
    EXPECT_EQ(r.e().layers().selectedLayerIDs.get(), QSet<QUuid>{placed.id});
    EXPECT_EQ(r.e().statusText(), "Text on canvas — drag it · corners show selection · right-click for menus");

    // Sync: trimmed text, the live size as it is, the live outline ignored, the layer's own blend kept.
    r.live([](TextOverlaySettings& s) {
        s.outline = true;
        s.shadow = false;
        s.blendModeName = QStringLiteral("Screen");
        s.angle = -12;
    });
    // Sync rewrites the existing layer and keeps its id rather than adding a layer.
    TextLayerOps::syncLiveTextFromOverlay(r.e());
    const CanvasTextLayer synced = r.layers().back();
    EXPECT_EQ(synced.id, placed.id);
    EXPECT_EQ(synced.text, "word");
    EXPECT_EQ(synced.fontSize, 20);
    EXPECT_FALSE(synced.outline) << "outline follows the live shadow, not the live outline";
    // Multiply stays from placement; the live Screen is not carried over, while the live angle of
    // -12 is.
    EXPECT_EQ(synced.blendModeName, "Multiply");
    EXPECT_EQ(synced.rotationDegrees, -12);

    // Only spaces: "Text" both ways.
    r.live([](TextOverlaySettings& s) { s.text = QStringLiteral("   "); });
    // Text of only spaces trims to empty, and then both sync and place substitute "Text".
    TextLayerOps::syncLiveTextFromOverlay(r.e());
    EXPECT_EQ(r.layers().back().text, "Text");
    TextLayerOps::placeLiveTextLayer(r.e());
    EXPECT_EQ(r.layers().back().text, "Text");

    // Burn: the layer's style over the live text's other settings; an empty
    // blend name keeps the live one. Drawn red over white, the text shows.
    CanvasTextLayer burn = textAt(0.5, 0.5, "MMMM");
    burn.fontSize = 60;
    // An empty blend name makes the burn use the live overlay's blend, set to Normal below.
    burn.blendModeName = QString();
    burn.color = RGBAColor{1, 0, 0, 1};
    burn.outline = false;
    r.live([](TextOverlaySettings& s) { s.blendModeName = QStringLiteral("Normal"); });
    // Taken first so the result can be compared by recipe; the burn returns a new image and leaves
    // the editor's image and overlay alone.
    const imaging::Image before = *r.e().currentSourceImage();
    const imaging::Image burned = LayerOps::burnSingleTextLayer(r.e(), burn, before);
    EXPECT_FALSE(burned.isSameRecipe(before));
    int red = 0;
    // Scans x from 440 to 560 along row 300, every second pixel, where the layer placed at (0.5,
    // 0.5) should leave red letters.
    for (double x = 440; x < 560; x += 2) {
        const auto p = r.e().processor.context()->readPixel8(burned, imaging::Point{x, 300});
        if (p[0] > 200 && p[1] < 80) ++red;
    }
    EXPECT_GT(red, 5) << "red text at the layer's place";
    // The live text still holds the three spaces set earlier, so burning neither synced nor wrote
    // the overlay.
    EXPECT_EQ(r.text().textOverlay->text, "   ") << "the editor's state is untouched";
}

// A turned layer is burned turned the way the canvas shows it: clockwise as
// seen for a positive angle, its right end lower than its left.
TEST(TextLayerOperations, ABurnedLayerTurnsAsTheCanvasShowsIt) {
    TextRig r;
    const imaging::Image before = *r.e().currentSourceImage();
    const imaging::Rect E = before.extent();
    CanvasTextLayer turned = textAt(0.5, 0.5, "MMMMMMMM");
    turned.fontSize = 50;
    turned.color = RGBAColor{1, 0, 0, 1};
    turned.outline = false;
    turned.rotationDegrees = 30;
    // With the drop shadow off, only the red letters pass the colour test below.
    r.live([](TextOverlaySettings& s) { s.dropShadow = false; });
    // The width check next confirms the rendered image is at the photo's full width, so x and y
    // below are photo pixels.
    const QImage burned = r.e().processor.makeCGImage(LayerOps::burnSingleTextLayer(r.e(), turned, before), 4096);
    ASSERT_EQ(burned.width(), int(E.width));
    double left = 0, right = 0;
    int nLeft = 0, nRight = 0;
    for (int y = 0; y < burned.height(); ++y)
        for (int x = 0; x < burned.width(); ++x) {
            const QColor c = burned.pixelColor(x, y);
            if (c.red() < 200 || c.green() > 80) continue;
            // A 20-pixel gap on each side of the centre keeps letters near the pivot out of both
            // sums; each side adds up the rows of its red pixels.
            if (x < burned.width() / 2 - 20) left += y, ++nLeft;
            if (x > burned.width() / 2 + 20) right += y, ++nRight;
        }
    ASSERT_GT(nLeft, 20);
    ASSERT_GT(nRight, 20);
    // Mean row of the red pixels on each side; with rows growing downward, a positive 30° turn
    // must put the right side's mean more than 20 rows lower.
    EXPECT_GT(right / nRight, left / nLeft + 20) << "rows grow downwards: the right end is lower";
}

TEST(TextLayerOperations, PlacingNeedsAPhoto) {
    ManualClock clock;
    // An editor with no photo: placing must refuse with guidance and add no layer.
    ImageEditorViewModel empty(clock);
    TextLayerOps::placeLiveTextLayer(empty);
    EXPECT_EQ(empty.statusText(), "Open a photo first, then INSERT → Place Text Layer");
    EXPECT_TRUE(empty.text().textLayers->empty());
}

TEST(TextLayerOperations, DeleteAndDuplicate) {
    TextRig r;
    auto list = r.three(1);
    // Deleting the middle layer B makes C, the one above it, active and the only selected layer.
    TextLayerOps::deleteTextLayer(r.e());
    EXPECT_EQ(r.order(), (QStringList{"A", "C"}));
    EXPECT_EQ(r.text().activeTextLayer->value().id, list[2].id);
    EXPECT_EQ(r.e().layers().selectedLayerIDs.get(), QSet<QUuid>{list[2].id});
    EXPECT_EQ(r.e().statusText(), "Text deleted");

    // No active layer: nothing removed, the top one becomes active, the same status.
    r.text().activeTextLayer = std::nullopt;
    // Clearing the status shows that the next delete writes it again even though nothing is
    // removed.
    r.e().statusText = QString();
    TextLayerOps::deleteTextLayer(r.e());
    EXPECT_EQ(r.order(), (QStringList{"A", "C"}));
    // With no active layer, the top of the stack, C, becomes active.
    EXPECT_EQ(r.text().activeTextLayer->value().id, list[2].id);
    EXPECT_EQ(r.e().statusText(), "Text deleted");

    // The only layer: nothing left active.
    r.text().textLayers = {list[0]};
    r.text().activeTextLayer = list[0];
    TextLayerOps::deleteTextLayer(r.e());
    EXPECT_FALSE(r.text().activeTextLayer->has_value());
    // With the list empty, no text layer counts as selected either.
    EXPECT_FALSE(r.text().textLayerSelected());

    // Duplicate: +0.03 held at 0.95, counted.
    CanvasTextLayer edge = textAt(0.94, 0.5, "E");
    r.text().textLayers = {edge};
    r.text().activeTextLayer = edge;
    TextLayerOps::duplicateTextLayer(r.e());
    ASSERT_EQ(r.layers().size(), 2u);
    EXPECT_NE(r.layers()[1].id, edge.id);
    // 0.94 + 0.03 = 0.97 is held at 0.95, while y gives 0.5 + 0.03 = 0.53, under the limit and
    // kept.
    EXPECT_DOUBLE_EQ(r.layers()[1].positionX, 0.95);
    EXPECT_DOUBLE_EQ(r.layers()[1].positionY, 0.53);
    // The count in the status is the number of text layers after duplicating, here 2.
    EXPECT_EQ(r.e().statusText(), "Text duplicated (2 layers)");
    // The copy becomes the only selected layer.
    EXPECT_EQ(r.e().layers().selectedLayerIDs.get(), QSet<QUuid>{r.layers()[1].id});
}

TEST(TextLayerOperations, RestackingTable) {
    struct Case {
        const char* name;
        int active;  // -1 none, 3 a layer not in the list
        void (*op)(ImageEditorViewModel&);
        QStringList order;
        const char* status;
    };
    using E = ImageEditorViewModel;
    // Forward and backward report Already at front or back for a layer not in the list, while
    // to-front and to-back write no status for it; to-front from the top still reports Brought to
    // front.
    const Case cases[] = {
        {"front from middle", 1, &TextLayerOps::bringTextLayerToFront, {"A", "C", "B"}, "Brought to front"},
        {"front when on top", 2, &TextLayerOps::bringTextLayerToFront, {"A", "B", "C"}, "Brought to front"},
        {"forward from middle", 1, &TextLayerOps::bringTextLayerForward, {"A", "C", "B"}, "Brought forward"},
        {"forward on top", 2, &TextLayerOps::bringTextLayerForward, {"A", "B", "C"}, "Already at front"},
        {"forward unlisted", 3, &TextLayerOps::bringTextLayerForward, {"A", "B", "C"}, "Already at front"},
        {"backward from middle", 1, &TextLayerOps::sendTextLayerBackward, {"B", "A", "C"}, "Sent backward"},
        {"backward at bottom", 0, &TextLayerOps::sendTextLayerBackward, {"A", "B", "C"}, "Already at back"},
        {"backward unlisted", 3, &TextLayerOps::sendTextLayerBackward, {"A", "B", "C"}, "Already at back"},
        {"back from top", 2, &TextLayerOps::sendTextLayerToBack, {"C", "A", "B"}, "Sent to back"},
        {"back unlisted", 3, &TextLayerOps::sendTextLayerToBack, {"A", "B", "C"}, ""},
        {"front unlisted", 3, &TextLayerOps::bringTextLayerToFront, {"A", "B", "C"}, ""},
        {"no active layer", -1, &TextLayerOps::bringTextLayerForward, {"A", "B", "C"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh rig so no order, status or active layer leaks between cases.
        TextRig r;
        // Indices 0 to 2 pick a listed layer; 3 and -1 both start with none active, and 3 then
        // sets X, a layer that is not in the list.
        const auto list = r.three(c.active >= 0 && c.active < 3 ? c.active : -1);
        if (c.active == 3) r.text().activeTextLayer = textAt(0.1, 0.1, "X");
        // Cleared first, so a case that expects an empty status shows the operation wrote no
        // message.
        r.e().statusText = QString();
        c.op(r.e());
        EXPECT_EQ(r.order(), c.order);
        EXPECT_EQ(r.e().statusText(), QString::fromUtf8(c.status));
    }
    TextRig single;
    const CanvasTextLayer only = textAt(0.5, 0.5);
    single.text().textLayers = {only};
    single.text().activeTextLayer = only;
    // With a single layer, sending it back reports Only one text layer instead of moving it.
    TextLayerOps::sendTextLayerToBack(single.e());
    EXPECT_EQ(single.e().statusText(), "Only one text layer");
}

TEST(TextLayerOperations, TurnsResetsAndFlipsRouteToTheRightLayers) {
    TextRig r;
    const auto list = r.three(1);
    // Truncating remainder: the sign of the sum.
    for (auto [start, by, expected] : {std::tuple{350.0, 20.0, 10.0}, {-30.0, 0.0, -30.0}, {-350.0, -20.0, -10.0}}) {
        CanvasTextLayer t = *r.text().activeTextLayer.get();
        t.rotationDegrees = start;
        // Writes the start angle into the list entry with the active id, which is B at index 1.
        LayerOps::updateActiveTextLayer(r.e(), t);
        // 350 + 20 = 370 leaves 10; -350 - 20 = -370 leaves -10, not 350; -30 + 0 stays -30 rather
        // than becoming 330.
        TextLayerOps::rotateTextLayer(r.e(), by);
        EXPECT_EQ(r.layers()[1].rotationDegrees, expected);
    }

    // One image layer selected: the turn goes to it, not to the active text.
    const CanvasImageLayer image = *LayerOps::addImageLayer(r.e(), QImage(20, 10, QImage::Format_ARGB32), {0.3, 0.3}, 0.2);
    r.text().activeTextLayer = r.layers()[1];
    // The image layer was left selected when it was added, so the turn goes to it and B keeps -10
    // from the last loop case.
    TextLayerOps::rotateTextLayer(r.e(), 90);
    EXPECT_EQ(r.e().layers().imageLayers->front().rotationDegrees, 90);
    EXPECT_EQ(r.layers()[1].rotationDegrees, -10);

    // resetPhotoRotation with an active text layer resets only that layer…
    r.e().layers().selectedLayerIDs = QSet<QUuid>();
    r.e().layers().activeImageLayerID = std::nullopt;
    r.e().crop().straightenDegrees = 7.0;
    // The straighten angle of 7 survives because the active text layer took the reset.
    TextLayerOps::resetPhotoRotation(r.e());
    EXPECT_EQ(r.layers()[1].rotationDegrees, 0);
    EXPECT_EQ(r.e().statusText(), "Text rotation reset");
    EXPECT_EQ(r.e().crop().straightenDegrees(), 7.0);
    // …with nothing active or selected the photo's straighten angle.
    r.text().activeTextLayer = std::nullopt;
    // With nothing selected or active, the photo's straighten angle is reset instead.
    TextLayerOps::resetPhotoRotation(r.e());
    EXPECT_EQ(r.e().crop().straightenDegrees(), 0.0);
    EXPECT_EQ(r.e().statusText(), "Rotation reset to identity");
    // An active image layer wins the status even when text was reset too.
    r.text().activeTextLayer = r.layers()[0];
    r.e().layers().activeImageLayerID = image.id;
    // Text layer A and the image layer are both active; the status names the image layer.
    TextLayerOps::resetTextRotation(r.e());
    EXPECT_EQ(r.e().layers().imageLayers->front().rotationDegrees, 0);
    EXPECT_EQ(r.e().statusText(), "Image layer rotation reset");
    // A selection: every selected layer, one status.
    r.e().layers().selectedLayerIDs = QSet<QUuid>{list[2].id};
    // With C selected, it is turned by 45 and then reset to 0 under one selection status.
    TextLayerOps::rotateTextLayer(r.e(), 45);
    TextLayerOps::resetTextRotation(r.e());
    EXPECT_EQ(r.layers()[2].rotationDegrees, 0);
    EXPECT_EQ(r.e().statusText(), "Rotation reset");

    // Flips: the active text twice, then a selected image layer.
    r.e().layers().selectedLayerIDs = QSet<QUuid>();
    r.e().layers().activeImageLayerID = std::nullopt;
    r.text().activeTextLayer = r.layers()[0];
    // Each flip toggles flipH on A, and the status says flipped or unflipped from the new state.
    TextLayerOps::flipTextLayerHorizontal(r.e());
    EXPECT_EQ(r.e().statusText(), "Text flipped H");
    EXPECT_TRUE(r.layers()[0].flipH);
    TextLayerOps::flipTextLayerHorizontal(r.e());
    EXPECT_EQ(r.e().statusText(), "Text unflipped H");
    TextLayerOps::flipTextLayerVertical(r.e());
    EXPECT_EQ(r.e().statusText(), "Text flipped V");
    r.e().layers().selectedLayerIDs = QSet<QUuid>{image.id};
    // Once the image layer is selected, the flip goes to it, and A keeps the flipH of false left
    // by its two flips.
    TextLayerOps::flipTextLayerHorizontal(r.e());
    EXPECT_TRUE(r.e().layers().imageLayers->front().flipH);
    EXPECT_FALSE(r.layers()[0].flipH);
    // True here, with three text layers in the list.
    EXPECT_TRUE(TextLayerOps::hasTextLayer(r.e()));
}
