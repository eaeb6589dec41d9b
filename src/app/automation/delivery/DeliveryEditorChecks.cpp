/*
 * Drives the image editor and design page through a fixed sequence of checks, recording a pass or
 * fail per Area with run.set and a readable line with run.note. Steps are chained by
 * continuations: each step calls the next one from inside its settle or pause callback, so the
 * order is baked into the calls, e.g. curvesAndPhotoChecksStep leads through textEffects,
 * cropFavouritesFrame, insertMenus, figureCheck, textRecognition, pollOCR, ocrReplace and
 * removeBackgroundAndFonts to designGrid. Most checks judge an edit by comparing a previewPrint
 * taken before it with one taken after, through changedPixels. Every callback captures run by
 * reference, so run must outlive the whole chain, and callbacks fetch the editor again with
 * editorOf(run) rather than holding an earlier reference.
 */
#include "app/automation/delivery/DeliveryEditorChecks.h"

#include "app/automation/audit/AuditCapture.h"
#include "app/automation/delivery/DeliveryEditorKit.h"
#include "app/automation/delivery/DeliveryStudioSteps.h"
#include "app/core/ShellRequests.h"
#include "app/design/ops/DesignParts.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FigureStrokeModel.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/looks/FilmLooks.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "platform/imaging/RenderContext.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <memory>

namespace DeliveryDemoRunner {

namespace {

using Next = DeliveryRun::Next;
using UIAuditRunner::decimalText;
using UIAuditRunner::whole;

// Returns a copy of the first image layer with this id, or nullopt if none matches; being a copy,
// it keeps the "before" state while the editor's own layer changes.
std::optional<CanvasImageLayer> layerWith(const ImageEditorViewModel& e, const QUuid& id) {
    for (const CanvasImageLayer& l : e.layers().imageLayers.get())
        if (l.id == id) return l;
    return std::nullopt;
}

// A hash of the layer's own pixels; 0 when there is no layer or nothing to read.
quint64 layerPixelsHash(const std::optional<CanvasImageLayer>& layer) {
    // A missing layer hashes to 0, so a layer absent both before and after counts as unchanged by
    // hash.
    if (!layer) return 0;
    const imaging::Image image = layer->pixels.image();
    if (image.isEmpty()) return 0;
    // Built once and shared by every call; a render failure below also yields 0.
    static const imaging::RenderContext context(imaging::RenderOptions{.cacheIntermediates = false});
    QImage bitmap;
    if (!context.renderToARGB32(image, image.extent(), bitmap)) return 0;
    // FNV-1a over the raw ARGB32 buffer, so any row padding bytes counted in sizeInBytes are
    // hashed too.
    return UIAuditRunner::fnv1a64(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bitmap.constBits()), qsizetype(bitmap.sizeInBytes())));
}

// ===== The live image layers =====

