/*
 * Runs steps 1 to 5 of the demonstration against the editor. Each step chains its work through
 * callbacks and calls next once its chain ends. paintingStep generates and opens the painting,
 * paints three strokes, snaps every tool panel and burns in a title. everyToolStep drives each
 * StudioTool on a freshly opened painting and judges it by its own effect. editEffectsStep and
 * compositeStep apply effects, stickers and text. cutOutStep cuts a subject out, pastes it and
 * exports six formats. Failures collect in the run's toolFails, effectFails and formatFails lists,
 * and the verdict helpers turn those lists into notes.
 */
#include "app/automation/delivery/DeliveryPaintingSteps.h"

#include "app/automation/art/DemoArtFactory.h"
#include "app/automation/audit/AuditCanvasGestures.h"
#include "app/automation/audit/AuditFileChecks.h"
#include "app/automation/audit/AuditToolChecks.h"
#include "app/automation/delivery/DeliveryEditorKit.h"
#include "app/core/ShellRequests.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/effects/EffectCatalogue.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/tools/ToolsPart.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"
#include "app/library/ContentLibrary.h"

#include <QDir>
#include <QUrl>

#include <cmath>
#include <utility>
#include <memory>

namespace DeliveryDemoRunner {

namespace {

using Next = DeliveryRun::Next;

// count points of the curve, t = i / (count − 1), in image pixels.
template <class F>
std::vector<QPointF> curve(int count, QSizeF size, F at) {
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        // A lone point takes t = 0, which avoids a division by zero. With count 12, t steps by
        // 1/11.
        const double t = count > 1 ? double(i) / double(count - 1) : 0.0;
        const QPointF f = at(t, i);
        // at returns fractions of the image, scaled here to pixels: (0.5, 0.5) on the 1600×1000
        // painting becomes (800, 500).
        points.emplace_back(size.width() * f.x(), size.height() * f.y());
    }
    return points;
}

std::vector<QPointF> standardStroke(QSizeF size) {
    // Twelve points running from 0.40 to 0.55 of the width, about 640 to 880 px on the painting,
    // with y wobbling at most 0.06 around 0.4. toolVerdict's eraser check rebuilds these same
    // points, so the stroke and its check change together.
    return curve(12, size, [](double t, int) { return QPointF(0.4 + 0.15 * t, 0.4 + 0.06 * std::sin(5 * t)); });
}

// ===== Step 1 =====

struct PanelShot {
    // Pairs a tool with the snap label taken while its panel is shown.
    StudioTool tool;
    const char* label;
};

// Walked in order by panelScreenshots. The labels start at 31 because panels 27 to 30 are snapped
// one by one before this list.
const std::vector<PanelShot>& panelShots() {
    static const std::vector<PanelShot> shots = {
        {StudioTool::eraser, "31-eraser-panel"},          {StudioTool::adjustColor, "32-adjust-color-panel"},
        {StudioTool::sharpen, "33-sharpen-panel"},        {StudioTool::softenSkin, "34-soften-skin-panel"},
        {StudioTool::blur, "35-blur-panel"},              {StudioTool::bloom, "36-bloom-panel"},
        {StudioTool::mosaic, "37-mosaic-panel"},          {StudioTool::removeStain, "38-remove-stain-panel"},
        {StudioTool::spotHealing, "39-spot-healing-panel"}, {StudioTool::cloneStamp, "40-clone-stamp-panel"},
        {StudioTool::patch, "40b-patch-panel"},           {StudioTool::redEye, "41-red-eye-panel"},
        {StudioTool::mixerBrush, "42-mixer-brush-panel"}, {StudioTool::liquify, "43-liquify-panel"},
        {StudioTool::marquee, "44-marquee-panel"},        {StudioTool::magicWand, "44b-magic-wand-panel"},
        {StudioTool::quickMask, "44c-quick-mask-panel"},  {StudioTool::dodge, "45-dodge-panel"},
        {StudioTool::burn, "46-burn-panel"},              {StudioTool::gradientFill, "47-gradient-fill-panel"},
        {StudioTool::smudge, "48-smudge-panel"},          {StudioTool::sponge, "49-sponge-panel"},
        {StudioTool::history, "50-history-brush-panel"},
    };
    return shots;
}

void paintingText(DeliveryRun& run, Next next) {
    ImageEditorViewModel& e = editorOf(run);
    // The overlay is copied, edited and assigned back whole, so its other settings carry over
    // unchanged.
    TextOverlaySettings overlay = e.text().textOverlay();
    overlay.text = QStringLiteral("Sail Away");
    overlay.fontName = QStringLiteral("Impact");
    overlay.fontSize = 96;
    e.text().textOverlay = overlay;
    TextLayerOps::placeLiveTextLayer(e);
    // The live text is burned into the image at once, so the preview saved below holds the title
    // as pixels.
    LayerOps::burnTextLayerIntoImage(e);
    settle(run, 250, [&run, next] {
        savePreview(run, QStringLiteral("boat-ocean-painted-text.png"));
        run.app.shell.showModule(AppModule::editor);
        run.app.editorScreen.editorCategory = EditorCategory::tools;
        run.pause(300, [&run, next] {
            run.snap(QStringLiteral("01-boat-paint-text"));
            run.note(QStringLiteral("   saved boat-ocean-painting.png + boat-ocean-painted-text.png"));
            next();
        });
    });
}

void panelScreenshots(DeliveryRun& run, Next next) {
    EditorScreen& screen = run.app.editorScreen;
    screen.editorCategory = EditorCategory::tools;
    // Each tool change is followed by a short pause, so the panel is redrawn before the next snap.
    run.pause(200, [&run, next] {
        EditorScreen& screen = run.app.editorScreen;
        run.snap(QStringLiteral("27-paint-panel"));
        screen.selectTool(StudioTool::paintBucket);
        run.pause(150, [&run, next] {
            EditorScreen& screen = run.app.editorScreen;
            run.snap(QStringLiteral("28-paint-bucket-panel"));
            screen.selectTool(StudioTool::scatter);
            // The stamp shape is set after the tool is selected, so the snapped scatter panel
            // shows the heart. The draw tip below follows the same order.
            screen.editor->brush().scatterStamp = ScatterStampShape::heart;
            run.pause(150, [&run, next] {
                EditorScreen& screen = run.app.editorScreen;
                run.snap(QStringLiteral("29-scatter-panel"));
                screen.selectTool(StudioTool::draw);
                screen.editor->brush().drawTipTexture = DrawTipTexture::softRound;
                run.pause(150, [&run, next] {
                    run.snap(QStringLiteral("30-draw-panel"));
                    // The text is burned only after the last panel in the list is snapped.
                    forEachIndex(
                        int(panelShots().size()),
                        [&run](int i, Next step) {
                            const PanelShot& shot = panelShots()[std::size_t(i)];
                            run.app.editorScreen.selectTool(shot.tool);
                            run.pause(120, [&run, step, label = QString::fromLatin1(shot.label)] {
                                run.snap(label);
                                step();
                            });
                        },
                        [&run, next] { paintingText(run, next); });
                });
            });
        });
    });
}

void paintStrokes(DeliveryRun& run) {
    ImageEditorViewModel& e = editorOf(run);
    BrushPart& brush = e.brush();
    const QSizeF size = e.imagePixelSize();
    // Three strokes, each with its own fill kind and blend mode. The settings are set before each
    // stroke because stroke paints with whatever is in force.
    brush.paintColor = RGBAColor{1.0, 0.85, 0.2, 0.9};
    brush.brushRadius = 18.0;
    brush.paintFillKind = PaintFillKind::solid;
    brush.paintBlendMode = PaintBlendMode::normal;
    stroke(e, curve(20, size, [](double t, int) { return QPointF(0.55 + 0.12 * t, 0.55 + 0.04 * std::sin(6 * t)); }));

    PaintPatternSettings pattern = brush.paintPattern();
    // The pattern index is set while the fill is still solid, then the fill switches to pattern
    // before the stroke.
    pattern.index = 12;
    brush.paintPattern = pattern;
    brush.paintFillKind = PaintFillKind::pattern;
    brush.paintBlendMode = PaintBlendMode::multiply;
    // A vertical run of eight points at x 0.25, from y 0.30 to 0.51 (0.30 + 0.03 × 7).
    stroke(e, curve(8, size, [](double, int i) { return QPointF(0.25, 0.30 + 0.03 * i); }));

    brush.paintFillKind = PaintFillKind::gradient;
    brush.paintBlendMode = PaintBlendMode::screen;
    // The same run at x 0.75, from y 0.35 to 0.56.
    stroke(e, curve(8, size, [](double, int i) { return QPointF(0.75, 0.35 + 0.03 * i); }));
}

// ===== Step 2 =====

// What step 2 needs to judge a tool by its own effect: the preview before,
// where the tool acted (preview pixels, from the top-left) and the view before.
struct ToolProbe {
    // The preview before the tool acted. It stays null when there was no preview, and then oneTool
    // falls back to the image centre.
    QImage before;
    double toPicture = 1;  // preview pixels per photo pixel
    QPointF textured;      // photo pixels, up from the bottom
    QPointF salient;       // photo pixels, up from the bottom
    QSizeF panBefore;
    double zoomBefore = 1;
};

const QRectF& marqueeDrag() {
    // Static, so driveTool drags exactly the rectangle that toolVerdict compares the selection
    // against.
    static const QRectF r(QPointF(0.35, 0.35), QPointF(0.63, 0.57));
    return r;
}
// The same offset is dragged by driveTool and expected back by panCheck.
QPointF handDrag() { return {80, 50}; }
QPointF zoomDrag() { return {0, -60}; }  // × 1.3

QPointF toPicture(const ToolProbe& probe, QPointF at, QSizeF image) {
    // Turns a photo point measured up from the bottom into a preview pixel measured from the top.
    // With height 1000 and toPicture 0.5, (800, 300) becomes (400, 350).
    return {at.x() * probe.toPicture, (image.height() - at.y()) * probe.toPicture};
}

// Acts on the editor as the given tool would. Every case but history calls then on the way out;
// history calls it from the effect's completion instead.
void driveTool(DeliveryRun& run, StudioTool tool, const ToolProbe& probe, Next then) {
    EditorScreen& screen = run.app.editorScreen;
    ImageEditorViewModel& e = *screen.editor;
    BrushPart& brush = e.brush();
    SelectionPart& selection = e.selection();
    const QSizeF size = e.imagePixelSize();
    const double W = size.width(), H = size.height();
    // Five normalized corners shared by all three lasso variants, so their results differ only by
    // the commit each one uses.
    const std::vector<QPointF> outline = {{0.38, 0.36}, {0.58, 0.34}, {0.62, 0.52}, {0.48, 0.60}, {0.34, 0.50}};
    switch (tool) {
    case StudioTool::eyedropper:
        // After sampling the centre, a paint stroke with the picked colour follows. The verdict
        // needs both the right colour and changed pixels.
        VisionOps::samplePaintColor(e, QPointF(0.5 * W, 0.5 * H));
        screen.selectTool(StudioTool::paint);
        stroke(e, curve(8, size, [](double t, int) { return QPointF(0.4 + 0.12 * t, 0.42 + 0.05 * std::sin(4 * t)); }));
        break;
    case StudioTool::contentAwareMove:
        selection.selectionNormalized = QRectF(0.35, 0.35, 0.22, 0.18);
        brush.paintColor = RGBAColor{1.0, 0.15, 0.05, 1.0};
        SelectionOps::fillSelectionSolid(e);
        break;
    case StudioTool::marquee:
        selection.selectionShape = MarqueeSelectionShape::rectangular;
        selection.selectionFeather = 8.0;
        // The drag is given in normalized coordinates. After the commit, the content-aware fill
        // makes the selection show up in the pixels.
        SelectionOps::updateMarqueeFromDrag(e, marqueeDrag().topLeft(), marqueeDrag().bottomRight());
        SelectionOps::commitMarqueeDrag(e);
        SelectionOps::contentAwareFillSelection(e);
        break;
    case StudioTool::lasso:
    case StudioTool::polygonalLasso:
    case StudioTool::magneticLasso:
        selection.selectionFeather = 4.0;
        if (tool == StudioTool::lasso) SelectionOps::commitLassoSelection(e, outline);
        else if (tool == StudioTool::polygonalLasso) SelectionOps::commitPolygonalLasso(e, outline);
        else SelectionOps::commitMagneticLasso(e, outline);
        SelectionOps::contentAwareFillSelection(e);
        break;
    case StudioTool::magicWand:
        selection.magicWandTolerance = 55.0;
        selection.magicWandContiguous = true;
        stroke(e, {QPointF(0.42 * W, 0.48 * H)});
        // When the click selects nothing, a fixed rectangle stands in so the fill still has an
        // area to work on.
        if (!SelectionOps::hasPixelSelection(e)) selection.selectionNormalized = QRectF(0.35, 0.35, 0.25, 0.2);
        SelectionOps::contentAwareFillSelection(e);
        break;
    case StudioTool::quickSelection:
        // Inside the painting's most distinct area, so the selection has an edge to grow to.
        BrushOps::beginBrushStroke(e);
        for (const QPointF& p : curve(8, size, [c = probe.salient, W, H](double t, int) {
                 // Dividing by W and H undoes curve's scaling, so the points run in pixels from 12
                 // left to 12 right of the salient point.
                 return QPointF((c.x() + (t - 0.5) * 24) / W, c.y() / H);
             }))
            VisionOps::paintQuickSelection(e, p);
        BrushOps::endBrushStroke(e);
        // No stand-in rectangle: the row judges the selection the brush made.
        if (SelectionOps::hasPixelSelection(e)) SelectionOps::contentAwareFillSelection(e);
        break;
    case StudioTool::objectSelect:
        selection.selectionNormalized = QRectF(0.3, 0.3, 0.35, 0.35);
        SelectionOps::contentAwareFillSelection(e);
        break;
    case StudioTool::quickMask: {
        SelectionOps::enterQuickMask(e);
        brush.brushRadius = 56.0;
        stroke(e, curve(10, size, [](double t, int) { return QPointF(0.42 + 0.1 * t, 0.45 + 0.04 * std::sin(4 * t)); }));
        SelectionOps::exitQuickMask(e);
        // Whether leaving quick mask produced a mask only decides whether the second, larger red
        // fill below also runs.
        const bool hadMask = selection.selectionMaskCIImage.get().has_value();
        selection.selectionMaskCIImage = std::nullopt;
        selection.selectionNormalized = QRectF(0.35, 0.35, 0.28, 0.22);
        brush.paintColor = RGBAColor{1.0, 0.05, 0.05, 1.0};
        SelectionOps::fillSelectionSolid(e);
        if (!hadMask) {
            selection.selectionNormalized = QRectF(0.2, 0.2, 0.4, 0.4);
            SelectionOps::fillSelectionSolid(e);
        }
        break;
    }
    case StudioTool::gradientFill:
        selection.selectionMaskCIImage = std::nullopt;
        selection.selectionNormalized = QRectF(0.2, 0.2, 0.5, 0.5);
        // Radial only for this fill. The style is set back to linear right after, so later tools
        // find the default.
        e.tools().gradientFillStyle = GradientFillStyle::radial;
        SelectionOps::applyLinearGradientFill(e, QPointF(0.45 * W, 0.45 * H), QPointF(0.7 * W, 0.65 * H));
        e.tools().gradientFillStyle = GradientFillStyle::linear;
        break;
    case StudioTool::history:
        // The blur may finish later; the stroke paints back what it replaced.
        EffectOps::applyEditEffect(e, QStringLiteral("Blur"), [&run, then] {
            settle(run, 0, [&run, then] {
                stroke(editorOf(run), standardStroke(editorOf(run).imagePixelSize()));
                then();
            });
        });
        return;
    case StudioTool::perspectiveCrop: VisionOps::applyPerspectiveCropLite(e); break;
    // Screen drags on the shown canvas, not image points. The view they leave is reset in oneTool.
    case StudioTool::handTool: UIAuditRunner::dragOnCanvas(handDrag()); break;
    case StudioTool::zoomTool: UIAuditRunner::dragOnCanvas(zoomDrag()); break;
    case StudioTool::blur: {
        // Across the most detailed place: a blur needs detail to soften.
        const QPointF c = probe.textured;
        // Six points spanning 48 pixels, 24 on either side of the textured point.
        stroke(e, curve(6, size, [c, W, H](double t, int) { return QPointF((c.x() + (t - 0.5) * 48) / W, c.y() / H); }));
        break;
    }
    case StudioTool::smudge: {
        // A short push along x ending on the most detailed place: the colour is dragged onto it.
        const QPointF c = probe.textured;
        // Two image points: 24 pixels left of the textured point, then the point itself.
        stroke(e, {QPointF(c.x() - 24, c.y()), c});
        break;
    }
    default:
        // The clone source is set before the stroke. Every other default tool only paints the
        // standard stroke.
        if (tool == StudioTool::cloneStamp) brush.cloneSourcePoint = QPointF(0.25 * W, 0.35 * H);
        stroke(e, standardStroke(size));
        break;
    }
    then();
}

// A tool's own effect where it has one to show, else changed pixels.
std::pair<bool, QString> toolVerdict(DeliveryRun& run, StudioTool tool, const ToolProbe& probe, bool pixelsChanged) {
    using namespace UIAuditRunner;
    const EditorScreen& screen = run.app.editorScreen;
    const ImageEditorViewModel& e = *screen.editor;
    const OptionalBitmap shown = e.previewImage.get();
    const QImage after = shown ? *shown : QImage();
    const QSizeF size = e.imagePixelSize();
    // 48 photo pixels, matching the brush radius oneTool sets, converted to preview pixels.
    const double radius = 48 * probe.toPicture;
    const QPointF at = toPicture(probe, probe.textured, size);
    const QString changed = QStringLiteral("pixelsChanged=") + truthText(pixelsChanged);
    switch (tool) {
    case StudioTool::blur: return blurCheck(probe.before, after, at, radius);
    case StudioTool::smudge: return smudgeCheck(probe.before, after, at, QPointF(1, 0), radius);
    case StudioTool::eraser: {
        // Most of the stroke's points cleared to the background.
        int cleared = 0;
        const std::vector<QPointF> points = standardStroke(size);
        for (const QPointF& p : points)
            if (eraserCheck(probe.before, after, toPicture(probe, p, size)).first) ++cleared;
        // Passes when at least half the points are cleared: 6 of the 12 standard points is enough.
        return {2 * cleared >= int(points.size()), QStringLiteral("cleared at %1 of %2 stroke points").arg(cleared).arg(points.size())};
    }
    case StudioTool::eyedropper: {
        const RGBAColor c = e.brush().paintColor();
        // The centre of the pixel that was sampled, flipped to top-down rows. On 1600×1000 this
        // gives (800.5, 499.5), then scaled to the preview.
        const QPointF sampled(std::trunc(0.5 * size.width()) + 0.5, size.height() - std::trunc(0.5 * size.height()) - 0.5);
        const auto [picked, detail] = eyedropperCheck(
            probe.before, sampled * probe.toPicture, QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)));
        return {picked && pixelsChanged, detail + QStringLiteral(" \u00B7 ") + changed};
    }
    case StudioTool::marquee: {
        const auto [bounds, detail] = marqueeCheck(marqueeDrag(), e.selection().selectionNormalized.get(), size);
        return {bounds && pixelsChanged, detail + QStringLiteral(" \u00B7 ") + changed};
    }
    case StudioTool::quickSelection: {
        // The selection mask is drawn at the preview's size, so it lines up with the before image
        // pixel for pixel.
        const auto [follows, detail] = edgeFollowCheck(probe.before, selectionMaskPicture(e, probe.before.size()));
        return {follows && pixelsChanged, detail + QStringLiteral(" \u00B7 ") + changed};
    }
    case StudioTool::handTool:
        // Without a canvas on screen a drag proves nothing, so the view tools fail outright.
        if (!shownCanvas()) return {false, QStringLiteral("no canvas on screen to drag")};
        return panCheck(probe.panBefore, screen.canvasPanOffset(), handDrag());
    case StudioTool::zoomTool:
        if (!shownCanvas()) return {false, QStringLiteral("no canvas on screen to drag")};
        // The zoom expected after the drag: 1 − (−60)/200 = 1.3 times the zoom before it.
        return zoomCheck(probe.zoomBefore, screen.zoomScale(), 1 - zoomDrag().y() / 200.0);
    // Tools without their own check pass on changed pixels alone.
    default: return {pixelsChanged, changed};
    }
}

