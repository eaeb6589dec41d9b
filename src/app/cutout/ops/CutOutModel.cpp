/*
 * Holds the cut-out screen's state over the shared image editor: the mode, the painted mask
 * strokes and a status line. It also provides the commands that hand cuts, floods and buffer
 * copies to the vision operations. Work is tied to the open photo through its document ID. After
 * each editor change, a deferred check either clears the mask and status because another photo is
 * open, or drops a cut's status once the photo has been edited since that cut. Results arrive in
 * callbacks guarded by QPointer, which report a status and record the work token that status
 * describes.
 */
#include "app/cutout/ops/CutOutModel.h"

#include "app/core/ReplaceWorkQuestion.h"
#include "app/core/ShellRequests.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

CutOutModel::CutOutModel(ImageEditorViewModel& editor, ShellRequests& shell, QObject* parent)
    : ObservableObject(parent), editor_(editor), shell_(shell), photoID_(editor.currentWorkToken().documentID) {
    connect(&editor_, &ObservableObject::changed, this, [this] {
        // Many changes within one turn of the event loop queue only one check.
        if (checkQueued_) return;
        // After the change has run its course, so the editor's status is its last word on it.
        checkQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            checkQueued_ = false;
            // A photo switch has already reset the status, so the outdated-cut check runs only
            // when the photo is still the same one.
            if (!forgetAnotherPhotosWork()) dropOutdatedCutStatus();
        });
    });
}

// Returns true when the editor's document ID differs from the remembered one. In that case it
// clears the mask, the stroke and the cut record, and falls back to the editor's status when an
// image is open, or to the initial status otherwise.
bool CutOutModel::forgetAnotherPhotosWork() {
    const QUuid now = editor_.currentWorkToken().documentID;
    if (now == photoID_) return false;
    photoID_ = now;
    // The mask and the screen's word on it belonged to the photo before.
    maskStrokes = {};
    currentStroke = {};
    cutPhoto_.reset();
    status = editor_.hasImage() ? editor_.statusText.get() : initialStatus();
    return true;
}

void CutOutModel::reportCut(const QString& text) {
    // Records the photo and the exact work token that this status describes, so any later edit can
    // drop the status.
    photoID_ = editor_.currentWorkToken().documentID;
    status = text;
    cutPhoto_ = editor_.currentWorkToken();
}

void CutOutModel::dropOutdatedCutStatus() {
    // There is nothing to drop when no cut status is held or the photo is unchanged since the cut.
    if (!cutPhoto_ || editor_.isUnchanged(*cutPhoto_)) return;
    cutPhoto_.reset();
    status = editor_.hasImage() ? editor_.statusText.get() : initialStatus();
}

int CutOutModel::wholeTolerance() const {
    const double t = tolerance.get();
    // Truncates toward zero: 42.9 gives 42 and -3.7 gives -3. NaN or infinity falls back to 42.
    return std::isfinite(t) ? int(std::trunc(t)) : 42;
}

QPointF CutOutModel::clamped(QPointF p) {
    // Coordinates are normalised to the range 0 to 1, and NaN or infinite parts become 0, so (1.3,
    // NaN) gives (1, 0).
    const auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return {unit(p.x()), unit(p.y())};
}

void CutOutModel::addStrokePoint(QPointF normalized) {
    // Painted on the photo open now, whatever was open when the last check ran.
    photoID_ = editor_.currentWorkToken().documentID;
    currentStroke.mutate([&](Stroke& s) { s.push_back(clamped(normalized)); });
}

void CutOutModel::endStroke() {
    if (currentStroke.get().empty()) return;
    Stroke stroke = currentStroke.get();
    // A lasso stroke is closed by repeating its first point at the end.
    if (mode.get() == CutMode::lasso) stroke.push_back(stroke.front());
    maskStrokes.mutate([&](std::vector<Stroke>& all) { all.push_back(std::move(stroke)); });
    currentStroke = {};
    // Adding a stroke makes the last cut's status stale, so that status is no longer tied to a
    // work token.
    cutPhoto_.reset();
    status = QStringLiteral("Stroke added \u2014 Apply Cut when ready");
}

void CutOutModel::clearMask() {
    maskStrokes = {};
    currentStroke = {};
    cutPhoto_.reset();
    status = QStringLiteral("Mask cleared");
}

