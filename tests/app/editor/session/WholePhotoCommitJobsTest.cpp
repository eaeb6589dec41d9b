// Every whole-photo commit that goes through the job queue, driven by hand:
// while it renders nothing changed, a cancel leaves pixels, history, layers
// and statuses as they were, and once it landed it is one undo step with the
// very pixels, layers and status the same operation gives when it finishes
// at once (as every other test runs it).
#include "app/editor/brush/MaskOperations.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/vision/VisionBitmaps.h"
#include "app/editor/vision/VisionOCRManager.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

namespace {

// A flat fill with a dark green block placed at a quarter of the width and height, half as wide
// and a third as tall. For 300 × 200 that is 150 × 66 at (75, 50), so crops and moves change the
// pixels.
QImage picture(int w, int h, QColor fill) {
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    img.fill(fill);
    QPainter(&img).fillRect(QRect(w / 4, h / 4, w / 2, h / 3), Qt::darkGreen);
    return img;
}

// Builds a fixed UUID whose last group is n as 12 zero-padded decimal digits, for example 7
// becomes ...-000000000007. States can then be compared across editors.
QUuid fixedID(int n) { return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QChar('0'))); }

// Adds a 40 × 20 solid layer whose red is 0.2 × n, scaled to 0.2, at the given position. An x of
// 1.2 places it past the right edge.
void addLayer(ImageEditorViewModel& e, int n, double x, double y) {
    CanvasImageLayer l;
    l.id = fixedID(n);
    l.pixels = imaging::TiledImage::materialize(
        imaging::constantColor(imaging::Color(0.2f * n, 0, 1, 1)).cropped(imaging::Rect(0, 0, 40, 20)));
    l.positionX = x;
    l.positionY = y;
    l.scaleX = l.scaleY = 0.2;
    e.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.push_back(l); });
}

void addText(ImageEditorViewModel& e, int n, double x, double y) {
    CanvasTextLayer t;
    // Text IDs are offset by 100 so they never match an image layer's ID.
    t.id = fixedID(100 + n);
    t.text = QStringLiteral("Hi");
    t.fontSize = 40;
    t.positionX = x;
    t.positionY = y;
    e.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list.push_back(t); });
}

// What an operation may change, all of it compared at once.
struct State {
    // The rendered current source, left as a null image when there is none, so comparing pixels
    // also compares size.
    QImage pixels;
    std::size_t undoSteps = 0;
    bool canRedo = false;
    QStringList imageLayers, textLayers;
    bool liveText = false;
    std::size_t figures = 0;
    ColorAdjustments adjustments;
    QString status;

    bool operator==(const State&) const = default;
};

// Records everything an operation may touch. Layer positions and scales are printed to four
// decimals, so differences smaller than that do not count.
State stateOf(const ImageEditorViewModel& e) {
    State s;
    if (const std::optional<imaging::Image> source = e.currentSourceImage())
        e.processor.context()->renderToARGB32(*source, source->extent(), s.pixels);
    s.undoSteps = e.history().imageUndoStack.size();
    s.canRedo = e.canRedo();
    for (const CanvasImageLayer& l : e.layers().imageLayers.get())
        s.imageLayers << l.id.toString() + QString::asprintf(" %.4f %.4f %.4f", l.positionX, l.positionY, l.scaleX);
    for (const CanvasTextLayer& t : e.text().textLayers.get())
        s.textLayers << t.id.toString() + QString::asprintf(" %.4f %.4f", t.positionX, t.positionY);
    s.liveText = e.text().activeTextLayer.get().has_value();
    s.figures = e.figures().figureStrokes.get().size();
    s.adjustments = e.adjustments.get();
    s.status = e.statusText.get();
    return s;
}

// gtest uses this to print a State in failure messages. It prints the size, counts and status
// instead of pixel data.
void PrintTo(const State& s, std::ostream* os) {
    *os << s.pixels.width() << "x" << s.pixels.height() << " steps " << s.undoSteps << " layers "
        << s.imageLayers.join(QStringLiteral(", ")).toStdString() << " texts " << s.textLayers.size() << " figures "
        << s.figures << " status \"" << s.status.toStdString() << "\"";
}