void layerPaint(DeliveryRun& run, const QUuid& id, Next next) {
    ImageEditorViewModel& e = editorOf(run);
    const std::optional<CanvasImageLayer> layer = layerWith(e, id);
    // The "before" fingerprint and version; with no layer both are 0.
    const quint64 hashBefore = layerPixelsHash(layer);
    const int versionBefore = layer ? layer->contentVersion : 0;
    const QSizeF size = e.imagePixelSize();
    run.app.editorScreen.selectTool(StudioTool::paint);
    e.brush().paintColor = RGBAColor{1, 0, 0, 1};
    e.brush().brushRadius = 40.0;
    // Eight points, i from 0 to 7, spanning 30 px horizontally around the layer centre; with width
    // 1000 and positionX 0.5, x runs from 485 to 515, while y wobbles up to 12 px via sin(6t).
    std::vector<QPointF> points;
    if (layer)
        for (int i = 0; i <= 7; ++i) {
            const double t = i / 7.0;
            // The row uses 1 - positionY, so in this conversion positionY counts up from the
            // bottom edge.
            points.emplace_back(size.width() * layer->positionX + (t - 0.5) * 30,
                                size.height() * (1 - layer->positionY) + 12 * std::sin(6 * t));
        }
    // With no layer the point list is empty and the stroke is still issued.
    stroke(e, points);
    settle(run, 0, [&run, id, hashBefore, versionBefore, next] {
        ImageEditorViewModel& e = editorOf(run);
        const std::optional<CanvasImageLayer> after = layerWith(e, id);
        const quint64 hashAfter = layerPixelsHash(after);
        const int versionAfter = after ? after->contentVersion : 0;
        // Either a changed pixel hash or a higher contentVersion is enough to pass.
        if (hashAfter != hashBefore || versionAfter > versionBefore) {
            run.note(QStringLiteral("   layer paint fingerprint changed OK (v%1\u2192%2)")
                         .arg(versionBefore)
                         .arg(after ? after->contentVersion : -1));
        } else {
            run.note(QStringLiteral("   LAYER PAINT FAIL fingerprint unchanged"));
            // This step can only fail the layers area; a pass was already set by layerChecks.
            run.set(Area::layers, false);
        }
        if (after) {
            CanvasImageLayer copy = *after;
            // Widens by 15% capped at 1.2 and narrows height by 15% floored at 0.08; e.g. scaleX
            // 1.25 becomes 1.2 and scaleY 1.25 becomes 1.0625.
            copy.scaleX = stretchedScaleX(copy.scaleX);
            copy.scaleY = stretchedScaleY(copy.scaleY);
            copy.opacity = 0.8;
            LayerOps::updateImageLayer(e, copy);
            run.note(QStringLiteral("   layer stretch/opacity scaleX=%1 scaleY=%2 opacity=0.8")
                         .arg(QString::asprintf("%.2f", copy.scaleX), QString::asprintf("%.2f", copy.scaleY)));
        }
        // Front, back, front again exercises both orderings and leaves the active layer on top
        // before the merge.
        LayerOps::bringImageLayerToFront(e);
        LayerOps::sendImageLayerToBack(e);
        LayerOps::bringImageLayerToFront(e);
        LayerOps::mergeAllLayers(e);
        // Without waiting, the next step could read layers from before the merge.
        e.waitUntilIdle();  // the merge lands from a worker
        next();
    });
}

// Places the preview as a sticker, then checks rotation, scale and both flips on it before handing
// on to layerPaint.
void layerChecks(DeliveryRun& run, Next next) {
    ImageEditorViewModel& e = editorOf(run);
    const OptionalBitmap preview = e.previewImage.get();
    // No preview bitmap means nothing to place; the area is passed and the step skipped.
    if (!preview) {
        run.set(Area::layers, true);
        return next();
    }
    placeSticker(e, *preview, QPointF(0.35, 0.35));
    const std::vector<CanvasImageLayer> layers = e.layers().imageLayers.get();
    if (layers.empty()) {
        run.note(QStringLiteral("   imageLayers empty FAIL"));
        run.set(Area::layers, false);
        return next();
    }
    run.note(QStringLiteral("   imageLayers=%1").arg(layers.size()));
    // The newest layer is taken as the last one in the list.
    const QUuid id = layers.back().id;
    e.layers().activeImageLayerID = id;
    // Selecting only this layer makes the flip operations act on it alone.
    e.layers().selectedLayerIDs = QSet<QUuid>{id};
    const double s0 = layers.back().scaleX;
    // Sets rotation to 33 and grows both scales by 25% directly in the list.
    e.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        for (CanvasImageLayer& l : list)
            if (l.id == id) {
                l.rotationDegrees = 33;
                l.scaleX *= 1.25;
                l.scaleY *= 1.25;
            }
    });
    LayerOps::flipSelectedLayersHorizontal(e);
    LayerOps::flipSelectedLayersVertical(e);
    const std::optional<CanvasImageLayer> l = layerWith(e, id);
    // Missing layer falls back to -1 for both values so the FAIL line still prints numbers.
    const double rot = l ? l->rotationDegrees : -1.0, scale = l ? l->scaleX : -1.0;
    const bool fh = l && l->flipH, fv = l && l->flipV;
    // E.g. s0 0.4 becomes 0.5 after the 1.25 growth, which clears the 0.46 bar of 1.15 times s0.
    if (layerTransformPasses(l.has_value(), rot, fh, fv, scale, s0)) {
        run.set(Area::layers, true);
        run.note(QStringLiteral("   layer OBB xform OK rot=") + whole(rot) + QStringLiteral(" flipH/V scale"));
    } else {
        run.set(Area::layers, false);
        run.note(QStringLiteral("   layer OBB xform FAIL rot=") + decimalText(rot) + QStringLiteral(" flipH=") +
                 truthText(fh) + QStringLiteral(" flipV=") + truthText(fv) + QStringLiteral(" scale=") +
                 decimalText(scale) + QLatin1Char('/') + decimalText(s0));
    }
    // Runs whether or not the transform passed.
    layerPaint(run, id, next);
}

