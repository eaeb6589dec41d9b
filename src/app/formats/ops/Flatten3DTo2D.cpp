/*
 * Builds flat vector pages from the 3D studio's battery tray and scene. Every builder starts from
 * the same blank millimetre page with a 5 mm grid. shape converts millimetre positions to page
 * points, and cut marks cutting lines. trayValues clamps the tray spec once and derives the pocket
 * size, outer size and stroke width that the cut sheet, the unfold and the status line share. The
 * unfold reuses the cut sheet's cell holes, picking them by name.
 */
#include "app/formats/ops/Flatten3DTo2D.h"

#include "app/core/NumberText.h"
#include "app/studio3d/model/BatteryTray.h"

#include <algorithm>
#include <cmath>

namespace Flatten3DTo2D {

namespace {

// Page points per millimetre, about 2.835, so a 10 mm width becomes 28.35 pt.
constexpr double kPt = 72.0 / 25.4;

VectorDocument blankPage(double widthMM, double heightMM) {
    VectorDocument d;
    d.pageWidthMM = widthMM;
    d.pageHeightMM = heightMM;
    d.unit = DesignUnit::millimeters;
    d.gridSpacingMM = 5;
    d.snapToGrid = d.showRulers = d.showGrid = true;
    return d;
}

VectorObject shape(VectorShapeKind kind, const QString& name, double xMM, double yMM, double wMM, double hMM) {
    VectorObject o(kind, xMM * kPt, yMM * kPt, wMM * kPt, hMM * kPt);
    o.name = name;
    o.fillOpacity = 0;
    o.sides = 6;
    return o;
}

VectorObject cut(VectorShapeKind kind, const QString& name, double xMM, double yMM, double wMM, double hMM, double s) {
    VectorObject o = shape(kind, name, xMM, yMM, wMM, hMM);
    // Cutting lines are pure red with no fill, stroked at the width `s` in millimetres.
    o.strokeR = 1;
    o.strokeG = o.strokeB = 0;
    o.strokeWidthMM = s;
    return o;
}

struct TrayValues {
    BatteryTraySpec t;
    double pw, pd, W, H, s;
};

TrayValues trayValues(const BatteryTraySpec& spec) {
    TrayValues v{BatteryTray::clamped(spec), 0, 0, 0, 0, 0};
    const BatteryTraySpec& t = v.t;
    v.pw = t.pocketWidthMM();
    v.pd = t.pocketDepthMM();
    // Each column's pocket has a gap on both sides, and two walls enclose the whole. For example,
    // 3 columns of 10 mm pockets with 2 mm gaps and 3 mm walls give 30 + 8 + 6 = 44 mm.
    v.W = v.pw * t.columns + t.gapBetweenCellsMM * (t.columns + 1) + 2 * t.wallMM;
    v.H = v.pd * t.rows + t.gapBetweenCellsMM * (t.rows + 1) + 2 * t.wallMM;
    // The stroke never drops below 0.05 mm, even with a zero kerf.
    v.s = std::max(t.kerfMM, 0.05);
    return v;
}

}  // namespace

VectorDocument batteryTrayCutPaths(const BatteryTraySpec& spec) {
    const TrayValues v = trayValues(spec);
    const BatteryTraySpec& t = v.t;
    // The width dimension stands 2 mm above the outline, 4 mm high, with its
    // label above the line; the page grows to keep it and a 5 mm margin.
    const double dimY = v.H + 7, dimTop = dimY + 4;
    // dimTop + 5 is H + 16, which always exceeds H + 10, so the height is ceil(H + 16). A 44 × 44
    // mm tray gets a 54 × 60 mm page.
    VectorDocument d = blankPage(std::ceil(v.W + 10), std::ceil(std::max(v.H + 10, dimTop + 5)));
    d.objects.push_back(cut(VectorShapeKind::rectangle, QStringLiteral("Outer cut"), 5, 5, v.W, v.H, v.s));
    const bool block = t.cell == BatteryCellKind::nineVolt;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c) {
            // Pocket c's centre lies past the margin, the wall and the first gap, then one pocket
            // plus one gap per earlier column. With 3 mm walls, 2 mm gaps and 10 mm pockets,
            // column 1 sits at 5 + 3 + 2 + 12 + 5 = 27 mm.
            const double cx = 5 + t.wallMM + t.gapBetweenCellsMM + (t.gapBetweenCellsMM + v.pw) * c + v.pw / 2;
            const double cy = 5 + t.wallMM + t.gapBetweenCellsMM + (t.gapBetweenCellsMM + v.pd) * r + v.pd / 2;
            // unfoldTrayBox picks the holes by these 1-based "Cell" names.
            const QString name = QStringLiteral("Cell %1x%2").arg(r + 1).arg(c + 1);
            // Nine-volt cells get rectangular pockets. Every other cell gets a circle whose
            // diameter is the pocket width.
            if (block)
                d.objects.push_back(cut(VectorShapeKind::rectangle, name, cx - v.pw / 2, cy - v.pd / 2, v.pw, v.pd, v.s));
            else
                d.objects.push_back(cut(VectorShapeKind::ellipse, name, cx - v.pw / 2, cy - v.pw / 2, v.pw, v.pw, v.s));
        }
    VectorObject dim = shape(VectorShapeKind::dimension, QStringLiteral("Width dim"), 5, dimY, v.W, 4);
    // Drawn like a dimension of the dimension tools: the measured line, the label above it.
    dim.points = {QPointF(5 * kPt, dimY * kPt), QPointF((5 + v.W) * kPt, dimY * kPt)};
    dim.strokeR = dim.strokeG = dim.strokeB = 0;
    dim.strokeWidthMM = 0.08;
    dim.text = NumberText::fixed(v.W, 3) + QStringLiteral(" mm");
    d.objects.push_back(std::move(dim));
    return d;
}