// Cutting is refused while the editor is still processing.
bool CutOutModel::canCut() const { return editor_.hasImage() && !editor_.isProcessing.get(); }
bool CutOutModel::canPaste() const { return editor_.vision().lastCutOutImage().has_value(); }
bool CutOutModel::canExport() const { return editor_.hasImage(); }

void CutOutModel::openPhoto(const QUrl& url, std::function<void()> whenOpened) {
    // A painted mask not yet applied belongs to the photo on screen; the
    // applied cut is the photo's edit, which the editor's own question covers.
    if (const int strokes = int(maskStrokes.get().size()) + (currentStroke.get().empty() ? 0 : 1); strokes > 0) {
        const QString count = ReplaceWorkQuestion::countOf(strokes, QStringLiteral("stroke"), QStringLiteral("strokes"));
        if (!ReplaceWorkQuestion::mayReplace({QStringLiteral("Open another picture?"),
                                              QStringLiteral("The mask has ") + count +
                                                  QStringLiteral(" not applied yet. Opening another picture clears it."),
                                              QStringLiteral("Open")}))
            return;
    }
    // The QPointer lets the deferred callbacks see that the model was destroyed and then do
    // nothing.
    QPointer<CutOutModel> self(this);
    shell_.leaveCurrentPhotoThen([self, url, whenOpened = std::move(whenOpened)] {
        if (!self) return;
        self->editor_.openImage(url, [self, whenOpened](bool opened) {
            // The mask is cleared only once the new image has actually opened, so a failed open
            // keeps it.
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
        if (self) self->reportCut(self->editor_.statusText.get());
    };
    switch (m) {
    case CutMode::lasso:
    case CutMode::brush: {
        std::vector<Stroke> strokes = maskStrokes.get();
        // The stroke still being drawn is included, so cutting does not need endStroke to be
        // called first.
        if (!currentStroke.get().empty()) strokes.push_back(currentStroke.get());
        if (strokes.empty()) {
            cutPhoto_.reset();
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
    // Remove BG and Magic Eraser report the editor's status once they finish, the same way the
    // painted cuts do; Magic Eraser passes the whole-number tolerance.
    case CutMode::removeBG: VisionOps::runRemoveBackground(editor_, copyEditorStatus); return;
    case CutMode::magic: VisionOps::runMagicCutOut(editor_, wholeTolerance(), copyEditorStatus); return;
    }
}

namespace {
// The fixed text when the cut produced a new buffer, else what the editor said.
QString bufferChangeStatus(ImageEditorViewModel& editor, const OptionalImage& before, const QString& success) {
    // The success text is used only when the cut buffer now holds an image that compares unequal
    // to the one captured before. Otherwise the editor's own status text is shown.
    const OptionalImage after = editor.vision().lastCutOutImage();
    return (after.has_value() && !(after == before)) ? success : editor.statusText.get();
}
}  // namespace

void CutOutModel::floodAt(QPointF normalized) {
    QPointer<CutOutModel> self(this);
    // The buffer is captured before the flood so the callback can tell whether the flood produced
    // a new one.
    const OptionalImage before = editor_.vision().lastCutOutImage();
    VisionOps::runFloodCutOut(editor_, clamped(normalized), wholeTolerance(), [self, before] {
        if (self) self->reportCut(bufferChangeStatus(self->editor_, before, QStringLiteral("Magic flood erase")));
    });
}

void CutOutModel::copyCutout() {
    QPointer<CutOutModel> self(this);
    const OptionalImage before = editor_.vision().lastCutOutImage();
    VisionOps::copyCutOutToBuffer(editor_, [self, before] {
        // The buffer outlives the photo's changes: this status stands.
        if (!self) return;
        self->cutPhoto_.reset();
        self->status = bufferChangeStatus(self->editor_, before, QStringLiteral("Cutout copied to buffer"));
    });
}

void CutOutModel::pasteOntoPhoto() {
    // Shows the editor module before pasting, unless it is already the current module.
    if (shell_.currentModule() != AppModule::editor) shell_.showModule(AppModule::editor);
    VisionOps::pasteCutOutOntoCurrent(editor_, QPointF(0.5, 0.55), 0.45);
}

void CutOutModel::exportPNG() { OutputOps::exportCurrentImage(editor_, QStringLiteral("image/png"), 0.92); }
