#include "app/design/view/DesignArtboard.h"

#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/ArtboardCompose.h"
#include "app/design/view/ArtboardDamage.h"
#include "app/design/view/ArtboardLayers.h"
#include "app/design/view/ArtboardObjectCache.h"
#include "app/design/view/CircuitSymbolView.h"
#include "app/design/view/DesignObjectContextMenu.h"
#include "app/design/view/DesignPhotoCache.h"
#include "app/design/view/FramedShapeView.h"
#include "app/design/view/FreeTransformHandles.h"
#include "app/design/view/PathObjectView.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

DesignObjectViewKind objectViewKind(const VectorObject& o) {
    using K = VectorShapeKind;
    switch (o.kind) {
    case K::polygon: case K::star: case K::line: case K::freehand: case K::dimension: case K::graphPaper:
    case K::spiral: case K::arrow: case K::connector: case K::scaleBar:
        return o.points.size() >= 2 ? DesignObjectViewKind::path : DesignObjectViewKind::framed;
    case K::circuit:
        return o.circuitKind == CircuitKind::wire && o.points.size() >= 2 ? DesignObjectViewKind::path
                                                                          : DesignObjectViewKind::circuit;
    default: return DesignObjectViewKind::framed;
    }
}

double objectStrokeWidth(const VectorObject& o) {
    const double w = mmToPoints(o.strokeWidthMM);
    return std::isfinite(w) ? std::max(w, 0.5) : 0.5;
}

namespace {

// A circuit symbol's frame: centred on the object, never turned.
QTransform circuitToLayer(const VectorObject& o, double pageHeight) {
    const double w = std::max(o.width, 1.0), h = std::max(o.height, 1.0);
    return QTransform::fromTranslate(o.x + o.width / 2 - w / 2, pageHeight - o.y - o.height / 2 - h / 2);
}

// One object as its view draws it, in the page layer.
void paintObject(QPainter& p, const VectorObject& o, const ArtboardObjectLook& look, double pageH,
                 DesignPhotoCache* photos) {
    const double strokeW = objectStrokeWidth(o);
    switch (objectViewKind(o)) {
    case DesignObjectViewKind::path: PathObjectView::paint(p, o, look.selected, pageH, strokeW); break;
    case DesignObjectViewKind::circuit:
        p.save();
        p.setTransform(circuitToLayer(o, pageH), true);
        CircuitSymbolView::paint(p, o, look.selected, strokeW);
        p.restore();
        break;
    case DesignObjectViewKind::framed: {
        FramedShapeView::Context c;
        c.selected = look.selected;
        c.pageHeight = pageH;
        c.strokeW = strokeW;
        if (o.kind == VectorShapeKind::photo) {
            c.containerOutline = look.containerOutline;
            c.picture = [photos](const VectorObject& photo, int edge) {
                return photos && photo.photoURL ? photos->picture(*photo.photoURL, edge) : QImage();
            };
        }
        FramedShapeView::paint(p, o, c);
        break;
    }
    }
    if (look.transformHandles) FreeTransformHandles::paint(p, o, pageH);
}

// Where an object's view draws and takes presses, in the page layer.
QRectF viewLayerBounds(const VectorObject& o, const ArtboardObjectLook& look, double pageH) {
    switch (objectViewKind(o)) {
    case DesignObjectViewKind::path: {
        // The 16-point click band along the points covers the round-joined
        // outline (curves stay inside their points' hull) and the handles;
        // arrow heads and labels reach further.
        const QPolygonF v = PathObjectView::viewPoints(o, pageH);
        const double strokeW = objectStrokeWidth(o);
        double pad = std::max(9.0, strokeW / 2 + 2);
        if (o.kind == VectorShapeKind::arrow) pad = std::max(pad, std::max(4 * strokeW, 10.0) + 2);
        QRectF r = v.boundingRect().adjusted(-pad, -pad, pad, pad);
        if (PathObjectView::labelCentre(o, v))
            r = r.united(ArtboardObjectCache::measure([&](QPainter& p) { paintObject(p, o, look, pageH, nullptr); }));
        return r;
    }
    case DesignObjectViewKind::circuit: {
        const QRectF r = ArtboardObjectCache::measure([&](QPainter& p) { paintObject(p, o, look, pageH, nullptr); });
        const QRectF frame = circuitToLayer(o, pageH).mapRect(QRectF(0, 0, std::max(o.width, 1.0), std::max(o.height, 1.0)));
        return r.isNull() ? frame : r.united(frame);
    }
    case DesignObjectViewKind::framed: {
        // Everything stays inside the frame (outlines, text, clips) but a
        // mitred outline's spikes and the knob above it.
        const QSizeF f = FramedShapeView::frameSize(o);
        const double pad = 5 * objectStrokeWidth(o) + 2;
        const QRectF local(-pad, -20 - pad, f.width() + 2 * pad, f.height() + 20 + 2 * pad);
        QRectF r = FramedShapeView::localToLayer(o, pageH).mapRect(local);
        if (!look.containerOutline.isEmpty()) {
            QPolygonF layer;
            for (const QPointF& q : look.containerOutline) layer << QPointF(q.x(), pageH - q.y());
            r = r.united(layer.boundingRect().adjusted(-pad, -pad, pad, pad));
        }
        return r;
    }
    }
    return {};
}

// The view's and the free-transform handles'.
QRectF objectLayerBounds(const VectorObject& o, const ArtboardObjectLook& look, double pageH) {
    const QRectF r = viewLayerBounds(o, look, pageH);
    return look.transformHandles ? r.united(FreeTransformHandles::bounds(o, pageH)) : r;
}

bool isPickTool(DraxelToolboxTool t) {
    using T = DraxelToolboxTool;
    return t == T::pick || t == T::freehandPick || t == T::freeTransform || t == T::shapeNode;
}

}  // namespace