struct Case {
    const char* name;
    void (*setUp)(ImageEditorViewModel&);
    void (*operate)(ImageEditorViewModel&);
    // Undo steps once it landed: the perspective crop is a crop, then the correction.
    std::size_t steps = 1;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The setUp for cases that need nothing beyond the prepared photo.
void nothing(ImageEditorViewModel&) {}

// Written once per process, on the first call, into a temporary folder that lasts as long as the
// program. Every later call returns the same path.
const QString& pictureFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("inset.png"));
        picture(60, 40, Qt::yellow).save(p);
        return p;
    }();
    return path;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> list = {
        {"merge all layers",
         [](ImageEditorViewModel& e) {
             addLayer(e, 1, 0.3, 0.4);
             addLayer(e, 2, 0.6, 0.6);
             addText(e, 1, 0.5, 0.5);
         },
         &LayerOps::mergeAllLayers},
        {"merge selected layers",
         [](ImageEditorViewModel& e) {
             addLayer(e, 1, 0.3, 0.4);
             addLayer(e, 2, 0.6, 0.6);
             addText(e, 1, 0.5, 0.5);
             // Selects the second image layer and the first text layer (ID 101), so the first
             // image layer is left unselected.
             e.layers().selectedLayerIDs = QSet<QUuid>{fixedID(2), fixedID(101)};
         },
         &LayerOps::mergeSelectedLayers},
        {"merge one image layer", [](ImageEditorViewModel& e) { addLayer(e, 1, 0.3, 0.4); },
         [](ImageEditorViewModel& e) { LayerOps::burnImageLayerIntoImage(e, e.layers().imageLayers.get().front()); }},
        {"burn text layers",
         [](ImageEditorViewModel& e) {
             addText(e, 1, 0.3, 0.5);
             addText(e, 2, 0.7, 0.3);
         },
         &LayerOps::burnTextLayerIntoImage},
        {"expand canvas", [](ImageEditorViewModel& e) { addLayer(e, 1, 1.2, 0.5); },
         [](ImageEditorViewModel& e) { LayerOps::expandCanvasToFitLayers(e, false); }},
        {"bake sticker", nothing,
         [](ImageEditorViewModel& e) { bakeStickerIntoImage(e, picture(30, 30, Qt::red), QPointF(0.4, 0.6)); }},
        {"cover photo", nothing, [](ImageEditorViewModel& e) { coverPhotoWithPicture(e, picture(50, 50, Qt::cyan)); }},
        {"magnifier", nothing, [](ImageEditorViewModel& e) { placeMagnifier(e, QPointF(0.5, 0.5)); }},
        {"quick text",
         [](ImageEditorViewModel& e) { e.text().textOverlay.mutate([](TextOverlaySettings& t) { t.text = QStringLiteral("Hello"); }); },
         &QuickTextOps::applyTextOverlay},
        {"merge figures",
         [](ImageEditorViewModel& e) {
             e.figures().figureTool = FigureDrawTool::line;
             FigureOps::beginFigureStroke(e, QPointF(0.2, 0.2), QPointF(0.7, 0.6));
         },
         &FigureOps::mergeAllFigureStrokes},
        {"masked film",
         [](ImageEditorViewModel& e) {
             e.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1.0; });
             e.masks().colorMaskEnabled = true;
             MaskOps::paintAdjustmentMask(e, {100, 80});
         },
         &MaskOps::applyMaskedFilm},
        {"center crop", nothing, [](ImageEditorViewModel& e) { EffectOps::cropCenterPercent(e, 0.5); }},
        {"replace center with a picture", nothing,
         [](ImageEditorViewModel& e) { VisionOps::replaceCenterWithImageFile(e, QUrl::fromLocalFile(pictureFile())); }},
        {"replace a recognised line", nothing,
         [](ImageEditorViewModel& e) {
             OCRLineResult line;
             line.text = QStringLiteral("Old");
             line.imagePixelRect = QRectF(60, 60, 120, 30);
             // The OCR result is filled in by hand, so the replace needs no recognition pass.
             e.vision().ocrLines = {line};
             VisionOps::replaceOCRLine(e, line, QStringLiteral("New"));
         }},
        {"paste cutout", [](ImageEditorViewModel& e) { e.vision().lastCutOutImage = VisionBitmaps::imageFromBitmap(picture(40, 40, Qt::blue)); },
         [](ImageEditorViewModel& e) { VisionOps::pasteCutOutOntoCurrent(e, QPointF(0.5, 0.5), 0.3); }},
        {"painted mask cut", nothing,
         [](ImageEditorViewModel& e) {
             VisionOps::applyCutOutPaintMask(e, {{QPointF(0.3, 0.3), QPointF(0.6, 0.5)}}, 0.05);
         }},
        {"perspective crop", nothing, &VisionOps::applyPerspectiveCropLite, 2},
        {"content-aware move",
         [](ImageEditorViewModel& e) { e.selection().selectionNormalized = QRectF(0.2, 0.2, 0.3, 0.3); },
         [](ImageEditorViewModel& e) { VisionOps::contentAwareMoveSelection(e, 0.1, 0.1); }},
        {"revert to original", nothing, [](ImageEditorViewModel& e) { e.revertToPristine(); }},
        {"bake the adjustments",
         [](ImageEditorViewModel& e) { e.adjustments.mutate([](ColorAdjustments& a) { a.contrast = 1.4; }); },
         [](ImageEditorViewModel& e) { e.commitToolApply(QStringLiteral("Look")); }},
    };
    return list;
}

