/*
 * Drives ImageEditorViewModel through its public state on a ManualClock, so debounced preview
 * renders happen only when a test advances time. The tests cover the starting values, opening
 * files from a temporary folder and every way an open fails, preview size and masks, the undo
 * order across layer snapshots, pixel steps and adjustment steps, and the step and memory budgets
 * of the pixel history. They also cover what opening, closing and blank canvases reset, and
 * walking sibling photos. The settings the editor reads are removed around each test so that no
 * test's values reach another.
 */
#include "app/editor/session/SiblingPhotos.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/core/AppSettings.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "TestPaths.h"
#include "platform/codecs/CodecFixtures.h"
#include "support/OutsideFiles.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/tools/ToolsPart.h"
#include "app/editor/vision/VisionOCRManager.h"
#include "app/editor/vision/VisionPart.h"

using imaging::Image;
using imaging::Rect;

namespace {

// An editor on a clock the test drives, with the settings it reads reset.
class EditorTest : public ::testing::Test {
protected:
    // The two settings are removed before the editor is built, so it starts from their defaults.
    // The clock is passed in so nothing the editor schedules runs until a test advances it.
    void SetUp() override {
        UserDefaults::standard().remove(AppSettings::Key::maxUndoSteps);
        UserDefaults::standard().remove(AppSettings::Key::previewQuality);
        editor = std::make_unique<ImageEditorViewModel>(clock);
        ASSERT_TRUE(dir.isValid());
    }
    // The editor is destroyed before the settings are removed again, because tests such as the cap
    // and preview tests write them through AppSettings.
    void TearDown() override {
        editor.reset();
        UserDefaults::standard().remove(AppSettings::Key::maxUndoSteps);
        UserDefaults::standard().remove(AppSettings::Key::previewQuality);
    }

    // A PNG of flat colour quadrants written into the test folder.
    QUrl writePNG(const QString& name, int width, int height) {
        // This uses EXPECT rather than ASSERT because the helper returns a value. A failed write
        // still yields the URL, and the open that follows then fails.
        const QString path = dir.filePath(name);
        const auto bytes = codecs::encodeImage(fixtures::quadrants(width, height), codecs::ImageFormat::PNG);
        EXPECT_TRUE(fixtures::writeFile(path, bytes));
        return QUrl::fromLocalFile(path);
    }

    // One small committed edit: a red square over the working image.
    void commitDab(double x = 2, double y = 2) {
        // The flag true makes each dab its own undo step, as the cap test's count of one step per
        // call shows. The box names the changed region.
        const Rect box(x, y, 3, 3);
        const Image dab = imaging::sourceOverCompositing(
            imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(box), *editor->currentSourceImage());
        editor->replaceWorkingImage(dab, true, box);
    }

    // Reads 8-bit RGBA through the editor's own render context, at image coordinates.
    std::array<std::uint8_t, 4> pixel(const Image& image, double x, double y) {
        return editor->processor.context()->readPixel8(image, imaging::Point{x, y});
    }

    static ColorAdjustments contrast(double c) {
        ColorAdjustments a;
        a.contrast = c;
        return a;
    }

    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<ImageEditorViewModel> editor;
};

}  // namespace

// ---- the state object ---------------------------------------------------------

TEST_F(EditorTest, StartsEmptyWithTheInitialValues) {
    // Every observable starts at a fixed value. With no document there is no working image, no
    // preview, no rendered image and no render yet.
    EXPECT_FALSE(editor->document.get());
    EXPECT_FALSE(editor->hasImage());
    EXPECT_FALSE(editor->workingCIImage->has_value());
    EXPECT_FALSE(editor->previewImage->has_value());
    EXPECT_TRUE(editor->statusText->isEmpty());
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_FALSE(editor->canUndo.get());
    EXPECT_FALSE(editor->canRedo.get());
    EXPECT_EQ(editor->fileName(), "No Image");
    EXPECT_EQ(editor->imagePixelSize(), QSizeF(0, 0));
    EXPECT_EQ(editor->brush().brushRadius.get(), 28);
    EXPECT_EQ(editor->brush().mixerLoad.get(), 70);
    EXPECT_EQ(editor->crop().cropNormalized.get(), QRectF(0.1, 0.1, 0.8, 0.8));
    EXPECT_EQ(editor->brush().selectedBrush.get(), EditorBrushTool::healingAI);
    EXPECT_EQ(editor->brush().paintColor.get(), (RGBAColor{1, 0.2, 0.2, 1}));
    EXPECT_EQ(editor->vision().removeBackgroundFillColor.get(), (RGBAColor{0, 0.85, 0.35, 1}));
    EXPECT_EQ(editor->figures().figureTool.get(), FigureDrawTool::select);
    EXPECT_EQ(editor->brush().cloneSampleOffset.get(), QPointF(-56, 0));
    EXPECT_TRUE(editor->brush().cloneAligned.get());
    EXPECT_EQ(editor->tools().magnifierDiameter.get(), 220);
    EXPECT_TRUE(editor->effects().favoriteNames->isEmpty());
    EXPECT_TRUE(editor->effects().macroNames->isEmpty());
    EXPECT_EQ(editor->renderGeneration(), 0u);
    EXPECT_FALSE(editor->renderedCIImage());
    EXPECT_FALSE(editor->pristinePreviewImage().has_value());
}

// Without a photo the new value is stored and announced, but no preview render is scheduled.
// Writing an equal value emits no change signal.
TEST_F(EditorTest, AdjustmentsWithoutAPhotoStoreAndNotifyButScheduleNothing) {
    QSignalSpy changed(editor.get(), &ObservableObject::changed);
    editor->adjustments = contrast(1.3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(editor->hasPendingPreviewUpdate());

    editor->adjustments = contrast(1.3);  // equal: silent
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(EditorTest, AdjustmentChangeIsCopiedIntoTheDocumentAndInPlaceEditsCountToo) {
    editor->createBlankCanvas(64, 48, true);
    const quint64 before = editor->renderGeneration();
    // mutate edits the value in place. Like an assignment, it is copied into the document and
    // schedules one render that fires after kDebounceMs.
    editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.5; });
    EXPECT_EQ(editor->document.get()->adjustments.exposure, 0.5);
    EXPECT_TRUE(editor->hasPendingPreviewUpdate());
    clock.advance(PreviewScheduler::kDebounceMs);
    EXPECT_EQ(editor->renderGeneration(), before + 1);
}

