/*
 * Draws the editor's text layers on the canvas and turns left-button presses on them into
 * selecting, moving, resizing, turning and deleting. paint walks the list from its topmost end,
 * keeps at most LayerDrawLimits::kMostDrawn layers whose rough bounds reach the visible area, and
 * draws them bottom to top with their chrome. Measured boxes (shapes_) and rendered pictures
 * (cache_) are made within a per-frame budget, and another repaint is queued when some are still
 * missing. hitAt uses drawnLast_, which paint fills. mousePress creates press_, mouseMove reads
 * it, and endGesture clears it on release, cancel or a lost button.
 */
#include "app/editor/text/TextLayerOverlay.h"
#include "app/editor/canvas/ImageCanvasView.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasSharedState.h"
#include "app/editor/layers/LayerCanvasGestures.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/StyledTextLayer.h"
#include "app/editor/text/TextLayerStyle.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayerDrawLimits.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The active text layer counts as selected even when it is not in the layer selection.
bool isSelected(const ImageEditorViewModel& e, const QUuid& id) {
    if (e.layers().selectedLayerIDs->contains(id)) return true;
    const auto& active = e.text().activeTextLayer.get();
    return active && active->id == id;
}

// How far the chrome (handles, the turn knob) reaches beyond a text box.
constexpr double kChromeReach = 80;
// How long one frame may spend drawing text layers anew; this many are
// drawn in every frame however long they take.
constexpr qint64 kShapeMillisecondsPerFrame = 12;
// Even a slow frame makes at least this many missing layers, so drawing always moves forward.
constexpr int kShapesAlwaysMade = 16;

// Any of Shift, Control or Meta adds to the selection instead of replacing it.
bool additiveKeys(Qt::KeyboardModifiers mods) {
    return mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
}

// Returns the first layer with that id, or null when there is none.
const CanvasTextLayer* findLayer(const ImageEditorViewModel& e, const QUuid& id) {
    for (const CanvasTextLayer& t : e.text().textLayers.get())
        if (t.id == id) return &t;
    return nullptr;
}

// Shown and where it can be drawn: a hidden layer is neither drawn nor clicked, as image layers.
bool placeable(const CanvasTextLayer& t) {
    // A non-finite position would turn the box transform and the visibility test into NaN, so such
    // layers are skipped.
    return t.isVisible && std::isfinite(t.positionX) && std::isfinite(t.positionY);
}

}  // namespace

// Captured at the press so every move is measured against the layer's box, transform and font size
// as they were then, and does not build on the previous move.
struct TextLayerOverlay::Press {
    QUuid layerID;
    LayerChrome::Hit hit;
    QPointF start;
    QPointF localStart;
    QTransform toLocal;
    QSizeF frame;
    double baseFont = 0;
    bool moving = false;
};

TextLayerOverlay::TextLayerOverlay(ImageCanvasView&) {}
TextLayerOverlay::~TextLayerOverlay() = default;

namespace {

// The style the layer is drawn with and the photo's pixel size it is drawn for.
TextOverlaySettings styleOf(const ImageEditorViewModel& e, const CanvasTextLayer& layer) {
    return textLayerStyle(e.text().textOverlay.get(), layer);
}

// The text's box does not move with the layer: measured once for all positions.
TextOverlaySettings unplaced(TextOverlaySettings s) {
    // The style is compared with ==, so fixing the position means a move keeps the cached
    // measurement.
    s.positionX = s.positionY = 0.5;
    return s;
}

// The box's centre and turn on the canvas.
QTransform boxToCanvas(const CanvasTextLayer& layer, const CanvasGeometry& g) {
    const QRectF d = g.displayRect();
    QTransform t;
    // Positions are fractions of the display rect: with left 100, width 800 and positionX 0.25,
    // the centre lies at x 300.
    t.translate(d.left() + layer.positionX * d.width(), d.top() + layer.positionY * d.height());
    // Positive angles turn clockwise on screen, as Qt's do.
    t.rotate(std::isfinite(layer.rotationDegrees) ? layer.rotationDegrees : 0);
    return t;
}

QSizeF paddedBox(QSizeF textBox, double photoWidth, const CanvasGeometry& g) {
    // k is canvas points per photo pixel. For a 4000-pixel-wide photo shown 800 wide, k is 0.2, so
    // a 1000x200 text box becomes 200x40, then 224x64 with 12 of padding on each side. A zero
    // width uses k = 1.
    const double k = photoWidth > 0 ? g.displayRect().width() / photoWidth : 1;
    return QSizeF(textBox.width() * k + 2 * TextLayerPainter::kPadding,
                  textBox.height() * k + 2 * TextLayerPainter::kPadding);
}

}  // namespace

