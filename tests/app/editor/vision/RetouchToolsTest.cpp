// The eyedropper, perspective crop, quick selection, content-aware move and the soft brushes.
#include "VisionTestSupport.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"

#include <vector>

using namespace VisionTestSupport;

namespace {
class RetouchTest : public VisionEditorTest {};
}  // namespace

TEST_F(RetouchTest, EyedropperSamplesOnePixel) {
    VisionOps::samplePaintColor(*editor, QPointF(1, 1));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Eyedropper \u2014 open a photo first"));
    // A red pixel at column 50, a green one at 51, on a 101-pixel-wide photo.
    openPhoto(101, 20, [](QPainter& p) {
        p.fillRect(QRect(50, 0, 1, 20), Qt::red);
        p.fillRect(QRect(51, 0, 1, 20), Qt::green);
    });
    struct Case {
        const char* name;
        QPointF at;
        RGBAColor colour;
        const char* status;
    } cases[] = {
        {"the centre of 101 pixels truncates to 50", QPointF(101 * 0.5, 10 * 0.5), {1, 0, 0, 1}, "Eyedropper \u00B7 #FF0000"},
        {"51.9 is still 51", QPointF(51.9, 3), {0, 1, 0, 1}, "Eyedropper \u00B7 #00FF00"},
        {"outside the photo reads as black", QPointF(500, 3), {0, 0, 0, 1}, "Eyedropper \u00B7 #000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisionOps::samplePaintColor(*editor, c.at);
        EXPECT_EQ(editor->brush().paintColor(), c.colour);
        EXPECT_EQ(editor->statusText(), QString::fromUtf8(c.status));
    }
}

TEST_F(RetouchTest, PerspectiveCropTrimsThenCorrects) {
    // Black and white squares of 50 pixels: a correction that moves nothing
    // leaves every square where the crop put it.
    openPhoto(1000, 1000, [](QPainter& p) {
        for (int y = 0; y < 1000; y += 50)
            for (int x = 0; x < 1000; x += 50)
                if ((x / 50 + y / 50) % 2) p.fillRect(QRect(x, y, 50, 50), Qt::black);
    });
    VisionOps::applyPerspectiveCropLite(*editor);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Perspective Crop applied"));
    EXPECT_EQ(undoSteps(), 2u) << "the crop and the correction";
    const imaging::Rect e = extent();
    EXPECT_LE(e.width, 760);
    EXPECT_GT(e.width, 700);
    EXPECT_EQ(pixelTopLeft(int(e.width / 2), int(e.height / 2))[3], 255);
    // Where the crop alone would have put each square: it starts at (120, 120).
    auto cropOnly = [](int x, int y) { return ((120 + x) / 50 + (120 + y) / 50) % 2 ? 0 : 255; };
    int samples = 0, moved = 0, agree = 0;
    for (int y = 7; y < int(e.height) - 7; y += 23)
        for (int x = 7; x < int(e.width) - 7; x += 23) {
            const int got = pixelTopLeft(x, y)[0];
            if (got > 60 && got < 195) continue;  // on a square's edge
            ++samples;
            moved += std::abs(got - cropOnly(x, y)) > 100;
            agree += std::abs(got - cropOnly(x, y)) <= 100;
        }
    EXPECT_GT(moved, samples / 20) << "the correction moved the squares";
    EXPECT_GT(agree, samples / 2) << "and kept the picture: most squares lie near where they were";
    // Without a photo nothing happens.
    editor->clearDocument();
    editor->statusText = QString();
    VisionOps::applyPerspectiveCropLite(*editor);
    EXPECT_TRUE(editor->statusText().isEmpty());
}

TEST_F(RetouchTest, ContentAwareMoveUsesTheMasksGreyLevel) {
    openPhoto(200, 100, [](QPainter& p) { p.fillRect(QRect(20, 20, 20, 20), Qt::red); });
    VisionOps::contentAwareMoveSelection(*editor, 0.1, 0);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Content-Aware Move \u2014 make a selection first"));
    // An opaque mask (black with a white square), as the lasso and quick mask make.
    QImage m(200, 100, QImage::Format_Grayscale8);
    m.fill(0);
    QPainter(&m).fillRect(QRect(20, 20, 20, 20), Qt::white);
    editor->selection().selectionMaskCIImage = VisionBitmaps::maskFromGrey(m);
    SelectionOps::syncSelectionBoundsFromMask(*editor);
    ASSERT_TRUE(SelectionOps::hasPixelSelection(*editor));
    VisionOps::contentAwareMoveSelection(*editor, 0.1, 0.2);  // 20 right, 20 down on screen
    EXPECT_EQ(editor->statusText(), QStringLiteral("Content-Aware Move applied"));
    const auto moved = pixelTopLeft(50, 50), hole = pixelTopLeft(25, 25), untouched = pixelTopLeft(150, 80);
    EXPECT_EQ(moved[0], 255);
    EXPECT_LT(moved[1], 10);
    EXPECT_NEAR(hole[0], 140, 3) << "the vacated square turns grey-blue";
    EXPECT_NEAR(hole[2], 148, 3);
    EXPECT_EQ(untouched[0], 255) << "only the selected square moved";
    EXPECT_EQ(untouched[1], 255);
    VisionOps::contentAwareMoveSelection(*editor, 0.1, 0);
    EXPECT_EQ(editor->statusText(), QStringLiteral("Content-Aware Move \u2014 make a selection first"))
        << "a move leaves no rectangle";
}

TEST_F(RetouchTest, SoftBrushesAndTheirUndoSteps) {
    openPhoto(200, 200, [](QPainter& p) { p.fillRect(QRect(0, 0, 100, 200), Qt::black); });
    editor->brush().paintColor = RGBAColor{0, 0, 1, 1};
    editor->brush().brushRadius = 5;  // colour replacement uses at least 12
    VisionOps::colorReplaceBrush(*editor, QPointF(150, 100));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Color Replacement"));
    EXPECT_EQ(undoSteps(), 1u) << "a dab outside a stroke takes its own step";
    EXPECT_GT(pixelTopLeft(150, 100)[2], 250);
    EXPECT_LT(pixelTopLeft(150, 100)[0], 5);
    EXPECT_GT(pixelTopLeft(159, 100)[2], 200) << "radius 12, not 5";
    EXPECT_EQ(pixelTopLeft(170, 100)[0], 255);

    editor->brush().brushRadius = 20;
    const std::size_t before = undoSteps();
    BrushOps::beginBrushStroke(*editor);
    VisionOps::removeToolBrush(*editor, QPointF(100, 100));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Remove tool"));
    editor->brush().activeStudioEffect = StudioTool::healingBrush;
    EXPECT_TRUE(VisionOps::applyRetouchToolDab(*editor, QPointF(100, 60))) << "healing dabs are the remove tool's";
    EXPECT_EQ(undoSteps(), before + 1) << "a stroke takes one step, with its first dab";
    BrushOps::endBrushStroke(*editor);
    const auto softened = pixelTopLeft(100, 100);
    EXPECT_GT(softened[0], 20);
    EXPECT_LT(softened[0], 235) << "the edge between black and white is blurred";
}

TEST_F(RetouchTest, ArtHistoryPaintsTheStateBeforeThePrecedingEdit) {
    openPhoto(100, 100, [](QPainter& p) { p.fillRect(QRect(0, 0, 100, 100), Qt::black); });
    // An edit (white), then a stroke: the brush paints the black from before the edit.
    editor->replaceWorkingImage(imaging::Image::constantColor(imaging::Color::white()).cropped(extent()), true);
    BrushOps::beginBrushStroke(*editor);
    editor->brush().brushRadius = 10;
    VisionOps::artHistoryBrush(*editor, QPointF(50, 50));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Art History Brush"));
    VisionOps::artHistoryBrush(*editor, QPointF(52, 50));  // the stroke's own step is skipped
    BrushOps::endBrushStroke(*editor);
    EXPECT_LT(pixelTopLeft(50, 50)[1], 80);
    EXPECT_EQ(pixelTopLeft(5, 5)[1], 255);
    // Without any history the pristine photo is the source.
    openPhoto(50, 50);
    ASSERT_TRUE(BrushOps::historyBrushSourceImage(*editor).has_value());
    EXPECT_TRUE(BrushOps::historyBrushSourceImage(*editor)->isSameRecipe(editor->document.get()->pristineCIImage));
}

TEST_F(RetouchTest, QuickSelectionGrowsTheMask) {
    openPhoto(200, 100, [](QPainter& p) { p.fillRect(QRect(0, 0, 100, 100), Qt::blue); });
    editor->brush().brushRadius = 4;  // at least 8
    VisionOps::paintQuickSelection(*editor, QPointF(50, 50));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Selection \u00B7 brush grow"));
    ASSERT_TRUE(editor->selection().selectionNormalized().has_value());
    const QRectF r = *editor->selection().selectionNormalized();
    EXPECT_GT(r.width(), 0.04);
    EXPECT_LT(r.width(), 0.2) << "limited to the soft square";
    VisionOps::paintQuickSelection(*editor, QPointF(500, 50));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Quick Selection \u2014 no region"));
}

// The mask a dab leaves covers only its reach; read for the whole photo (as
// filters, copies and invert read it) it stays where the dab painted.
TEST_F(RetouchTest, QuickSelectionMaskStaysWhereItWasPainted) {
    openPhoto(200, 100, [](QPainter& p) { p.fillRect(QRect(0, 0, 100, 100), Qt::blue); });
    editor->brush().brushRadius = 8;
    VisionOps::paintQuickSelection(*editor, QPointF(60, 50));
    ASSERT_TRUE(editor->selection().selectionMaskCIImage.get().has_value());
    ASSERT_GT(editor->selection().selectionMaskCIImage.get()->extent().minX(), 0) << "the dab's reach, not the photo";
    const std::optional<imaging::Image> mask = SelectionOps::selectionMaskCI(*editor, *editor->currentSourceImage());
    ASSERT_TRUE(mask.has_value());
    const imaging::RenderContext data(imaging::RenderOptions{.colorManaged = false});
    EXPECT_GT(data.readPixel(*mask, {60.5, 50.5})[0], 0.9f) << "selected under the dab";
    EXPECT_LT(data.readPixel(*mask, {20.5, 10.5})[0], 0.1f) << "nothing selected near the corner";
}

// While a drag goes on, each dab scans only its own reach for the bounds and,
// within the mask's box, stores only the tiles it reaches: the bounds and mask
// are those of storing and scanning the whole mask after every dab.
TEST_F(RetouchTest, QuickSelectionDragStoresAndScansOnlyEachDabsReach) {
    auto paint = [](QPainter& p) {
        for (int x = 0; x < 400; x += 10) p.fillRect(QRect(x, 0, 10, 260), QColor(40 + x / 4, 90, 200 - x / 3));
        p.fillRect(QRect(150, 60, 90, 120), QColor(230, 200, 40));
    };
    const std::vector<QPointF> drag{{30, 200}, {80, 190}, {140, 160}, {190, 130}, {260, 110}, {330, 40}, {395, 5}};
    const imaging::RenderContext data(imaging::RenderOptions{.colorManaged = false});
    auto maskPixels = [&](const ImageEditorViewModel& ed) {
        return data.render(*ed.selection().selectionMaskCIImage.get(), extent(), PixelBuffer::Format::RGBA32F).data;
    };
    for (double feather : {0.0, 4.0, 12.0}) {
        SCOPED_TRACE(feather);
        openPhoto(400, 260, paint);
        ImageEditorViewModel whole(clock);
        whole.createBlankCanvas(400, 260, true);
        whole.replaceWorkingImage(*editor->currentSourceImage(), false);
        for (ImageEditorViewModel* ed : {editor.get(), &whole}) {
            ed->brush().brushRadius = 14;
            ed->selection().selectionFeather = feather;
            ed->selection().selectionMaskCIImage = std::nullopt;
        }
        // Out along the line, then back a little lower within the mask's box.
        std::vector<QPointF> points = drag;
        for (auto it = drag.rbegin() + 1; it != drag.rend() - 1; ++it) points.push_back(*it + QPointF(4, -6));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF at = points[i];
            SCOPED_TRACE(at.x());
            const imaging::TiledImage before = editor->selection().quickSelectionTiles;
            VisionOps::paintQuickSelection(*editor, at);
            if (feather == 0 && i >= drag.size())  // within the box: only the tiles the reach meets
                EXPECT_GE(editor->selection().quickSelectionTiles.sharedTileCount(before), before.tileCount() - 4);
            // The other editor takes its stored mask as another selection on every dab: scanned whole.
            whole.selection().quickSelectionPainted.reset();
            VisionOps::paintQuickSelection(whole, at);
            EXPECT_EQ(editor->selection().selectionNormalized(), whole.selection().selectionNormalized());
            EXPECT_EQ(maskPixels(*editor), maskPixels(whole));
        }
        EXPECT_GT(editor->selection().selectionNormalized()->width(), 0.5);
        // Another selection in between: the next dab scans the whole mask over it.
        editor->selection().selectionMaskCIImage = imaging::Image::constantColor(imaging::Color::white()).cropped(
            imaging::Rect(extent().minX(), extent().minY(), 40, 40));
        whole.selection().selectionMaskCIImage = editor->selection().selectionMaskCIImage();
        VisionOps::paintQuickSelection(*editor, {380, 240});
        whole.selection().quickSelectionPainted.reset();
        VisionOps::paintQuickSelection(whole, {380, 240});
        EXPECT_EQ(editor->selection().selectionNormalized(), whole.selection().selectionNormalized());
        EXPECT_LT(editor->selection().selectionNormalized()->y(), 0.1) << "the dab at the top";
        EXPECT_GT(editor->selection().selectionNormalized()->bottom(), 0.8) << "the square at the bottom";
    }
}

