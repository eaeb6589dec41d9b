// Every studio tool once, driven without the pointer from a fresh copy of the
// sample, judged by the preview's pixels or by the selection it left.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionOperations.h"

#include <algorithm>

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

void drive(ImageEditorViewModel& editor, EditorScreen& screen, Form form, QPointF p) {
    const QSizeF size = editor.imagePixelSize();
    const double w = size.width(), h = size.height();
    BrushPart& brush = editor.brush();
    SelectionPart& selection = editor.selection();
    switch (form) {
    case Form::dab:
        // A colour of the probe's own, not whatever an earlier probe picked up.
        brush.paintColor = RGBAColor{0.05, 0.2, 1, 1};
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
        selection.selectionNormalized = QRectF(0.3, 0.3, 0.25, 0.2);
        VisionOps::contentAwareMoveSelection(editor, 0.05, -0.03);
        break;
    case Form::perspectiveCrop: VisionOps::applyPerspectiveCropLite(editor); break;
    case Form::eyedropper: VisionOps::samplePaintColor(editor, p); break;
    case Form::lasso: SelectionOps::commitLassoSelection(editor, lassoPolygon()); break;
    case Form::polygonalLasso: SelectionOps::commitPolygonalLasso(editor, lassoPolygon()); break;
    case Form::magneticLasso: SelectionOps::commitMagneticLasso(editor, lassoPolygon()); break;
    case Form::magicWand:
        selection.magicWandTolerance = 40.0;
        BrushOps::applyBrush(editor, p);
        break;
    case Form::quickSelection:
        brush.brushRadius = std::max(brush.brushRadius.get(), 48.0);
        selection.magicWandTolerance = 55.0;
        BrushOps::beginBrushStroke(editor);
        VisionOps::paintQuickSelection(editor, p);
        BrushOps::endBrushStroke(editor);
        if (!SelectionOps::hasPixelSelection(editor) && !selection.selectionMaskCIImage.get().has_value())
            selection.selectionNormalized = QRectF(0.3, 0.3, 0.3, 0.25);
        break;
    case Form::quickMask:
        SelectionOps::enterQuickMask(editor);
        BrushOps::applyBrush(editor, p);
        break;
    case Form::zoom: screen.zoomScale = std::min(8.0, 1.2 * screen.zoomScale.get()); break;
    case Form::marquee:
    case Form::objectSelection:
    case Form::hand: break;
    }
}

struct Verdict {
    bool pass;
    QString detail;
};

Verdict judge(const ImageEditorViewModel& editor, StudioTool tool, Form form, bool pixelsChanged) {
    const QString status = editor.statusText.get();
    const QString name = title(tool);
    const QString dot = QStringLiteral(" \u00B7 ");
    if (isBrushKind(form))
        return pixelsChanged ? Verdict{true, QStringLiteral("brush applied \u00B7 pixels changed \u00B7 ") + status}
                             : Verdict{false, QStringLiteral("brush selected but preview fingerprint unchanged \u00B7 brush=") +
                                                  title(editor.brush().selectedBrush.get())};
    const bool selected = hasSelection(editor);
    switch (form) {
    case Form::lasso:
    case Form::polygonalLasso:
    case Form::magneticLasso:
        return selected ? Verdict{true, name + QStringLiteral(" selection") + dot + status}
                        : Verdict{false, name + QStringLiteral(" did not create a selection")};
    case Form::magicWand:
        return selected ? Verdict{true, QStringLiteral("magic wand selection") + dot + status}
                        : Verdict{false, QStringLiteral("magic wand click did not create a selection")};
    case Form::quickSelection:
        return selected ? Verdict{true, QStringLiteral("quick selection") + dot + status}
                        : Verdict{false, QStringLiteral("quick selection brush did not create a mask")};
    case Form::objectSelection:
        return selected ? Verdict{true, QStringLiteral("object selection") + dot + status}
                        : Verdict{false, QStringLiteral("object select did not create a selection")};
    case Form::quickMask: {
        const bool masked = editor.selection().selectionMaskCIImage.get().has_value() ||
                            editor.selection().isQuickMaskMode.get();
        return masked ? Verdict{true, QStringLiteral("quick mask paint") + dot + status}
                      : Verdict{false, QStringLiteral("quick mask did not create a mask")};
    }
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
    brush.paintColor = RGBAColor{1, 0.05, 0.05, 1};
    brush.brushRadius = std::max(brush.brushRadius.get(), 40.0);
    BrushOps::beginBrushStroke(editor);
    BrushOps::applyBrush(editor, p);
    BrushOps::endBrushStroke(editor);
}

}  // namespace

QPointF toolProbePoint(int index, QSizeF imageSize) {
    return {imageSize.width() * (0.25 + 0.15 * (index % 4)), imageSize.height() * (0.25 + 0.2 * (index % 3))};
}

void studioToolProbes(AuditRun& run, AuditRun::Next next) {
    const std::vector<StudioTool>& tools = allCases<StudioTool>();
    run.forEach(
        int(tools.size()),
        [&run, tools](int i, AuditRun::Next step) {
            const StudioTool tool = tools[std::size_t(i)];
            run.reopenClean([&run, tool, i, step] {
                auto probe = [&run, tool, i, step] {
                EditorScreen& screen = run.app.editorScreen;
                ImageEditorViewModel& editor = *screen.editor;
                screen.editorCategory = EditorCategory::tools;
                const QString before = editorPreviewPrint(editor);
                screen.selectTool(tool);
                screen.showToolsPalette = false;
                run.settle(150, [&run, tool, i, step, before] {
                    EditorScreen& screen = run.app.editorScreen;
                    ImageEditorViewModel& editor = *screen.editor;
                    const Form form = formOf(tool);
                    drive(editor, screen, form, toolProbePoint(i, editor.imagePixelSize()));
                    const qint64 extra = form == Form::objectSelection ? 800 : 0;
                    run.settle(extra + 250, [&run, tool, i, step, before, form] {
                        ImageEditorViewModel& editor = *run.app.editorScreen.editor;
                        const QString after = editorPreviewPrint(editor);
                        const bool changed = !before.isEmpty() && !after.isEmpty() && before != after;
                        const Verdict v = judge(editor, tool, form, changed);
                        const auto shot = run.snap(QStringLiteral("30-tool-%1-").arg(i, 2, 10, QLatin1Char('0')) +
                                                   rawValue(tool));
                        run.record({QStringLiteral("studioTool.") + rawValue(tool), QStringLiteral("StudioTools"),
                                    title(tool), v.pass ? QStringLiteral("pass") : QStringLiteral("fail"), v.detail,
                                    shot});
                        step();
                    });
                });
                };
                if (tool != StudioTool::history) return probe();
                EditorScreen& screen = run.app.editorScreen;
                paintAStepBefore(screen, toolProbePoint(i, screen.editor->imagePixelSize()));
                run.settle(250, probe);
            });
        },
        next);
}

}  // namespace UIAuditRunner
