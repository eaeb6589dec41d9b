/*
 * Builds one page holding an object of every shape kind in a row. Each object is named with a
 * string of characters that markup, CSV and DXF text treat specially. A turned five-pointed star
 * and a Bézier freehand curve are added after the row, so they are the last two objects.
 */
#pragma once
// A page holding every object kind, hostile names and texts, a turned star
// and a curve path: what the third-party readers are handed.

#include "app/design/model/DesignGeometry.h"
#include "app/design/model/VectorDocument.h"

#include <QCoreApplication>

namespace lasertest {

inline VectorDocument everyKindPage() {
    VectorDocument d;  // 300 × 200 mm
    const QString hostile = QStringLiteral("]]> <x> & \"q\" 'a' \x01\x1B caf\u00E9 \U0001F600\n2nd, line");
    double x = 20;
    // Each kind gets a 36 × 30 frame at y 60, and x steps by 44, leaving 8 between frames: the
    // first starts at 20, the second at 64.
    for (VectorShapeKind kind : allCases<VectorShapeKind>()) {
        VectorObject o(kind, x, 60, 36, 30);
        o.name = QStringLiteral("%1 %2").arg(QLatin1String(enumCase(kind).raw), hostile);
        if (kind == VectorShapeKind::text) o.text = hostile;
        // The kinds drawn from points get a diagonal from (x, 60) to the frame's opposite corner
        // (x + 36, 90).
        if (kind == VectorShapeKind::line || kind == VectorShapeKind::arrow || kind == VectorShapeKind::dimension ||
            kind == VectorShapeKind::connector)
            o.points = {QPointF(x, 60), QPointF(x + 36, 90)};
        if (kind == VectorShapeKind::spiral) o.points = DesignGeometry::archimedeanSpiralPoints(x + 18, 75, 18, 15, 3);
        if (kind == VectorShapeKind::scaleBar) o.points = DesignGeometry::scaleBarPoints(QPointF(x, 60), 10);
        if (kind == VectorShapeKind::circuit) {
            o.circuitKind = CircuitKind::resistor;
            o.ports = defaultPorts(CircuitKind::resistor, 2);
        }
        d.objects.push_back(o);
        x += 44;
    }
    VectorObject star(VectorShapeKind::star, 100, 300, 120, 120);
    star.sides = 5;
    star.rotation = 30;
    star.name = QStringLiteral("Turned star");
    d.objects.push_back(star);
    VectorObject curve(VectorShapeKind::freehand, 0, 0, 1, 1);
    curve.name = QStringLiteral("Bezier");
    curve.points = DesignGeometry::packBezierControls(
        {QPointF(300, 300), QPointF(360, 420), QPointF(420, 320), QPointF(520, 400), QPointF(600, 330)});
    // The frame is set to the bounds of the packed points, so x, y, width and height describe the
    // curve rather than the 1 × 1 frame it was built with.
    const QRectF b = DesignGeometry::bounds(curve.points);
    curve.x = b.x();
    curve.y = b.y();
    curve.width = b.width();
    curve.height = b.height();
    d.objects.push_back(curve);
    return d;
}

}  // namespace lasertest