DesignArtboard::DesignArtboard(DesignViewModel& design, DesignPhotoCache* photos, QWidget* parent)
    : QWidget(parent), design_(design), photos_(photos) {
    setObjectName(QStringLiteral("designArtboard"));
    setMouseTracking(false);
    // A click on the page takes the keys from a field, so Delete acts on the page.
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 160);
    // Every pixel is ours, the backdrop round the page too: no background
    // painted under each repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    cache_ = std::make_unique<ArtboardObjectCache>(
        [this](QPainter& p, const VectorObject& o, const ArtboardObjectLook& look) {
            paintObject(p, o, look, geometry().pageH, photos_.data());
        },
        [this](const VectorObject& o, const ArtboardObjectLook& look) {
            return objectLayerBounds(o, look, geometry().pageH);
        });
    shownGuides_ = std::make_unique<std::vector<DynamicGuide>>();
    guides_ = std::make_unique<ArtboardLayers::GuideRaster>();
    for (ObservableObject* part : {static_cast<ObservableObject*>(&design_.page()),
                                   static_cast<ObservableObject*>(&design_.selection()),
                                   static_cast<ObservableObject*>(&design_.tools())})
        connect(part, &ObservableObject::changed, this, [this] { pageDirty_ = true; });
    // Only what changed is drawn again.
    auto* coalescer = new RefreshCoalescer(&design_.page(), [this] { syncPage(); }, this);
    coalescer->observe(&design_.selection());
    coalescer->observe(&design_.tools());
    if (photos_)
        connect(photos_, &DesignPhotoCache::pictureReady, this, [this] {
            const QRegion d = cache_->dropPhotoPictures();
            objectDamage_ += d;
            backingDamage_ += d;
            update(d);
        });
}

DesignArtboard::~DesignArtboard() = default;

void DesignArtboard::setCaching(bool on) {
    caching_ = on;
    pageKey_.reset();
    pageDirty_ = true;
    update();
}

bool DesignArtboard::composesDragTiles() const { return cache_->composesDragTiles(); }

void DesignArtboard::setParallelLayersFrom(int objects) { cache_->setParallelLayersFrom(objects); }

void DesignArtboard::appendGuidesArea(const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides,
                                      std::vector<QRect>& out) const {
    // The pen's half width and a pixel for its soft edge; the dashes end flat at the page's edges.
    const double half = 0.45 * g.scale + 1;
    for (const DynamicGuide& d : guides) {
        if (!std::isfinite(d.position)) continue;
        const QRectF a = d.orientation == GuidelineOrientation::vertical
                             ? QRectF(g.ox + g.scale * d.position - half, g.oy - 1, 2 * half, g.scale * g.pageH + 2)
                             : QRectF(g.ox - 1, g.oy + g.scale * (g.pageH - d.position) - half, g.scale * g.pageW + 2, 2 * half);
        const QRectF clipped = a & QRectF(rect());
        if (!clipped.isEmpty()) out.push_back(clipped.toAlignedRect());
    }
}