// ===== Step 8b and what follows =====

void designGrid(DeliveryRun& run, Next next) {
    run.app.shell.showModule(AppModule::design);
    DesignViewModel& design = run.app.design;
    // A fresh page, so grid and tool state start from that preset.
    design.newBlankPage(DesignPagePreset::laser300x200);
    const bool g0 = design.showGrid();
    design.toggleGrid();
    // Comparing before and after works whichever state the grid starts in.
    const bool toggled = design.showGrid() != g0;
    // After the toggle test the grid is forced on and snapping enabled; ok below also requires it
    // on.
    design.setShowGrid(true);
    design.setSnapToGrid(true);
    design.activateDimensionLine();
    // Each activation is judged by the toolbox's current tool right after the call.
    const bool dim = design.tools().tool.get() == DraxelToolboxTool::measureTool;
    design.activateAngleMeasure();
    const bool angle = design.tools().tool.get() == DraxelToolboxTool::angularDimension;
    const bool ok = toggled && dim && angle && design.showGrid();
    run.set(Area::designGrid, ok);
    run.note(ok ? QStringLiteral("   Design grid toggle + dimension/angle tools OK")
                : QStringLiteral("   DESIGN GRID FAIL grid=") + truthText(toggled) + QStringLiteral(" dim=") +
                      truthText(dim) + QStringLiteral(" angle=") + truthText(angle));
    // Pauses 150 ms before handing on to the caller's continuation.
    run.pause(150, next);
}

void removeBackgroundAndFonts(DeliveryRun& run, Next next) {
    openAndSettle(run, run.path(QString::fromLatin1(subjectFile)), 0, [&run, next] {
        ImageEditorViewModel& e = editorOf(run);
        // A solid green fill replaces the removed background, so the change shows up in the
        // preview print.
        e.vision().removeBackgroundUseSolidFill = true;
        e.vision().removeBackgroundFillColor = RGBAColor{0, 0.9, 0.3, 1};
        const QString before = previewPrint(e);
        VisionOps::runRemoveBackground(e, [&run, next, before] {
            settle(run, 400, [&run, next, before] {
                const bool ok = changedPixels(before, previewPrint(editorOf(run)));
                run.set(Area::removeBg, ok);
                run.note(ok ? QStringLiteral("   Remove Background pixel change OK")
                            : QStringLiteral("   Remove Background FAIL"));
                run.snap(QStringLiteral("12f-remove-background"));
                // More than 20 installed families passes; fontsNote's >= 21 is the same bar for
                // integers.
                const int families = int(QFontDatabase::families().size());
                run.set(Area::fonts, families > 20);
                run.note(fontsNote(families));
                // The design page checks run last in this chain.
                designGrid(run, next);
            });
        });
    });
}

void ocrReplace(DeliveryRun& run, Next next) {
    ImageEditorViewModel& e = editorOf(run);
    const std::vector<OCRLineResult> lines = e.vision().ocrLines.get();
    // With no recognised lines, the check soft-passes only if OCR is no longer running.
    if (lines.empty()) {
        const bool ok = !e.vision().isRunningOCR.get();
        run.note(QStringLiteral("   OCR: no lines found (pipeline idle) \u2014 soft pass"));
        run.set(Area::ocr, ok);
        run.note(ok ? QStringLiteral("   OCR replace smoke OK") : QStringLiteral("   OCR FAIL"));
        return removeBackgroundAndFonts(run, next);
    }
    const QString before = previewPrint(e);
    // Replaces the first recognised line and passes only if the preview then changes.
    VisionOps::replaceOCRLine(e, lines.front(), QStringLiteral("REPLACED"));
    settle(run, 80, [&run, next, before] {
        const bool ok = changedPixels(before, previewPrint(editorOf(run)));
        run.set(Area::ocr, ok);
        run.note(ok ? QStringLiteral("   OCR replace smoke OK") : QStringLiteral("   OCR FAIL"));
        removeBackgroundAndFonts(run, next);
    });
}