// A feathered selection keeps its edges as they were while the brush adds
// to it elsewhere: each dab feathers only itself.
TEST_F(RetouchTest, QuickSelectionFeathersEachDabOnce) {
    openPhoto(200, 100, [](QPainter& p) { p.fillRect(QRect(0, 0, 200, 100), Qt::blue); });
    editor->brush().brushRadius = 10;
    editor->selection().selectionFeather = 6;
    const imaging::RenderContext context(imaging::RenderOptions{.colorManaged = false});
    auto maskAt = [&](double x, double y) {
        const imaging::Image mask = *editor->selection().selectionMaskCIImage.get();
        const imaging::Rect e = mask.extent();
        return context.readPixel(mask, imaging::Point(e.minX() + x, e.minY() + y))[0];
    };
    VisionOps::paintQuickSelection(*editor, QPointF(30, 50));
    const float edge = maskAt(44, 50), inside = maskAt(30, 50);
    EXPECT_GT(edge, 0.0f) << "the feather reaches past the dab";
    EXPECT_GT(inside, edge);
    for (double x : {90.0, 120.0, 150.0}) VisionOps::paintQuickSelection(*editor, QPointF(x, 50));
    EXPECT_FLOAT_EQ(maskAt(44, 50), edge);
    EXPECT_FLOAT_EQ(maskAt(30, 50), inside);
    EXPECT_GT(maskAt(150, 50), 0.5f);
}