// Writes to activeTextLayer are matched to the list by id. A layer whose id no element has leaves
// the list untouched, while an edited copy replaces its own element.
TEST_F(EditorTest, ActiveTextLayerWritesAreKeptInStepWithTheList) {
    CanvasTextLayer layer;
    editor->text().textLayers = {layer};
    QSignalSpy changed(&editor->text(), &ObservableObject::changed);

    CanvasTextLayer stranger;  // an id no element has
    editor->text().activeTextLayer = stranger;
    EXPECT_EQ(editor->text().textLayers->front(), layer);

    CanvasTextLayer edited = layer;
    edited.text = "Hello";
    editor->text().activeTextLayer = edited;
    EXPECT_EQ(editor->text().textLayers->front().text, "Hello");

    changed.clear();
    editor->text().activeTextLayer = std::nullopt;
    editor->text().activeTextLayer = edited;  // equal to its element: the list is not rewritten
    // Each of the two writes signals once. The list write is skipped because the element already
    // equals the layer, so no third signal follows.
    EXPECT_EQ(changed.count(), 2);
}

// ---- opening a photo ------------------------------------------------------------

TEST_F(EditorTest, OpeningAPhotoInstallsItAndReportsIt) {
    // The open copies the file into the private import folder, yet the folder position still
    // points at the test folder where the file was picked.
    const QUrl url = writePNG("IMG_1.png", 40, 30);
    QSignalSpy changed(editor.get(), &ObservableObject::changed);
    ASSERT_TRUE(editor->openImage(url));
    EXPECT_EQ(editor->statusText.get(), "Opened IMG_1.png");
    EXPECT_EQ(editor->fileName(), "IMG_1.png");
    ASSERT_TRUE(editor->document.get());
    const ImageDocument& doc = *editor->document.get();
    ASSERT_TRUE(doc.fileURL);
    EXPECT_TRUE(doc.fileURL->toLocalFile().startsWith(FileHandlingManager::importFolderPath()))
        << "the document reads the private import copy";
    EXPECT_EQ(editor->folderBrowseDirectory.get(), QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(editor->folderBrowseFileName.get(), QString("IMG_1.png"));
    EXPECT_EQ(editor->imagePixelSize(), QSizeF(40, 30));
    EXPECT_FALSE(editor->adjustments->hasChanges());
    EXPECT_FALSE(editor->canUndo.get());
    ASSERT_TRUE(editor->previewImage->has_value());
    EXPECT_EQ((*editor->previewImage.get()).size(), QSize(40, 30));
    EXPECT_GT(changed.count(), 0);

    // Two openings of the same file are two documents.
    const QUuid first = doc.id;
    // Reopening the same URL makes a new document with a new id instead of reusing the current
    // one.
    ASSERT_TRUE(editor->openImage(url));
    EXPECT_NE(editor->document.get()->id, first);
}

TEST_F(EditorTest, EveryOpenFailureNamesTheFileAndKeepsTheCurrentPhoto) {
    // After each failure the kept document is compared by reference, to prove no open replaced it.
    ASSERT_TRUE(editor->openImage(writePNG("keep.png", 8, 8)));
    const ImageDocumentRef kept = editor->document.get();

    // A 30001-pixel-wide picture: refused from its header, never collapsed to one pixel.
    const QString huge = dir.filePath("huge.png");
    {
        PixelBuffer row = PixelBuffer::allocate(30001, 1, PixelBuffer::Format::RGBA8);
        ASSERT_TRUE(fixtures::writeFile(huge, codecs::encodeImage(row, codecs::ImageFormat::PNG)));
    }
    QFile text(dir.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Plain text under an image name, so there is no image data to decode.
    text.write("this is not a picture");
    text.close();
    QDir().mkpath(dir.filePath("shots.jpg"));  // a folder with an image name

    struct Case {
        QString file;
        QString status;
    };
    const Case cases[] = {
        {"notes.jpg", "Could not open notes.jpg"},
        {"missing.png", "Could not open missing.png"},
        {"shots.jpg", "Could not open shots.jpg — a folder, not a file"},
        {"huge.png", "Could not open huge.png — image is larger than 30000 pixels on a side"},
    };
    for (const Case& c : cases) {
        const QUrl url = QUrl::fromLocalFile(dir.filePath(c.file));
        // Each failure returns false and names the file in the status. The folder and oversized
        // cases add their reason after a dash.
        EXPECT_FALSE(editor->openImage(url)) << c.file.toStdString();
        EXPECT_EQ(editor->statusText.get(), c.status);
        EXPECT_EQ(editor->document.get(), kept) << "the open photo stays";
        // The folder position moves to the file all the same.
        EXPECT_EQ(editor->folderBrowseFileName.get(), c.file);
        EXPECT_EQ(editor->folderBrowseDirectory.get(), QUrl::fromLocalFile(dir.path()));
    }
}

// Opening what is no photo file ends at once with the reason after the
// usual text; nothing is read or copied, the open photo stays.
TEST_F(EditorTest, PipesDevicesFoldersAndOversizedFilesAreRefusedWithTheirReason) {
    ASSERT_TRUE(editor->openImage(writePNG("keep.png", 8, 8)));
    const ImageDocumentRef kept = editor->document.get();
    // The reasons are indexed by int(c.kind), so their order must follow the kind values
    // outsideCases uses. The status joins name and reason with an em dash.
    const char* reasons[] = {"a pipe, not a file", "a device, not a file", "a folder, not a file", "larger than 2 GB"};
    for (const testsupport::OutsideCase& c : testsupport::outsideCases()) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("item-%1.jpg").arg(int(c.kind));
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, dir.filePath(name), codecs::kMaxImageFileBytes));
        EXPECT_FALSE(editor->openImage(QUrl::fromLocalFile(dir.filePath(name))));
        EXPECT_EQ(editor->statusText.get(), "Could not open " + name + " \u2014 " + reasons[int(c.kind)]);
        EXPECT_EQ(editor->document.get(), kept);
    }
}

