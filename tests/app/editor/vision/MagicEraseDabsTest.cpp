// The magic eraser's dabs on a worker: the same pixels as flooding and
// storing the whole photo dab by dab, only the flood's box stored anew, one
// undo step per stroke, and a batch whose photo changed meanwhile dropped.
#include "VisionTestSupport.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/vision/VisionOperations.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/WorkExecutor.h"
#include "TestPaths.h"

#include <vector>

using namespace VisionTestSupport;

namespace {

// Sky over a field, a sun, and a blue patch apart from the sky: floods that
// meet, stop at edges and leave soft rims for the next dab to read.
QImage landscape(int w, int h) {
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    img.fill(QColor(70, 140, 60));
    QPainter p(&img);
    for (int y = 0; y < h / 2; ++y) p.fillRect(QRect(0, y, w, 1), QColor(60 + y, 120 + y / 2, 220));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 220, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.7, h * 0.2), h * 0.12, h * 0.12);
    p.fillRect(QRect(w / 10, h * 3 / 4, w / 8, h / 8), QColor(70, 130, 215));
    return img;
}

void open(ImageEditorViewModel& ed, const QImage& img) {
    ed.createBlankCanvas(img.width(), img.height(), true);
    ed.replaceWorkingImage(VisionBitmaps::imageFromBitmap(img), false);
    ed.clearHistory();
}

PixelBuffer pixels(const ImageEditorViewModel& ed) {
    const imaging::Image w = *ed.workingCIImage.get();
    return ed.processor.context()->render(w, w.extent());
}

// The eraser as it was: each dab renders and floods the whole photo and stores all of it.
void wholePhotoDab(ImageEditorViewModel& ed, QPointF at) {
    const imaging::Image source = *ed.currentSourceImage();
    const imaging::Rect e = source.extent();
    const auto flood = ed.brush().brushEngine.buildFloodMask(source, QPointF(at.x() + e.minX(), at.y() + e.minY()),
                                                             float(ed.brush().paintBucketTolerance()),
                                                             ed.brush().paintBucketContiguous(), true);
    if (!flood) return;
    const imaging::Image white = imaging::Image::constantColor(imaging::Color::white()).cropped(e);
    ed.replaceWorkingImage(imaging::blendWithMask(white, source, flood->mask).cropped(e),
                           BrushOps::takeStrokeUndoStep(ed));
}

class MagicEraseDabsTest : public VisionEditorTest {
protected:
    ManualWorkExecutor work;
};

}  // namespace

