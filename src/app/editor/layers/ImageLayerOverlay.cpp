/*
 * Draws image layers over the photo and turns pointer input on them into layer edits. paint walks
 * the layer list from the top, keeps visible on-screen layers up to LayerDrawLimits::kMostDrawn,
 * and draws them bottom-up from cached, size-capped pictures, blended by a reduced set of modes,
 * with selection chrome on top; it records the layers it drew in drawnLast_. hitAt uses the same
 * placement and, with many layers, drawnLast_ to find the topmost part under the pointer.
 * mousePress stores a Press, mouseMove feeds LayerCanvasGestures from it, and mouseRelease or
 * cancelInteraction end the gesture and clear it.
 */
#include "app/editor/layers/ImageLayerOverlay.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasSharedState.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/layers/LayerCanvasGestures.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"

#include "app/editor/layers/LayerDrawLimits.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Pictures are kept at most this long on their long edge: enough for any
// zoom a layer is usually seen at, small enough to scale every frame.
constexpr double kPictureLongEdge = 2048;
// How long one frame may spend making pictures of layers.
constexpr qint64 kPictureMillisecondsPerFrame = 12;
// However long they take, this many are made in every frame.
constexpr int kPicturesAlwaysMade = 16;

// A layer counts as selected when it is in the selection set or is the active image layer, so a
// lone active layer is drawn and hit-tested as selected.
bool isSelected(const ImageEditorViewModel& e, const QUuid& id) {
    return e.layers().selectedLayerIDs->contains(id) || e.layers().activeImageLayerID.get() == id;
}

// Any of Shift, Control or Meta makes a click add to the selection instead of replacing it.
bool additiveKeys(Qt::KeyboardModifiers mods) {
    return mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
}

// plusDarker has no Qt mode and is composed by hand in paint, so here it falls back, like normal,
// to SourceOver.
QPainter::CompositionMode compositionMode(ImageLayerOverlay::DisplayBlend b) {
    using B = ImageLayerOverlay::DisplayBlend;
    switch (b) {
    case B::multiply: return QPainter::CompositionMode_Multiply;
    case B::screen: return QPainter::CompositionMode_Screen;
    case B::overlay: return QPainter::CompositionMode_Overlay;
    case B::difference: return QPainter::CompositionMode_Difference;
    case B::normal:
    case B::plusDarker: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

}  // namespace

// One pointer gesture from press to release; everything later frames measure against is captured
// at the press.
struct ImageLayerOverlay::Press {
    QUuid layerID;
    LayerChrome::Hit hit;
    QPointF start;           // canvas point of the press
    QPointF localStart;      // the same in the layer's frame space
    // Fixed at the press, so local points keep being measured in the press-time frame while the
    // layer moves, turns or resizes under the drag.
    QTransform toLocal;      // canvas → layer frame, as placed at the press
    QSizeF frame;
    // Scales at the press: the baselines resize and stretch factors multiply.
    double baseScaleX = 0, baseScaleY = 0;
    // Set once a body drag passes kMinimumDragDistance; a release before that counts as a click.
    bool moving = false;
};

ImageLayerOverlay::ImageLayerOverlay(ImageCanvasView&) {}
ImageLayerOverlay::~ImageLayerOverlay() = default;

// Folds the 22 paint blend modes into the six the canvas shows; e.g. colorBurn previews as
// multiply and luminosity as plusDarker.
ImageLayerOverlay::DisplayBlend ImageLayerOverlay::displayBlend(PaintBlendMode mode) {
    using M = PaintBlendMode;
    switch (mode) {
    case M::normal: return DisplayBlend::normal;
    case M::darken: case M::multiply: case M::colorBurn: case M::linearBurn: return DisplayBlend::multiply;
    case M::lighten: case M::screen: case M::colorDodge: case M::linearDodge: return DisplayBlend::screen;
    case M::overlay: case M::softLight: case M::hardLight: case M::vividLight: case M::pinLight: case M::hardMix:
        return DisplayBlend::overlay;
    case M::difference: case M::exclusion: case M::xor_: return DisplayBlend::difference;
    case M::hue: case M::saturation: case M::color: case M::luminosity: return DisplayBlend::plusDarker;
    }
    return DisplayBlend::normal;
}

// Works in premultiplied ARGB. When sizes differ, base comes back unchanged apart from its format;
// fully transparent top pixels leave base as it is, and output alpha is the larger of the two.
QImage ImageLayerOverlay::plusDarker(const QImage& topIn, const QImage& baseIn) {
    const QImage top = topIn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out = baseIn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (top.size() != out.size()) return out;
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(top.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int sa = qAlpha(s[x]);
            if (sa == 0) continue;
            // Premultiplied: (1 − Sa)·D + max(0, S + Sa·D − Sa), per channel in 0…255.
            auto channel = [&](int sc, int dc) {
                // Example with sa 255, sc 100, dc 200: blended = max(0, 100 + 200 − 255) = 45 and
                // the result is 200 − 200 + 45 = 45. With sa 128, sc 50, dc 200: 128·200/255 is
                // 100, blended = 22, result = 200 − 100 + 22 = 122.
                const int blended = std::max(0, sc + sa * dc / 255 - sa);
                return std::clamp(dc - sa * dc / 255 + blended, 0, 255);
            };
            d[x] = qRgba(channel(qRed(s[x]), qRed(d[x])), channel(qGreen(s[x]), qGreen(d[x])),
                         channel(qBlue(s[x]), qBlue(d[x])), std::max(qAlpha(d[x]), sa));
        }
    }
    return out;
}