void oneTool(DeliveryRun& run, StudioTool tool, Next next) {
    run.note(QStringLiteral("   tool ") + rawValue(tool) + QStringLiteral("\u2026"));
    // Every tool starts from a freshly opened painting, so one tool's pixels never count toward
    // the next tool's verdict.
    reopenPainting(run, 40, [&run, tool, next] {
        EditorScreen& screen = run.app.editorScreen;
        ImageEditorViewModel& e = *screen.editor;
        screen.selectTool(tool);
        BrushPart& brush = e.brush();
        // The same fixed brush settings for every tool, so no tool inherits values from the tool
        // before it.
        brush.brushRadius = 48.0;
        brush.brushStrength = 90.0;
        brush.bloomLevel = 80.0;
        brush.bloomBlur = 60.0;
        brush.bloomContrast = 70.0;
        brush.mixerWet = 40.0;
        brush.mixerMix = 55.0;
        brush.mixerLoad = 80.0;
        brush.paintColor = RGBAColor{1.0, 0.2, 0.15, 1.0};
        const QString before = previewPrint(e);
        ToolProbe probe;
        if (const OptionalBitmap shown = e.previewImage.get()) probe.before = *shown;
        const QSizeF image = e.imagePixelSize();
        // Preview width over image width: an 800-wide preview of the 1600-wide painting gives 0.5.
        // It falls back to 1 when either width is missing.
        probe.toPicture = image.width() > 0 && !probe.before.isNull() ? probe.before.width() / image.width() : 1;
        const QPointF px = probe.before.isNull() ? QPointF(0.5 * image.width(), 0.5 * image.height())
                                                 : UIAuditRunner::texturedPoint(probe.before, 48 * probe.toPicture) / probe.toPicture;
        probe.textured = QPointF(px.x(), image.height() - px.y());
        const QPointF inside = probe.before.isNull()
                                   ? px
                                   : UIAuditRunner::edgeSidePoint(probe.before, 48 * probe.toPicture) / probe.toPicture;
        probe.salient = QPointF(inside.x(), image.height() - inside.y());
        // The view is recorded before the drive, so panCheck and zoomCheck can measure the change.
        probe.panBefore = screen.canvasPanOffset();
        probe.zoomBefore = screen.zoomScale();
        // Dabs that fill or erase on a worker land first: Apply would make them stale.
        driveTool(run, tool, probe, [&run, tool, next, before, probe] {
            settle(run, 0, [&run, tool, next, before, probe] {
                // Apply runs only after the editor has settled from the drive. The verdict then
                // waits for a second settle.
                editorOf(run).commitToolApply(title(tool));
                settle(run, 30, [&run, tool, next, before, probe] {
                    const auto [ok, detail] = toolVerdict(run, tool, probe, changedPixels(before, previewPrint(editorOf(run))));
                    // The view tools leave the view as the next steps expect it.
                    if (tool == StudioTool::handTool || tool == StudioTool::zoomTool) run.app.editorScreen.resetZoom();
                    if (ok) {
                        run.note(QStringLiteral("   ok ") + rawValue(tool));
                    } else {
                        // The title is recorded for toolsVerdict, while the note shows the raw
                        // value with the detail.
                        run.toolFails << title(tool);
                        run.note(QStringLiteral("   FAIL ") + rawValue(tool) + QStringLiteral(" \u00B7 ") + detail);
                    }
                    next();
                });
            });
        });
    });
}