TEST_F(EditorTest, RenameCanvasPatternAndNamesWithoutAPhoto) {
    // Renaming without a photo still reports the new name and moves the folder position to its
    // folder.
    editor->applyRenamedFileURL(QUrl::fromLocalFile("/Photos/new name.jpg"));
    EXPECT_EQ(editor->statusText.get(), "Renamed to new name.jpg");
    EXPECT_EQ(editor->folderBrowseDirectory.get(), QUrl::fromLocalFile("/Photos"));
    EXPECT_EQ(editor->folderBrowseFileName.get(), QString("new name.jpg"));

    editor->createBlankCanvas(10, 10, true);
    const QUuid id = editor->document.get()->id;
    // Renaming changes only the name; the document and its id stay.
    editor->applyRenamedFileURL(QUrl::fromLocalFile("/Photos/b.png"));
    EXPECT_EQ(editor->fileName(), "b.png");
    EXPECT_EQ(editor->document.get()->id, id);

    // Three cycles walk the three named patterns and bring the index back to 0.
    const char* expected[] = {"Canvas: Checker", "Canvas: Solid dark", "Canvas: Diagonal hatch"};
    for (const char* text : expected) {
        editor->cycleCanvasBackgroundPattern();
        EXPECT_EQ(editor->statusText.get(), text);
    }
    EXPECT_EQ(editor->canvasBackgroundPatternIndex.get(), 0);
}

// ---- preview ----------------------------------------------------------------------

TEST_F(EditorTest, PreviewLongEdgeFollowsThePreviewQuality) {
    // The 4400-pixel long edge is above every limit tested. The three cases lie on a line from
    // 1792 at quality 0.25 to 4096 at 1.0: at 0.85 that gives 1792 + 2304 × 0.6 / 0.75 ≈ 3635,
    // within the one-pixel tolerance.
    editor->createBlankCanvas(4400, 20, true);
    struct Case {
        double quality;
        int longEdge;
    };
    for (const Case c : {Case{0.25, 1792}, Case{1.0, 4096}, Case{0.85, 3635}}) {
        AppSettings::setPreviewQuality(c.quality);
        editor->renderPreviewImmediately();
        ASSERT_TRUE(editor->previewImage->has_value());
        const QImage& bitmap = *editor->previewImage.get();
        EXPECT_NEAR(std::max(bitmap.width(), bitmap.height()), c.longEdge, 1) << c.quality;
    }
    // A photo smaller than the limit keeps its own size.
    editor->createBlankCanvas(300, 200, true);
    // No explicit render is needed here, because the new canvas already has a preview.
    EXPECT_EQ((*editor->previewImage.get()).size(), QSize(300, 200));
}

// Twenty changes 10 ms apart end at 190 ms, with the clock at 200 ms. Each change restarts the
// wait, so +29 reaches 39 ms after the last change and nothing renders, while +1 reaches 40 ms and
// renders once. The long wait afterwards shows that no second render follows.
TEST_F(EditorTest, SliderBurstRendersOnceFortyMillisecondsAfterTheLastChange) {
    editor->createBlankCanvas(64, 48, true);
    const quint64 start = editor->renderGeneration();
    for (int i = 0; i < 20; ++i) {
        editor->adjustments = contrast(1.0 + 0.01 * (i + 1));
        clock.advance(10);
    }
    EXPECT_EQ(editor->renderGeneration(), start) << "nothing renders while the drag goes on";
    clock.advance(29);
    EXPECT_EQ(editor->renderGeneration(), start);
    clock.advance(1);
    EXPECT_EQ(editor->renderGeneration(), start + 1);
    clock.advance(1000);
    EXPECT_EQ(editor->renderGeneration(), start + 1);
}

TEST_F(EditorTest, UndoDuringAPendingRenderRendersAtOnceAndAgainWhenTheDelayEnds) {
    editor->createBlankCanvas(32, 32, true);
    commitDab();
    editor->adjustments = contrast(1.4);  // schedules
    const quint64 start = editor->renderGeneration();
    // Undo renders at once instead of waiting. The render scheduled by the slider change still
    // runs when its delay ends, giving two renders in all.
    editor->undo();
    EXPECT_EQ(editor->renderGeneration(), start + 1);
    clock.advance(PreviewScheduler::kDebounceMs);
    EXPECT_EQ(editor->renderGeneration(), start + 2);
}

TEST_F(EditorTest, PreviewShowsTheAdjustmentsAndTheMasksLimitThem) {
    editor->createBlankCanvas(40, 20, true);
    const Image source = *editor->currentSourceImage();
    ColorAdjustments dark;
    dark.exposure = -2;
    // No mask: the masked render is the pipeline's render.
    const Image plain = editor->renderAdjustedWithMasks(source, dark);
    // Exposure -2 pulls the canvas's red channel of 255 below 200.
    EXPECT_LT(pixel(plain, 5, 10)[0], 200);

    // Film mask white on the left half, black on the right.
    const Image left = imaging::constantColor(imaging::Color::white()).cropped(Rect(0, 0, 20, 20));
    const Image right = imaging::constantColor(imaging::Color::black()).cropped(Rect(20, 0, 20, 20));
    // Compositing the white left half over the black right half gives one 40 × 20 mask. The
    // adjustments reach only where it is white, so column 35 keeps 255.
    editor->masks().filmMaskCIImage = imaging::sourceOverCompositing(left, right);
    const Image masked = editor->renderAdjustedWithMasks(source, dark);
    EXPECT_LT(pixel(masked, 5, 10)[0], 200);
    EXPECT_EQ(pixel(masked, 35, 10)[0], 255);

    // With both masks a pixel takes the larger mask value.
    editor->masks().colorMaskCIImage = imaging::constantColor(imaging::Color::white()).cropped(Rect(0, 0, 40, 20));
    // A colour mask that is white everywhere darkens the right half as well, because each pixel
    // takes the larger of the two mask values.
    const Image both = editor->renderAdjustedWithMasks(source, dark);
    EXPECT_LT(pixel(both, 35, 10)[0], 200);

    // The preview goes through the same render.
    editor->masks().colorMaskCIImage = std::nullopt;
    // With the colour mask removed, the preview shows the same split as the film-mask-only render,
    // which shows that both go through one render path.
    editor->adjustments = dark;
    editor->renderPreviewImmediately();
    const QImage& bitmap = *editor->previewImage.get();
    EXPECT_LT(qRed(bitmap.pixel(5, 10)), 200);
    EXPECT_EQ(qRed(bitmap.pixel(35, 10)), 255);
}