// Measures anew on every call without the cache; mousePress uses it.
TextLayerOverlay::Placement TextLayerOverlay::placement(const ImageEditorViewModel& e, const CanvasTextLayer& layer,
                                                        const CanvasGeometry& g) {
    const QSizeF pixels = e.imagePixelSize();
    const StyledText::Measure m =
        StyledText::measure(e.frameText, styleOf(e, layer), pixels.width(), pixels.height());
    Placement out;
    out.shape.box = paddedBox(m.box, pixels.width(), g);
    out.toCanvas = boxToCanvas(layer, g);
    return out;
}

std::optional<TextLayerOverlay::Placement> TextLayerOverlay::placed(const ImageEditorViewModel& e,
                                                                    const CanvasTextLayer& layer,
                                                                    const CanvasGeometry& g, bool make) const {
    const QSizeF pixels = e.imagePixelSize();
    const TextOverlaySettings style = unplaced(styleOf(e, layer));
    auto cached = shapes_.find(layer.id);
    // A stored box is reused only for an equal unplaced style and the same photo size; otherwise
    // it is measured again.
    if (cached == shapes_.end() || !(cached->style == style) || cached->width != pixels.width() ||
        cached->height != pixels.height()) {
        if (!make) return std::nullopt;
        const StyledText::Measure m = StyledText::measure(e.frameText, style, pixels.width(), pixels.height());
        // insert replaces any older entry for this layer.
        cached = shapes_.insert(layer.id, Measured{style, pixels.width(), pixels.height(), m.box});
    }
    Placement out;
    out.shape.box = paddedBox(cached->box, pixels.width(), g);
    out.toCanvas = boxToCanvas(layer, g);
    return out;
}

bool TextLayerOverlay::isPresent(const CanvasContext& ctx) const {
    const ImageEditorViewModel* e = editorOf(ctx);
    // Nothing is drawn without an image that is shown, or without at least one visible layer.
    if (!e || !e->hasImage() || ctx.displayImage.isNull()) return false;
    const auto& list = e->text().textLayers.get();
    return std::any_of(list.begin(), list.end(), [](const CanvasTextLayer& t) { return t.isVisible; });
}

