#include "app/cutout/ops/CutOutModel.h"

#include "app/core/ShellRequests.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

CutOutModel::CutOutModel(ImageEditorViewModel& editor, ShellRequests& shell, QObject* parent)
    : ObservableObject(parent), editor_(editor), shell_(shell) {}

int CutOutModel::wholeTolerance() const {
    const double t = tolerance.get();
    return std::isfinite(t) ? int(std::trunc(t)) : 42;
}

QPointF CutOutModel::clamped(QPointF p) {
    const auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return {unit(p.x()), unit(p.y())};
}

void CutOutModel::addStrokePoint(QPointF normalized) {
    currentStroke.mutate([&](Stroke& s) { s.push_back(clamped(normalized)); });
}

void CutOutModel::endStroke() {
    if (currentStroke.get().empty()) return;
    Stroke stroke = currentStroke.get();
    if (mode.get() == CutMode::lasso) stroke.push_back(stroke.front());
    maskStrokes.mutate([&](std::vector<Stroke>& all) { all.push_back(std::move(stroke)); });
    currentStroke = {};
    status = QStringLiteral("Stroke added \u2014 Apply Cut when ready");
}

void CutOutModel::clearMask() {
    maskStrokes = {};
    currentStroke = {};
    status = QStringLiteral("Mask cleared");
}

bool CutOutModel::canCut() const { return editor_.hasImage() && !editor_.isProcessing.get(); }
bool CutOutModel::canPaste() const { return editor_.vision().lastCutOutImage().has_value(); }
bool CutOutModel::canExport() const { return editor_.hasImage(); }

void CutOutModel::openPhoto(const QUrl& url, std::function<void()> whenOpened) {
    QPointer<CutOutModel> self(this);
    shell_.leaveCurrentPhotoThen([self, url, whenOpened = std::move(whenOpened)] {
        if (!self) return;
        self->editor_.openImage(url, [self, whenOpened](bool opened) {
            if (!self || !opened) return;
            self->maskStrokes = {};
            self->currentStroke = {};
            if (whenOpened) whenOpened();
        });
    });
}

void CutOutModel::runPrimary() {
    const CutMode m = mode.get();
    QPointer<CutOutModel> self(this);
    const auto copyEditorStatus = [self] {
        if (self) self->status = self->editor_.statusText.get();
    };
    switch (m) {
    case CutMode::lasso:
    case CutMode::brush: {
        std::vector<Stroke> strokes = maskStrokes.get();
        if (!currentStroke.get().empty()) strokes.push_back(currentStroke.get());
        if (strokes.empty()) {
            status = QStringLiteral("Paint a mask first");
            return;
        }
        // A lasso keeps what it rings, as its help says.
        maskStrokes = {};
        currentStroke = {};
        // The cut lands on the editor's turn; its outcome is this screen's status then.
        VisionOps::applyCutOutPaintMask(editor_, strokes, brushRadiusNorm(), m == CutMode::lasso, copyEditorStatus);
        return;
    }
    case CutMode::removeBG: VisionOps::runRemoveBackground(editor_, copyEditorStatus); return;
    case CutMode::magic: VisionOps::runMagicCutOut(editor_, wholeTolerance(), copyEditorStatus); return;
    }
}

namespace {
// The fixed text when the cut produced a new buffer, else what the editor said.
std::function<void()> reportBufferChange(QPointer<CutOutModel> self, ImageEditorViewModel& editor, QString success) {
    const OptionalImage before = editor.vision().lastCutOutImage();
    return [self, &editor, before, success] {
        if (!self) return;
        const OptionalImage after = editor.vision().lastCutOutImage();
        self->status = (after.has_value() && !(after == before)) ? success : editor.statusText.get();
    };
}
}  // namespace

void CutOutModel::floodAt(QPointF normalized) {
    VisionOps::runFloodCutOut(editor_, clamped(normalized), wholeTolerance(),
                              reportBufferChange(this, editor_, QStringLiteral("Magic flood erase")));
}

void CutOutModel::copyCutout() {
    VisionOps::copyCutOutToBuffer(editor_, reportBufferChange(this, editor_, QStringLiteral("Cutout copied to buffer")));
}

void CutOutModel::pasteOntoPhoto() {
    if (shell_.currentModule() != AppModule::editor) shell_.showModule(AppModule::editor);
    VisionOps::pasteCutOutOntoCurrent(editor_, QPointF(0.5, 0.55), 0.45);
}

void CutOutModel::exportPNG() { OutputOps::exportCurrentImage(editor_, QStringLiteral("image/png"), 0.92); }