TEST_F(EditorTest, LargePhotoPreviewMatchesTheFullResolutionRender) {
    AppSettings::setPreviewQuality(0.25);  // limit 1792
    editor->createBlankCanvas(3600, 1800, false);
    const Rect box(0, 0, 1800, 1800);
    // Painting the left 1800 columns blue puts two colours and the edge between them into a
    // 3600-wide photo, which is scaled down for the 1792 limit.
    editor->replaceWorkingImage(imaging::sourceOverCompositing(
        imaging::constantColor(imaging::Color(0.2f, 0.6f, 0.9f, 1)).cropped(box), *editor->currentSourceImage()));
    editor->adjustments = contrast(1.3);
    editor->renderPreviewImmediately();
    // Compares the preview with a full-resolution render scaled to the same 1792 limit, allowing
    // two levels per channel at each point.
    auto expectSameAsExact = [&](std::initializer_list<QPoint> points) {
        const QImage fast = *editor->previewImage.get();
        const QImage exact = editor->processor.makeCGImage(*editor->renderedCIImage(), 1792);
        ASSERT_EQ(fast.size(), exact.size());
        for (QPoint p : points) {
            EXPECT_NEAR(qRed(fast.pixel(p)), qRed(exact.pixel(p)), 2) << p.x() << "," << p.y();
            EXPECT_NEAR(qGreen(fast.pixel(p)), qGreen(exact.pixel(p)), 2) << p.x() << "," << p.y();
            EXPECT_NEAR(qBlue(fast.pixel(p)), qBlue(exact.pixel(p)), 2) << p.x() << "," << p.y();
        }
    };
    expectSameAsExact({QPoint(100, 100), QPoint(1500, 800), QPoint(600, 50)});

    // Per-pixel stages and those placed relative to the extent commute with
    // the scaling, so the scaled copy gives the same picture for them too.
    ColorAdjustments look;
    look.contrast = 1.2;
    look.temperature = 5200;
    look.highlights = 0.4;
    look.shadows = 0.3;
    look.vignette = 0.8;
    look.lightOverlayAmount = 0.6;
    look.filmLookKey = "Velvia";
    look.filmAmount = 60;
    editor->adjustments = look;
    editor->renderPreviewImmediately();
    expectSameAsExact({QPoint(100, 100), QPoint(1500, 800), QPoint(600, 50), QPoint(1700, 60)});
    // The look goes back to contrast alone before the dab, so the in-place check below compares
    // only that stage.
    editor->adjustments = contrast(1.3);
    editor->renderPreviewImmediately();

    // A dab committed with its region updates the scaled copy in place.
    const Rect dab(2400, 900, 60, 60);  // preview (1200..1230, 420..450) from the top
    // The flag and the dab's region let the editor update the scaled preview in place. Points one
    // pixel outside the dab on either side check that the update stops at its edge.
    editor->replaceWorkingImage(imaging::sourceOverCompositing(
                                    imaging::constantColor(imaging::Color(1, 1, 0, 1)).cropped(dab),
                                    *editor->currentSourceImage()),
                                true, dab);
    expectSameAsExact({QPoint(1215, 435), QPoint(1199, 435), QPoint(1231, 420), QPoint(100, 100)});
    // Matching the exact render would also pass if neither render showed the dab, so the dab's
    // colour is checked directly.
    EXPECT_GT(qGreen((*editor->previewImage.get()).pixel(1215, 435)), 200) << "the dab shows";
}

// ---- history ---------------------------------------------------------------------

TEST_F(EditorTest, CapDropsTheOldestAndUndoCountsDown) {
    // With a cap of 5, six dabs push six steps and the oldest, which holds the opened image, is
    // dropped. One adjustment step is recorded before contrast 1.2.
    AppSettings::setMaxUndoSteps(5);
    editor->createBlankCanvas(32, 32, true);
    const Image opened = *editor->currentSourceImage();
    editor->pushAdjustmentHistory();
    editor->adjustments = contrast(1.2);
    for (int i = 0; i < 6; ++i) commitDab(i * 4, 2);
    ASSERT_EQ(editor->history().imageUndoStack.size(), 5u);
    for (const auto& entry : editor->history().imageUndoStack)
        EXPECT_FALSE(entry.image.isSameRecipe(opened)) << "the opened image was dropped";
    // Each pixel undo reports how many pixel steps remain, counting from 4 down to 0.
    for (int remaining = 4; remaining >= 0; --remaining) {
        editor->undo();
        EXPECT_EQ(editor->statusText.get(), QString("History step — undo (%1 remaining)").arg(remaining));
    }
    editor->undo();  // falls through to the adjustment history
    EXPECT_EQ(editor->statusText.get(), "History step — adjustment undone");
    // The adjustment undo brings back the defaults recorded before contrast 1.2. Afterwards there
    // is nothing left to undo, but there is something to redo.
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_FALSE(editor->canUndo.get());
    EXPECT_TRUE(editor->canRedo.get());

    const QString last = editor->statusText.get();
    editor->undo();  // nothing left: no change, no status
    EXPECT_EQ(editor->statusText.get(), last);
}

TEST_F(EditorTest, StrokeStartIsOneStepForAllItsDabs) {
    editor->createBlankCanvas(32, 32, true);
    editor->adjustments = contrast(1.3);
    // The step is recorded before the first dab so the whole stroke is one step. The dabs pass
    // false, so they add no steps.
    editor->pushImageUndoStep();  // the stroke begins
    EXPECT_TRUE(editor->canUndo.get());
    // While a stroke is active, renders after each dab are debounced rather than immediate, as the
    // check after the loop shows.
    editor->brush().isBrushStrokeActive = true;
    for (int i = 0; i < 3; ++i) {
        const Rect box(2 + 4 * i, 2, 3, 3);
        editor->replaceWorkingImage(imaging::sourceOverCompositing(
                                        imaging::constantColor(imaging::Color(1, 0, 0, 1)).cropped(box),
                                        *editor->currentSourceImage()),
                                    false, box);
        // Only the first reset changes anything, and undo must bring back contrast 1.3 together
        // with the pixels from before the stroke.
        editor->resetAdjustmentsAfterCommit();
    }
    EXPECT_TRUE(editor->hasPendingPreviewUpdate()) << "dabs inside a stroke render debounced";
    editor->brush().isBrushStrokeActive = false;
    ASSERT_EQ(editor->history().imageUndoStack.size(), 1u);
    editor->undo();
    // The third dab covered columns 10…12, so column 11 back at 255 shows that the last dab was
    // undone along with the first.
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 11, 3)[1], 255) << "all three dabs undone at once";
    EXPECT_EQ(editor->adjustments->contrast, 1.3) << "with the adjustments the first dab reset";
}

TEST_F(EditorTest, NewCommitAfterUndoEmptiesRedo) {
    editor->createBlankCanvas(32, 32, true);
    commitDab();
    editor->undo();
    EXPECT_TRUE(editor->canRedo.get());
    commitDab(10, 10);
    EXPECT_TRUE(editor->history().imageRedoStack.empty());
    EXPECT_FALSE(editor->canRedo.get());
}