void TextLayerOverlay::paint(QPainter& p, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return;
    // Every layer id is listed, drawn or not, so only layers that left the list lose their cached
    // boxes and pictures.
    QSet<QUuid> listed;
    const QSizeF pixels = e->imagePixelSize();
    // An empty photo returns early, which also keeps the division by the photo width below off
    // zero.
    if (pixels.isEmpty()) return;
    // Only layers that can reach the screen are measured and drawn, and of
    // those the topmost kMostDrawn: laying out text is the costly part, so
    // the test before it is a bound of the box from the text's length.
    const auto& layers = e->text().textLayers.get();
    const QRectF visible = LayerDrawLimits::visibleArea(p);
    const QRectF d = ctx.geometry.displayRect();
    const double k = d.width() / pixels.width();
    std::vector<std::size_t> drawn;
    // The list's end is the topmost layer, so walking down from it lets the cap keep the topmost
    // layers.
    for (std::size_t i = layers.size(); i-- > 0;) {
        const CanvasTextLayer& layer = layers[i];
        listed.insert(layer.id);
        if (drawn.size() >= LayerDrawLimits::kMostDrawn || !placeable(layer)) continue;
        const double size = std::isfinite(layer.fontSize) ? std::fabs(layer.fontSize) * k : 0;
        // A generous bound with no layout. With 6 characters, font size 40 and k = 0.2, size is 8
        // and reach is (6 + 4) * 8 * 2 + 80 = 240 points around the centre.
        const double reach = (double(layer.text.size()) + 4) * size * 2 + kChromeReach;
        const QPointF centre(d.left() + layer.positionX * d.width(), d.top() + layer.positionY * d.height());
        // A non-finite reach keeps the layer rather than dropping it.
        if (!std::isfinite(reach) || visible.adjusted(-reach, -reach, reach, reach).contains(centre)) drawn.push_back(i);
    }
    // The photo's pixels on screen and how many device pixels each takes.
    const QTransform toCanvas = TextLayerPainter::imageToCanvas(pixels.width(), pixels.height(), d);
    // The visible area in photo pixels, limited to four photo sizes beyond each edge, so zooming
    // far out does not ask for a huge picture.
    const QRectF needed = toCanvas.inverted().mapRect(visible).intersected(
        QRectF(-4 * pixels.width(), -4 * pixels.height(), 9 * pixels.width(), 9 * pixels.height()));
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Device pixels per photo pixel, including the painter's own scale (the square root of the
    // determinant gives its mean scale), kept above zero.
    const double scale = std::max(k * dpr * std::sqrt(std::fabs(p.worldTransform().determinant())), 1e-4);
    // Texts not drawn yet are made for a few milliseconds per frame; the
    // rest follow in the next frames.
    QElapsedTimer making;
    making.start();
    int made = 0;
    bool more = false;
    drawnLast_.clear();
    // drawn holds descending indices, so walking it backwards paints lower layers first.
    for (auto index = drawn.rbegin(); index != drawn.rend(); ++index) {
        const CanvasTextLayer& layer = layers[*index];
        const bool mayMake = made < kShapesAlwaysMade || making.elapsed() < kShapeMillisecondsPerFrame;
        const TextLayerPainter::Request request{styleOf(*e, layer), pixels.width(), pixels.height(), scale, needed};
        // Both caches are tried without making anything, so cached layers cost no budget.
        std::optional<Placement> placedNow = placed(*e, layer, ctx.geometry, false);
        const TextLayerPainter::Picture* picture = cache_.picture(layer.id, request, e->frameText, false);
        if ((!placedNow || !picture) && mayMake) {
            placedNow = placed(*e, layer, ctx.geometry, true);
            picture = cache_.picture(layer.id, request, e->frameText, true);
            // made counts layers, not parts.
            ++made;
        }
        // A layer left unmade is skipped for this frame and stays out of drawnLast_.
        if (!placedNow || !picture) {
            more = true;
            continue;
        }
        const Placement& place = *placedNow;
        drawnLast_.insert(layer.id);
        TextLayerPainter::paint(p, *picture, toCanvas);
        p.save();
        // The chrome is drawn in box space, whose origin is the box's centre.
        p.setTransform(place.toCanvas, true);
        LayerChrome::Style style;
        style.selected = isSelected(*e, layer.id);
        style.showBoundary = layer.showBoundary;
        style.boundaryColor = QColor::fromRgbF(float(layer.boundaryColor.red), float(layer.boundaryColor.green),
                                               float(layer.boundaryColor.blue));
        style.boundaryWidth = layer.boundaryWidth;
        // Only selected layers show the delete button.
        style.deletable = style.selected;
        LayerChrome::paint(p, place.shape.box, style);
        p.restore();
    }
    cache_.retain(listed);
    // Drops the measured boxes of layers no longer in the list, as cache_.retain does for
    // pictures.
    for (auto it = shapes_.begin(); it != shapes_.end();) it = listed.contains(it.key()) ? std::next(it) : shapes_.erase(it);
    // Queued rather than called at once, so this paint finishes first; the QPointer skips the
    // update if the canvas is gone by then.
    if (more && ctx.canvas) QTimer::singleShot(0, ctx.canvas, [canvas = QPointer<QWidget>(ctx.canvas)] {
        if (canvas) canvas->update();
    });
}

std::optional<std::pair<QUuid, LayerChrome::Hit>> TextLayerOverlay::hitAt(QPointF point, const CanvasContext& ctx) const {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return std::nullopt;
    const auto& list = e->text().textLayers.get();
    // With more layers than the canvas draws, only those it drew take the pointer.
    const bool onlyDrawn = list.size() > LayerDrawLimits::kMostDrawn;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!placeable(*it) || (onlyDrawn && !drawnLast_.contains(it->id))) continue;
        // With make true a placement is always returned; when it is not cached yet, the text is
        // measured here.
        const std::optional<Placement> placedNow = placed(*e, *it, ctx.geometry, true);
        const Placement& place = *placedNow;
        const QPointF local = place.toCanvas.inverted().map(point);
        const bool selected = isSelected(*e, it->id);
        const LayerChrome::Hit hit = LayerChrome::hitTest(local, place.shape.box, selected, selected);
        // Layers are tried from the top, so the first one hit takes the pointer.
        if (hit.part != LayerChrome::Part::none) return std::make_pair(it->id, hit);
    }
    return std::nullopt;
}