QRect DesignArtboard::draftArea(const ArtboardGeometry& g) const {
    const PagePoints& draft = design_.selection().draftPoints();
    if (draft.size() < 2) return {};
    const QRectF layer = ArtboardLayers::draftPath(draft, g.pageH).controlPointRect();
    const QRectF a(g.ox + g.scale * layer.x(), g.oy + g.scale * layer.y(), g.scale * layer.width(),
                   g.scale * layer.height());
    const QRectF clipped = a.adjusted(-g.scale - 2, -g.scale - 2, g.scale + 2, g.scale + 2) & QRectF(rect());
    return clipped.isEmpty() || !std::isfinite(clipped.width()) ? QRect() : clipped.toAlignedRect();
}

QRegion DesignArtboard::syncPage() {
    if (!caching_) {
        if (!painting_) update();
        return QRegion(rect());
    }
    const VectorDocument& doc = design_.document();
    const ArtboardGeometry g = geometry();
    const qreal dpr = devicePixelRatioF();
    PageKey key{size(), dpr, g.scale, g.ox, g.oy, g.pageW, g.pageH, doc.showRulers, doc.showGrid, doc.gridSpacingMM,
                doc.guidelines};
    // Nothing the page shows changed since the last look: no walk over the objects.
    if (!pageDirty_ && pageKey_ && *pageKey_ == key) return {};
    pageDirty_ = false;
    QRegion damage;
    if (!pageKey_ || !(*pageKey_ == key)) {
        damage = QRegion(rect());
        pageKey_ = std::make_unique<PageKey>(std::move(key));
        pageLayerStale_ = true;
        const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
        if (objects_.size() != pixels || objects_.devicePixelRatio() != dpr) {
            backing_ = QImage();  // made when a repaint first needs it
            objects_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            objects_.setDevicePixelRatio(dpr);
            pageLayer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            pageLayer_.setDevicePixelRatio(dpr);
        }
    }
    const QSet<QUuid>& selected = design_.selectedIDs();
    const std::optional<QUuid> handled = transformHandlesOn();
    // With the same selection, tool and reference object, only objects the page's changes named can look different.
    const bool looksSame = looksKnown_ && lookSelected_ == selected && lookTool_ == int(design_.tools().tool()) &&
                           lookHandled_ == handled;
    const QSet<QUuid>* touched = looksSame ? design_.page().changedSince(syncedRevision_) : nullptr;
    ArtboardObjectCache::View view;
    view.scale = g.scale, view.ox = g.ox, view.oy = g.oy, view.pageW = g.pageW, view.pageH = g.pageH;
    view.area = size();
    view.dpr = dpr;
    const QRegion objectDamage = cache_->sync(
        doc,
        [&](const VectorObject& o) {
            ArtboardObjectLook look;
            look.selected = selected.contains(o.id);
            // The handles are drawn on the one object a press on them transforms.
            look.transformHandles = handled == o.id;
            if (objectViewKind(o) == DesignObjectViewKind::framed && o.kind == VectorShapeKind::photo)
                look.containerOutline = design_.vessaraClipOutline(o);
            return look;
        },
        view, touched);
    syncedRevision_ = design_.page().revision();
    looksKnown_ = true;
    lookSelected_ = selected;
    lookTool_ = int(design_.tools().tool());
    lookHandled_ = handled;
    objectDamage_ += objectDamage | damage;
    // What changed, as plain rectangles: a region joining hundreds of
    // page-long guides with the objects' boxes costs more than the repaint.
    std::vector<QRect> changed(damage.begin(), damage.end());
    changed.insert(changed.end(), objectDamage.begin(), objectDamage.end());
    const std::vector<DynamicGuide>& guides = design_.selection().dynamicGuides();
    if (guides != *shownGuides_) {
        // Only guides that came or went; the order they are drawn in does not show.
        const auto before = [](const DynamicGuide& a, const DynamicGuide& b) {
            return std::pair(int(a.orientation), a.position) < std::pair(int(b.orientation), b.position);
        };
        std::vector<DynamicGuide> was = *shownGuides_, now = guides, cameOrWent;
        std::sort(was.begin(), was.end(), before);
        std::sort(now.begin(), now.end(), before);
        std::set_symmetric_difference(was.begin(), was.end(), now.begin(), now.end(), std::back_inserter(cameOrWent), before);
        appendGuidesArea(g, cameOrWent, changed);
        *shownGuides_ = guides;
    }
    // A backing already stale all over (repaints went straight to the window) takes nothing more.
    if (backingDamage_ != QRegion(rect()))
        for (const QRect& r : changed) backingDamage_ += r;
    // The draft and the rulers are drawn over the page at every repaint.
    const QRect draft = draftArea(g);
    if (draft != shownDraft_) {
        changed.push_back(shownDraft_);
        changed.push_back(draft);
        shownDraft_ = draft;
    }
    // What lies between nearby changes is repainted too: the backing holds it already.
    const QRegion repaint = ArtboardDamage::coarse(changed, size());
    if (!painting_ && !repaint.isEmpty()) update(repaint);
    return repaint;
}