TEST_F(EditorTest, UndoTakesTheLayerSnapshotThenPixelsThenAdjustments) {
    editor->createBlankCanvas(32, 32, true);
    // An image layer painted on, and the snapshot of its pixels before the stroke.
    CanvasImageLayer layer;
    layer.pixels = imaging::TiledImage::materialize(imaging::constantColor(imaging::Color(0, 0, 1, 1)).cropped(Rect(0, 0, 8, 8)));
    const imaging::TiledImage beforeStroke = imaging::TiledImage::materialize(
        imaging::constantColor(imaging::Color(0, 1, 0, 1)).cropped(Rect(0, 0, 8, 8)));
    editor->layers().imageLayers = {layer};
    editor->pushAdjustmentHistory();
    editor->adjustments = contrast(1.5);
    commitDab();
    // The snapshot holds the layer's pixels from before the stroke, green where the layer is now
    // blue. updateHistoryFlags makes the editor take it into account.
    editor->layers().layerBrushUndo = LayerBrushSnapshot{layer.id, beforeStroke};
    editor->updateHistoryFlags();

    // The layer snapshot is undone first, ahead of the pixel step committed earlier. It restores
    // the green tiles, raises contentVersion to 1 and is used up.
    editor->undo();
    EXPECT_EQ(editor->statusText.get(), "History step — layer paint undone");
    const CanvasImageLayer& restored = editor->layers().imageLayers->front();
    EXPECT_EQ(restored.contentVersion, 1);
    EXPECT_EQ(restored.pixels, beforeStroke) << "the snapshot's own tiles are back";
    EXPECT_EQ(pixel(restored.pixels.image(), 3, 3)[1], 255);
    EXPECT_FALSE(editor->layers().layerBrushUndo->has_value());
    EXPECT_EQ(editor->adjustments->contrast, 1.5);

    // Next comes the pixel step, which leaves contrast 1.5, and last the adjustment step, which
    // returns it to 1.0.
    editor->undo();
    EXPECT_EQ(editor->statusText.get(), "History step — undo (0 remaining)");
    EXPECT_EQ(editor->adjustments->contrast, 1.5) << "a pixel step leaves the adjustments";

    editor->undo();
    EXPECT_EQ(editor->statusText.get(), "History step — adjustment undone");
    EXPECT_EQ(editor->adjustments->contrast, 1.0);

    // Redo replays the pixel step and then the adjustment step, ending again at contrast 1.5.
    editor->redo();
    EXPECT_EQ(editor->statusText.get(), "History step — redo");
    editor->redo();
    EXPECT_EQ(editor->statusText.get(), "History step — redo adjustment");
    EXPECT_EQ(editor->adjustments->contrast, 1.5);
}

TEST_F(EditorTest, SnapshotOfADeletedLayerIsSkippedAndKeepsUndoAvailable) {
    editor->createBlankCanvas(32, 32, true);
    commitDab();
    // A snapshot for an id that no layer has, with empty tiles.
    editor->layers().layerBrushUndo = LayerBrushSnapshot{QUuid::createUuid(), imaging::TiledImage()};
    editor->updateHistoryFlags();
    // Undo passes over the snapshot and undoes the pixel step instead. The snapshot stays in place
    // and undo stays available.
    editor->undo();
    EXPECT_EQ(editor->statusText.get(), "History step — undo (0 remaining)");
    EXPECT_TRUE(editor->layers().layerBrushUndo->has_value());
    EXPECT_TRUE(editor->canUndo.get());
}

TEST_F(EditorTest, CommitThatResetsTheAdjustmentsIsUndoneTogetherWithThem) {
    editor->createBlankCanvas(32, 32, true);
    editor->adjustments = contrast(1.4);
    commitDab();
    // The reset is tied to the pixel step just committed rather than recorded as its own
    // adjustment step.
    editor->resetAdjustmentsAfterCommit();  // an effect's commit: adjustments go back to defaults
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_TRUE(editor->history().adjustmentUndoStack.empty()) << "the reset records no adjustment step";

    // One undo restores both the unpainted pixels and contrast 1.4, and redo takes both forward
    // again.
    editor->undo();
    EXPECT_EQ(editor->adjustments->contrast, 1.4) << "pixels and adjustments come back together";
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 3, 3)[1], 255);
    editor->redo();
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 3, 3)[1], 0);
}

TEST_F(EditorTest, RevertToPristineIsOneUndoableStepThatBringsBackItsTextLayers) {
    editor->createBlankCanvas(32, 32, true);
    commitDab();
    editor->adjustments = contrast(1.3);
    editor->text().textLayers = {CanvasTextLayer{}};
    editor->text().textLayerSelected = true;
    // Revert brings back the pristine pixels, resets the adjustments and removes the text layers
    // as one step. The original image becomes the working image.
    editor->revertToPristine();
    EXPECT_EQ(editor->statusText.get(), "Reverted to original photo");
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 3, 3)[1], 255);
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_TRUE(editor->text().textLayers->empty());
    EXPECT_FALSE(editor->text().textLayerSelected.get());
    EXPECT_TRUE(editor->document.get()->originalCIImage.isSameRecipe(*editor->workingCIImage.get()));

    // Undo restores the pixels, the adjustments, the text layers and their selection together.
    // Redo followed by undo toggles the text layers again.
    editor->undo();
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 3, 3)[1], 0) << "the edited pixels are back";
    EXPECT_EQ(editor->adjustments->contrast, 1.3) << "with the adjustments they were shown with";
    EXPECT_EQ(editor->text().textLayers->size(), 1u) << "the text layers the revert removed are back";
    EXPECT_TRUE(editor->text().textLayerSelected.get());
    editor->redo();
    EXPECT_TRUE(editor->text().textLayers->empty()) << "redo reverts again";
    editor->undo();
    EXPECT_EQ(editor->text().textLayers->size(), 1u);

    // An image layer (a sticker) is not the photo and stays: the line says so.
    editor->redo();
    editor->layers().imageLayers = {CanvasImageLayer{}};
    editor->revertToPristine();
    // The status counts the kept image layers after a middle dot, with a singular or plural noun.
    EXPECT_EQ(editor->statusText.get(), QString::fromUtf8("Reverted to original photo \u00B7 1 image layer kept"));
    EXPECT_EQ(editor->layers().imageLayers->size(), 1u);
    editor->layers().imageLayers = {CanvasImageLayer{}, CanvasImageLayer{}};
    editor->revertToPristine();
    EXPECT_EQ(editor->statusText.get(), QString::fromUtf8("Reverted to original photo \u00B7 2 image layers kept"));

    // Without a photo nothing happens.
    editor->clearDocument();
    editor->statusText = QString();
    // With no document, revert does nothing and the status stays empty.
    editor->revertToPristine();
    EXPECT_TRUE(editor->statusText->isEmpty());
}