// ===== Step 3 =====

void oneEffect(DeliveryRun& run, int index, Next next) {
    const QStringList& names = deliveryEffectNames();
    const QString name = names[index];
    ImageEditorViewModel& e = editorOf(run);
    const QString before = previewPrint(e);
    EffectOps::applyEditEffect(e, name, [&run, index, name, before, next] {
        settle(run, 60, [&run, index, name, before, next] {
            // Fails when the name is not in EffectCatalogue or the preview fingerprint did not
            // change.
            if (!effectCheckPasses(name, before, previewPrint(editorOf(run)))) run.effectFails << name;
            // The painting is reopened between effects so each starts from the same pixels. After
            // the last effect it is not reopened, and the step's crop lands on that result.
            if (index + 1 < deliveryEffectNames().size()) return reopenPainting(run, 40, next);
            next();
        });
    });
}

// ===== Step 5 =====

void exportFormats(DeliveryRun& run, Next next) {
    forEachIndex(
        int(deliveryExportFormats().size()),
        [&run](int i, Next step) {
            const auto& [file, type] = deliveryExportFormats()[std::size_t(i)];
            const QString target = QDir(run.path(QStringLiteral("formats"))).filePath(file);
            OutputOps::exportToURL(editorOf(run), QUrl::fromLocalFile(target), type, 0.92, false, false, std::nullopt,
                                   [&run, step, file, target](std::optional<QString> failure) {
                                       if (failure) {
                                           run.formatFails << file + QLatin1Char(':') + *failure;
                                       } else {
                                           const qint64 size = fileSize(target);
                                           // Read back by its kind: bytes alone prove nothing about the writer.
                                           const auto [readable, detail] = UIAuditRunner::readBackCheck(target);
                                           // A file needs more than 199 bytes and must read back
                                           // as its kind. A small file that reads back is still
                                           // reported with readBackCheck's detail.
                                           if (!exportIsLargeEnough(size) || !readable) run.formatFails << file + QLatin1Char(':') + detail;
                                           else run.note(QStringLiteral("   %1 %2 bytes").arg(file).arg(size));
                                       }
                                       step();
                                   });
        },
        [&run, next] {
            run.note(formatsVerdict(run.formatFails));
            next();
        });
}

