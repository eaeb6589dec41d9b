/*
 * Draws the recognised OCR lines as yellow boxes over the photo, shows a hovered line's text as a
 * tooltip, and turns a press and release on the same box into choosing that line. It also
 * registers the highlights overlay and the replace bar overlay on their canvas rows. Painting, hit
 * testing and tooltips all get a line's rectangle from boxRect, so the box that is drawn is the
 * box that is hit. The replace bar overlay only owns the bar widget and paints nothing itself.
 */
#include "app/editor/vision/OCROverlays.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/OCRReplaceBar.h"
#include "app/editor/vision/VisionPart.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Used as the fill of every box (at lower alpha) and as the border of boxes that are not chosen.
const QColor kYellow(255, 204, 0);

}  // namespace

namespace OCROverlays {

bool shouldShowOCRHighlights(const ImageEditorViewModel& editor) {
    // The sheet flag keeps the boxes up even when the list of lines is empty.
    return editor.vision().showOCREditSheet() || !editor.vision().ocrLines().empty();
}

// Scales the normalized box over the display rectangle and grows a box smaller than 4 × 4 to the
// right and down. For example, b = (0.1, 0.2, 0.5, 0.001) over d = (10, 20, 800, 600) gives left
// 90, top 140, width 400 and height max(0.6, 4) = 4.
QRectF boxRect(const QRectF& b, const QRectF& d) {
    const double left = d.x() + b.x() * d.width(), top = d.y() + b.y() * d.height();
    return QRectF(left, top, std::max(b.width() * d.width(), 4.0), std::max(b.height() * d.height(), 4.0));
}

void registerOverlays(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::ocrHighlights,
                      [](ImageCanvasView& canvas) { return std::make_unique<OCRHighlightsOverlay>(canvas); });
    registrar.overlay(CanvasLayerRow::ocrReplaceBar,
                      [](ImageCanvasView& canvas) { return std::make_unique<OCRReplaceBarOverlay>(canvas); });
}

}  // namespace OCROverlays

// Hovering a box shows its line's text.
class OCRHighlightsOverlay::Tooltips : public QObject {
public:
    // Parented to the canvas, so it is destroyed with the canvas; it filters the canvas's own
    // events.
    explicit Tooltips(ImageCanvasView& canvas) : QObject(&canvas), canvas_(&canvas) { canvas.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Returning false lets every other event, and tooltips meant for other objects, pass on
        // untouched.
        if (e->type() != QEvent::ToolTip || watched != canvas_) return false;
        const auto* help = static_cast<QHelpEvent*>(e);
        const CanvasContext ctx = canvas_->context();
        const ImageEditorViewModel* ed = editorOf(ctx);
        if (!ed || ctx.displayImage.isNull() || !OCROverlays::shouldShowOCRHighlights(*ed)) return false;
        // When no box is under the pointer, false lets the canvas handle the tooltip itself; true
        // consumes the event.
        if (const std::optional<OCRLineResult> line = lineAt(help->pos(), ctx)) {
            QToolTip::showText(help->globalPos(), line->text, canvas_);
            return true;
        }
        return false;
    }

private:
    QPointer<ImageCanvasView> canvas_;
};

OCRHighlightsOverlay::OCRHighlightsOverlay(ImageCanvasView& canvas) : tooltips_(new Tooltips(canvas)) {}

// tooltips_ is a QPointer, so if the canvas has already destroyed its child helper, data() is null
// and the delete does nothing.
OCRHighlightsOverlay::~OCRHighlightsOverlay() { delete tooltips_.data(); }

bool OCRHighlightsOverlay::isPresent(const CanvasContext& ctx) const {
    const ImageEditorViewModel* ed = editorOf(ctx);
    // The boxes are hidden while the original is being compared.
    return ed && !ctx.displayImage.isNull() && OCROverlays::shouldShowOCRHighlights(*ed) &&
           !(ctx.appModel && ctx.appModel->compareOriginal());
}

