#pragma once
// The artboard: the page fitted to the area with its grid, guidelines,
// dynamic guides, objects and draft, framed by rulers. It turns presses on
// the page into page points for the gesture engine, drags out of the rulers
// into guidelines, and right-clicks on objects into their menu.

#include "app/design/view/ArtboardGeometry.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class DesignPhotoCache;
class DesignViewModel;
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

    ArtboardGeometry geometry() const;
    // The topmost object under an area point, as the views draw them.
    std::optional<QUuid> objectAt(QPointF area) const;
    // The page point of the current drag's first change; none between drags.
    std::optional<QPointF> dragStart() const { return dragStart_; }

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
    bool pressMeshHandle(QPointF area);
    // The pointer as the running gesture reads it (page points, or screen travel for pan and zoom).
    QPointF gesturePoint(QPointF area) const;

    DesignViewModel& design_;
    QPointer<DesignPhotoCache> photos_;
    std::optional<QPointF> dragStart_;
    // The press of a page drag: a path's click band it hit, whether it moved,
    // and whether Control was held.
    std::optional<QUuid> pressedPath_;
    QPointF pressArea_;
    bool moved_ = false;
    bool additive_ = false;
    Ruler ruler_ = Ruler::none;
    double rulerTravel_ = 0;
};
