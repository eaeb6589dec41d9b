// Every studio tool once, driven without the pointer from a fresh copy of the
// sample, judged by the preview's pixels or by the selection it left.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"
#include "app/automation/audit/AuditCanvasGestures.h"
#include "app/automation/audit/AuditSelectionChecks.h"
#include "app/automation/audit/AuditStrokeChecks.h"
#include "app/automation/audit/AuditToolChecks.h"

#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace UIAuditRunner {

namespace {

enum class Form {
    dab, cloneDab, colourReplacement, contentAwareMove, perspectiveCrop,
    eyedropper, marquee, lasso, polygonalLasso, magneticLasso, magicWand,
    quickSelection, objectSelection, quickMask, hand, zoom,
};

Form formOf(StudioTool tool) {
    switch (tool) {
    case StudioTool::colorReplacement: return Form::colourReplacement;
    case StudioTool::eyedropper: return Form::eyedropper;
    case StudioTool::cloneStamp:
    case StudioTool::patch: return Form::cloneDab;
    case StudioTool::contentAwareMove: return Form::contentAwareMove;
    case StudioTool::marquee: return Form::marquee;
    case StudioTool::lasso: return Form::lasso;
    case StudioTool::polygonalLasso: return Form::polygonalLasso;
    case StudioTool::magneticLasso: return Form::magneticLasso;
    case StudioTool::magicWand: return Form::magicWand;
    case StudioTool::quickSelection: return Form::quickSelection;
    case StudioTool::objectSelect: return Form::objectSelection;
    case StudioTool::quickMask: return Form::quickMask;
    case StudioTool::perspectiveCrop: return Form::perspectiveCrop;
    case StudioTool::handTool: return Form::hand;
    case StudioTool::zoomTool: return Form::zoom;
    default: return Form::dab;
    }
}

bool isBrushKind(Form f) {
    return f == Form::dab || f == Form::cloneDab || f == Form::colourReplacement || f == Form::contentAwareMove ||
           f == Form::perspectiveCrop;
}

const std::vector<QPointF>& lassoPolygon() {
    static const std::vector<QPointF> points = {{0.35, 0.35}, {0.55, 0.32}, {0.58, 0.55}, {0.40, 0.58}};
    return points;
}

bool hasSelection(const ImageEditorViewModel& editor) {
    return SelectionOps::hasPixelSelection(editor) || editor.selection().selectionMaskCIImage.get().has_value();
}

const QRectF& marqueeDrag() {
    static const QRectF r(QPointF(0.3, 0.35), QPointF(0.62, 0.58));
    return r;
}
// The content-aware move's selection and its move, normalised.
QRectF moveArea() { return {0.3, 0.3, 0.25, 0.2}; }
QPointF moveBy() { return {0.05, -0.03}; }

// Widget pixels: the hand drags right and down, the zoom drags 60 up (× 1.3).
QPointF handDrag() { return {70, 40}; }
QPointF zoomDrag() { return {0, -60}; }

void drive(ImageEditorViewModel& editor, EditorScreen& screen, Form form, QPointF p, const std::vector<QPointF>& magnetic) {
    const QSizeF size = editor.imagePixelSize();
    const double w = size.width(), h = size.height();
    BrushPart& brush = editor.brush();
    SelectionPart& selection = editor.selection();
    // Each tool in its own way: not the eraser an earlier panel left on, nor another's mode.
    brush.brushSubtractMode = screen.activeStudioTool() == StudioTool::eraser;
    brush.adjustColorMode = AdjustColorBrushMode::brighten;
    switch (form) {
    case Form::dab:
        // A colour of the probe's own, not whatever an earlier probe picked up.
        brush.paintColor = RGBAColor{0.05, 0.2, 1, 1};
        if (screen.activeStudioTool() == StudioTool::smudge) {
            // A short stroke along x ending at the point: the smudge drags colour along it.
            BrushOps::beginBrushStroke(editor);
            BrushOps::applyBrush(editor, p - QPointF(0.5 * brush.brushRadius(), 0));
            BrushOps::applyBrush(editor, p);
            BrushOps::endBrushStroke(editor);
            break;
        }
        BrushOps::applyBrush(editor, p);
        break;
    case Form::cloneDab:
        // The source lies away from the dab, so the stamp copies other pixels.
        brush.cloneSourcePoint = QPointF(0.2 * w, 0.2 * h);
        BrushOps::beginBrushStroke(editor);
        BrushOps::applyBrush(editor, p);
        BrushOps::endBrushStroke(editor);
        break;
    case Form::colourReplacement:
        brush.paintColor = RGBAColor{1, 0.05, 0.05, 1};
        brush.brushStrength = 100.0;
        brush.brushRadius = std::max(brush.brushRadius.get(), 48.0);
        BrushOps::beginBrushStroke(editor);
        VisionOps::colorReplaceBrush(editor, p);
        BrushOps::endBrushStroke(editor);
        break;
    case Form::contentAwareMove:
        selection.selectionNormalized = moveArea();
        VisionOps::contentAwareMoveSelection(editor, moveBy().x(), moveBy().y());
        break;
    case Form::perspectiveCrop: VisionOps::applyPerspectiveCropLite(editor); break;
    case Form::eyedropper:
        // A colour the picture is unlikely to hold, so a pick that did nothing shows.
        brush.paintColor = RGBAColor{0.05, 0.2, 1, 1};
        VisionOps::samplePaintColor(editor, p);
        break;
    case Form::lasso: SelectionOps::commitLassoSelection(editor, lassoPolygon()); break;
    case Form::polygonalLasso: SelectionOps::commitPolygonalLasso(editor, lassoPolygon()); break;
    case Form::magneticLasso: SelectionOps::commitMagneticLasso(editor, magnetic); break;
    case Form::magicWand:
        selection.magicWandTolerance = 40.0;
        BrushOps::applyBrush(editor, p);
        break;
    case Form::quickSelection:
        // A tolerance that stops at a clear edge, so the selection can follow one.
        selection.magicWandTolerance = 25.0;
        BrushOps::beginBrushStroke(editor);
        VisionOps::paintQuickSelection(editor, p);
        BrushOps::endBrushStroke(editor);
        break;
    case Form::quickMask:
        // Quick mask mode is on already (the probe read the mask before): the dab paints into it.
        BrushOps::applyBrush(editor, p);
        break;
    case Form::marquee:
        SelectionOps::updateMarqueeFromDrag(editor, marqueeDrag().topLeft(), marqueeDrag().bottomRight());
        SelectionOps::commitMarqueeDrag(editor);
        break;
    case Form::zoom:
        dragOnCanvas(zoomDrag());
        break;
    case Form::hand:
        dragOnCanvas(handDrag());
        break;
    case Form::objectSelection: break;
    }
}

struct Verdict {
    bool pass;
    QString detail;
};

// What a probe saw: the preview before and after, where it acted and the view's state before.
struct Probe {
    QImage before, after;
    QPointF at;           // in the preview's pixels, from the top-left
    double radius = 0;    // in the preview's pixels
    QSizeF panBefore;
    double zoomBefore = 1;
    QColor paint;               // the paint colour when the tool acted
    QPointF sourceOffset;       // the clone source from the dab, in the preview's pixels
    std::vector<QPointF> magnetic;  // the magnetic lasso's path, normalised, top-left origin
    QImage maskBefore, maskAfter;   // the selection mask before and after, the preview's size
    QRectF region;                  // the content-aware move's area, in the preview's pixels
    QPointF shift;                  // and its move
    QImage original;                // the history brush's: the picture before the stroke it paints back
};

// The colour of the stroke painted before the history brush.
const QColor& strokeBeforeHistory() {
    static const QColor c = QColor::fromRgbF(1, 0.05f, 0.05f);
    return c;
}

Verdict fromCheck(const ToolVerdict& v, const QString& status) {
    return {v.first, v.second + QStringLiteral(" \u00B7 ") + status};
}

Verdict judge(const ImageEditorViewModel& editor, const EditorScreen& screen, StudioTool tool, Form form,
              bool pixelsChanged, const Probe& probe) {
    const QString status = editor.statusText.get();
    const QString name = title(tool);
    const QString dot = QStringLiteral(" \u00B7 ");
    switch (tool) {
    case StudioTool::blur: return fromCheck(blurCheck(probe.before, probe.after, probe.at, probe.radius), status);
    case StudioTool::smudge:
        return fromCheck(smudgeCheck(probe.before, probe.after, probe.at, QPointF(1, 0), probe.radius), status);
    case StudioTool::eraser: return fromCheck(eraserCheck(probe.before, probe.after, probe.at), status);
    case StudioTool::eyedropper: {
        const RGBAColor c = editor.brush().paintColor();
        return fromCheck(eyedropperCheck(probe.before, probe.at, QColor::fromRgbF(float(c.red), float(c.green), float(c.blue))), status);
    }
    case StudioTool::marquee:
        return fromCheck(marqueeCheck(marqueeDrag(), editor.selection().selectionNormalized.get(), editor.imagePixelSize()),
                         status);
    case StudioTool::handTool:
        if (!shownCanvas()) return {false, QStringLiteral("no canvas on screen to drag")};
        return fromCheck(panCheck(probe.panBefore, screen.canvasPanOffset(), handDrag()), status);
    case StudioTool::zoomTool:
        if (!shownCanvas()) return {false, QStringLiteral("no canvas on screen to drag")};
        return fromCheck(zoomCheck(probe.zoomBefore, screen.zoomScale(), 1 - zoomDrag().y() / 200.0), status);
    case StudioTool::quickSelection:
        return fromCheck(edgeFollowCheck(probe.before, selectionMaskPicture(editor, probe.before.size())), status);
    default: break;
    }
    if (const std::optional<StrokeKind> kind = strokeKindOf(tool)) {
        const StrokeProbe stroke{probe.before,       probe.after,           probe.at,     probe.radius,
                                 probe.paint,        probe.sourceOffset,    strokeBeforeHistory(),
                                 probe.region,       probe.shift,           probe.original};
        return fromCheck(strokeCheck(*kind, stroke), status);
    }
    if (isBrushKind(form))
        return pixelsChanged ? Verdict{true, QStringLiteral("brush applied \u00B7 pixels changed \u00B7 ") + status}
                             : Verdict{false, QStringLiteral("brush selected but preview fingerprint unchanged \u00B7 brush=") +
                                                  title(editor.brush().selectedBrush.get())};
    const bool selected = hasSelection(editor);
    switch (form) {
    case Form::lasso:
    case Form::polygonalLasso:
        if (!selected) return {false, name + QStringLiteral(" did not create a selection")};
        return fromCheck(polygonSelectionCheck(lassoPolygon(), probe.maskAfter), status);
    case Form::magneticLasso:
        if (!selected) return {false, name + QStringLiteral(" did not create a selection")};
        return fromCheck(snappedSelectionCheck(probe.before, probe.magnetic, probe.maskAfter), status);
    case Form::magicWand:
        if (!selected) return {false, QStringLiteral("magic wand click did not create a selection")};
        return fromCheck(colourRegionCheck(probe.before, probe.at, probe.maskAfter), status);
    case Form::quickSelection:
        return selected ? Verdict{true, QStringLiteral("quick selection") + dot + status}
                        : Verdict{false, QStringLiteral("quick selection brush did not create a mask")};
    case Form::objectSelection:
        // The subject's own outline: a stand-in shape (no mask) or one that ignores the picture fails.
        if (!selected || probe.maskAfter.isNull())
            return {false, QStringLiteral("object select found no subject") + dot + status};
        return fromCheck(edgeFollowCheck(probe.before, probe.maskAfter), status);
    case Form::quickMask:
        return fromCheck(quickMaskDabCheck(probe.maskBefore, probe.maskAfter, probe.at, probe.radius), status);
    case Form::eyedropper: return {true, QStringLiteral("eyedropper") + dot + status};
    case Form::hand:
    case Form::zoom: return {true, name + QStringLiteral(" ready") + dot + status};
    default: return {true, QStringLiteral("selection tool ready") + dot + status};
    }
}

}  // namespace

