/*
 * Builds test pages by putting VectorObjects straight into the document through mutate, with no
 * tool or gesture involved. It also gives short helpers for setting the selection, reading an
 * object by index and setting the unit.
 */
#pragma once
// A design state with objects placed directly, for the command tests.
#include "app/design/ops/DesignViewModel.h"

#include <gtest/gtest.h>

namespace designtest {

inline VectorObject rect(double x, double y, double w, double h, VectorShapeKind kind = VectorShapeKind::rectangle) {
    return VectorObject(kind, x, y, w, h);
}

// The frame is set to the points' bounds, with each side at least 1 pt, so a line from (0,0) to
// (100,0) gets height 1.
inline VectorObject path(const PagePoints& points) {
    VectorObject o(VectorShapeKind::freehand, 0, 0, 1, 1);
    o.points = points;
    const QRectF b = DesignGeometry::bounds(points);
    o.x = b.x();
    o.y = b.y();
    o.width = std::max(b.width(), 1.0);
    o.height = std::max(b.height(), 1.0);
    return o;
}

inline void add(DesignViewModel& d, const std::vector<VectorObject>& objects) {
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects.insert(doc.objects.end(), objects.begin(), objects.end()); });
}

inline void select(DesignViewModel& d, std::initializer_list<QUuid> ids) { d.selection().selectedIDs = QSet<QUuid>(ids); }

inline const VectorObject& at(const DesignViewModel& d, int i) { return d.document().objects[size_t(i)]; }

inline void setUnit(DesignViewModel& d, DesignUnit u) {
    d.page().document.mutate([&](VectorDocument& doc) { doc.unit = u; });
}

}  // namespace designtest