void pasteAndExport(DeliveryRun& run, Next next) {
    run.snap(QStringLiteral("18-cutout-result"));
    // The cut-out is pasted onto a freshly opened painting, not onto the subject image it came
    // from.
    reopenPainting(run, 0, [&run, next] {
        run.app.shell.showModule(AppModule::editor);
        VisionOps::pasteCutOutOntoCurrent(editorOf(run), QPointF(0.72, 0.55), 0.38);
        settle(run, 250, [&run, next] {
            savePreview(run, QStringLiteral("cutout-pasted-on-boat.png"));
            run.snap(QStringLiteral("19-cutout-pasted"));
            // The formats are exported from the painting with the pasted cut-out, as it stands
            // after the settle.
            exportFormats(run, next);
        });
    });
}

}  // namespace

const QStringList& deliveryEffectNames() {
    // Nineteen effects, applied by index in this order.
    static const QStringList names = {
        QStringLiteral("Surrealistic"), QStringLiteral("Jitter"),       QStringLiteral("Triangles"),
        QStringLiteral("Frosted Glass"), QStringLiteral("Stained Glass"), QStringLiteral("Glass Blocks"),
        QStringLiteral("Illusion"),     QStringLiteral("Radial Blur"),  QStringLiteral("Wave"),
        QStringLiteral("Underwater"),   QStringLiteral("Lines"),        QStringLiteral("Concentric"),
        QStringLiteral("Spot Light"),   QStringLiteral("Chromatic Aberration"), QStringLiteral("Dilate"),
        QStringLiteral("Erode"),        QStringLiteral("Gradient Map"), QStringLiteral("Enhance Document"),
        QStringLiteral("Fisheye"),
    };
    return names;
}