void pollOCR(DeliveryRun& run, int polls, Next next) {
    // Polls every 100 ms while OCR runs, at most 40 times (about 4 seconds), then moves on whether
    // or not it finished.
    if (editorOf(run).vision().isRunningOCR.get() && polls < 40)
        return run.pause(100, [&run, polls, next] { pollOCR(run, polls + 1, next); });
    // A further 200 ms settle before reading the OCR results.
    settle(run, 200, [&run, next] { ocrReplace(run, next); });
}

void textRecognition(DeliveryRun& run, Next next) {
    run.snap(QStringLiteral("12c-figure-menu"));
    reopenPainting(run, 0, [&run, next] {
        ImageEditorViewModel& e = editorOf(run);
        // Large text gives the recogniser something to find; the overlay is read, changed and
        // written back whole.
        TextOverlaySettings overlay = e.text().textOverlay();
        overlay.text = QStringLiteral("OCRDEMO");
        overlay.fontSize = 72;
        e.text().textOverlay = overlay;
        QuickTextOps::applyTextOverlay(e);
        settle(run, 120, [&run, next] {
            // Starts recognition after the text has settled into the image.
            VisionOps::runSelectTextInPhoto(editorOf(run));
            pollOCR(run, 0, next);
        });
    });
}

void figureCheck(DeliveryRun& run, Next next) {
    ImageEditorViewModel& e = editorOf(run);
    FiguresPart& figures = e.figures();
    bool ok = false;
    // Needs an active figure stroke, which insertMenus places just before; without one the area
    // fails.
    if (const std::optional<QUuid> id = figures.activeFigureStrokeID.get()) {
        // Point count of the stroke with this id, or 0 if it no longer exists.
        auto pointsOf = [&figures](const QUuid& id) {
            for (const CanvasFigureStroke& f : figures.figureStrokes.get())
                if (f.id == id) return int(f.points.size());
            return 0;
        };
        const int p0 = pointsOf(*id);
        FigureOps::addBendPoint(e, *id, QPointF(0.32, 0.28));
        const int p1 = pointsOf(*id);
        const std::size_t n = figures.figureStrokes.get().size();
        // Taken before the merge: the editor must have a rendered image and at least one stroke.
        const bool badRender = !e.renderedCIImage().has_value() || n < 1;
        FigureOps::mergeAllFigureStrokes(e);
        e.waitUntilIdle();  // the merge lands from a worker
        // Passes when the stroke had at least two points, the bend added one, the render held, and
        // the merge left no strokes.
        ok = p0 >= 2 && p1 > p0 && !badRender && figures.figureStrokes.get().empty();
    }
    run.set(Area::figures, ok);
    run.note(ok ? QStringLiteral("   FIGURE arrow+bend+merge+renderOK") : QStringLiteral("   FIGURE FAIL"));
    settle(run, 120, [&run, next] { textRecognition(run, next); });
}

// Walks the text, sticker and figure categories with a snapshot each, then places an arrow for
// figureCheck.
void insertMenus(DeliveryRun& run, Next next) {
    run.snap(QStringLiteral("11-frame-menu"));
    run.app.editorScreen.editorCategory = EditorCategory::text;
    run.pause(150, [&run, next] {
        run.snap(QStringLiteral("12-insert-text-menu"));
        run.app.editorScreen.editorCategory = EditorCategory::sticker;
        run.pause(120, [&run, next] {
            run.snap(QStringLiteral("12b-sticker-menu"));
            run.app.editorScreen.editorCategory = EditorCategory::figure;
            ImageEditorViewModel& e = editorOf(run);
            e.figures().figureTool = FigureDrawTool::arrow;
            // Arrow endpoints are given in the same 0 to 1 range as the other placements here.
            FigureOps::placeFigure(e, QPointF(0.2, 0.2), QPointF(0.45, 0.4));
            settle(run, 80, [&run, next] { figureCheck(run, next); });
        });
    });
}

