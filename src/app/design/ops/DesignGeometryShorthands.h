/*
 * Static forwarders that pass their arguments unchanged to the DesignGeometry functions and to the
 * free defaultPorts, returning their results as they are.
 */
#pragma once
// The pure helpers the design commands and their callers share, reachable
// as DesignViewModel::bounds(…) and the like (DesignViewModel derives them).

#include "app/design/model/CircuitKinds.h"
#include "app/design/model/DesignGeometry.h"

#include <cstdint>
#include <vector>

struct DesignGeometryShorthands {
    // The global qualifier is needed: unqualified, the name would find this member and call itself
    // forever.
    static std::vector<CircuitPort> defaultPorts(CircuitKind kind, std::int64_t pinCount) {
        return ::defaultPorts(kind, pinCount);
    }
    static QRectF bounds(const PagePoints& points) { return DesignGeometry::bounds(points); }
    static PagePoints outlinePoints(const VectorObject& object) { return DesignGeometry::outlinePoints(object); }
    static std::vector<DesignGeometry::PathSample> samplePolyline(const PagePoints& points, std::int64_t count) {
        return DesignGeometry::samplePolyline(points, count);
    }
    static PagePoints packBezierControls(const PagePoints& points) {
        return DesignGeometry::packBezierControls(points);
    }
    static double angleDegrees(QPointF a, QPointF vertex, QPointF b) {
        return DesignGeometry::angleDegrees(a, vertex, b);
    }
};