namespace {

// The history brush paints back the step before: give it one, a red stroke at
// the probe point, before the fingerprint it is judged against.
void paintAStepBefore(EditorScreen& screen, QPointF p) {
    ImageEditorViewModel& editor = *screen.editor;
    screen.selectTool(StudioTool::paint);
    BrushPart& brush = editor.brush();
    brush.brushSubtractMode = false;
    const QColor red = strokeBeforeHistory();
    brush.paintColor = RGBAColor{red.redF(), red.greenF(), red.blueF(), 1};
    brush.brushRadius = std::max(brush.brushRadius.get(), 40.0);
    BrushOps::beginBrushStroke(editor);
    BrushOps::applyBrush(editor, p);
    BrushOps::endBrushStroke(editor);
}

}  // namespace

namespace {
// Tools whose effect needs detail under the dab: they probe where the picture has texture.
bool dabsOnTexture(StudioTool tool) {
    switch (tool) {
    case StudioTool::blur:
    case StudioTool::smudge:
    case StudioTool::sharpen:
    case StudioTool::softenSkin:
    case StudioTool::mosaic:
        return true;
    default: return false;
    }
}
}  // namespace

namespace {
// A dab judged by what lies round it spans at most a fifth of the picture's
// short side: on a small sample a wider one covers the whole picture, leaving
// no texture to seek and no ground to compare with.
void fitProbeRadius(BrushPart& brush, StudioTool tool, QSizeF image) {
    const bool quick = tool == StudioTool::quickSelection;
    if (!dabsOnTexture(tool) && !quick) return;
    // Quick selection wants a dab wide enough to meet an edge.
    const double wanted = quick ? std::max(brush.brushRadius(), 48.0) : brush.brushRadius();
    const double fits = std::max(std::min(image.width(), image.height()) / 5, 4.0);
    brush.brushRadius = std::min(wanted, fits);
}
}  // namespace

