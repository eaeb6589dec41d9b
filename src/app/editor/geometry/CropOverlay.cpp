/*
 * Draws the interactive crop over the canvas and drives its bar. CropBar builds one chip per
 * preset plus Cancel and Apply, each calling into GeometryOps. A RefreshCoalescer on the editor
 * and its crop part re-runs refresh, which shows the bar only while cropping and recolours the
 * chips when the preset changes. CropOverlay paints the dimmed surround and the outline from the
 * crop part's normalized rectangle mapped into the displayed photo. A press inside that rectangle
 * becomes a drag once it passes a threshold, and each new position is written back to the crop
 * part.
 */
#include "app/editor/geometry/CropOverlay.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/geometry/CanvasBarPanel.h"
#include "app/editor/geometry/CropGeometry.h"
#include "app/editor/geometry/GeometryDialogStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropPart.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// The bar under the crop frame: one chip per ratio, then "Cancel Crop" and "Apply Crop".
class CropBar : public CanvasBarPanel {
public:
    // The bar is as wide as its chips and buttons and is centred.
    explicit CropBar(ImageCanvasView& canvas) : CanvasBarPanel(&canvas, Width::content), canvas_(&canvas) {
        setObjectName(QStringLiteral("cropBar"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(10, 10, 10, 10);
        col->setSpacing(8);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        for (CropAspectPreset preset : allCases<CropAspectPreset>()) {
            auto* chip = new QPushButton(title(preset), this);
            chip->setObjectName(QStringLiteral("cropChip.") + rawValue(preset));
            chip->setAutoDefault(false);
            // Chips take no focus, so clicking one leaves keyboard focus where it was.
            chip->setFocusPolicy(Qt::NoFocus);
            connect(chip, &QPushButton::clicked, this, [this, preset] {
                // With false, a chip only reshapes a crop that is already open and never begins
                // one.
                if (ImageEditorViewModel* ed = editor()) GeometryOps::applyCropAspectPreset(*ed, preset, false);
            });
            chips->addWidget(chip);
            chips_.push_back({preset, chip});
        }
        col->addLayout(chips);
        auto* actions = new QHBoxLayout;
        auto* cancel = new QPushButton(QStringLiteral("Cancel Crop"), this);
        cancel->setAutoDefault(false);
        cancel->setFocusPolicy(Qt::NoFocus);
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (ImageEditorViewModel* ed = editor()) GeometryOps::cancelInteractiveCrop(*ed);
        });
        actions->addWidget(cancel);
        auto* apply = GeometryDialogStyle::prominentButton(QStringLiteral("Apply Crop"), this);
        apply->setFocusPolicy(Qt::NoFocus);
        connect(apply, &QPushButton::clicked, this, [this] {
            if (ImageEditorViewModel* ed = editor()) GeometryOps::applyInteractiveCrop(*ed);
        });
        actions->addWidget(apply);
        col->addLayout(actions);

        // When the canvas has no app model or editor at construction, no watcher is created and
        // only the call below fills the bar.
        if (EditorScreen* app = canvas.appModel()) {
            auto* watch = new RefreshCoalescer(app, [this] { refresh(); }, this);
            if (ImageEditorViewModel* ed = editor()) {
                watch->observe(ed);
                watch->observe(&ed->crop());
            }
        }
        refresh();
    }

    // The chip of a ratio, for tests and the screenshot checks.
    QPushButton* chip(CropAspectPreset preset) const {
        // Linear search over the chips, returning null for a preset without one.
        for (const auto& [p, b] : chips_)
            if (p == preset) return b;
        return nullptr;
    }

    void refresh() {
        ImageEditorViewModel* ed = editor();
        EditorScreen* app = canvas_ ? canvas_->appModel() : nullptr;
        // The same conditions as isPresent: cropping, not comparing against the original, and an
        // image on display.
        const bool shown = ed && app && ed->crop().isCropping() && !app->compareOriginal() &&
                           !canvas_->displayImage().isNull();
        // shownPreset_ starts empty, so the first refresh always colours the chips; later
        // refreshes recolour them only on a change.
        if (ed && ed->crop().cropAspectPreset() != shownPreset_) {
            const CropAspectPreset current = ed->crop().cropAspectPreset();
            shownPreset_ = current;
            for (const auto& [preset, chip] : chips_) {
                QPalette p = chip->palette();
                p.setColor(QPalette::ButtonText, preset == current ? KVTheme::accent() : KVTheme::textDim());
                chip->setPalette(p);
                // The dynamic property marks the chosen chip alongside its accent text colour.
                chip->setProperty("selectedChip", preset == current);
            }
        }
        setShown(shown);
    }

private:
    // canvas_ is a QPointer, so once the canvas is gone this yields null and the buttons and
    // refresh do nothing.
    ImageEditorViewModel* editor() const { return canvas_ ? canvas_->editor() : nullptr; }