// Position is a fraction of the display rect, and both frame sides are measured against display
// width, each floored at kMinimumFrame. Example: display at (100, 50) sized 800×600, position
// (0.5, 0.5) and scaleX 0.25 give centre (500, 350) and a frame 200 wide.
ImageLayerOverlay::Placement ImageLayerOverlay::placement(const CanvasImageLayer& layer, const QRectF& display) {
    const double dw = display.width(), dh = display.height();
    Placement out;
    out.frame = QSizeF(std::max(LayerChrome::kMinimumFrame, dw * layer.scaleX),
                       std::max(LayerChrome::kMinimumFrame, dw * layer.scaleY));
    const QPointF centre(display.left() + layer.positionX * dw, display.top() + layer.positionY * dh);
    out.toCanvas.translate(centre.x(), centre.y());
    // Qt turns clockwise on screen for positive angles, as the layer does.
    out.toCanvas.rotate(layer.rotationDegrees);
    return out;
}

// A cache hit needs both id and contentVersion to match. Otherwise the pixels are rendered with
// the long edge at most kPictureLongEdge: 4096×3000 uses scale 0.5 and renders 2048×1500, while
// smaller layers render at full size. Empty pixels or a failed render cache a null image, not
// retried until contentVersion changes.
QImage ImageLayerOverlay::picture(const CanvasImageLayer& layer, const ImageEditorViewModel& editor) {
    const auto cached = pictures_.constFind(layer.id);
    if (cached != pictures_.constEnd() && cached->contentVersion == layer.contentVersion) return cached->image;
    QImage image;
    if (!layer.pixels.isEmpty()) {
        const imaging::Rect e = layer.pixels.extent();
        const double scale = std::min(1.0, kPictureLongEdge / std::max(e.width, e.height));
        const imaging::Image shown = scale < 1 ? layer.pixels.imageAtScale(scale) : layer.pixels.image();
        if (!editor.processor.context()->renderToARGB32(shown, shown.extent(), image)) image = QImage();
    }
    pictures_.insert(layer.id, CachedPicture{layer.contentVersion, image});
    return image;
}

// Takes part only with an editor, a loaded image, a display image and at least one visible layer.
bool ImageLayerOverlay::isPresent(const CanvasContext& ctx) const {
    const ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !e->hasImage() || ctx.displayImage.isNull()) return false;
    const auto& list = e->layers().imageLayers.get();
    return std::any_of(list.begin(), list.end(), [](const CanvasImageLayer& l) { return l.isVisible; });
}

