#include "app/design/view/DesignArtboard.h"

#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/ArtboardLayers.h"
#include "app/design/view/CircuitSymbolView.h"
#include "app/design/view/DesignObjectContextMenu.h"
#include "app/design/view/DesignPhotoCache.h"
#include "app/design/view/FramedShapeView.h"
#include "app/design/view/PathObjectView.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QMenu>
#include <QMouseEvent>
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

bool isPickTool(DraxelToolboxTool t) {
    using T = DraxelToolboxTool;
    return t == T::pick || t == T::freehandPick || t == T::freeTransform || t == T::shapeNode;
}

}  // namespace

DesignArtboard::DesignArtboard(DesignViewModel& design, DesignPhotoCache* photos, QWidget* parent)
    : QWidget(parent), design_(design), photos_(photos) {
    setObjectName(QStringLiteral("designArtboard"));
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 160);
    auto* coalescer = new RefreshCoalescer(&design_.page(), [this] { update(); }, this);
    coalescer->observe(&design_.selection());
    coalescer->observe(&design_.tools());
    if (photos_) connect(photos_, &DesignPhotoCache::pictureReady, this, qOverload<>(&QWidget::update));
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

void DesignArtboard::paintEvent(QPaintEvent*) {
    const VectorDocument& doc = design_.document();
    const ArtboardGeometry g = geometry();
    const QSizeF page(g.pageW, g.pageH);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The page's soft shadow (rings fading outwards), then the page and its grid.
    const QRectF pageArea(g.ox, g.oy, g.scale * g.pageW, g.scale * g.pageH);
    p.setRenderHint(QPainter::Antialiasing, false);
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
    ArtboardLayers::paintDynamicGuides(p, ArtboardLayers::dynamicGuidesPath(page, design_.selection().dynamicGuides()));

    const QSet<QUuid>& selected = design_.selectedIDs();
    const bool knobTool = design_.tools().tool() == DraxelToolboxTool::freeTransform;
    DesignPhotoCache* photos = photos_.data();
    for (const VectorObject& o : doc.objects) {
        const bool isSelected = selected.contains(o.id);
        const double strokeW = objectStrokeWidth(o);
        switch (objectViewKind(o)) {
        case DesignObjectViewKind::path: PathObjectView::paint(p, o, isSelected, g.pageH, strokeW); break;
        case DesignObjectViewKind::circuit:
            p.save();
            p.setTransform(circuitToLayer(o, g.pageH), true);
            CircuitSymbolView::paint(p, o, isSelected, strokeW);
            p.restore();
            break;
        case DesignObjectViewKind::framed: {
            FramedShapeView::Context c;
            c.selected = isSelected;
            c.rotateKnob = isSelected && knobTool;
            c.pageHeight = g.pageH;
            c.strokeW = strokeW;
            if (o.kind == VectorShapeKind::photo) {
                c.containerOutline = design_.vessaraClipOutline(o);
                c.picture = [photos](const VectorObject& photo, int edge) {
                    return photos && photo.photoURL ? photos->picture(*photo.photoURL, edge) : QImage();
                };
            }
            FramedShapeView::paint(p, o, c);
            break;
        }
        }
    }
    const PagePoints& draft = design_.selection().draftPoints();
    if (draft.size() >= 2) ArtboardLayers::paintDraft(p, ArtboardLayers::draftPath(draft, g.pageH));
    p.restore();
    if (doc.showRulers)
        ArtboardLayers::paintRulers(p, g, QSizeF(size()), doc.pageWidthMM, doc.pageHeightMM, doc.unit);
}

std::optional<QUuid> DesignArtboard::objectAt(QPointF area) const {
    const ArtboardGeometry g = geometry();
    const QPointF layer((area.x() - g.ox) / g.scale, (area.y() - g.oy) / g.scale);
    const auto& objects = design_.document().objects;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const VectorObject& o = *it;
        switch (objectViewKind(o)) {
        case DesignObjectViewKind::path:
            if (PathObjectView::bandContains(o, g.pageH, layer)) return o.id;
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
    const bool onHandle = selectedRef && DesignEdits::onFreeTransformHandle(*selectedRef, g.areaToPage(at));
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
    design_.beginDrag(p);
    design_.additivePickHeld = &DesignViewModel::controlKeyHeld;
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
    const VectorDocument before = design_.document();
    design_.endDrag(gesturePoint(at));
    dragStart_.reset();
    // A plain click on a path's outline selects that path alone, unless the
    // tool already changed the page with it.
    if (pressedPath_ && !moved_ && !additive_ && isPickTool(design_.tools().tool()) &&
        design_.document() == before && design_.document().indexOf(*pressedPath_) >= 0)
        design_.selection().selectedIDs = QSet<QUuid>{*pressedPath_};
    pressedPath_.reset();
}

void DesignArtboard::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const std::optional<QUuid> hit = objectAt(e->position());
        const int i = hit ? design_.document().indexOf(*hit) : -1;
        if (i >= 0 && objectViewKind(design_.document().objects[size_t(i)]) == DesignObjectViewKind::path) {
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