TEST_F(EditorTest, BakingTheAdjustmentsCommitsThemAndResetsTheSliders) {
    // Without a photo nothing is applied, and the status asks for one.
    editor->commitToolApply("Blur");
    EXPECT_EQ(editor->statusText.get(), "Open a photo first") << "nothing is applied without a photo";

    editor->createBlankCanvas(16, 16, false);
    ColorAdjustments invert;
    invert.negative = true;
    editor->adjustments = invert;
    // commitToolApply renders the current adjustments into the pixels, so the black canvas reads
    // 255 under negative, and then the sliders return to their defaults.
    editor->commitToolApply("Blur");
    EXPECT_EQ(editor->statusText.get(), "Blur applied to photo");
    EXPECT_EQ(editor->adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 4, 4)[0], 255) << "the look is in the pixels";
    // Undo brings back both the black pixels and the negative setting.
    editor->undo();
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 4, 4)[0], 0);
    EXPECT_TRUE(editor->adjustments->negative);
}

TEST_F(EditorTest, AdjustmentRecordingIsSkippedWithoutAPhotoAndWhileRestoring) {
    // Without a photo no adjustment step is recorded.
    editor->pushAdjustmentHistory();
    EXPECT_TRUE(editor->history().adjustmentUndoStack.empty());

    editor->createBlankCanvas(8, 8, true);
    for (int i = 0; i < 3; ++i) {
        editor->pushAdjustmentHistory();
        editor->adjustments = contrast(1.1 + i * 0.1);
    }
    // Undo moves one adjustment step onto the redo stack, and the next push empties that stack.
    editor->undo();
    editor->pushAdjustmentHistory();  // a new record empties the adjustment redo stack
    EXPECT_TRUE(editor->history().adjustmentRedoStack.empty());
}

TEST_F(EditorTest, CommittedImagesShareTheTilesTheyDidNotTouch) {
    constexpr int T = imaging::TiledImage::kTileSize;
    // 4 × kTileSize on each side gives a 4 × 4 grid of tiles.
    editor->createBlankCanvas(4 * T, 4 * T, true);  // 16 tiles
    const Image before = *editor->workingCIImage.get();
    commitDab(10, 10);
    ASSERT_EQ(editor->history().imageUndoStack.size(), 1u);
    const imaging::TiledImage& previous = editor->history().imageUndoStack.back().tiles;
    ASSERT_FALSE(previous.isEmpty());
    // After an undo and redo round trip, the entry must still cover the whole canvas.
    editor->undo();
    editor->redo();
    const imaging::TiledImage& undone = editor->history().imageUndoStack.back().tiles;
    EXPECT_TRUE(undone.image().extent() == before.extent());
    // The dab touched one tile; the other fifteen are the same storage.
    commitDab(2 * T + T / 3, 2 * T + T / 3);
    const auto& stack = editor->history().imageUndoStack;
    // The newest entry holds the photo after the first dab and the oldest holds the photo before
    // it, so only the first dab's tile differs. The second dab sits a third of the way into one
    // tile and is 3 pixels wide, so it stays within that tile.
    EXPECT_EQ(stack.back().tiles.sharedTileCount(stack.front().tiles), 15u);
}

TEST_F(EditorTest, WorkTokenTellsAJobWhetherItsPhotoIsStillTheOpenOne) {
    editor->createBlankCanvas(16, 16, true);
    // isUnchanged asks whether the pixels the job read are still installed; isSameDocument asks
    // only whether the document is still the same.
    const ImageEditorViewModel::WorkToken job = editor->currentWorkToken();
    EXPECT_TRUE(editor->isUnchanged(job));
    editor->adjustments = contrast(1.2);  // adjustments do not change the pixels a job read
    EXPECT_TRUE(editor->isUnchanged(job));
    commitDab();
    EXPECT_TRUE(editor->isSameDocument(job));
    EXPECT_FALSE(editor->isUnchanged(job)) << "the pixels it read were replaced";

    editor->createBlankCanvas(16, 16, true);  // another photo: results of the job must be dropped
    EXPECT_FALSE(editor->isSameDocument(job));
    const ImageEditorViewModel::WorkToken second = editor->currentWorkToken();
    // Clearing the document makes even a fresh token stale.
    editor->clearDocument();
    EXPECT_FALSE(editor->isSameDocument(second));
}

TEST_F(EditorTest, WholePhotoEditsDropTheOldestStepsBeyondTheMemoryBudget) {
    constexpr int T = imaging::TiledImage::kTileSize;
    // Two tiles on each side give four tiles, and the budget is two and a half full copies.
    editor->createBlankCanvas(2 * T, 2 * T, true);  // four tiles
    const std::size_t fullCopy = editor->workingTiles().byteSize();
    editor->setHistoryMemoryBudget(fullCopy * 5 / 2);
    // Each exposure change replaces every tile, so each step costs a full copy. Only two copies
    // fit in 2.5.
    for (int i = 0; i < 6; ++i) {
        // A whole-photo edit: every tile is new.
        editor->replaceWorkingImage(imaging::exposureAdjust(*editor->currentSourceImage(), 0.1), true);
    }
    EXPECT_EQ(editor->history().imageUndoStack.size(), 2u) << "two full copies fit in two and a half";
    EXPECT_LE(editor->history().pixelHistoryBytes(editor->workingTiles()), fullCopy * 5 / 2);

    // Small edits cost one tile each: ten of them fit where two full copies did.
    for (int i = 0; i < 10; ++i) commitDab(10 + i, 10);
    // At a quarter copy each, ten dab steps come to 2.5 copies, exactly the budget, so all the
    // full-copy steps are gone.
    EXPECT_EQ(editor->history().imageUndoStack.size(), 10u);
    EXPECT_LE(editor->history().pixelHistoryBytes(editor->workingTiles()), fullCopy * 5 / 2);

    // At least one step is kept whatever the budget.
    editor->setHistoryMemoryBudget(0);
    commitDab();
    // Even at a budget of 0 the newest step is kept.
    EXPECT_EQ(editor->history().imageUndoStack.size(), 1u);
    EXPECT_TRUE(editor->canUndo.get());
}

// ---- lifecycle --------------------------------------------------------------------