ArtboardGeometry DesignArtboard::geometry() const {
    return ArtboardGeometry::compute(QSizeF(size()), design_.document(), design_.page().artboardZoom(),
                                     design_.page().artboardPan());
}

bool DesignArtboard::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    // The rotate knob's help, over the knob of a selected object under free transform.
    auto* help = static_cast<QHelpEvent*>(e);
    if (design_.tools().tool() == DraxelToolboxTool::freeTransform) {
        const ArtboardGeometry g = geometry();
        const QPointF layer((help->pos().x() - g.ox) / g.scale, (help->pos().y() - g.oy) / g.scale);
        for (const VectorObject& o : design_.document().objects) {
            if (!design_.selectedIDs().contains(o.id) || objectViewKind(o) != DesignObjectViewKind::framed) continue;
            const QPointF local = FramedShapeView::localToLayer(o, g.pageH).inverted().map(layer);
            if (QLineF(local, QPointF(FramedShapeView::frameSize(o).width() / 2, -13)).length() <= 5) {
                QToolTip::showText(help->globalPos(), QStringLiteral("Drag to rotate"), this);
                return true;
            }
        }
    }
    QToolTip::hideText();
    e->ignore();
    return true;
}

void DesignArtboard::setBackdrop(std::function<void(QPainter&, const QRect&)> paint) {
    backdrop_ = std::move(paint);
    backdropChanged();
}

void DesignArtboard::backdropChanged() {
    pageKey_.reset();
    pageDirty_ = true;
    update();
}

void DesignArtboard::paintStatic(QPainter& p, const ArtboardGeometry& g, bool withObjects, std::optional<QRect> region) {
    const VectorDocument& doc = design_.document();
    const QSizeF page(g.pageW, g.pageH);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The page's soft shadow (rings fading outwards), then the page and its grid.
    const QRectF pageArea(g.ox, g.oy, g.scale * g.pageW, g.scale * g.pageH);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect area = region.value_or(rect());
    if (backdrop_) {
        p.save();
        backdrop_(p, area);
        p.restore();
    } else {
        p.fillRect(area, palette().color(QPalette::Window));
    }
    for (int i = 1; i <= 8; ++i) {
        const float alpha = 0.33f * float(9 - i) / 36.0f;
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, alpha), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(pageArea.adjusted(-i, -i, i - 1, i - 1));
    }
    p.fillRect(pageArea, Qt::white);
    if (doc.showGrid) ArtboardLayers::paintGridOnScreen(p, g, QSizeF(size()), mmToPoints(doc.gridSpacingMM));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.save();
    p.translate(g.ox, g.oy);
    p.scale(g.scale, g.scale);
    ArtboardLayers::paintGuidelines(p, ArtboardLayers::guidelinesPath(page, doc.guidelines));
    // With a region the caller stamps the dynamic guides over all its runs at once.
    if (!region)
        ArtboardLayers::paintDynamicGuides(p, ArtboardLayers::dynamicGuidesPath(page, design_.selection().dynamicGuides()));
    if (withObjects) {
        const QSet<QUuid>& selected = design_.selectedIDs();
        const std::optional<QUuid> handled = transformHandlesOn();
        for (const VectorObject& o : doc.objects) {
            ArtboardObjectLook look;
            look.selected = selected.contains(o.id);
            look.transformHandles = handled == o.id;
            if (o.kind == VectorShapeKind::photo) look.containerOutline = design_.vessaraClipOutline(o);
            paintObject(p, o, look, g.pageH, photos_.data());
        }
    }
    p.restore();
}