    QPointer<ImageCanvasView> canvas_;
    std::vector<std::pair<CropAspectPreset, QPushButton*>> chips_;
    std::optional<CropAspectPreset> shownPreset_;  // the chip drawn as chosen
};

// The bar is a child widget of the canvas, not of the overlay.
CropOverlay::CropOverlay(ImageCanvasView& canvas) : bar_(new CropBar(canvas)) {}

// If the canvas already deleted its child bar, the QPointer reads null and deleting null does
// nothing, so the bar is freed exactly once either way.
CropOverlay::~CropOverlay() { delete bar_.data(); }

CanvasBarPanel* CropOverlay::bar() const { return bar_.data(); }

bool CropOverlay::isPresent(const CanvasContext& ctx) const {
    const ImageEditorViewModel* ed = editorOf(ctx);
    return ed && ctx.appModel && !ctx.displayImage.isNull() && ed->crop().isCropping() &&
           !ctx.appModel->compareOriginal();
}

// A display rect at (100, 50) sized 800×600 with the default (0.1, 0.1, 0.8, 0.8) gives (180, 110,
// 640, 480). With no editor the result is an empty rectangle.
QRectF CropOverlay::frameRect(const CanvasContext& ctx) {
    const ImageEditorViewModel* ed = editorOf(ctx);
    if (!ed) return {};
    const QRectF d = ctx.geometry.displayRect();
    const QRectF c = ed->crop().cropNormalized();
    return QRectF(d.x() + d.width() * c.x(), d.y() + d.height() * c.y(), d.width() * c.width(),
                  d.height() * c.height());
}

void CropOverlay::paint(QPainter& p, const CanvasContext& ctx) {
    if (!ctx.canvas) return;
    const QRectF r = frameRect(ctx);
    // The surround dimmed, the crop rectangle left clear: an odd-even hole.
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    // The widget rect is mapped through the inverse painter transform so the dimming covers the
    // whole canvas in the painter's current coordinates.
    dim.addRect(p.transform().inverted().mapRect(QRectF(ctx.canvas->rect())));
    dim.addRect(r);
    // An opacity of 0.45 becomes alpha 115.
    p.fillPath(dim, QColor(0, 0, 0, qRound(0.45 * 255)));
    // The outline drawn inside the rectangle: its outer edge lies on it.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(KVTheme::accent(), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

bool CropOverlay::mousePress(QMouseEvent* e, const CanvasContext& ctx) {
    if (!isPresent(ctx) || !frameRect(ctx).contains(e->position())) return false;  // the dimming takes no presses
    // A new press discards any earlier drag start, so each drag measures from its own press.
    pressAt_ = e->position();
    cropDragStart_.reset();
    return true;
}

void CropOverlay::mouseMove(QMouseEvent* e, const CanvasContext& ctx) {
    ImageEditorViewModel* ed = editorOf(ctx);
    if (!pressAt_ || !ed) return;
    const QPointF t = e->position() - *pressAt_;
    if (!cropDragStart_) {
        // A move of (6, 8) is exactly 10 and starts the drag, while (6, 7), about 9.2, does not,
        // so a plain click never nudges the frame.
        if (std::hypot(t.x(), t.y()) < kMinimumDragDistance) return;
        // Captured when the threshold is crossed; every later move offsets from it by the whole
        // translation since the press.
        cropDragStart_ = ed->crop().cropNormalized();
    }
    // The divisor is the photo's displayed size, so the frame follows the pointer.
    ed->crop().cropNormalized = CropGeometry::dragged(*cropDragStart_, t, ctx.geometry.displayRect().size());
}

void CropOverlay::mouseRelease(QMouseEvent* e, const CanvasContext& ctx) {
    // The release point is applied as a final move, so the frame lands where the pointer let go. A
    // release still under the threshold changes nothing.
    mouseMove(e, ctx);
    cancelInteraction(ctx);
}

void CropOverlay::cancelInteraction(const CanvasContext&) {
    // Ends the drag while the crop rectangle keeps its last dragged position.
    pressAt_.reset();
    cropDragStart_.reset();
}
