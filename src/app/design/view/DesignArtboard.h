#pragma once
// The artboard: the page fitted to the area with its grid, guidelines,
// dynamic guides, objects and draft, framed by rulers. It turns presses on
// the page into page points for the gesture engine, drags out of the rulers
// into guidelines, and right-clicks on objects into their menu.

#include "app/design/model/DesignUnits.h"
#include "app/design/view/ArtboardGeometry.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ArtboardObjectCache;
namespace ArtboardLayers {
class GuideRaster;
}
class DesignPhotoCache;
class QPainter;
class DesignViewModel;
struct DynamicGuide;
struct VectorObject;

enum class DesignObjectViewKind { path, framed, circuit };
// Which view draws the object: points-defined kinds with two or more points
// and wires with two or more points are paths; other circuit objects are
// symbols; everything else is laid out by its frame.
DesignObjectViewKind objectViewKind(const VectorObject& o);
// The outline width in page points: max(mm × 72 / 25.4, 0.5).
double objectStrokeWidth(const VectorObject& o);

class DesignArtboard : public QWidget {
    Q_OBJECT
public:
    DesignArtboard(DesignViewModel& design, DesignPhotoCache* photos, QWidget* parent = nullptr);
    ~DesignArtboard() override;

    ArtboardGeometry geometry() const;
    // The topmost object under an area point, as the views draw them.
    std::optional<QUuid> objectAt(QPointF area) const;
    // The same found by walking every object (tests compare the two).
    std::optional<QUuid> objectAtByWalk(QPointF area) const;
    // Compares the page with what was last drawn and asks for a repaint of
    // the area that changed, which it returns.
    QRegion syncPage();
    // Off: every repaint draws every object afresh (tests compare the two).
    void setCaching(bool on);
    // Whether a drag's repaints compose tiles from kept layers (tests).
    // Draws a drag's missing tile layers on several threads from this many objects on (tests).
    void setParallelLayersFrom(int objects);
    bool composesDragTiles() const;
    // The page point of the current drag's first change; none between drags.
    std::optional<QPointF> dragStart() const { return dragStart_; }
    // What lies round the page, painted where a rectangle of the area lies;
    // none: the palette's window colour.
    void setBackdrop(std::function<void(QPainter&, const QRect&)> paint);
    // The backdrop looks different: it is painted again.
    void backdropChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    enum class Ruler { none, top, left };
    // What the page under the objects depends on; a change redraws it all.
    struct PageKey {
        QSize size;
        qreal dpr = 1;
        double scale = 0, ox = 0, oy = 0, pageW = 0, pageH = 0;
        bool rulers = false, grid = false;
        double gridMM = 0;
        std::vector<Guideline> guidelines;
        friend bool operator==(const PageKey&, const PageKey&) = default;
    };
    // The page and what lies under the objects; with `region`, no dynamic guides (the caller stamps them).
    void paintStatic(QPainter& p, const ArtboardGeometry& g, bool withObjects, std::optional<QRect> region = std::nullopt);
    void paintOverlays(QPainter& p, const ArtboardGeometry& g, const QRegion* exposed = nullptr);
    void appendGuidesArea(const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides, std::vector<QRect>& out) const;
    QRect draftArea(const ArtboardGeometry& g) const;
    bool pressMeshHandle(QPointF area);
    // A circuit part's frame or one of its port dots lies under the area point.
    bool partAt(QPointF area) const;
    // The pointer as the running gesture reads it (page points, or screen travel for pan and zoom).
    QPointF gesturePoint(QPointF area) const;
    // The object the free-transform handles are drawn on: the reference object, the one a press on them transforms.
    std::optional<QUuid> transformHandlesOn() const;

    DesignViewModel& design_;
    QPointer<DesignPhotoCache> photos_;
    std::function<void(QPainter&, const QRect&)> backdrop_;
    std::optional<QPointF> dragStart_;
    // The press of a page drag: a path's click band it hit, whether it moved,
    // and whether Control was held.
    std::optional<QUuid> pressedPath_;
    QPointF pressArea_;
    bool moved_ = false;
    bool additive_ = false;
    Ruler ruler_ = Ruler::none;
    double rulerTravel_ = 0;
    // The page as last drawn: objects, their pictures and index, and the
    // picture of the page with them, redrawn only where it changed.
    std::unique_ptr<ArtboardObjectCache> cache_;
    std::unique_ptr<PageKey> pageKey_;
    std::unique_ptr<std::vector<DynamicGuide>> shownGuides_;
    std::unique_ptr<ArtboardLayers::GuideRaster> guides_;
    QRect shownDraft_;
    QImage backing_;
    QRegion backingDamage_;
    QImage objects_;  // the objects alone over nothing
    // The page, its shadow, grid and guidelines: all that stays while objects and guides change.
    QImage pageLayer_;
    bool pageLayerStale_ = true;
    QRegion objectDamage_;
    bool caching_ = true;
    bool painting_ = false;
    bool pageDirty_ = true;  // the page, selection or tools changed since the last sync
    // What the objects' looks came from at the last sync, and the page's change then.
    quint64 syncedRevision_ = 0;
    bool looksKnown_ = false;
    QSet<QUuid> lookSelected_;
    int lookTool_ = -1;
    std::optional<QUuid> lookHandled_;
};