// A patterned 300 × 200 photo (white when opened, so a revert shows) with `c` set up on it.
void prepare(ImageEditorViewModel& e, const Case& c, ManualWorkExecutor* work) {
    // History is cleared after the photo is replaced, so the step counts compared start from zero
    // in both editors.
    e.createBlankCanvas(300, 200, true);
    e.replaceWorkingImage(VisionBitmaps::imageFromBitmap(picture(300, 200, QColor(200, 120, 60))), false);
    e.clearHistory();
    c.setUp(e);
    // Jobs queued by the setup are finished before the operation starts, so they are not counted
    // as its own work.
    if (work) work->finishAll();
    // The status is reset so both editors compare from the same line.
    e.statusText = QStringLiteral("Ready");
}

class WholePhotoCommitJobs : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(WholePhotoCommitJobs, NothingChangesUntilItLandsACancelChangesNothingAndItLandsAsOneStep) {
    const Case& c = GetParam();

    // The same operation finished at once: what it has always given.
    ManualClock clock;
    // Built without an executor, this editor finishes each operation before the call returns. It
    // gives the reference results the queued runs must match.
    ImageEditorViewModel at_once(clock);
    prepare(at_once, c, nullptr);
    const State before = stateOf(at_once);
    c.operate(at_once);
    const State landed = stateOf(at_once);
    // Makes sure the operation really changes something, so the comparisons below can fail.
    ASSERT_EQ(landed.undoSteps, before.undoSteps + c.steps) << "it applies at all";
    ASSERT_NE(landed.pixels, before.pixels);

    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "finished");
        ManualWorkExecutor work;
        ImageEditorViewModel editor(clock, work);
        prepare(editor, c, &work);
        // Setting up through the executor must leave the same state as setting up at once.
        ASSERT_EQ(stateOf(editor), before);

        c.operate(editor);
        EXPECT_TRUE(editor.jobs().isRunning());
        EXPECT_EQ(stateOf(editor), before) << "nothing changes while it renders";
        if (cancel) {
            // The job still runs to its end when released, but its result is discarded and only
            // the status changes, to "Cancelled".
            editor.jobs().cancel();
            work.finishAll();
            State expected = before;
            expected.status = QStringLiteral("Cancelled");
            EXPECT_EQ(stateOf(editor), expected);
        } else {
            work.finishAll();
            EXPECT_EQ(stateOf(editor), landed);
            editor.undo();
            // Together with the undo above, this undoes exactly c.steps steps.
            for (std::size_t i = 1; i < c.steps; ++i) editor.undo();
            EXPECT_EQ(stateOf(editor).pixels, before.pixels) << "undo brings the photo back";
        }
        // After landing or cancelling, no job may still hold the queue.
        EXPECT_FALSE(editor.jobs().isBusy());
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, WholePhotoCommitJobs, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             // Keeps only letters and digits, so "merge all layers" becomes
                             // "mergealllayers", which gtest accepts as a test name.
                             for (const char ch : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

// A layer or figure added while the merge renders is not part of it: it
// stays in its list when the merge lands.
TEST(WholePhotoCommitJobsMerges, WhatIsAddedWhileAMergeRendersStays) {
    ManualClock clock;
    ManualWorkExecutor work;
    ImageEditorViewModel editor(clock, work);
    editor.createBlankCanvas(300, 200, true);
    addLayer(editor, 1, 0.3, 0.4);
    addText(editor, 1, 0.5, 0.5);
    editor.figures().figureTool = FigureDrawTool::line;
    FigureOps::beginFigureStroke(editor, QPointF(0.2, 0.2), QPointF(0.7, 0.6));
    work.finishAll();

    // Layer 2 and text 2 are added after the merge was asked for but before it lands, so the merge
    // must leave them in their lists.
    LayerOps::mergeAllLayers(editor);
    addLayer(editor, 2, 0.6, 0.6);
    addText(editor, 2, 0.4, 0.4);
    work.finishAll();
    ASSERT_EQ(editor.layers().imageLayers.get().size(), 1u);
    EXPECT_EQ(editor.layers().imageLayers.get().front().id, fixedID(2));
    ASSERT_EQ(editor.text().textLayers.get().size(), 1u);
    EXPECT_EQ(editor.text().textLayers.get().front().id, fixedID(102));
    // mergeAllLayers does not merge figure strokes, so the one drawn before it survives.
    EXPECT_EQ(editor.figures().figureStrokes.get().size(), 1u) << "not a layer: the figure stays live";

    FigureOps::mergeAllFigureStrokes(editor);
    FigureOps::beginFigureStroke(editor, QPointF(0.1, 0.8), QPointF(0.5, 0.9));
    work.finishAll();
    EXPECT_EQ(editor.figures().figureStrokes.get().size(), 1u);
    // One undo step for the layer merge and one for the figure merge.
    EXPECT_EQ(editor.history().imageUndoStack.size(), 2u);
    EXPECT_EQ(editor.statusText.get(), QStringLiteral("Figures merged into photo"));
}

// A merge asked for behind a turn merges onto the turned photo, with the
// canvas growth it needs measured on that photo.
TEST(WholePhotoCommitJobsMerges, AMergeQueuedBehindAnotherCommitStartsFromItsResult) {
    ManualClock clock;
    ManualWorkExecutor work;
    ImageEditorViewModel editor(clock, work);
    editor.createBlankCanvas(300, 200, true);
    // The merge first grows the canvas to fit this layer; the test checks that this growth is
    // measured on the photo the merge starts from.
    addLayer(editor, 1, 1.2, 0.5);  // off the right edge: the merge grows the canvas first
    work.finishAll();

    EffectOps::cropCenterPercent(editor, 0.5);
    LayerOps::mergeAllLayers(editor);
    // Neither the crop nor the merge has landed yet, so the size is still the original.
    EXPECT_EQ(editor.imagePixelSize(), QSizeF(300, 200));
    work.finishAll();

    EXPECT_TRUE(editor.layers().imageLayers.get().empty());
    EXPECT_EQ(editor.history().imageUndoStack.size(), 2u) << "crop, then the merge with its growth as one step";
    // The width ends above 150 and the height below 200, so the growth fitted the cropped photo,
    // not the original 300 × 200.
    EXPECT_GT(editor.imagePixelSize().width(), 150) << "grown from the cropped photo";
    EXPECT_LT(editor.imagePixelSize().height(), 200);
    EXPECT_EQ(editor.statusText.get(), QStringLiteral("All layers merged into photo"));
}

// Replace Image reads the picked file in its job: an unreadable file says so
// only once the job ran, and a cancel before that leaves the read unsaid.
TEST(WholePhotoCommitJobsReplaceImage, ThePickedFileIsReadInTheJob) {
    ManualClock clock;
    ManualWorkExecutor work;
    ImageEditorViewModel editor(clock, work);
    editor.createBlankCanvas(300, 200, true);
    work.finishAll();
    editor.statusText = QStringLiteral("Ready");
    // The path does not exist, so reading it can only fail inside the job.
    const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/picture.png"));

    VisionOps::replaceCenterWithImageFile(editor, missing);
    EXPECT_EQ(editor.statusText.get(), QStringLiteral("Ready")) << "nothing is read on the asking thread";
    work.finishAll();
    EXPECT_EQ(editor.statusText.get(), QStringLiteral("Replace Image cancelled"));

    VisionOps::replaceCenterWithImageFile(editor, missing);
    // Cancelled before its job runs, so the failed read is never reported and no undo step is
    // added.
    editor.jobs().cancel();
    work.finishAll();
    EXPECT_EQ(editor.statusText.get(), QStringLiteral("Cancelled"));
    EXPECT_TRUE(editor.history().imageUndoStack.empty());
}
