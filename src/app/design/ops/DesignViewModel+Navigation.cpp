// Zoom and pan of the artboard by dragging, and the zoom tool's click.
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinZoom = 0.15;
constexpr double kMaxZoom = 8;
// 200 pt of upward travel doubles the zoom at the press.
constexpr double kZoomTravel = 200;
constexpr double kClickReach = 3;
}  // namespace

void DesignViewModel::beginZoomDrag(QPointF p) {
    selection_->drag.zoomAnchor = p;
    selection_->drag.zoomAtGestureStart = page_->artboardZoom();
    lastToolAction = QStringLiteral("zoomBegin");
}

void DesignViewModel::updateZoomDrag(QPointF raw) {
    const DesignDragSession& s = selection_->drag;
    if (!s.zoomAnchor) return;
    // Each 200 pt doubles (or halves) again, so one drag across the view spans the zoom range.
    const double zoom = s.zoomAtGestureStart * std::exp2((raw.y() - s.zoomAnchor->y()) / kZoomTravel);
    page_->artboardZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    statusText = QString::asprintf("Zoom %.0f%%", page_->artboardZoom() * 100);
}

void DesignViewModel::endZoomDrag(QPointF p) {
    DesignDragSession& s = selection_->drag;
    if (s.zoomAnchor && QLineF(*s.zoomAnchor, p).length() < kClickReach) {
        page_->artboardZoom = std::min(page_->artboardZoom() * 1.25, kMaxZoom);
        statusText = QString::asprintf("Zoom %.0f%%", page_->artboardZoom() * 100);
    }
    s.zoomAnchor.reset();
    lastToolAction = QStringLiteral("zoom");
}

void DesignViewModel::beginPan(QPointF raw) {
    selection_->drag.panPointerStart = raw;
    selection_->drag.panGestureOrigin = page_->artboardPan();
    statusText = QStringLiteral("Pan \u2014 drag artboard");
}

void DesignViewModel::updatePan(QPointF raw) {
    const DesignDragSession& s = selection_->drag;
    if (!s.panPointerStart) return;
    // The view's y grows downwards, the page's upwards.
    page_->artboardPan = QSizeF(s.panGestureOrigin.width() + (raw.x() - s.panPointerStart->x()),
                                s.panGestureOrigin.height() - (raw.y() - s.panPointerStart->y()));
}

void DesignViewModel::endPan() {
    selection_->drag.panPointerStart.reset();
    lastToolAction = QStringLiteral("pan");
}

void DesignViewModel::rewritePendingTag(const QString& tag) {
    if (lastToolAction().startsWith(QLatin1String("select:"))) lastToolAction = tag;
}