void DesignArtboard::paintOverlays(QPainter& p, const ArtboardGeometry& g, const QRegion* exposed) {
    const VectorDocument& doc = design_.document();
    const PagePoints& draft = design_.selection().draftPoints();
    if (draft.size() >= 2) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(g.ox, g.oy);
        p.scale(g.scale, g.scale);
        ArtboardLayers::paintDraft(p, ArtboardLayers::draftPath(draft, g.pageH));
        p.restore();
    }
    // The rulers only where they are exposed: their labels cost more than a small change.
    const int R = int(std::ceil(g.ruler));
    if (doc.showRulers && (!exposed || exposed->intersects(QRect(0, 0, width(), R)) ||
                           exposed->intersects(QRect(0, 0, R, height()))))
        ArtboardLayers::paintRulers(p, g, QSizeF(size()), doc.pageWidthMM, doc.pageHeightMM, doc.unit);
}

namespace {

// The pixels a repaint lands on, when the painter writes straight into an
// image at whole device pixels in a format the layers compose into, and
// where this widget's top-left lies in it; else null (a picture, a printer,
// another format).
QImage* screenPixels(QPainter& p, qreal dpr, QPoint* at) {
    QPaintEngine* engine = p.paintEngine();
    // At a ratio that is not whole, the edge pixels are shared with neighbours.
    if (!ArtboardCompose::wholeRatio(dpr) || !engine || engine->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != dpr || t.m22() != dpr || t.dx() != std::round(t.dx()) ||
        t.dy() != std::round(t.dy()))
        return nullptr;
    *at = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

}  // namespace

void DesignArtboard::paintEvent(QPaintEvent* e) {
    const ArtboardGeometry g = geometry();
    if (!caching_) {
        QPainter p(this);
        paintStatic(p, g, true);
        paintOverlays(p, g);
        return;
    }
    painting_ = true;
    // A change found only now is shown where this repaint does not reach, too.
    if (const QRegion missed = syncPage() - e->region(); !missed.isEmpty()) update(missed);
    painting_ = false;
    if (!objectDamage_.isEmpty()) {
        // The objects alone, over nothing, redrawn where they changed, in
        // runs of tiles: plain rectangles clip far faster than a region of hundreds.
        const std::vector<QRect> runs = ArtboardDamage::runs(objectDamage_, size());
        cache_->prepare(runs);
        if (!cache_->paintDragInBands(objects_, runs) && !cache_->paintInBands(objects_, runs)) {
            QPainter o(&objects_);
            for (const QRect& r : runs) {
                o.save();
                o.setClipRect(r);
                o.setCompositionMode(QPainter::CompositionMode_Source);
                o.fillRect(r, Qt::transparent);
                o.setCompositionMode(QPainter::CompositionMode_SourceOver);
                cache_->paint(o, r);
                o.restore();
            }
        }
        cache_->settle();
        objectDamage_ = QRegion();
    }
    if (pageLayerStale_) {
        QPainter l(&pageLayer_);
        // In bands, as below: one tall fill is spread over threads and costs far more.
        for (const QRect& r : ArtboardDamage::runs(QRegion(rect()), size())) {
            l.save();
            l.setClipRect(r);
            paintStatic(l, g, false, r);
            l.restore();
        }
        pageLayerStale_ = false;
    }
    // The page, its grid and guides, and the objects over them: a guide
    // that comes or goes does not draw the objects again. Hundreds of
    // dashed page-long lines cost more than the objects: laid down per
    // pixel, not rasterised one by one.
    const qreal dpr = pageLayer_.devicePixelRatio();
    const bool guided = guides_->ready(pageLayer_.size(), dpr, g, design_.selection().dynamicGuides());
    const auto composeInto = [&](const ArtboardCompose::Pixels& target, QPoint at, const QRegion& area) {
        ArtboardCompose::compose(target, at, pageLayer_, objects_, guided ? guides_.get() : nullptr,
                                 ArtboardDamage::runs(area, size()));
    };
    QPainter p(this);
    const QRegion& exposed = e->region();
    QPoint at;
    if (QImage* screen = screenPixels(p, dpr, &at)) {
        // Straight into the window's pixels where they are exposed: no
        // backing of our own to fill, then copy.
        composeInto(ArtboardCompose::pixelsOf(*screen), at, exposed);
        backingDamage_ = QRegion(rect());  // our own backing is not kept meanwhile
        paintOverlays(p, g, &exposed);
        return;
    }
    if (backing_.size() != pageLayer_.size() || backing_.devicePixelRatio() != dpr) {
        backing_ = QImage(pageLayer_.size(), QImage::Format_RGB32);
        backing_.setDevicePixelRatio(dpr);
        backingDamage_ = QRegion(rect());
    }
    if (!backingDamage_.isEmpty()) {
        composeInto(ArtboardCompose::pixelsOf(backing_), QPoint(0, 0), backingDamage_);
        backingDamage_ = QRegion();
    }
    // Each rectangle clipped to itself (a blit clipped by a region goes span
    // by span), in bands of a few rows: a tall blit is spread over threads,
    // which costs more than it saves for the small areas a change repaints.
    for (const QRect& r : exposed) {
        if (exposed.rectCount() > 1) p.setClipRect(r);
        for (int y = r.top(); y <= r.bottom(); y += 64) {
            const QRect band(r.left(), y, r.width(), std::min(64, r.bottom() + 1 - y));
            p.drawImage(band, backing_, QRectF(band.x() * dpr, band.y() * dpr, band.width() * dpr, band.height() * dpr));
        }
    }
    p.setClipping(false);
    paintOverlays(p, g, &exposed);
}

namespace {

// Along the drawn stroke; a closed outline (not a wire) also inside.
bool pathViewHolds(const VectorObject& o, double pageH, QPointF layer) {
    if (PathObjectView::bandContains(o, pageH, layer)) return true;
    return o.kind != VectorShapeKind::circuit && DesignEdits::pathHolds(o, QPointF(layer.x(), pageH - layer.y()), 0);
}

bool viewHolds(const VectorObject& o, double pageH, QPointF layer) {
    switch (objectViewKind(o)) {
    case DesignObjectViewKind::path: return pathViewHolds(o, pageH, layer);
    case DesignObjectViewKind::circuit: {
        const QPointF local = circuitToLayer(o, pageH).inverted().map(layer);
        return QRectF(0, 0, std::max(o.width, 1.0), std::max(o.height, 1.0)).contains(local);
    }
    case DesignObjectViewKind::framed: {
        const QPointF local = FramedShapeView::localToLayer(o, pageH).inverted().map(layer);
        return QRectF(QPointF(0, 0), FramedShapeView::frameSize(o)).contains(local);
    }
    }
    return false;
}

}  // namespace

std::optional<QUuid> DesignArtboard::objectAt(QPointF area) const {
    if (!caching_) return objectAtByWalk(area);
    const_cast<DesignArtboard*>(this)->syncPage();
    const ArtboardGeometry g = geometry();
    const QPointF layer((area.x() - g.ox) / g.scale, (area.y() - g.oy) / g.scale);
    const auto& objects = design_.document().objects;
    for (int i : cache_->candidatesAt(layer))
        if (size_t(i) < objects.size() && viewHolds(objects[size_t(i)], g.pageH, layer)) return objects[size_t(i)].id;
    return std::nullopt;
}

std::optional<QUuid> DesignArtboard::objectAtByWalk(QPointF area) const {
    const ArtboardGeometry g = geometry();
    const QPointF layer((area.x() - g.ox) / g.scale, (area.y() - g.oy) / g.scale);
    const auto& objects = design_.document().objects;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const VectorObject& o = *it;
        switch (objectViewKind(o)) {
        case DesignObjectViewKind::path:
            if (pathViewHolds(o, g.pageH, layer)) return o.id;
            break;
        case DesignObjectViewKind::circuit: {
            const QPointF local = circuitToLayer(o, g.pageH).inverted().map(layer);
            if (QRectF(0, 0, std::max(o.width, 1.0), std::max(o.height, 1.0)).contains(local)) return o.id;
            break;
        }
        case DesignObjectViewKind::framed: {
            const QPointF local = FramedShapeView::localToLayer(o, g.pageH).inverted().map(layer);
            if (QRectF(QPointF(0, 0), FramedShapeView::frameSize(o)).contains(local)) return o.id;
            break;
        }
        }
    }
    return std::nullopt;
}

