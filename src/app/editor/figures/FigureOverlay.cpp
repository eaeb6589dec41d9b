/*
 * Draws the editor's live figures over the canvas and turns pointer input on them into edits.
 * Normalised figure points map into the display rect (y down) for painting and hit tests. A left
 * press on a dot or a line is kept in `press_`; moves drag only a pressed dot, once past
 * kDotDragDistance, by writing a moved copy through FigureOps::updateActiveFigureStroke. Release
 * on a line selects that figure, double clicks add bends, and cancelInteraction or a move without
 * the left button drops the press.
 */
#include "app/editor/figures/FigureOverlay.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/ContextMenuRegistry.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/figures/FigureDrag.h"
#include "app/editor/figures/FigureRendering.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/figures/FigureOperations.h"
#include "app/editor/figures/FiguresPart.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

// Normalised (0..1) to view points, e.g. (0.5, 0.25) in a rect at (100, 50) sized 400×200 gives
// (300, 100).
QPointF toView(QPointF p, const QRectF& d) { return QPointF(d.left() + d.width() * p.x(), d.top() + d.height() * p.y()); }

QPen linePen(const QColor& c, double width, bool dashed) {
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setMiterLimit(FigureOverlay::kMiterLimit);
    pen.setCapStyle(dashed ? Qt::FlatCap : Qt::RoundCap);
    // Qt scales dash entries by the pen width, so dividing by it keeps the dash size fixed, e.g.
    // width 4 gives {2, 1.25}; callers pass widths of at least 1.
    if (dashed) pen.setDashPattern({8 / width, 5 / width});  // 8 on, 5 off in points
    return pen;
}

// Dots show on the active figure, or on every figure while the select tool is on.
bool showsDots(const ImageEditorViewModel& e, const CanvasFigureStroke& f) {
    return e.figures().activeFigureStrokeID.get() == f.id || e.figures().figureTool.get() == FigureDrawTool::select;
}

}  // namespace

// Kept from a press to its release: the hit figure, the dot index, the press point and whether the
// drag threshold has been passed.
struct FigureOverlay::Press {
    QUuid figureID;
    int dot = -1;  // -1: the figure's line
    QPointF start;
    bool moving = false;
};

FigureOverlay::FigureOverlay(ImageCanvasView&) {}
FigureOverlay::~FigureOverlay() = default;

QPainterPath FigureOverlay::viewPath(const CanvasFigureStroke& f, const QRectF& display) {
    QPainterPath path;
    // A figure with no points or one that fails isDrawable yields an empty path, which callers
    // skip.
    if (f.points.empty() || !FigureRendering::isDrawable(f)) return path;
    path.moveTo(toView(f.points[0], display));
    for (std::size_t i = 1; i < f.points.size(); ++i) path.lineTo(toView(f.points[i], display));
    return path;
}

void FigureOverlay::paintFigure(QPainter& p, const CanvasFigureStroke& f, const QRectF& display, bool isPreview,
                                bool dots) {
    const QPainterPath path = viewPath(f, display);
    // A single point gives one element and is not painted.
    if (path.elementCount() < 2) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setOpacity(isPreview ? 0.92 : 1.0);
    p.setBrush(Qt::NoBrush);
    // Widths are view points here: a figure keeps its width at every zoom.
    const double width = std::max(1.0, FigureRendering::drawnWidth(f.strokeWidth));
    // A preview is dimmed twice: by the 0.92 opacity and by alpha × 0.9.
    const double alpha = std::clamp(f.colorAlpha, 0.0, 1.0) * (isPreview ? 0.9 : 1.0);
    const QColor colour = QColor::fromRgbF(float(std::clamp(f.colorRed, 0.0, 1.0)), float(std::clamp(f.colorGreen, 0.0, 1.0)),
                                           float(std::clamp(f.colorBlue, 0.0, 1.0)), float(alpha));
    if (f.showBoundary) {
        // The halo extends boundaryWidth past each side of the line, e.g. width 4 with boundary 2
        // gives 8.
        const double haloWidth = std::max(1.0, width + 2 * FigureRendering::drawnWidth(f.boundaryWidth));
        p.setPen(linePen(QColor::fromRgbF(0, 0, 0, isPreview ? 0.3f : 0.45f), haloWidth, f.strokeDash));
        p.drawPath(path);
    }
    p.setPen(linePen(colour, width, f.strokeDash));
    p.drawPath(path);
    // The head points from the second-to-last point to the last; its length is max(3 × width, 10),
    // e.g. width 5 gives 15.
    if (f.kind == FigureDrawTool::arrow && f.points.size() >= 2) {
        const std::size_t n = f.points.size();
        p.fillPath(FigureRendering::arrowHead(toView(f.points[n - 1], display), toView(f.points[n - 2], display),
                                              FigureRendering::arrowHeadLength(width, 10)),
                   colour);
    }
    if (dots && !isPreview) {
        const QColor accent = KVTheme::accent();
        for (std::size_t i = 0; i < f.points.size(); ++i) {
            // End dots are filled with the accent, inner dots with white.
            const bool end = i == 0 || i + 1 == f.points.size();
            const QRectF dot(toView(f.points[i], display) - QPointF(kDotSide / 2, kDotSide / 2), QSizeF(kDotSide, kDotSide));
            p.setPen(Qt::NoPen);
            p.setBrush(end ? accent : QColor(Qt::white));
            p.drawEllipse(dot);
            // The ring lies inside the circle's edge.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(accent, 2));
            p.drawEllipse(dot.adjusted(1, 1, -1, -1));
        }
    }
    p.restore();
}