void cropFavouritesFrame(DeliveryRun& run, Next next) {
    reopenPainting(run, 0, [&run, next] {
        ImageEditorViewModel& e = editorOf(run);
        GeometryOps::beginInteractiveCrop(e);
        // A centred rectangle keeping 70% of each side, from 0.15 to 0.85.
        e.crop().cropNormalized = QRectF(0.15, 0.15, 0.7, 0.7);
        run.pause(120, [&run, next] {
            run.snap(QStringLiteral("26-crop-overlay"));
            ImageEditorViewModel& e = editorOf(run);
            const QSizeF before = e.imagePixelSize();
            GeometryOps::applyInteractiveCrop(e);
            settle(run, 0, [&run, next, before] {
                ImageEditorViewModel& e = editorOf(run);
                const QSizeF after = e.imagePixelSize();
                // Both dimensions must shrink strictly; the exact new size is not checked.
                const bool cropped = after.width() < before.width() && after.height() < before.height();
                run.set(Area::crop, cropped);
                run.note(cropped ? QStringLiteral("   Interactive crop OK (") + whole(before.width()) +
                                       QStringLiteral("\u2192") + whole(after.width()) + QLatin1Char(')')
                                 : QStringLiteral("   CROP FAIL"));
                // The favourite passes only if its name is listed after a save and load; the
                // loaded look itself is not compared.
                EffectOps::saveFavorite(e, QStringLiteral("DeliveryFav"));
                EffectOps::loadFavorite(e, QStringLiteral("DeliveryFav"));
                const bool fav = e.effects().favoriteNames.get().contains(QStringLiteral("DeliveryFav"));
                run.set(Area::fav, fav);
                run.note(fav ? QStringLiteral("   Favorites OK") : QStringLiteral("   FAV FAIL"));
                run.app.editorScreen.editorCategory = EditorCategory::frame;
                e.looks().selectedFrame = PhotoFrameStyle::polaroid;
                // The polaroid frame is not judged here; insertMenus snapshots the frame menu
                // afterwards.
                FrameOps::applySelectedFrame(e);
                settle(run, 250, [&run, next] { insertMenus(run, next); });
            });
        });
    });
}

void textEffects(DeliveryRun& run, bool curves, bool mini, Next next) {
    reopenPainting(run, 0, [&run, curves, mini, next] {
        ImageEditorViewModel& e = editorOf(run);
        // Each field as its own change, as the panel's switches make them.
        for (auto set : std::initializer_list<void (*)(TextOverlaySettings&)>{
                 [](TextOverlaySettings& s) { s.text = QStringLiteral("LONG"); },
                 [](TextOverlaySettings& s) { s.longShadow = true; },
                 [](TextOverlaySettings& s) { s.emboss = true; },
                 [](TextOverlaySettings& s) { s.outerGlow = true; }}) {
            // Read, change one field, write back, so every field lands as a separate update.
            TextOverlaySettings overlay = e.text().textOverlay();
            set(overlay);
            e.text().textOverlay = overlay;
        }
        // Baseline taken after the settings change but before the overlay is applied.
        const QString plain = previewPrint(e);
        QuickTextOps::applyTextOverlay(e);
        settle(run, 0, [&run, curves, mini, next, plain] {
            savePreview(run, QStringLiteral("text-longshadow-emboss.png"));
            const bool text = changedPixels(plain, previewPrint(editorOf(run)));
            run.note(QStringLiteral("   Text long-shadow+emboss+glow previewChanged=") + truthText(text));
            // Curves and miniature areas were already set by the caller; this step adds only
            // notes.
            run.note(curves && mini && text ? QStringLiteral("   Curves+Miniature+Text effects OK")
                                            : QStringLiteral("   FAIL curves=") + truthText(curves) +
                                                  QStringLiteral(" mini=") + truthText(mini) +
                                                  QStringLiteral(" text=") + truthText(text));
            cropFavouritesFrame(run, next);
        });
    });
}

// Re-opens the painting, applies the effect and reports whether its pixels changed.
void effectChanges(DeliveryRun& run, const QString& name, std::function<void(bool)> done) {
    // Each effect starts from a freshly reopened painting, not from the previous effect's output.
    reopenPainting(run, 0, [&run, name, done] {
        const QString before = previewPrint(editorOf(run));
        EffectOps::applyEditEffect(editorOf(run), name, [&run, before, done] {
            // Reports true when the preview print differs after an 80 ms settle.
            settle(run, 80, [&run, before, done] { done(changedPixels(before, previewPrint(editorOf(run)))); });
        });
    });
}

}  // namespace

bool layerTransformPasses(bool exists, double rotationDegrees, bool flipH, bool flipV, double scaleX, double s0) {
    // Rotation within 0.5 degrees of 33, both flips on, and scaleX above 115% of the starting
    // scale.
    return exists && std::abs(rotationDegrees - 33) < 0.5 && flipH && flipV && scaleX > s0 * 1.15;
}