bool DesignArtboard::partAt(QPointF area) const {
    const ArtboardGeometry g = geometry();
    const QPointF layer((area.x() - g.ox) / g.scale, (area.y() - g.oy) / g.scale);
    for (const VectorObject& o : design_.document().objects) {
        if (objectViewKind(o) != DesignObjectViewKind::circuit) continue;
        const QPointF local = circuitToLayer(o, g.pageH).inverted().map(layer);
        // The frame and its port dots, which sit on its edges.
        const double d = CircuitSymbolView::portDotDiameter(CircuitSymbolView::kindDrawn(o)) / 2;
        if (QRectF(0, 0, std::max(o.width, 1.0), std::max(o.height, 1.0)).adjusted(-d, -d, d, d).contains(local))
            return true;
    }
    return false;
}

bool DesignArtboard::pressMeshHandle(QPointF area) {
    const ArtboardGeometry g = geometry();
    const QPointF layer((area.x() - g.ox) / g.scale, (area.y() - g.oy) / g.scale);
    const auto& objects = design_.document().objects;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const VectorObject& o = *it;
        if (o.fillKind != VectorFillKind::mesh || !design_.selectedIDs().contains(o.id)) continue;
        if (objectViewKind(o) != DesignObjectViewKind::framed) continue;
        const QPointF local = FramedShapeView::localToLayer(o, g.pageH).inverted().map(layer);
        const QSizeF f = FramedShapeView::frameSize(o);
        for (int i = 0; i < 4; ++i) {
            if (QLineF(local, FramedShapeView::meshHandleCentre(f, i)).length() > 4.5) continue;
            // The corner edit works on the one selected object.
            if (design_.selectedObject() && design_.selectedObject()->id != o.id)
                design_.selection().selectedIDs = QSet<QUuid>{o.id};
            design_.nudgeMeshCorner(i, 0.08, -0.04, 0.06);
            return true;
        }
    }
    return false;
}