VectorDocument orthographicTop(const Studio3DDocument& scene, double m) {
    // The bounds start at 0 to 10 mm, so the page always takes in the origin. The scene's z
    // becomes the page's y, and an empty scene with m = 5 gives a 20 × 20 mm page.
    double minX = 0, minZ = 0, maxX = 10, maxZ = 10;
    for (const Studio3DObject& o : scene.objects) {
        minX = std::min(minX, o.xMM - o.widthMM / 2);
        maxX = std::max(maxX, o.xMM + o.widthMM / 2);
        minZ = std::min(minZ, o.zMM - o.depthMM / 2);
        maxZ = std::max(maxZ, o.zMM + o.depthMM / 2);
    }
    VectorDocument d = blankPage(maxX - minX + 2 * m, maxZ - minZ + 2 * m);
    for (const Studio3DObject& o : scene.objects) {
        const bool round = o.primitive == Studio3DPrimitive::cylinder || o.primitive == Studio3DPrimitive::sphere;
        VectorObject v = shape(round ? VectorShapeKind::ellipse : VectorShapeKind::rectangle, o.name,
                               m + (o.xMM - o.widthMM / 2 - minX), m + (o.zMM - o.depthMM / 2 - minZ), o.widthMM,
                               o.depthMM);
        if (o.isCutHole) {
            v.strokeR = 1;
            v.strokeG = v.strokeB = 0;
            v.fillOpacity = 0;
        } else {
            v.strokeR = v.strokeG = v.strokeB = 0;
            v.fillOpacity = 0.15;
        }
        v.strokeWidthMM = 0.1;
        d.objects.push_back(std::move(v));
    }
    return d;
}

VectorDocument unfoldTrayBox(const BatteryTraySpec& spec) {
    const TrayValues v = trayValues(spec);
    const double h = std::max(0.55 * v.t.cellHeightMM(), 12.0);
    const double t = v.t.materialThicknessMM;
    // The bottom panel's offset is the 10 mm margin, plus a wall panel of height h, plus a gap the
    // thickness of the material. This way the left wall at x = 10 ends exactly t before the bottom
    // begins.
    const double b = t + h + 10;
    VectorDocument d = blankPage(v.W + 2 * h + 2 * t + 20, v.H + 2 * h + 2 * t + 20);
    auto panel = [&](const char* name, double x, double y, double w, double hh) {
        d.objects.push_back(cut(VectorShapeKind::rectangle, QString::fromLatin1(name), x, y, w, hh, v.s));
    };
    panel("Bottom", b, b, v.W, v.H);
    panel("Left wall", 10, b, h, v.H);
    panel("Right wall", b + v.W + t, b, h, v.H);
    panel("Front wall", b, 10, v.W, h);
    panel("Back wall", b, b + v.H + t, v.W, h);
    // The cut sheet puts its outline at 5 mm. Moving each hole by b − 5 places it at the same spot
    // inside the bottom panel, which starts at b.
    const double shift = (b - 5) * kPt;
    for (VectorObject o : batteryTrayCutPaths(v.t).objects) {
        if (!o.name.startsWith(QStringLiteral("Cell"))) continue;
        o.id = QUuid::createUuid();
        o.x += shift;
        o.y += shift;
        d.objects.push_back(std::move(o));
    }
    return d;
}

QString cutSheetStatus(const BatteryTraySpec& tray, const VectorDocument& sheet) {
    const TrayValues v = trayValues(tray);
    return QStringLiteral("Laser tray cut \u00B7 ") + NumberText::fixed(v.W, 3) + QStringLiteral("\u00D7") +
           NumberText::fixed(v.H, 3) + QStringLiteral(" mm \u00B7 ") + QString::number(sheet.objects.size()) +
           QStringLiteral(" paths \u00B7 kerf ") + NumberText::fixed(v.t.kerfMM, 3) + QStringLiteral(" mm");
}

}  // namespace Flatten3DTo2D