std::optional<QUuid> FigureOverlay::figureAtLine(const std::vector<CanvasFigureStroke>& figures, QPointF point,
                                                 const QRectF& display) {
    // Later figures paint on top, so searching from the back gives the visible one.
    for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
        const QPainterPath path = viewPath(*it, display);
        if (path.elementCount() < 2) continue;
        // The band, or the visible line when it is wider.
        QPainterPathStroker band;
        // An 18-point band reaches 9 points to each side of the line.
        band.setWidth(std::max(kHitBand, FigureRendering::drawnWidth(it->strokeWidth)));
        band.setCapStyle(Qt::RoundCap);
        band.setJoinStyle(Qt::RoundJoin);
        if (band.createStroke(path).contains(point)) return it->id;
    }
    return std::nullopt;
}

bool FigureOverlay::isPresent(const CanvasContext& ctx) const {
    const ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !e->hasImage() || ctx.displayImage.isNull()) return false;
    // Shown when there are figures, a model preview, or a drag preview in the shared state.
    return !e->figures().figureStrokes->empty() || e->figures().previewFigure->has_value() ||
           (ctx.shared && ctx.shared->get<FigureDragState>().preview.has_value());
}

void FigureOverlay::paint(QPainter& p, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return;
    const QRectF display = ctx.geometry.displayRect();
    for (const CanvasFigureStroke& f : e->figures().figureStrokes.get()) paintFigure(p, f, display, false, showsDots(*e, f));
    std::optional<CanvasFigureStroke> preview;
    // A drag preview in the shared state wins over the model's preview.
    if (ctx.shared) preview = ctx.shared->get<FigureDragState>().preview;
    if (!preview) preview = e->figures().previewFigure.get();
    if (preview) paintFigure(p, *preview, display, true, false);
}

bool FigureOverlay::linesTakePointer(const CanvasContext& ctx) const {
    // While drawing, a press on a figure starts a new figure instead.
    const ImageEditorViewModel* e = editorOf(ctx);
    // Lines take the pointer outside interactive drawing, or with the select tool.
    return e && (!ctx.interactiveFigure || e->figures().figureTool.get() == FigureDrawTool::select);
}

std::optional<std::pair<QUuid, int>> FigureOverlay::dotAt(QPointF point, const CanvasContext& ctx) const {
    const ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return std::nullopt;
    const QRectF display = ctx.geometry.displayRect();
    const auto& list = e->figures().figureStrokes.get();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!showsDots(*e, *it) || !FigureRendering::isDrawable(*it)) continue;
        // Later dots win where dots overlap; a hit lies within kDotSide / 2 = 6 points of the
        // centre.
        for (int i = int(it->points.size()) - 1; i >= 0; --i) {
            const QPointF d = toView(it->points[std::size_t(i)], display) - point;
            if (std::hypot(d.x(), d.y()) <= kDotSide / 2) return std::make_pair(it->id, i);
        }
    }
    return std::nullopt;
}

bool FigureOverlay::mousePress(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || ev->button() != Qt::LeftButton) return false;
    // Dots are tested before lines and without linesTakePointer, so a shown dot can be dragged
    // while a drawing tool is on.
    if (const auto dot = dotAt(ev->position(), ctx)) {
        press_ = std::make_unique<Press>(Press{dot->first, dot->second, ev->position(), false});
        return true;
    }
    if (!linesTakePointer(ctx)) return false;
    if (const auto id = figureAtLine(e->figures().figureStrokes.get(), ev->position(), ctx.geometry.displayRect())) {
        press_ = std::make_unique<Press>(Press{*id, -1, ev->position(), false});
        return true;
    }
    return false;
}