void DesignArtboard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const QPointF at = e->position();
    const ArtboardGeometry g = geometry();
    moved_ = false;
    pressArea_ = at;
    if (design_.document().showRulers && (at.x() < g.ruler || at.y() < g.ruler)) {
        // The corner square belongs to neither ruler.
        ruler_ = at.y() < g.ruler && at.x() >= g.ruler ? Ruler::top
                 : at.x() < g.ruler && at.y() >= g.ruler ? Ruler::left
                                                          : Ruler::none;
        rulerTravel_ = 0;
        return;
    }
    if (pressMeshHandle(at)) return;
    const std::optional<QUuid> hit = objectAt(at);
    // Handles and knob drawn past the page edge still take their press.
    const auto selectedRef = design_.tools().tool() == DraxelToolboxTool::freeTransform ? design_.selectedObject()
                                                                                         : std::nullopt;
    const bool onHandle = selectedRef && DesignEdits::hasFreeTransformHandles(*selectedRef) &&
                          DesignEdits::onFreeTransformHandle(*selectedRef, g.areaToPage(at));
    if (!hit && !onHandle && !g.pageContainsArea(at)) return;  // bare backdrop
    pressedPath_.reset();
    if (hit) {
        const int i = design_.document().indexOf(*hit);
        if (i >= 0 && objectViewKind(design_.document().objects[size_t(i)]) == DesignObjectViewKind::path)
            pressedPath_ = hit;
    }
    additive_ = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QPointF p = g.areaToPage(at);
    dragStart_ = p;
    // The press's own modifiers decide an additive pick, also for synthesized events.
    const bool additive = additive_;
    design_.additivePickHeld = [additive] { return additive; };
    // A pick takes what is drawn under the pointer, as the highlight and the fields show it.
    design_.objectUnderPointer = [hit](QPointF) { return hit; };
    design_.beginDrag(p);
    design_.objectUnderPointer = nullptr;
    design_.additivePickHeld = &DesignViewModel::controlKeyHeld;
}