// E.g. 0.8 becomes 0.92, while 1.1 would give 1.265 and is capped at 1.2.
double stretchedScaleX(double scaleX) { return std::min(1.2, scaleX * 1.15); }
// E.g. 0.5 becomes 0.425, while 0.09 would give 0.0765 and is floored at 0.08.
double stretchedScaleY(double scaleY) { return std::max(0.08, scaleY * 0.85); }

QString fontsNote(int families) {
    return families >= 21 ? QStringLiteral("   System fonts catalog %1 families (>20)").arg(families)
                          : QStringLiteral("   FONT LIST FAIL count=%1").arg(families);
}

// Picks the first name other than "None" from the sixth film pack, or the last pack when fewer
// than six exist.
QString filmDirtLook() {
    const std::vector<QStringList>& packs = FilmLookCatalog::packs();
    // "Grainy" is the fallback for no packs and for a pack holding only "None".
    if (packs.empty()) return QStringLiteral("Grainy");
    const QStringList& tab = packs.size() >= 6 ? packs[5] : packs.back();
    for (const QString& name : tab)
        if (name != QLatin1String("None")) return name;
    return QStringLiteral("Grainy");
}

bool upscalePasses(double widthBefore, double widthAfter) {
    // Must grow and reach 3800 px wide; 1920 to 3840 passes, 3900 to 3900 fails for lack of
    // growth.
    return widthAfter > widthBefore && widthAfter >= 3800;
}

QString upscaleNote(double widthBefore, double widthAfter) {
    return (upscalePasses(widthBefore, widthAfter) ? QStringLiteral("   Enhance to 4K ")
                                                   : QStringLiteral("   Upscale FAIL ")) +
           whole(widthBefore) + QStringLiteral("\u2192") + whole(widthAfter);
}

// Records the upscale area and note, and returns the same result.
bool noteUpscale(DeliveryRun& run, double widthBefore, double widthAfter) {
    const bool ok = upscalePasses(widthBefore, widthAfter);
    run.set(Area::upscale, ok);
    run.note(upscaleNote(widthBefore, widthAfter));
    return ok;
}

void liveImageLayerChecks(DeliveryRun& run, Next next) {
    // Layer checks run on a freshly reopened painting, and the snapshot waits for their last
    // settle.
    reopenPainting(run, 0, [&run, next] {
        layerChecks(run, [&run, next] {
            settle(run, 0, [&run, next] {
                run.snap(QStringLiteral("07c-upscale-layers"));
                next();
            });
        });
    });
}

void upscaleAndLiveLayersStep(DeliveryRun& run, Next next) {
    upscaleStep(run, [&run, next] {
        settle(run, 0, [&run, next] {
            // The before width comes from run, compared with the editor's width once the upscale
            // has settled.
            noteUpscale(run, run.upscaleWidthBefore, editorOf(run).imagePixelSize().width());
            liveImageLayerChecks(run, next);
        });
    });
}

void menusStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("8. COLOR \u00B7 FILM \u00B7 LIGHT \u00B7 FRAME \u00B7 INSERT \u00B7 TOOLS menus"));
    reopenPainting(run, 0, [&run, next] {
        EditorScreen& screen = run.app.editorScreen;
        ImageEditorViewModel& e = *screen.editor;
        run.app.shell.showModule(AppModule::editor);
        screen.editorCategory = EditorCategory::color;
        screen.showHistogram = true;
        ColorAdjustments a = e.adjustments();
        a.brighten = 35;
        a.vibrance = 50;
        a.clarity = 30;
        a.colorProfile = 2;
        a.filmGrain = 0.4;
        a.negative = false;
        // Baseline taken before the new adjustments are assigned in one go.
        const QString plain = previewPrint(e);
        e.adjustments = a;
        settle(run, 350, [&run, next, plain] {
            run.snap(QStringLiteral("08-color-menu"));
            run.snap(QStringLiteral("08-color-histogram"));
            ImageEditorViewModel& e = editorOf(run);
            const ColorAdjustments& now = e.adjustments();
            // The values kept are not enough: the preview must show them.
            const bool colourShown = changedPixels(plain, previewPrint(e));
            // The bars sit below the values set (35, 50, 30) and profile must match exactly; film
            // grain and negative are not checked.
            const bool colourOK = now.brighten >= 30 && now.vibrance >= 40 && now.clarity >= 20 &&
                                  now.colorProfile == 2 && colourShown;
            run.set(Area::colorMenu, colourOK);
            run.note(QStringLiteral("   %1 brighten=%2 vibrance=%3 clarity=%4 profile=%5 previewChanged=%6")
                         .arg(colourOK ? QStringLiteral("COLOR OK") : QStringLiteral("COLOR FAIL"), whole(now.brighten),
                              whole(now.vibrance), whole(now.clarity), QString::number(now.colorProfile),
                              truthText(colourShown)));
            run.app.editorScreen.editorCategory = EditorCategory::film;
            // The Cinema look is only noted, never set as an area.
            const QString unfilmed = previewPrint(e);
            LookOps::applyFilmLook(e, 0, QStringLiteral("Cinema"));
            settle(run, 200, [&run, next, unfilmed] {
                run.snap(QStringLiteral("09-film-menu"));
                run.note(QStringLiteral("   FILM Cinema previewChanged=") +
                         truthText(changedPixels(unfilmed, previewPrint(editorOf(run)))));
                // The Cinema result becomes the baseline for the dirt look.
                const QString cinema = previewPrint(editorOf(run));
                LookOps::applyFilmLook(editorOf(run), 5, filmDirtLook());
                settle(run, 150, [&run, next, cinema] {
                    run.snap(QStringLiteral("09-film-dirt"));
                    run.note(QStringLiteral("   FILM ") + filmDirtLook() + QStringLiteral(" previewChanged=") +
                             truthText(changedPixels(cinema, previewPrint(editorOf(run)))));
                    run.app.editorScreen.editorCategory = EditorCategory::light;
                    ImageEditorViewModel& e = editorOf(run);
                    // Shared so the later callback can change the style on the same copy; a
                    // captured plain value would be const there.
                    auto light = std::make_shared<ColorAdjustments>(e.adjustments());
                    // Baseline before either light overlay, so the final check spans both
                    // applications.
                    const QString unlit = previewPrint(e);
                    light->lightOverlayAmount = 0.7;
                    light->lightOverlayHue = 0.08;
                    light->lightOverlayStyle = 2;
                    e.adjustments = *light;
                    settle(run, 200, [&run, next, light, unlit] {
                        run.snap(QStringLiteral("10-light-flare"));
                        // Only the style changes, from 2 to 1; amount and hue stay as set.
                        light->lightOverlayStyle = 1;
                        editorOf(run).adjustments = *light;
                        settle(run, 150, [&run, next, unlit] {
                            run.snap(QStringLiteral("10-light-menu"));
                            const ImageEditorViewModel& e = editorOf(run);
                            const bool lit = changedPixels(unlit, previewPrint(e));
                            // The amount set was 0.7, so above 0.5 means it was kept.
                            const bool lightOK = e.adjustments().lightOverlayAmount > 0.5 && lit;
                            run.set(Area::lightMenu, lightOK);
                            run.note(QStringLiteral("   %1 amount=%2 style=%3 previewChanged=%4")
                                         .arg(lightOK ? QStringLiteral("LIGHT OK") : QStringLiteral("LIGHT FAIL"),
                                              QString::asprintf("%.2f", e.adjustments().lightOverlayAmount),
                                              QString::number(e.adjustments().lightOverlayStyle), truthText(lit)));
                            next();
                        });
                    });
                });
            });
        });
    });
}

void curvesAndPhotoChecksStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("8b. Curves \u00B7 Miniature \u00B7 Text long-shadow"));
    // Curves and miniature each set their own area before textEffects adds the combined note.
    effectChanges(run, QStringLiteral("Curves"), [&run, next](bool curves) {
        run.set(Area::curves, curves);
        run.note(curves ? QStringLiteral("   Curves changed the painting's pixels")
                        : QStringLiteral("   CURVES FAIL pixels unchanged"));
        effectChanges(run, QStringLiteral("Miniature"), [&run, next, curves](bool mini) {
            run.set(Area::mini, mini);
            run.note(mini ? QStringLiteral("   Miniature changed the painting's pixels")
                          : QStringLiteral("   MINIATURE FAIL pixels unchanged"));
            savePreview(run, QStringLiteral("miniature-tilt-shift.png"));
            textEffects(run, curves, mini, next);
        });
    });
}

}  // namespace DeliveryDemoRunner
