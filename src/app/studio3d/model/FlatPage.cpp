/*
 * Produces flat page layouts from 3D data. orthographicTop projects every object's footprint onto
 * the x-z plane. The two tray pages first clamp the spec, and unfoldTrayBox reuses the pocket
 * shapes from batteryTrayCutPaths, so both pages share one pocket layout.
 */
#include "app/studio3d/model/FlatPage.h"

#include "app/studio3d/model/BatteryTray.h"

#include <algorithm>

namespace FlatPage {
namespace {
// The thinnest cut stroke: a kerf below 0.05 mm, or a kerf of 0, still draws a visible line.
constexpr double kMinCutStroke = 0.05;
}

Page orthographicTop(const Studio3DDocument& doc, double margin) {
    // Bounds start at 0…10 on both axes, so the origin is always on the page and an empty document
    // gives a 10 × 10 mm page plus margins.
    double minX = 0, minZ = 0, maxX = 10, maxZ = 10;
    for (const auto& o : doc.objects) {
        minX = std::min(minX, o.xMM - o.widthMM / 2);
        maxX = std::max(maxX, o.xMM + o.widthMM / 2);
        minZ = std::min(minZ, o.zMM - o.depthMM / 2);
        maxZ = std::max(maxZ, o.zMM + o.depthMM / 2);
    }
    Page page;
    page.widthMM = maxX - minX + 2 * margin;
    page.heightMM = maxZ - minZ + 2 * margin;
    for (const auto& o : doc.objects) {
        Shape s;
        s.name = o.name;
        // Cylinders and spheres flatten to ellipses; boxes, cones, planes and tori flatten to
        // rectangles.
        const bool round = o.primitive == Studio3DPrimitive::cylinder || o.primitive == Studio3DPrimitive::sphere;
        s.kind = round ? ShapeKind::ellipse : ShapeKind::rectangle;
        // Object x maps to page x and object z to page y, shifted by the bounds' minimum and the
        // margin; footprints use width and depth as given. A 20 × 20 box at x = 50, z = 0 with
        // margin 5 gives bounds 0…60 × −10…10, a 70 × 30 page and the shape's corner at 45, 5.
        s.xMM = o.xMM - o.widthMM / 2 - minX + margin;
        s.yMM = o.zMM - o.depthMM / 2 - minZ + margin;
        s.widthMM = o.widthMM;
        s.heightMM = o.depthMM;
        s.strokeMM = 0.1;
        s.red = o.isCutHole;
        s.lightFill = !o.isCutHole;
        page.shapes.push_back(std::move(s));
    }
    return page;
}

Page batteryTrayCutPaths(const BatteryTraySpec& spec) {
    const BatteryTraySpec t = BatteryTray::clamped(spec);
    const double W = t.outerWidthMM(), H = t.outerHeightMM();
    const double stroke = std::max(t.kerfMM, kMinCutStroke);
    Page page;
    page.widthMM = W + 10;
    page.heightMM = H + 10;
    // The outer cut sits 5 mm in from the page edge on every side and is drawn as a red cut line
    // with no fill.
    page.shapes.push_back({QStringLiteral("Outer cut"), ShapeKind::rectangle, 5, 5, W, H, stroke, true, false, {}});
    const bool box = BatteryCell::isBox(t.cell);
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c) {
            // Pocket corners start past the page border, the wall and one gap, then add a pocket
            // plus a gap per step. For the default AA tray the first pocket is at 9 and the second
            // column at 26.35. Names count from 1.
            const double x = 5 + t.wallMM + t.gapBetweenCellsMM + c * (t.pocketWidthMM() + t.gapBetweenCellsMM);
            const double y = 5 + t.wallMM + t.gapBetweenCellsMM + r * (t.pocketDepthMM() + t.gapBetweenCellsMM);
            page.shapes.push_back({QStringLiteral("Cell %1x%2").arg(r + 1).arg(c + 1),
                                   box ? ShapeKind::rectangle : ShapeKind::ellipse, x, y, t.pocketWidthMM(),
                                   t.pocketDepthMM(), stroke, true, false, {}});
        }
    // Page y grows upward, so the width dimension sits along the top edge of the outer cut.
    Shape dim{QStringLiteral("Width dim"), ShapeKind::dimension, 5, 5 + H, W, 4, 0.08, false, false, {}};
    dim.text = QString::asprintf("%.3f mm", W);
    page.shapes.push_back(std::move(dim));
    return page;
}

Page unfoldTrayBox(const BatteryTraySpec& spec) {
    const BatteryTraySpec t = BatteryTray::clamped(spec);
    const double W = t.outerWidthMM(), H = t.outerHeightMM();
    // Walls here use 55 % of the cell height, at least 12 mm, which is taller than the 3D
    // preview's 40 %. For AA: 27.775 mm, and with a 3 mm board, o = 40.775.
    const double hw = std::max(12.0, 0.55 * t.cellHeightMM());
    const double th = t.materialThicknessMM;
    const double stroke = std::max(t.kerfMM, kMinCutStroke);
    const double o = 10 + hw + th;  // the bottom panel's corner; walls sit around it one board apart
    Page page;
    page.widthMM = W + 2 * hw + 2 * th + 20;
    page.heightMM = H + 2 * hw + 2 * th + 20;
    auto panel = [&](const char* name, double x, double y, double w, double h) {
        page.shapes.push_back({QString::fromLatin1(name), ShapeKind::rectangle, x, y, w, h, stroke, true, false, {}});
    };
    panel("Bottom", o, o, W, H);
    // Each wall panel sits one board thickness away from the bottom panel, on its own side.
    panel("Left wall", o - th - hw, o, hw, H);
    panel("Right wall", o + W + th, o, hw, H);
    panel("Front wall", o, o - th - hw, W, hw);
    panel("Back wall", o, o + H + th, W, hw);
    // Pockets are picked from the cut sheet by their "Cell " prefix, which leaves out the outer
    // cut and the dimension. They are then shifted from that page's 5 mm corner onto the bottom
    // panel's corner o.
    for (Shape s : batteryTrayCutPaths(t).shapes) {
        if (!s.name.startsWith(QStringLiteral("Cell "))) continue;
        s.xMM += o - 5;
        s.yMM += o - 5;
        page.shapes.push_back(std::move(s));
    }
    return page;
}

}  // namespace FlatPage