void ImageLayerOverlay::paint(QPainter& p, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return;
    const QRectF display = ctx.geometry.displayRect();
    // Pictures of layers no longer listed are let go of.
    QSet<QUuid> listed;
    for (const CanvasImageLayer& layer : e->layers().imageLayers.get()) listed.insert(layer.id);
    // Drops cached pictures whose id is no longer listed, so the cache never holds more entries
    // than there are layers.
    for (auto it = pictures_.begin(); it != pictures_.end();) it = listed.contains(it.key()) ? std::next(it) : pictures_.erase(it);

    // Only layers on screen are drawn, and of those the topmost kMostDrawn.
    const auto& layers = e->layers().imageLayers.get();
    const QRectF visible = LayerDrawLimits::visibleArea(p);
    std::vector<std::size_t> drawn;
    // Walks from the last, topmost layer down, so once the limit is reached it is the lowest
    // layers that are left out; drawn ends up ordered top first.
    for (std::size_t i = layers.size(); i-- > 0 && drawn.size() < LayerDrawLimits::kMostDrawn;) {
        const CanvasImageLayer& layer = layers[i];
        if (!layer.isVisible) continue;
        const Placement place = placement(layer, display);
        // The chrome rect, not just the picture, must meet the visible area, so handles poking in
        // from off screen still get drawn.
        if (place.toCanvas.mapRect(LayerChrome::chromeRect(place.frame)).intersects(visible)) drawn.push_back(i);
    }
    // Pictures not made yet are made for a few milliseconds per frame; the
    // rest follow in the next frames, so thousands of new layers never hold
    // up the window.
    QElapsedTimer making;
    making.start();
    drawnLast_.clear();
    bool morePictures = false;
    int picturesMade = 0;
    // Reverse order paints bottom first, so higher layers cover lower ones.
    for (auto index = drawn.rbegin(); index != drawn.rend(); ++index) {
        const CanvasImageLayer& layer = layers[*index];
        const auto cached = pictures_.constFind(layer.id);
        const bool made = cached != pictures_.constEnd() && cached->contentVersion == layer.contentVersion;
        // The first kPicturesAlwaysMade new pictures are made whatever the time; after that a new
        // one is skipped once kPictureMillisecondsPerFrame has passed. Cached pictures are never
        // skipped. A skipped layer is neither drawn nor added to drawnLast_ this frame.
        if (!made && picturesMade >= kPicturesAlwaysMade && making.elapsed() >= kPictureMillisecondsPerFrame) {
            morePictures = true;
            continue;
        }
        if (!made) ++picturesMade;
        const QImage image = picture(layer, *e);
        if (image.isNull()) continue;  // unreadable pixels: not shown, not clickable
        drawnLast_.insert(layer.id);
        const Placement place = placement(layer, display);
        const QRectF frame = LayerChrome::frameRect(place.frame);
        QTransform pictureTransform = place.toCanvas;
        // Flips are a negative scale about the frame-space origin, the layer's centre, applied
        // after the turn, so the picture mirrors in place.
        pictureTransform.scale(layer.flipH ? -1 : 1, layer.flipV ? -1 : 1);

        const DisplayBlend blend = displayBlend(layer.blendMode);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setOpacity(std::clamp(layer.opacity, 0.0, 1.0));
        if (blend == DisplayBlend::plusDarker) {
            // Composed by hand over the photo beneath; off the photo drawn plainly.
            const QRectF box = (pictureTransform * p.transform()).mapRect(frame).intersected(
                p.transform().mapRect(display));
            const QRect area = box.toAlignedRect();
            if (!area.isEmpty()) {
                // base holds the photo as drawn on the device within area, and top holds the layer
                // picture with its opacity, both at device resolution.
                QImage base(area.size(), QImage::Format_ARGB32_Premultiplied);
                base.fill(Qt::transparent);
                {
                    QPainter bp(&base);
                    bp.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    bp.translate(-area.topLeft());
                    bp.drawImage(p.transform().mapRect(display), ctx.displayImage);
                }
                QImage top(area.size(), QImage::Format_ARGB32_Premultiplied);
                top.fill(Qt::transparent);
                {
                    QPainter tp(&top);
                    tp.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    tp.setOpacity(std::clamp(layer.opacity, 0.0, 1.0));
                    tp.translate(-area.topLeft());
                    tp.setTransform(pictureTransform * p.transform(), true);
                    tp.drawImage(frame, image);
                }
                // Drawn in device space at full opacity, since top already carries the layer's
                // opacity.
                const QTransform saved = p.transform();
                p.setTransform(QTransform());
                p.setOpacity(1);
                p.drawImage(area.topLeft(), plusDarker(top, base));
                QPainterPath outside;
                outside.addRect(QRectF(p.device() ? QRectF(0, 0, p.device()->width(), p.device()->height()) : QRectF()));
                QPainterPath photo;
                photo.addRect(saved.mapRect(display));
                // The clip is the device rect minus the photo's rect, so the second draw shows the
                // picture only beyond the photo.
                p.setClipPath(outside.subtracted(photo), Qt::IntersectClip);
                p.setOpacity(std::clamp(layer.opacity, 0.0, 1.0));
                p.setTransform(pictureTransform * saved);
                p.drawImage(frame, image);
            }
        } else {
            p.setCompositionMode(compositionMode(blend));
            p.setTransform(pictureTransform, true);
            p.drawImage(frame, image);
        }
        p.restore();

        // The chrome at full strength, normal blending, never mirrored.
        p.save();
        // After restore, composition mode and opacity are back to defaults; toCanvas alone carries
        // no flips.
        p.setTransform(place.toCanvas, true);
        LayerChrome::Style style;
        style.selected = isSelected(*e, layer.id);
        style.showBoundary = layer.showBoundary;
        style.boundaryColor = QColor::fromRgbF(float(layer.boundaryRed), float(layer.boundaryGreen), float(layer.boundaryBlue));
        style.boundaryWidth = layer.boundaryWidth;
        style.deletable = style.selected;
        LayerChrome::paint(p, place.frame, style);
        p.restore();
    }
    // When pictures were left for later, another repaint is queued; the QPointer keeps the lambda
    // from touching a canvas destroyed before the timer fires.
    if (morePictures && ctx.canvas) QTimer::singleShot(0, ctx.canvas, [canvas = QPointer<QWidget>(ctx.canvas)] {
        if (canvas) canvas->update();
    });
}