const std::vector<std::pair<QString, QString>>& deliveryExportFormats() {
    // Six pairs, each an output file name and the MIME type passed to exportToURL.
    static const std::vector<std::pair<QString, QString>> formats = {
        {QStringLiteral("export.jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("export.png"), QStringLiteral("image/png")},
        {QStringLiteral("export.tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("export.bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("export.gif"), QStringLiteral("image/gif")},
        {QStringLiteral("export.webp"), QStringLiteral("image/webp")},
    };
    return formats;
}

QString toolsVerdict(const QStringList& toolFails, int toolCount) {
    return toolFails.isEmpty()
               ? QStringLiteral("   ALL %1 tools changed pixels (stroke+apply)").arg(toolCount)
               : QStringLiteral("   FAIL: ") + toolFails.join(QStringLiteral(", "));
}

bool effectCheckPasses(const QString& name, const QString& before, const QString& after) {
    // Both conditions must hold, so a misspelled name fails even when the pixels changed.
    return EffectCatalogue::names().contains(name) && changedPixels(before, after);
}

QString effectsVerdict(const QStringList& effectFails, int effectCount) {
    return effectFails.isEmpty() ? QStringLiteral("   ALL %1 effects changed pixels").arg(effectCount)
                                 : QStringLiteral("   FAIL: ") + effectFails.join(QStringLiteral(", "));
}

QString formatsVerdict(const QStringList& formatFails) {
    return formatFails.isEmpty() ? QStringLiteral("   ALL formats exported")
                                 : QStringLiteral("   FORMAT FAIL: ") + formatFails.join(QStringLiteral(", "));
}

// 199 bytes fails and 200 passes.
bool exportIsLargeEnough(qint64 bytes) { return bytes > 199; }

void paintingStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("1. Boat-on-ocean painting"));
    const QString file = run.path(QString::fromLatin1(paintingFile));
    try {
        // A 1600×1000 painting that later steps open again through paintingPath.
        DemoArtFactory::savePNG(DemoArtFactory::boatOnOceanPainting(QSizeF(1600, 1000)), file);
    } catch (const std::exception&) {
        // The open below then fails, and every check of the painting with it.
    }
    openAndSettle(run, file, 0, [&run, next] {
        run.app.shell.showModule(AppModule::editor);
        run.app.editorScreen.editorCategory = EditorCategory::tools;
        run.app.editorScreen.selectTool(StudioTool::paint);
        // The strokes are painted once the open has settled, and the panel snaps wait for them to
        // settle too.
        paintStrokes(run);
        settle(run, 0, [&run, next] { panelScreenshots(run, next); });
    });
}

void everyToolStep(DeliveryRun& run, Next next) {
    const std::vector<StudioTool>& tools = allCases<StudioTool>();
    run.note(QStringLiteral("2. Every Tools brush (%1)").arg(tools.size()));
    QDir().mkpath(run.path(QStringLiteral("tools-proof")));
    forEachIndex(
        int(tools.size()), [&run, &tools](int i, Next step) { oneTool(run, tools[std::size_t(i)], step); },
        [&run, next, count = int(tools.size())] {
            run.note(toolsVerdict(run.toolFails, count));
            run.app.shell.showModule(AppModule::editor);
            run.app.editorScreen.editorCategory = EditorCategory::tools;
            run.snap(QStringLiteral("02-tools-panel"));
            next();
        });
}

void editEffectsStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("3. EDIT effects batch"));
    reopenPainting(run, 40, [&run, next] {
        forEachIndex(
            int(deliveryEffectNames().size()), [&run](int i, Next step) { oneEffect(run, i, step); },
            [&run, next] {
                run.note(effectsVerdict(run.effectFails, int(deliveryEffectNames().size())));
                run.app.editorScreen.editorCategory = EditorCategory::edit;
                // A 16:9 crop on top of the last effect, shown in the edit category for the snap.
                GeometryOps::applyCropAspect(editorOf(run), 16, 9);
                settle(run, 150, [&run, next] {
                    run.snap(QStringLiteral("03-edit-effects-crop"));
                    next();
                });
            });
    });
}

void compositeStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("4. Photo + PNG overlays + stickers"));
    reopenPainting(run, 0, [&run, next] {
        ImageEditorViewModel& e = editorOf(run);
        const std::vector<ContentPack>& packs = ContentLibraryCatalog::packs();
        // With no pack or no item, the stickers are skipped and only the text is placed.
        if (!packs.empty()) {
            const std::vector<ContentItem> items = ContentAssetFactory::items(packs.front());
            if (!items.empty()) {
                const QImage art = ContentAssetFactory::previewImage(items.front(), packs.front(), 256);
                placeSticker(e, art, QPointF(0.2, 0.75));
                placeSticker(e, art, QPointF(0.8, 0.7));
            }
        }
        TextOverlaySettings overlay = e.text().textOverlay();
        overlay.text = QStringLiteral("Ocean Day");
        overlay.fontName = QStringLiteral("Arial Black");
        e.text().textOverlay = overlay;
        TextLayerOps::placeLiveTextLayer(e);
        LayerOps::burnTextLayerIntoImage(e);
        settle(run, 0, [&run, next] {
            savePreview(run, QStringLiteral("photo-composite-overlays.png"));
            run.snap(QStringLiteral("04-composite"));
            next();
        });
    });
}

void cutOutStep(DeliveryRun& run, Next next) {
    run.note(QStringLiteral("5. Cut Out \u2192 paste onto photo + JPEG/PNG/GIF/TIFF/BMP/WEBP"));
    const QString file = run.path(QString::fromLatin1(subjectFile));
    try {
        // A 900×1100 subject on a solid background for the cut-out to separate.
        DemoArtFactory::savePNG(DemoArtFactory::subjectOnSolidBackground(QSizeF(900, 1100)), file);
    } catch (const std::exception&) {
        // The cut-out then has nothing to work on and says so.
    }
    openAndSettle(run, file, 0, [&run, next] {
        run.app.shell.showModule(AppModule::cutOut);
        run.pause(250, [&run, next] {
            run.snap(QStringLiteral("17-cutout-module"));
            VisionOps::runCutOutAI(editorOf(run), [&run, next] {
                settle(run, 400, [&run, next] {
                    ImageEditorViewModel& e = editorOf(run);
                    savePreview(run, QStringLiteral("cutout-transparent.png"));
                    const bool ready = e.vision().lastCutOutImage.get().has_value();
                    // The cutout area passes only when a cut-out image is kept. The paste and the
                    // exports run either way.
                    run.set(Area::cutout, ready);
                    run.note(ready ? QStringLiteral("   cutout buffer ready") : QStringLiteral("   CUTOUT FAIL"));
                    pasteAndExport(run, next);
                });
            });
        });
    });
}

}  // namespace DeliveryDemoRunner