TEST_F(MagicEraseDabsTest, ADragLandsWhatWholePhotoFloodsGaveDabByDab) {
    const QImage photo = landscape(300, 200);
    // Bottom-left origin: the sky twice (the second reads the first's white), the sun, off the photo, the field.
    const std::vector<QPointF> drag{{20, 180}, {150, 170}, {210, 160}, {-5, 50}, {280, 20}, {40, 30}};
    struct Case {
        const char* name;
        double tolerance;
        bool contiguous;
    } cases[] = {{"contiguous", 20, true}, {"every similar pixel", 20, false}, {"wide", 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageEditorViewModel before(clock), now(clock, work);
        for (ImageEditorViewModel* ed : {&before, &now}) {
            open(*ed, photo);
            ed->brush().paintBucketTolerance = c.tolerance;
            ed->brush().paintBucketContiguous = c.contiguous;
            BrushOps::beginBrushStroke(*ed);
        }
        work.finishAll();
        const PixelBuffer original = pixels(now);
        for (const QPointF& at : drag) {
            wholePhotoDab(before, at);
            VisionOps::magicErase(now, at);
        }
        EXPECT_EQ(pixels(now).data, original.data) << "nothing lands before the worker runs";
        // The button comes up before the dabs land: the first dab's batch, then the rest queued behind it.
        BrushOps::endBrushStroke(before);
        BrushOps::endBrushStroke(now);
        work.finishAll();
        EXPECT_EQ(pixels(now).data, pixels(before).data);
        if (c.contiguous && c.tolerance < 50) {
            // Before and after, side by side, to look at.
            const PixelBuffer after = pixels(now);
            QImage sheet(photo.width() * 2, photo.height(), QImage::Format_RGBA8888_Premultiplied);
            QPainter p(&sheet);
            p.drawImage(0, 0, photo);
            p.drawImage(photo.width(), 0,
                        QImage(after.data.data(), after.width, after.height, int(after.bytesPerRow()),
                               QImage::Format_RGBA8888_Premultiplied));
            p.end();
            EXPECT_TRUE(sheet.save(TestPaths::buildDir() + "/magic-eraser-drag.png"));
        }
        EXPECT_NE(pixels(now).data, original.data);
        EXPECT_EQ(now.history().imageUndoStack.size(), 1u) << "one step for the stroke";
        EXPECT_TRUE(now.statusText().endsWith(QStringLiteral(" stroke applied \u2014 Undo available")))
            << "a dab landing late keeps the stroke's closing status";
        now.undo();
        work.finishAll();
        EXPECT_EQ(pixels(now).data, original.data);
    }
}

TEST_F(MagicEraseDabsTest, ADabStoresOnlyItsFloodsBox) {
    // Ten by ten tiles; a small patch near the top-left corner, in one tile with its rim.
    const int tile = imaging::TiledImage::kTileSize;
    QImage img(10 * tile, 10 * tile, QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::white);
    QPainter(&img).fillRect(QRect(20, 20, 30, 30), QColor(200, 30, 30));
    open(*editor, img);
    const imaging::TiledImage tilesBefore = editor->workingTiles();
    VisionOps::magicErase(*editor, QPointF(30, 10 * tile - 30));
    EXPECT_EQ(editor->statusText(), QStringLiteral("Magic Eraser"));
    EXPECT_EQ(pixelTopLeft(30, 30)[1], 255) << "the patch is erased";
    EXPECT_EQ(editor->workingTiles().sharedTileCount(tilesBefore), tilesBefore.tileCount() - 1);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(MagicEraseDabsTest, ABatchWhosePhotoChangedMeanwhileIsDroppedAndTheStrokeGoesOn) {
    ImageEditorViewModel ed(clock, work);
    const QImage photo = landscape(120, 80);
    open(ed, photo);
    work.finishAll();
    const imaging::Image other = VisionBitmaps::imageFromBitmap(landscape(120, 80).mirrored(true, false));
    BrushOps::beginBrushStroke(ed);
    VisionOps::magicErase(ed, {10, 70});
    VisionOps::magicErase(ed, {20, 70});  // waits behind the first
    ed.replaceWorkingImage(other, true);  // another edit lands first
    const PixelBuffer edited = pixels(ed);
    work.finishAll();
    EXPECT_EQ(pixels(ed).data, edited.data) << "neither dab lands on the newer photo";
    EXPECT_EQ(ed.statusText(), QStringLiteral("Magic Eraser dropped \u2014 the photo changed meanwhile"));
    EXPECT_EQ(ed.history().imageUndoStack.size(), 1u);
    // The stroke's next dab floods the photo as it is now, with an undo step of its own.
    VisionOps::magicErase(ed, {10, 70});
    work.finishAll();
    EXPECT_NE(pixels(ed).data, edited.data);
    EXPECT_EQ(ed.history().imageUndoStack.size(), 2u);
    BrushOps::endBrushStroke(ed);
    work.finishAll();
    ed.undo();
    work.finishAll();
    EXPECT_EQ(pixels(ed).data, edited.data);
}

TEST_F(MagicEraseDabsTest, DabsOutsideAStrokeLandInOrderWithAStepEach) {
    const QImage photo = landscape(160, 100);
    const std::vector<QPointF> clicks{{10, 90}, {112, 80}, {150, 10}, {20, 20}, {60, 90}, {5, 5}};
    ImageEditorViewModel before(clock), now(clock, work);
    open(before, photo);
    open(now, photo);
    work.finishAll();
    std::vector<PixelBuffer> states{pixels(before)};
    for (const QPointF& at : clicks) {
        wholePhotoDab(before, at);
        states.push_back(pixels(before));
        VisionOps::magicErase(now, at);  // all queued behind the first
    }
    work.finishAll();
    ASSERT_EQ(now.history().imageUndoStack.size(), clicks.size());
    for (std::size_t i = clicks.size(); i-- > 0;) {
        SCOPED_TRACE(i);
        now.undo();
        work.finishAll();
        EXPECT_EQ(pixels(now).data, states[i].data);
    }
}