namespace {
// Calls `then` once no subject search runs, looking again every 50 ms of
// real time (the search runs on a worker) up to `tries` times.
void whenSubjectSearched(AuditRun& run, int tries, std::function<void()> then) {
    // The tool starts its search on a later turn of the event loop: until then its status says it is about to.
    const ImageEditorViewModel& editor = editorOf(run);
    const bool pending = editor.statusText.get().endsWith(QStringLiteral("detecting subject\u2026"));
    if (tries <= 0 || (!editor.vision().isSelectingSubject.get() && !pending)) return then();
    QTimer::singleShot(50, &run, [&run, tries, then] { whenSubjectSearched(run, tries - 1, then); });
}
}  // namespace

QPointF toolProbePoint(int index, QSizeF imageSize) {
    return {imageSize.width() * (0.25 + 0.15 * (index % 4)), imageSize.height() * (0.25 + 0.2 * (index % 3))};
}

void probeStudioTool(AuditRun& run, StudioTool tool, int i, AuditRun::Next step) {
    run.reopenClean([&run, tool, i, step] {
        // The history brush paints back this picture, from before the stroke it is given.
        auto original = std::make_shared<QImage>();
        auto probe = [&run, tool, i, step, original] {
            EditorScreen& screen = run.app.editorScreen;
            ImageEditorViewModel& editor = *screen.editor;
            screen.editorCategory = EditorCategory::tools;
            const QString before = editorPreviewPrint(editor);
            screen.selectTool(tool);
            screen.showToolsPalette = false;
            run.settle(150, [&run, tool, i, step, before, original] {
                EditorScreen& screen = run.app.editorScreen;
                ImageEditorViewModel& editor = *screen.editor;
                const Form form = formOf(tool);
                fitProbeRadius(editor.brush(), tool, editor.imagePixelSize());
                Probe probe;
                probe.original = *original;
                if (const OptionalBitmap shown = editor.previewImage.get()) probe.before = *shown;
                const QSizeF image = editor.imagePixelSize();
                const double toPicture = image.width() > 0 ? probe.before.width() / image.width() : 1;
                probe.radius = editor.brush().brushRadius() * toPicture;
                QPointF at = toolProbePoint(i, image);
                if (dabsOnTexture(tool) && !probe.before.isNull()) {
                    const QPointF px = texturedPoint(probe.before, probe.radius);
                    at = QPointF(px.x() / toPicture, image.height() - px.y() / toPicture);
                }
                // Quick selection starts inside the most distinct area beside its edge, so it has an edge to meet.
                if (tool == StudioTool::quickSelection && !probe.before.isNull()) {
                    const QPointF px = edgeSidePoint(probe.before, probe.radius);
                    at = QPointF(px.x() / toPicture, image.height() - px.y() / toPicture);
                }
                // Photo points count up from the bottom; the preview's rows down from the top.
                probe.at = tool == StudioTool::eyedropper
                               ? QPointF((std::trunc(at.x()) + 0.5) * toPicture,
                                         (image.height() - std::trunc(at.y()) - 0.5) * toPicture)
                               : QPointF(at.x() * toPicture, (image.height() - at.y()) * toPicture);
                probe.panBefore = screen.canvasPanOffset();
                probe.zoomBefore = screen.zoomScale();
                // A selection tool is judged by its own selection, not one an earlier probe left.
                if (form == Form::lasso || form == Form::polygonalLasso || form == Form::magneticLasso ||
                    form == Form::magicWand || form == Form::quickSelection)
                    SelectionOps::deselectPixels(editor);
                if (form == Form::quickMask) {
                    SelectionOps::deselectPixels(editor);
                    SelectionOps::enterQuickMask(editor);
                    probe.maskBefore = selectionMaskPicture(editor, probe.before.size());
                }
                if (form == Form::magneticLasso) probe.magnetic = nearEdgePolygon(probe.before, lassoPolygon());
                drive(editor, screen, form, at, probe.magnetic);
                // Some gestures set their own brush size.
                probe.radius = editor.brush().brushRadius() * toPicture;
                if (form == Form::contentAwareMove) {
                    const QSizeF px = QSizeF(probe.before.size());
                    probe.region = QRectF(moveArea().x() * px.width(), moveArea().y() * px.height(),
                                          moveArea().width() * px.width(), moveArea().height() * px.height());
                    probe.shift = QPointF(moveBy().x() * px.width(), moveBy().y() * px.height());
                }
                const RGBAColor c = editor.brush().paintColor();
                probe.paint = QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
                if (const auto& source = editor.brush().cloneSourcePoint.get(); source && form == Form::cloneDab)
                    probe.sourceOffset = QPointF((source->x() - at.x()) * toPicture, (at.y() - source->y()) * toPicture);
                const qint64 extra = form == Form::objectSelection ? 800 : 0;
                auto judged = [&run, tool, i, step, before, form, probe]() mutable {
                    EditorScreen& screen = run.app.editorScreen;
                    ImageEditorViewModel& editor = *screen.editor;
                    const QString after = editorPreviewPrint(editor);
                    const bool changed = !before.isEmpty() && !after.isEmpty() && before != after;
                    if (const OptionalBitmap shown = editor.previewImage.get()) probe.after = *shown;
                    if (!probe.before.isNull()) probe.maskAfter = selectionMaskPicture(editor, probe.before.size());
                    const Verdict v = editor.hasImage() ? judge(editor, screen, tool, form, changed, probe)
                                                        : Verdict{false, QStringLiteral("no photo open to probe")};
                    const auto shot = run.snap(QStringLiteral("30-tool-%1-").arg(i, 2, 10, QLatin1Char('0')) +
                                               rawValue(tool));
                    run.record({QStringLiteral("studioTool.") + rawValue(tool), QStringLiteral("StudioTools"),
                                title(tool), v.pass ? QStringLiteral("pass") : QStringLiteral("fail"), v.detail,
                                shot});
                    step();
                };
                // Object selection looks for its subject on a worker: its row waits for the answer.
                run.settle(extra + 250, [&run, judged] { whenSubjectSearched(run, 600, judged); });
            });
        };
        if (tool != StudioTool::history) return probe();
        EditorScreen& screen = run.app.editorScreen;
        if (const OptionalBitmap shown = screen.editor->previewImage.get()) *original = *shown;
        paintAStepBefore(screen, toolProbePoint(i, screen.editor->imagePixelSize()));
        run.settle(250, probe);
    });
}

void studioToolProbes(AuditRun& run, AuditRun::Next next) {
    const std::vector<StudioTool>& tools = allCases<StudioTool>();
    run.forEach(
        int(tools.size()), [&run, tools](int i, AuditRun::Next step) { probeStudioTool(run, tools[std::size_t(i)], i, step); },
        next);
}

}  // namespace UIAuditRunner