namespace {

// Sets every per-photo field to a value other than its default, so the lifecycle tests can see
// which fields are reset and which are kept.
void fillPerPhotoState(ImageEditorViewModel& e) {
    e.adjustments = ColorAdjustments{.contrast = 1.2};
    e.text().textLayers = {CanvasTextLayer{}};
    e.text().activeTextLayer = e.text().textLayers->front();
    e.text().textLayerSelected = true;
    e.layers().imageLayers = {CanvasImageLayer{}};
    e.layers().activeImageLayerID = e.layers().imageLayers->front().id;
    e.layers().selectedLayerIDs = {e.layers().imageLayers->front().id};
    const Image grey = imaging::constantColor(imaging::Color::gray(0.5f)).cropped(Rect(0, 0, 8, 8));
    e.masks().filmMaskCIImage = grey;
    e.masks().colorMaskCIImage = grey;
    e.masks().filmMaskEnabled = true;
    e.masks().colorMaskEnabled = true;
    e.selection().selectionNormalized = QRectF(0.1, 0.1, 0.5, 0.5);
    e.selection().selectionMaskCIImage = grey;
    e.selection().marqueeDragStartNorm = QPointF(0.2, 0.2);
    e.selection().isQuickMaskMode = true;
    e.brush().cloneSourcePoint = QPointF(3, 3);
    e.vision().ocrLines = {OCRLineResult{QUuid::createUuid(), "Hello", 0.9f, QRectF(0, 0, 0.5, 0.1), std::nullopt}};
    e.vision().selectedOCRLine = e.vision().ocrLines->front();
    e.vision().ocrReplacementText = "Bye";
    e.vision().showOCREditSheet = true;
    e.vision().isRunningOCR = true;
    e.layers().layerBrushUndo = LayerBrushSnapshot{QUuid::createUuid(), imaging::TiledImage()};
    e.currentProjectURL = QUrl::fromLocalFile("/p/a.zantprj");
    e.statusText = "before";
}

}  // namespace