std::optional<QUuid> DesignArtboard::transformHandlesOn() const {
    if (design_.tools().tool() != DraxelToolboxTool::freeTransform || design_.tools().circuitTool()) return std::nullopt;
    const std::optional<VectorObject> ref = design_.selectedObject();
    if (!ref || !DesignEdits::hasFreeTransformHandles(*ref)) return std::nullopt;
    return ref->id;
}

QPointF DesignArtboard::gesturePoint(QPointF at) const {
    const bool navigating = !design_.tools().circuitTool() && (design_.tools().tool() == DraxelToolboxTool::panHand ||
                                                               design_.tools().tool() == DraxelToolboxTool::zoom);
    if (!navigating || !dragStart_) return geometry().areaToPage(at);
    // Pan and zoom change the page under the pointer; measured on the moving
    // page the pointer would lag behind, so they get its travel on screen.
    return *dragStart_ + QPointF(at.x() - pressArea_.x(), pressArea_.y() - at.y());
}

void DesignArtboard::mouseMoveEvent(QMouseEvent* e) {
    const QPointF at = e->position();
    if (ruler_ != Ruler::none) {
        rulerTravel_ = std::max(rulerTravel_, QLineF(pressArea_, at).length());
        return;
    }
    if (!dragStart_) return;
    if (at != pressArea_) moved_ = true;
    design_.updateDrag(gesturePoint(at));
}

void DesignArtboard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const QPointF at = e->position();
    const ArtboardGeometry g = geometry();
    if (ruler_ != Ruler::none) {
        rulerTravel_ = std::max(rulerTravel_, QLineF(pressArea_, at).length());
        // Only a drag of 2 view points or more adds a guideline.
        if (rulerTravel_ >= 2) {
            if (ruler_ == Ruler::top)
                design_.addGuideline(GuidelineOrientation::vertical, ArtboardLayers::guidelineMMFromTopRuler(g, at.x()));
            else
                design_.addGuideline(GuidelineOrientation::horizontal,
                                     ArtboardLayers::guidelineMMFromLeftRuler(g, at.y()));
        }
        ruler_ = Ruler::none;
        return;
    }
    if (!dragStart_) return;
    // A plain click on a path's outline selects that path alone, unless the
    // tool already changed the page with it. Only then is the page copied.
    std::optional<VectorDocument> before;
    if (pressedPath_ && !moved_ && !additive_) before = design_.document();
    design_.endDrag(gesturePoint(at));
    dragStart_.reset();
    if (before && isPickTool(design_.tools().tool()) && design_.document() == *before) {
        const int i = design_.document().indexOf(*pressedPath_);
        if (i >= 0 && design_.selectedIDs() != QSet<QUuid>{*pressedPath_}) {
            design_.selection().selectedIDs = QSet<QUuid>{*pressedPath_};
            design_.syncProps(design_.document().objects[size_t(i)]);
        }
    }
    pressedPath_.reset();
}

void DesignArtboard::mouseDoubleClickEvent(QMouseEvent* e) {
    // While a part or wire is armed a double-click is two clicks of that tool.
    if (e->button() == Qt::LeftButton && !design_.tools().circuitTool()) {
        const std::optional<QUuid> hit = objectAt(e->position());
        const int i = hit ? design_.document().indexOf(*hit) : -1;
        if (i >= 0 && objectViewKind(design_.document().objects[size_t(i)]) == DesignObjectViewKind::path &&
            !(design_.document().objects[size_t(i)].kind == VectorShapeKind::circuit && partAt(e->position()))) {
            const VectorObject o = design_.document().objects[size_t(i)];
            design_.insertPathNode(o.id, PathObjectView::insertionTarget(o.points));
            return;
        }
    }
    mousePressEvent(e);
}

void DesignArtboard::contextMenuEvent(QContextMenuEvent* e) {
    const std::optional<QUuid> hit = objectAt(e->pos());
    if (!hit) return;
    QMenu* menu = DesignObjectContextMenu::makeMenu(design_, *hit, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}
