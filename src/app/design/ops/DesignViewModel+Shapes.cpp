// Shape commits: the framed shapes, table, arrow, smart fill and paths, and
// the releases of the curve, line and banner tools that feed them.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Normalises a drag made in any direction: from (50,40) to (10,20) gives x 10, y 20, width 40,
// height 20.
QRectF dragRect(QPointF a, QPointF b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
}

// The default look of a new object: light fill, black outline of the inspector's width.
VectorObject newObject(VectorShapeKind kind, const QRectF& frame, double strokeMM) {
    // The fill starts invisible, so each caller that wants it shown must raise fillOpacity; sides
    // defaults to 6 unless a caller overrides it.
    VectorObject o(kind, frame.x(), frame.y(), frame.width(), frame.height());
    o.fillR = 0.9;
    o.fillG = 0.9;
    o.fillB = 0.95;
    o.fillOpacity = 0;
    o.strokeWidthMM = strokeMM;
    o.sides = 6;
    return o;
}

}  // namespace

// A drag of 2 points or less on either side counts as a click and creates nothing. The new object
// is appended, then selected alone with the inspector synced to it.
void DesignViewModel::commitRect(QPointF from, QPointF to, VectorShapeKind kind, std::int64_t sides) {
    using K = VectorShapeKind;
    const QRectF r = dragRect(from, to);
    if (r.width() <= 2 || r.height() <= 2) return;
    VectorObject o = newObject(kind, r, props_->propStrokeMM());
    // Graph paper and spirals stay unfilled; every other framed shape gets a 35% fill.
    o.fillOpacity = (kind == K::graphPaper || kind == K::spiral) ? 0 : 0.35;
    o.sides = sides;
    o.name = rawValue(kind);
    // The frame's centre and half-sizes drive the generated points: a frame at (10,20) sized 40×30
    // gives centre (30,35) and radii 20 and 15.
    const double cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
    if (kind == K::polygon || kind == K::star) {
        // At most 1000 corners, so a huge side count never builds a huge list.
        o.points = DesignGeometry::regularPolygonPoints(cx, cy, rx, ry, sides, kind == K::star);
    } else if (kind == K::spiral) {
        o.points = DesignGeometry::archimedeanSpiralPoints(cx, cy, rx, ry, 3, 96);
    }
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    syncProps(o);
    const DesignUnit u = document().unit;
    // The size is shown in the document's unit; shapes drawn from their frame alone report 0
    // points.
    statusText = QString::asprintf("%s \u00B7 %.2f \u00D7 %.2f %s \u00B7 %d pts", qUtf8Printable(title(tools_->tool())),
                                   fromPoints(u, o.width), fromPoints(u, o.height), qUtf8Printable(title(u)),
                                   int(o.points.size()));
    lastToolAction = QStringLiteral("shape:") + rawValue(kind);
}

// Builds the whole grid as one polyline: the closed outer rectangle (5 points), then each inner
// column and row line as three points, out and back. ringStarts records where each inner line
// begins.
void DesignViewModel::commitTable(QPointF from, QPointF to, std::int64_t rows, std::int64_t cols) {
    const QRectF r = dragRect(from, to);
    if (r.width() <= 4 || r.height() <= 4) return;
    // Clamped to keep the grid polyline a sensible size.
    const std::int64_t nr = std::clamp<std::int64_t>(rows, 1, 1000), nc = std::clamp<std::int64_t>(cols, 1, 1000);
    const double minX = r.left(), minY = r.top(), maxX = r.right(), maxY = r.bottom();
    PagePoints grid{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}, {minX, minY}};
    // Each inner line, out and back along itself, is a stroke of its own:
    // nothing joins the end of one line to the start of the next.
    std::vector<std::int64_t> starts;
    // For 2 rows and 3 columns on a 90×60 frame at the origin, columns at x 30 and 60 start at
    // indices 5 and 8, the row at y 30 starts at 11, and the list ends with 14 points.
    for (std::int64_t i = 1; i < nc; ++i) {
        const double x = minX + r.width() * double(i) / double(nc);
        starts.push_back(grid.size());
        grid << QPointF(x, minY) << QPointF(x, maxY) << QPointF(x, minY);
    }
    for (std::int64_t j = 1; j < nr; ++j) {
        const double y = minY + r.height() * double(j) / double(nr);
        starts.push_back(grid.size());
        grid << QPointF(minX, y) << QPointF(maxX, y) << QPointF(minX, y);
    }
    VectorObject o = newObject(VectorShapeKind::graphPaper, r, props_->propStrokeMM());
    o.points = grid;
    o.ringStarts = std::move(starts);
    // The row count is kept in sides, and the text holds the grid as rows x columns.
    o.sides = nr;
    o.text = QStringLiteral("%1x%2").arg(nr).arg(nc);
    o.name = QStringLiteral("Table");
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    syncProps(o);
    statusText = QStringLiteral("Table %1\u00D7%2").arg(nr).arg(nc);
    lastToolAction = QStringLiteral("table");
}