// Tests each layer in its own frame space through the inverse of its placement and returns the
// first layer with any part under the point.
std::optional<std::pair<QUuid, LayerChrome::Hit>> ImageLayerOverlay::hitAt(QPointF point, const CanvasContext& ctx) const {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return std::nullopt;
    const QRectF display = ctx.geometry.displayRect();
    const auto& list = e->layers().imageLayers.get();
    // With more layers than the canvas draws, only those it drew take the pointer.
    const bool onlyDrawn = list.size() > LayerDrawLimits::kMostDrawn;
    // Later layers lie above earlier ones and get the pointer first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->isVisible || it->pixels.isEmpty() || (onlyDrawn && !drawnLast_.contains(it->id))) continue;
        const Placement place = placement(*it, display);
        const QPointF local = place.toCanvas.inverted().map(point);
        const bool selected = isSelected(*e, it->id);
        // The selection state is passed for both of hitTest's flags.
        const LayerChrome::Hit hit = LayerChrome::hitTest(local, place.frame, selected, selected);
        if (hit.part != LayerChrome::Part::none) return std::make_pair(it->id, hit);
    }
    return std::nullopt;
}

bool ImageLayerOverlay::mousePress(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || ev->button() != Qt::LeftButton) return false;
    const auto hit = hitAt(ev->position(), ctx);
    if (!hit) return false;
    const CanvasImageLayer* layer = nullptr;
    for (const CanvasImageLayer& l : e->layers().imageLayers.get())
        if (l.id == hit->first) layer = &l;
    if (!layer) return false;
    const Placement place = placement(*layer, ctx.geometry.displayRect());
    press_ = std::make_unique<Press>();
    press_->layerID = hit->first;
    press_->hit = hit->second;
    press_->start = ev->position();
    // Inverse of the press-time placement, reused by every move of this gesture.
    press_->toLocal = place.toCanvas.inverted();
    press_->localStart = press_->toLocal.map(ev->position());
    press_->frame = place.frame;
    press_->baseScaleX = layer->scaleX;
    press_->baseScaleY = layer->scaleY;
    return true;
}

