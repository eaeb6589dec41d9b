/*
 * Writes the 3D scene and the design as three text files: a starter G-code that traces the tray's
 * outer rectangle and dips at the centre of each pocket, an indented JSON summary, and a plain
 * report. Every function first clamps the tray through BatteryTray::clamped and then derives the
 * outer size with outline, so all three files report the same numbers for one scene. Lengths are
 * in millimetres, and the results are returned as UTF-8 bytes.
 */
#include "app/formats/ops/SceneTextWriters.h"

#include "app/core/NumberText.h"
#include "app/studio3d/model/BatteryTray.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace SceneTextWriters {

namespace {

// The tray's outer footprint in mm: w runs across the columns and h across the rows.
struct Outline {
    double w = 0, h = 0;
};

// Counts come from anywhere (automation, old scenes); the loops never trust them.
BatteryTraySpec usableTray(const BatteryTraySpec& tray) { return BatteryTray::clamped(tray); }

// On each axis: the pockets, one gap before, between and after them (count + 1 gaps), and a wall
// on both sides. For 2 columns of 14 mm pockets with a 1 mm gap and 2 mm walls, w = 28 + 3 + 4 =
// 35 mm.
Outline outline(const BatteryTraySpec& t) {
    return {t.pocketWidthMM() * t.columns + t.gapBetweenCellsMM * (t.columns + 1) + 2 * t.wallMM,
            t.pocketDepthMM() * t.rows + t.gapBetweenCellsMM * (t.rows + 1) + 2 * t.wallMM};
}

// Shortest decimal form; it is used for the outline corners and the page size, while pocket
// centres use three fixed decimals.
QString plain(double v) { return NumberText::shortest(v); }

}  // namespace

QByteArray gcodeText(const Studio3DDocument& scene, PrintDimensionMode dimension) {
    const BatteryTraySpec t = usableTray(scene.tray);
    const Outline o = outline(t);
    // The dimension mode goes into the header comment as its raw value.
    QString s = QStringLiteral("; Quilmar Studio G-code \u00B7 dimension=") + rawValue(dimension) + QLatin1Char('\n');
    s += QStringLiteral(
        "; Battery tray outline approximate \u00B7 units=mm\n"
        "; NOT a full slicer \u2014 use for plotter/laser path or as starter\n"
        "G21 ; mm\nG90 ; absolute\nM104 S200 ; hotend (FDM placeholder)\nM140 S60 ; bed\nG28 ; home\n"
        "G1 Z0.3 F3000\nG1 X0 Y0 F1500\n");
    // The four moves close the rectangle (w, 0), (w, h), (0, h) and back to the origin, all at
    // Z0.3.
    s += QStringLiteral("G1 X") + plain(o.w) + QStringLiteral(" Y0\n");
    s += QStringLiteral("G1 X") + plain(o.w) + QStringLiteral(" Y") + plain(o.h) + QLatin1Char('\n');
    s += QStringLiteral("G1 X0 Y") + plain(o.h) + QLatin1Char('\n');
    s += QStringLiteral("G1 X0 Y0\n");
    // These are read from the clamped tray, so the loops below only see counts that the clamping
    // allows.
    const double pw = t.pocketWidthMM(), pd = t.pocketDepthMM(), g = t.gapBetweenCellsMM;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c) {
            // A pocket centre is the wall, the first gap, c steps of gap plus pocket, then half a
            // pocket: with wall 2, gap 1, pocket 14 and c = 1, x = 2 + 1 + 15 + 7 = 25 mm.
            const double x = t.wallMM + g + (g + pw) * c + pw / 2;
            const double y = t.wallMM + g + (g + pd) * r + pd / 2;
            // A rapid move to the centre, then a dip to Z0.2 and a lift back to Z0.3 marks each
            // pocket.
            s += QStringLiteral("G0 X") + NumberText::fixed(x, 3) + QStringLiteral(" Y") + NumberText::fixed(y, 3) +
                 QStringLiteral("\nG1 Z0.2 F600\nG1 Z0.3\n");
        }
    // Turns the hotend and bed heaters off and releases the motors.
    s += QStringLiteral("M104 S0\nM140 S0\nM84\n");
    return s.toUtf8();
}

QByteArray jsonScene(const Studio3DDocument& scene, const VectorDocument& design, PrintDimensionMode dimension) {
    const BatteryTraySpec t = usableTray(scene.tray);
    const Outline o = outline(t);
    // QJsonObject keeps its keys sorted, at every level.
    QJsonObject tray{{QStringLiteral("cell"), rawValue(t.cell)},
                     {QStringLiteral("clearanceMM"), t.clearanceMM},
                     {QStringLiteral("columns"), t.columns},
                     {QStringLiteral("kerfMM"), t.kerfMM},
                     {QStringLiteral("outerHeightMM"), o.h},
                     {QStringLiteral("outerWidthMM"), o.w},
                     {QStringLiteral("rows"), t.rows}};
    // designShapes and objects3D count every object, cut holes included.
    QJsonObject root{{QStringLiteral("app"), QStringLiteral("Quilmar Studio")},
                     {QStringLiteral("designShapes"), qint64(design.objects.size())},
                     {QStringLiteral("dimension"), rawValue(dimension)},
                     {QStringLiteral("objects3D"), qint64(scene.objects.size())},
                     {QStringLiteral("pageMM"), QJsonArray{design.pageWidthMM, design.pageHeightMM}},
                     {QStringLiteral("tray"), tray}};
    // Indented output keeps the file readable by people.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray reportText(const Studio3DDocument& scene, const VectorDocument& design, PrintDimensionMode dimension) {
    const BatteryTraySpec t = usableTray(scene.tray);
    const Outline o = outline(t);
    QString s = QStringLiteral("Quilmar Studio \u2014 print report\n");
    s += QStringLiteral("Dimension mode: ") + title(dimension) + QLatin1Char('\n');
    // Counts every scene object, cut holes included, so it can differ from what the mesh files
    // contain.
    s += QStringLiteral("3D objects: ") + QString::number(scene.objects.size()) + QLatin1Char('\n');
    s += QStringLiteral("Tray: ") + title(t.cell) + QLatin1Char(' ') + QString::number(t.columns) + QLatin1Char('x') +
         QString::number(t.rows) + QLatin1Char('\n');
    // The nanometre figures are the millimetres × 1e6 with no decimals: 35 mm prints as 35000000
    // nm.
    s += QStringLiteral("Outer: ") + NumberText::fixed(o.w, 3) + QStringLiteral(" x ") + NumberText::fixed(o.h, 3) +
         QStringLiteral(" mm (") + NumberText::fixed(o.w * 1e6, 0) + QStringLiteral(" x ") +
         NumberText::fixed(o.h * 1e6, 0) + QStringLiteral(" nm)\n");
    s += QStringLiteral("Design shapes: ") + QString::number(design.objects.size()) + QLatin1Char('\n');
    s += QStringLiteral("Page: ") + plain(design.pageWidthMM) + QStringLiteral(" x ") + plain(design.pageHeightMM) +
         QStringLiteral(" mm\n");
    return s.toUtf8();
}

}  // namespace SceneTextWriters