void DesignViewModel::commitArrow(QPointF from, QPointF to) {
    // A drag of 4 points or less creates nothing.
    if (QLineF(from, to).length() <= 4) return;
    // The frame starts empty; setPointsRefit receives the two ends.
    VectorObject o = newObject(VectorShapeKind::arrow, QRectF(), props_->propStrokeMM());
    DesignEdits::setPointsRefit(o, {from, to});
    o.name = QStringLiteral("Arrow");
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    syncProps(o);
    statusText = QStringLiteral("Arrow path \u00B7 2 nodes");
    lastToolAction = QStringLiteral("shape:arrow");
}

void DesignViewModel::commitSmartFill(QPointF from, QPointF to) {
    const QRectF r = dragRect(from, to);
    // Too small a drag reports how to use the tool and adds no object.
    if (r.width() <= 2 || r.height() <= 2) {
        statusText = QStringLiteral("Smart Fill \u2014 drag a closed region");
        lastToolAction = QStringLiteral("smartFill:empty");
        return;
    }
    VectorObject o = newObject(VectorShapeKind::rectangle, r, props_->propStrokeMM());
    o.fillR = 0.35;
    o.fillG = 0.75;
    o.fillB = 0.95;
    o.fillOpacity = 0.85;
    o.name = QStringLiteral("Smart Fill");
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Smart Fill");
    lastToolAction = QStringLiteral("smartFill");
}

void DesignViewModel::commitPath(const PagePoints& points, VectorShapeKind kind, const QString& name,
                                 std::optional<double> strokeMM) {
    // An absent stroke width falls back to the inspector's current width.
    VectorObject o = newObject(kind, QRectF(), strokeMM.value_or(props_->propStrokeMM()));
    // Stored as given: a Bezier tool's list is its packed control polygon.
    DesignEdits::setPointsRefit(o, points);
    o.name = name;
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QString::asprintf("%s path \u00B7 %d nodes \u00B7 %.2f mm", qUtf8Printable(name), int(points.size()),
                                   o.strokeWidthMM);
    // Taken from the active tool; commitTwoPointLine overwrites it afterwards.
    lastToolAction = QStringLiteral("draw:") + rawValue(tools_->tool());
}

void DesignViewModel::commitCurveStroke(DraxelToolboxTool tool, QPointF p) {
    using T = DraxelToolboxTool;
    PagePoints pts = selection_->draftPoints();
    // Exact comparison: a release on the last move point adds no duplicate.
    if (pts.isEmpty() || pts.back().x() != p.x() || pts.back().y() != p.y()) pts.append(p);
    // A release with an empty draft leaves a single point, which is not a path.
    if (pts.size() < 2) return;
    // For the curve tools the packed control list replaces the raw points before the commit.
    if (tool == T::bezier || tool == T::bSpline || tool == T::threePointCurve) pts = DesignGeometry::packBezierControls(pts);
    commitPath(pts, VectorShapeKind::freehand, title(tool), brushStrokeMM(tool, pts));
}

void DesignViewModel::commitTwoPointLine(QPointF p) {
    const PagePoints& draft = selection_->draftPoints();
    // Without a press point there is no line to draw.
    if (draft.isEmpty()) return;
    // Only the first draft point and the release are used; any points between them are dropped.
    commitPath({draft.front(), p}, VectorShapeKind::line, QStringLiteral("2-Point Line"), props_->propStrokeMM());
    lastToolAction = QStringLiteral("twoPointLine");
}

void DesignViewModel::finishBanner(bool created) {
    // Restyles the last object in the list, which is where every commit appends, and only when the
    // banner tool reports that it created one.
    if (created && !document().objects.empty()) {
        page_->document.mutate([&](VectorDocument& d) {
            VectorObject& o = d.objects.back();
            o.name = QStringLiteral("Banner");
            o.fillR = 0.15;
            o.fillG = 0.45;
            o.fillB = 0.9;
        });
    }
    lastToolAction = QStringLiteral("bannerShapes");
}