void FigureOverlay::mouseMove(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    // Only a dot press drags; a line press waits for the release.
    if (!e || !press_ || press_->dot < 0) return;
    // A move without the left button held means the release was not seen, so the press is dropped.
    if (!(ev->buttons() & Qt::LeftButton)) {
        press_.reset();
        return;
    }
    const QPointF t = ev->position() - press_->start;
    // Nothing changes until the pointer is 10 points from the press; after that every move
    // updates.
    if (!press_->moving && std::hypot(t.x(), t.y()) < kDotDragDistance) return;
    press_->moving = true;
    const auto& list = e->figures().figureStrokes.get();
    // The figure is looked up again on each move, so the copy carries the earlier moves; a figure
    // removed meanwhile is ignored.
    const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasFigureStroke& f) { return f.id == press_->figureID; });
    if (it == list.end()) return;
    // The dragged figure becomes the active one before the write.
    e->figures().activeFigureStrokeID = press_->figureID;
    CanvasFigureStroke copy = *it;
    const QRectF d = ctx.geometry.displayRect();
    const QPointF at = ev->position();
    // Back from view to normalised; the max(1, …) guards against a zero-sized display, and points
    // dragged off the photo are not clamped here.
    copy.movePoint(press_->dot, QPointF((at.x() - d.left()) / std::max(1.0, d.width()),
                                        (at.y() - d.top()) / std::max(1.0, d.height())));
    FigureOps::updateActiveFigureStroke(*e, copy);
}

void FigureOverlay::mouseRelease(QMouseEvent*, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    // Only a line press acts on release; a dot press, dragged or not, is just cleared.
    if (e && press_ && press_->dot < 0) {
        // A click on the line selects the figure and takes its dash for the next one.
        const auto& list = e->figures().figureStrokes.get();
        const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasFigureStroke& f) { return f.id == press_->figureID; });
        if (it != list.end()) {
            const bool dash = it->strokeDash;
            e->figures().activeFigureStrokeID = press_->figureID;
            // The next figure drawn takes the selected figure's dash setting.
            e->figures().figureStrokeDash = dash;
        }
    }
    press_.reset();
}

bool FigureOverlay::mouseDoubleClick(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || ev->button() != Qt::LeftButton) return false;
    const auto& list = e->figures().figureStrokes.get();
    auto find = [&](const QUuid& id) {
        return std::find_if(list.begin(), list.end(), [&](const CanvasFigureStroke& f) { return f.id == id; });
    };
    if (const auto dot = dotAt(ev->position(), ctx)) {
        const auto it = find(dot->first);
        // A stale id still consumes the double click.
        if (it == list.end()) return true;
        // Only inner dots bend; the ends are the figure's anchors.
        if (dot->second > 0 && dot->second + 1 < int(it->points.size())) {
            const QPointF p = it->points[std::size_t(dot->second)];
            // The new point sits 0.02 right of and below the dot; addBendPoint places it in the
            // nearest segment.
            FigureOps::addBendPoint(*e, dot->first, p + QPointF(0.02, 0.02));
        }
        return true;
    }
    if (!linesTakePointer(ctx)) return false;
    if (const auto id = figureAtLine(list, ev->position(), ctx.geometry.displayRect())) {
        const auto it = find(*id);
        if (it == list.end() || it->points.empty()) return true;
        // The bend goes to the middle of the chord, wherever the click fell.
        FigureOps::addBendPoint(*e, *id, (it->points.front() + it->points.back()) / 2);
        return true;
    }
    return false;
}

bool FigureOverlay::contextMenu(QContextMenuEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    // Filling the menu needs the app model.
    if (!e || !ctx.appModel) return false;
    const auto id = figureAtLine(e->figures().figureStrokes.get(), ev->pos(), ctx.geometry.displayRect());
    if (!id) return false;
    QMenu menu(ctx.canvas);
    ContextMenuRegistry::fill(ContextMenuRegistry::Menu::figure, menu, *ctx.appModel, *id);
    // A hit on a line consumes the event even when the menu has no entries.
    if (!menu.isEmpty()) menu.exec(ev->globalPos());
    return true;
}

// Drops any press, so later moves and the release do nothing.
void FigureOverlay::cancelInteraction(const CanvasContext&) { press_.reset(); }