void OCRHighlightsOverlay::paint(QPainter& p, const CanvasContext& ctx) {
    const ImageEditorViewModel* ed = editorOf(ctx);
    if (!ed) return;
    const QRectF d = ctx.geometry.displayRect();
    const std::optional<OCRLineResult> selected = ed->vision().selectedOCRLine();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const OCRLineResult& line : ed->vision().ocrLines()) {
        // Lines are matched by id, so a selected copy still marks its line.
        const bool chosen = selected && selected->id == line.id;
        const QRectF box = OCROverlays::boxRect(line.normalizedBBox, d);
        QColor fill = kYellow;
        fill.setAlphaF(chosen ? 0.38f : 0.22f);
        QColor border = chosen ? KVTheme::accent() : kYellow;
        if (!chosen) border.setAlphaF(0.9f);
        const double width = chosen ? 2.5 : 1.5;
        QPainterPath shape;
        shape.addRoundedRect(box, 2, 2);
        p.fillPath(shape, fill);
        // The border lies inside the box's edge.
        QPainterPath outline;
        // A pen is centred on its path, so insetting by half the pen width puts the stroke's outer
        // edge on the box's edge.
        outline.addRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), 2, 2);
        QPen pen(border, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.strokePath(outline, pen);
    }
    // Restores the painter so the antialiasing hint does not leak into layers painted later.
    p.restore();
}

std::optional<OCRLineResult> OCRHighlightsOverlay::lineAt(QPointF point, const CanvasContext& ctx) {
    const ImageEditorViewModel* ed = editorOf(ctx);
    if (!ed) return std::nullopt;
    const QRectF d = ctx.geometry.displayRect();
    const std::vector<OCRLineResult>& lines = ed->vision().ocrLines();
    // Searches from the last line back because paint draws later lines on top, so the topmost box
    // wins where boxes overlap.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (OCROverlays::boxRect(it->normalizedBBox, d).contains(point)) return *it;
    return std::nullopt;
}

void OCRHighlightsOverlay::choose(ImageEditorViewModel& editor, const OCRLineResult& line) {
    VisionPart& v = editor.vision();
    // Seeds the replacement text with the recognised text and raises the sheet flag, which both
    // the bar and the overlay read.
    v.selectedOCRLine = line;
    v.ocrReplacementText = line.text;
    v.showOCREditSheet = true;
    editor.statusText = QStringLiteral("OCR line selected \u2014 edit replace text");
}

bool OCRHighlightsOverlay::mousePress(QMouseEvent* e, const CanvasContext& ctx) {
    if (e->button() != Qt::LeftButton || !isPresent(ctx)) return false;
    // The press only records the line's id; the line is chosen on release.
    const std::optional<OCRLineResult> line = lineAt(e->position(), ctx);
    if (!line) return false;  // clicks between the boxes reach the canvas
    pressed_ = line->id;
    return true;
}

void OCRHighlightsOverlay::mouseRelease(QMouseEvent* e, const CanvasContext& ctx) {
    // Copies the id and clears it before any early return, so every release ends the press.
    const std::optional<QUuid> pressed = pressed_;
    pressed_.reset();
    ImageEditorViewModel* ed = editorOf(ctx);
    if (!pressed || !ed) return;
    const std::optional<OCRLineResult> line = lineAt(e->position(), ctx);
    // A release over a different box, or over no box, chooses nothing.
    if (line && line->id == *pressed) choose(*ed, *line);
}

// Clearing the id makes a later release do nothing.
void OCRHighlightsOverlay::cancelInteraction(const CanvasContext&) { pressed_.reset(); }

// The bar is a child widget of the canvas, so it can be destroyed with the canvas; the QPointer
// then reads as null.
OCRReplaceBarOverlay::OCRReplaceBarOverlay(ImageCanvasView& canvas) : bar_(new OCRReplaceBar(canvas)) {}

OCRReplaceBarOverlay::~OCRReplaceBarOverlay() { delete bar_.data(); }

OCRReplaceBar* OCRReplaceBarOverlay::bar() const { return bar_.data(); }

// The bar is a child widget that follows the editor itself; nothing is painted in this row.
bool OCRReplaceBarOverlay::isPresent(const CanvasContext&) const { return false; }