TEST_F(EditorTest, OpeningAnotherPhotoResetsEveryPerPhotoState) {
    ASSERT_TRUE(editor->openImage(writePNG("first.png", 8, 8)));
    commitDab();
    fillPerPhotoState(*editor);
    // An adjustment step is pushed so the history holds both kinds when the next photo opens.
    editor->pushAdjustmentHistory();
    const ImageEditorViewModel::WorkToken job = editor->currentWorkToken();

    ASSERT_TRUE(editor->openImage(writePNG("second.png", 8, 8)));
    ImageEditorViewModel& e = *editor;
    EXPECT_EQ(e.adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_TRUE(e.text().textLayers->empty());
    EXPECT_FALSE(e.text().activeTextLayer->has_value());
    EXPECT_FALSE(e.text().textLayerSelected.get());
    EXPECT_TRUE(e.layers().imageLayers->empty());
    EXPECT_FALSE(e.layers().activeImageLayerID->has_value());
    EXPECT_TRUE(e.layers().selectedLayerIDs->isEmpty());
    EXPECT_FALSE(e.masks().filmMaskCIImage->has_value());
    EXPECT_FALSE(e.masks().colorMaskCIImage->has_value());
    EXPECT_FALSE(e.masks().filmMaskEnabled.get());
    EXPECT_FALSE(e.masks().colorMaskEnabled.get());
    EXPECT_FALSE(e.selection().selectionNormalized->has_value());
    EXPECT_FALSE(e.selection().selectionMaskCIImage->has_value());
    EXPECT_FALSE(e.selection().marqueeDragStartNorm->has_value());
    EXPECT_FALSE(e.selection().isQuickMaskMode.get());
    EXPECT_FALSE(e.brush().cloneSourcePoint->has_value());
    // Recognised text and the layer-paint snapshot belonged to the old photo.
    EXPECT_TRUE(e.vision().ocrLines->empty());
    EXPECT_FALSE(e.vision().selectedOCRLine->has_value());
    EXPECT_TRUE(e.vision().ocrReplacementText->isEmpty());
    EXPECT_FALSE(e.vision().showOCREditSheet.get());
    EXPECT_FALSE(e.vision().isRunningOCR.get());
    EXPECT_FALSE(e.layers().layerBrushUndo->has_value());
    // History emptied; the folder position is not the document's. Another
    // photo is not the project's own, so the project link ends with it.
    EXPECT_TRUE(e.history().imageUndoStack.empty());
    EXPECT_TRUE(e.history().adjustmentUndoStack.empty());
    EXPECT_FALSE(e.canUndo.get());
    EXPECT_FALSE(e.currentProjectURL->has_value());
    // The folder position follows the newly opened file.
    EXPECT_EQ(e.folderBrowseFileName.get(), QString("second.png"));
    // Work started on the first photo is stale now.
    EXPECT_FALSE(e.isSameDocument(job));
    EXPECT_FALSE(e.isUnchanged(job));
}

TEST_F(EditorTest, ClosingThePhotoClearsItButLeavesSelectionAndQuickMask) {
    ASSERT_TRUE(editor->openImage(writePNG("a.png", 8, 8)));
    commitDab();
    fillPerPhotoState(*editor);
    // A render is left pending so the close can be shown to cancel it.
    editor->adjustments = contrast(1.5);  // schedules a render
    ASSERT_TRUE(editor->hasPendingPreviewUpdate());
    const quint64 generation = editor->renderGeneration();

    editor->clearDocument();
    ImageEditorViewModel& e = *editor;
    EXPECT_FALSE(e.document.get());
    EXPECT_FALSE(e.workingCIImage->has_value());
    EXPECT_FALSE(e.previewImage->has_value());
    EXPECT_EQ(e.adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_TRUE(e.text().textLayers->empty());
    EXPECT_TRUE(e.layers().imageLayers->empty());
    EXPECT_FALSE(e.masks().filmMaskCIImage->has_value());
    EXPECT_FALSE(e.folderBrowseDirectory->has_value());
    EXPECT_FALSE(e.folderBrowseFileName->has_value());
    EXPECT_FALSE(e.canUndo.get());
    EXPECT_TRUE(e.vision().ocrLines->empty());
    // Left alone by a close.
    EXPECT_TRUE(e.selection().selectionNormalized->has_value());
    EXPECT_TRUE(e.selection().selectionMaskCIImage->has_value());
    EXPECT_TRUE(e.selection().isQuickMaskMode.get());
    EXPECT_TRUE(e.brush().cloneSourcePoint->has_value());
    EXPECT_EQ(e.statusText.get(), "before");
    EXPECT_FALSE(e.currentProjectURL->has_value()) << "no photo is left to autosave into the project";
    // The pending render was cancelled.
    clock.advance(1000);
    EXPECT_EQ(e.renderGeneration(), generation);
    // With no folder position left, sibling navigation is refused and the status says why.
    EXPECT_FALSE(SiblingPhotos::navigateSiblingPhoto(e, 1));
    EXPECT_EQ(e.statusText.get(), "Open a photo from a folder to browse siblings");
}

TEST_F(EditorTest, BlankCanvasIsAFreshDocumentWithTruncatedSizeInItsName) {
    // Fractional sizes are truncated, 64.9 to 64 and 48.2 to 48, in both the name and the status.
    // The flag false gives opaque black pixels.
    editor->createBlankCanvas(64.9, 48.2, false);
    EXPECT_EQ(editor->fileName(), "Blank-64x48.png");
    EXPECT_EQ(editor->statusText.get(), "Blank canvas 64×48 — draw or INSERT photos/text");
    EXPECT_FALSE(editor->document.get()->fileURL.has_value());
    EXPECT_EQ(pixel(*editor->workingCIImage.get(), 10, 10), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_FALSE(editor->canUndo.get());
    // A new canvas has nothing to undo, so undo leaves the status as it was.
    editor->undo();
    EXPECT_EQ(editor->statusText.get(), "Blank canvas 64×48 — draw or INSERT photos/text");

    // Sizes no canvas can have are refused, and the current photo stays.
    const ImageDocumentRef kept = editor->document.get();
    // Zero, a negative size, NaN and a billion pixels are each refused, and the kept document is
    // not replaced.
    for (double bad : {0.0, -5.0, std::nan(""), 1e9}) {
        editor->createBlankCanvas(bad, 10, true);
        EXPECT_EQ(editor->document.get(), kept);
    }
}

TEST_F(EditorTest, SiblingBrowsingWalksTheFolderInFileBrowserOrder) {
    // notes.txt sits beside the pictures and must be left out of the list.
    for (const char* name : {"b.jpg", "A.png", "c10.jpg", "c9.jpg"}) writePNG(name, 4, 4);
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    QStringList names;
    for (const QUrl& u : SiblingPhotos::imageFiles(QUrl::fromLocalFile(dir.path()))) names << u.fileName();
    // Names sort without regard to case, so A comes before b, and numbers sort by value, so c9
    // comes before c10.
    EXPECT_EQ(names, QStringList({"A.png", "b.jpg", "c9.jpg", "c10.jpg"}));

    ASSERT_TRUE(editor->openImage(QUrl::fromLocalFile(dir.filePath("A.png"))));
    // Stepping before the first file fails with a status and keeps the current photo.
    EXPECT_FALSE(SiblingPhotos::navigateSiblingPhoto(*editor, -1));
    EXPECT_EQ(editor->statusText.get(), "Already at first photo");
    EXPECT_EQ(editor->fileName(), "A.png");
    EXPECT_TRUE(SiblingPhotos::navigateSiblingPhoto(*editor, 1));
    EXPECT_EQ(editor->fileName(), "b.jpg");
    // A step of 3 from b.jpg would pass the last file, so it fails instead of stopping at c10.jpg.
    EXPECT_FALSE(SiblingPhotos::navigateSiblingPhoto(*editor, 3)) << "no clamping to the last file";
    EXPECT_EQ(editor->statusText.get(), "Already at last photo");

    // The current file moved away: next opens the first file, previous the last.
    QFile::remove(dir.filePath("b.jpg"));
    EXPECT_TRUE(SiblingPhotos::navigateSiblingPhoto(*editor, -1));
    EXPECT_EQ(editor->fileName(), "c10.jpg");
}

// ---- real photo files ----------------------------------------------------------------

TEST_F(EditorTest, RealPhotoFilesOpenUprightAtTheirSize) {
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    const PixelBuffer picture = fixtures::quadrants(64, 32);
    struct Case {
        QString name;
        fixtures::Bytes bytes;
        QSize size;
        bool turned;  // stored sideways with an orientation tag
    };
    // The orientation-6 files store a 32 × 64 picture and must open as 64 × 32.
    const Case cases[] = {
        {"photo.jpg", fixtures::jpegWithOrientation(picture, 1), QSize(64, 32), false},
        {"turned.jpg", fixtures::jpegWithOrientation(fixtures::quadrants(32, 64), 6), QSize(64, 32), true},
        {"photo.png", codecs::encodeImage(picture, codecs::ImageFormat::PNG), QSize(64, 32), false},
        {"photo.heic", codecs::encodeImage(picture, codecs::ImageFormat::HEIC), QSize(64, 32), false},
        {"photo.dng", fixtures::dng(64, 32, 30000), QSize(64, 32), false},
        {"turned.dng", fixtures::dng(32, 64, 30000, 6), QSize(64, 32), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(fixtures::writeFile(dir.filePath(c.name), c.bytes));
        ASSERT_TRUE(editor->openImage(QUrl::fromLocalFile(dir.filePath(c.name))));
        ASSERT_TRUE(editor->previewImage->has_value());
        const QImage& bitmap = *editor->previewImage.get();
        // Each preview is saved into the build folder, under the file name with dots turned into
        // dashes, for checking by eye. The result of the save is not checked.
        bitmap.save(TestPaths::buildDir() + "/editor-preview-" + QString(c.name).replace('.', '-') + ".png");
        EXPECT_EQ(bitmap.size(), c.size);
        EXPECT_EQ(editor->imagePixelSize(), QSizeF(c.size));
        if (c.name.endsWith(".dng")) continue;  // a flat grey; the size says the turn was applied
        const QRgb topLeft = bitmap.pixel(4, 4);
        // An untagged file keeps red at the top left, green at the top right and blue at the
        // bottom left, each checked 4 pixels in from its corner.
        if (!c.turned) {
            EXPECT_GT(qRed(topLeft), 200);
            EXPECT_LT(qGreen(topLeft), 60);
            EXPECT_GT(qGreen(bitmap.pixel(60, 4)), 200) << "green top right";
            EXPECT_GT(qBlue(bitmap.pixel(4, 28)), 200) << "blue bottom left";
        } else {
            // Orientation 6 turns the stored picture a quarter clockwise:
            // its bottom-left blue quadrant comes to the top left.
            EXPECT_GT(qBlue(topLeft), 200);
            EXPECT_LT(qRed(topLeft), 60);
        }
    }
}