bool TextLayerOverlay::mousePress(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    // Returning false leaves the event to whatever handles it next.
    if (!e || ev->button() != Qt::LeftButton) return false;
    const auto hit = hitAt(ev->position(), ctx);
    if (!hit) return false;
    const CanvasTextLayer* layer = findLayer(*e, hit->first);
    if (!layer) return false;
    const Placement place = placement(*e, *layer, ctx.geometry);
    press_ = std::make_unique<Press>();
    press_->layerID = hit->first;
    press_->hit = hit->second;
    press_->start = ev->position();
    // Later moves are mapped into the box's frame as it lay at the press.
    press_->toLocal = place.toCanvas.inverted();
    press_->localStart = press_->toLocal.map(ev->position());
    press_->frame = place.shape.box;
    // Resizing scales this font size, so the factors do not compound over moves.
    press_->baseFont = layer->fontSize;
    return true;
}

void TextLayerOverlay::mouseMove(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !press_ || !ctx.shared) return;
    // The button was released without a release event, so the gesture ends here.
    if (!(ev->buttons() & Qt::LeftButton)) {
        endGesture(ctx);
        return;
    }
    LayerGestureState& state = ctx.shared->get<LayerGestureState>();
    LayerCanvasGestures gestures(*e, state);
    const QPointF local = press_->toLocal.map(ev->position());
    using LayerChrome::Part;
    switch (press_->hit.part) {
    case Part::handle: {
        // Text has no stretch: every handle resizes by a factor.
        const LayerChrome::HandleSpec& h = LayerChrome::scaleHandles()[std::size_t(press_->hit.handleID)];
        // Handle factors are worked out from distances to the chrome's top-left corner, at the
        // press and now.
        const QPointF origin = LayerChrome::chromeRect(press_->frame).topLeft();
        gestures.applyTextResize(press_->layerID, LayerChrome::handleFactor(h, press_->localStart - origin, local - origin),
                                 press_->baseFont);
        break;
    }
    case Part::knob: gestures.turnByKnob(press_->layerID, press_->frame, local, press_->localStart, true); break;
    case Part::body: {
        // The whole offset since the press, in canvas points.
        const QPointF t = ev->position() - press_->start;
        // A press moves the layer only after a 10-point drag; once moving, it stays moving.
        if (!press_->moving && std::hypot(t.x(), t.y()) < kMinimumDragDistance) return;
        press_->moving = true;
        const CanvasTextLayer* layer = findLayer(*e, press_->layerID);
        gestures.dragBy(press_->layerID, layer ? QPointF(layer->positionX, layer->positionY) : QPointF(), t,
                        ctx.geometry.displayRect().size(),
                        additiveKeys(QGuiApplication::queryKeyboardModifiers() | ev->modifiers()));
        break;
    }
    case Part::deleteButton:
    case Part::none: break;
    }
}

void TextLayerOverlay::mouseRelease(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !press_) return;
    using LayerChrome::Part;
    // Copied because endGesture below resets press_.
    const Press press = *press_;
    // A click on the body without a drag selects the layer.
    if (press.hit.part == Part::body && !press.moving) {
        LayerOps::selectLayer(*e, press.layerID, additiveKeys(ev->modifiers()));
    } else if (press.hit.part == Part::deleteButton) {
        const auto hit = hitAt(ev->position(), ctx);
        // Deletes only when the release lands on the same layer's delete button that was pressed.
        if (hit && hit->first == press.layerID && hit->second.part == Part::deleteButton) {
            if (const CanvasTextLayer* layer = findLayer(*e, press.layerID)) {
                // deleteTextLayer acts on the active text layer, so this layer is made active
                // first.
                e->text().activeTextLayer = *layer;
                TextLayerOps::deleteTextLayer(*e);
            }
        }
    }
    endGesture(ctx);
}

bool TextLayerOverlay::contextMenu(QContextMenuEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return false;
    // The layer right-clicked becomes the one the layer menu acts on; the canvas shows that menu.
    if (const auto hit = hitAt(ev->pos(), ctx); hit && !isSelected(*e, hit->first)) LayerOps::selectLayer(*e, hit->first, false);
    return false;
}

void TextLayerOverlay::cancelInteraction(const CanvasContext& ctx) { endGesture(ctx); }

void TextLayerOverlay::endGesture(const CanvasContext& ctx) {
    if (ImageEditorViewModel* e = editorOf(ctx); e && ctx.shared) {
        // Ends any layer gestures in progress in the shared state; press_ is cleared even with no
        // editor.
        LayerCanvasGestures(*e, ctx.shared->get<LayerGestureState>()).endAll();
    }
    press_.reset();
}