void ImageLayerOverlay::mouseMove(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !press_ || !ctx.shared) return;
    if (!(ev->buttons() & Qt::LeftButton)) {  // the release went elsewhere
        endGesture(ctx);
        return;
    }
    LayerCanvasGestures gestures(*e, ctx.shared->get<LayerGestureState>());
    const QPointF local = press_->toLocal.map(ev->position());
    const QPointF localTranslation = local - press_->localStart;
    using LayerChrome::Part;
    switch (press_->hit.part) {
    case Part::handle: {
        // handleID indexes scaleHandles. Side handles stretch one axis from the local travel;
        // corners resize both axes by the factor handleFactor derives from the start and current
        // points, both measured from the chrome rect's top-left.
        const LayerChrome::HandleSpec& h = LayerChrome::scaleHandles()[std::size_t(press_->hit.handleID)];
        if (!h.isCorner()) {
            gestures.applyImageStretch(press_->layerID, h.id, localTranslation, press_->baseScaleX, press_->baseScaleY);
        } else {
            const QPointF origin = LayerChrome::chromeRect(press_->frame).topLeft();
            gestures.applyImageResize(press_->layerID,
                                      LayerChrome::handleFactor(h, press_->localStart - origin, local - origin),
                                      press_->baseScaleX, press_->baseScaleY);
        }
        break;
    }
    case Part::knob: gestures.turnByKnob(press_->layerID, press_->frame, local, press_->localStart, false); break;
    case Part::body: {
        // Travel is the total since the press in canvas points, not per event; dragBy applies it
        // to positions stored when the drag began. A 10-point diagonal step is about 14.1, already
        // past the threshold.
        const QPointF t = ev->position() - press_->start;
        if (!press_->moving && std::hypot(t.x(), t.y()) < kMinimumDragDistance) return;
        press_->moving = true;
        const CanvasImageLayer* layer = nullptr;
        for (const CanvasImageLayer& l : e->layers().imageLayers.get())
            if (l.id == press_->layerID) layer = &l;
        // The position passed matters only when the layer is not found as the drag begins;
        // modifiers from both the query and the event count.
        gestures.dragBy(press_->layerID, layer ? QPointF(layer->positionX, layer->positionY) : QPointF(), t,
                        ctx.geometry.displayRect().size(),
                        additiveKeys(QGuiApplication::queryKeyboardModifiers() | ev->modifiers()));
        break;
    }
    case Part::deleteButton:
    case Part::none: break;
    }
}

void ImageLayerOverlay::mouseRelease(QMouseEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e || !press_) return;
    using LayerChrome::Part;
    const Press press = *press_;
    // A body press that never became a move is a click: it selects the layer, adding to the
    // selection with Shift, Control or Meta.
    if (press.hit.part == Part::body && !press.moving) {
        LayerOps::selectLayer(*e, press.layerID, additiveKeys(ev->modifiers()));
    } else if (press.hit.part == Part::deleteButton) {
        const auto hit = hitAt(ev->position(), ctx);
        // A button: it acts when released on itself, and on this layer only.
        if (hit && hit->first == press.layerID && hit->second.part == Part::deleteButton) {
            // deleteImageLayer takes no id, so the pressed layer is made active first for it to
            // act on.
            e->layers().activeImageLayerID = press.layerID;
            LayerOps::deleteImageLayer(*e);
        }
    }
    endGesture(ctx);
}

bool ImageLayerOverlay::contextMenu(QContextMenuEvent* ev, const CanvasContext& ctx) {
    ImageEditorViewModel* e = editorOf(ctx);
    if (!e) return false;
    // A right click on a layer makes it the one the layer menu acts on; the
    // canvas then shows that menu.
    if (const auto hit = hitAt(ev->pos(), ctx); hit && !isSelected(*e, hit->first)) LayerOps::selectLayer(*e, hit->first, false);
    // Always false, so the canvas goes on to show its menu.
    return false;
}

void ImageLayerOverlay::cancelInteraction(const CanvasContext& ctx) { endGesture(ctx); }

// Clears the shared gesture state when the context has it, and always drops the Press.
void ImageLayerOverlay::endGesture(const CanvasContext& ctx) {
    if (ImageEditorViewModel* e = editorOf(ctx); e && ctx.shared) {
        LayerCanvasGestures(*e, ctx.shared->get<LayerGestureState>()).endAll();
    }
    press_.reset();
}
