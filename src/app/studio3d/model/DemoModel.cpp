/*
 * Builds the fixed demo scene as a flat list of primitives. Builder only appends objects, each
 * placed by its centre and full size in mm with a colour from the palette above. The function adds
 * the mausoleum and plaza around the origin first, then the chamber centred at x = 280, and moves
 * the finished list out.
 */
#include "app/studio3d/model/DemoModel.h"

#include <array>
#include <cmath>

namespace {
// A colour as three fractions 0…1, copied into an object's colorR, colorG and colorB.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kMarble{0.92, 0.93, 0.96};
constexpr Rgb kStone{0.75, 0.75, 0.78};
constexpr Rgb kArchShade{0.65, 0.68, 0.75};
constexpr Rgb kGold{0.85, 0.72, 0.28};
constexpr Rgb kViolet{0.55, 0.45, 0.75};
constexpr Rgb kWater{0.2, 0.45, 0.75};
constexpr Rgb kPath{0.7, 0.55, 0.35};
constexpr Rgb kCypress{0.15, 0.45, 0.2};
constexpr Rgb kChamberFloor{0.88, 0.88, 0.9};
constexpr Rgb kDoorShadow{0.08, 0.08, 0.1};
constexpr Rgb kSecondCenotaph{0.9, 0.9, 0.93};

// A coordinate as a name suffix: shortest decimal with at least one decimal digit (-32.0).
QString decimalSuffix(double v) {
    // QString::number drops a trailing zero, so -32 prints as "-32" and gets ".0" appended. A
    // value already printed with a point or in exponent form is left as it is.
    QString s = QString::number(v);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
    return s;
}

// Collects objects in call order; each added object gets a fresh id from Studio3DObject's default.
class Builder {
public:
    std::vector<Studio3DObject> objects;
    void add(const QString& name, Studio3DPrimitive p, double x, double y, double z, double w, double h, double d,
             Rgb c) {
        Studio3DObject o;
        o.name = name;
        o.primitive = p;
        o.xMM = x;
        o.yMM = y;
        o.zMM = z;
        o.widthMM = w;
        o.heightMM = h;
        o.depthMM = d;
        o.colorR = c.r;
        o.colorG = c.g;
        o.colorB = c.b;
        objects.push_back(std::move(o));
    }
};
}  // namespace

std::vector<Studio3DObject> DemoModel::tajMahalFull() {
    using P = Studio3DPrimitive;
    Builder b;
    // The platforms stack: the lower one spans y 0…4 and the upper one 4…10.
    b.add(QStringLiteral("Platform lower"), P::box, 0, 2, 0, 220, 4, 220, kStone);
    b.add(QStringLiteral("Platform upper"), P::box, 0, 7, 0, 180, 6, 180, kMarble);
    b.add(QStringLiteral("Mausoleum body"), P::box, 0, 32, 0, 90, 50, 90, kMarble);
    b.add(QStringLiteral("Main arch recess"), P::box, 0, 30, 46, 28, 36, 4, kArchShade);
    // The dome is centred at 78 with a 58 mm diameter, so it reaches 49…107. The finial, 18 tall
    // and centred at 112, starts at 103 and so overlaps the top of the dome.
    b.add(QStringLiteral("Great dome"), P::sphere, 0, 78, 0, 58, 58, 58, kMarble);
    b.add(QStringLiteral("Dome finial"), P::cone, 0, 112, 0, 6, 18, 6, kGold);

    const std::array<std::array<double, 2>, 4> chhatris{{{-32, -32}, {32, -32}, {-32, 32}, {32, 32}}};
    // Names carry only the x coordinate, so the two chhatris at each x share their names; their
    // ids keep them apart.
    for (const auto& [cx, cz] : chhatris) {
        const QString x = decimalSuffix(cx);
        b.add(QStringLiteral("Chhatri drum ") + x, P::cylinder, cx, 62, cz, 18, 8, 18, kMarble);
        b.add(QStringLiteral("Chhatri dome ") + x, P::sphere, cx, 72, cz, 20, 20, 20, kMarble);
        b.add(QStringLiteral("Chhatri finial ") + x, P::cone, cx, 84, cz, 3, 8, 3, kGold);
    }
    const std::array<std::array<double, 2>, 4> minarets{{{-85, -85}, {85, -85}, {-85, 85}, {85, 85}}};
    for (const auto& [mx, mz] : minarets) {
        // Minaret names use the truncated integer x, -85 or 85, which the pair at each x again
        // shares.
        const QString n = QString::number(static_cast<int>(mx));
        b.add(QStringLiteral("Minaret ") + n, P::cylinder, mx, 40, mz, 12, 70, 12, kMarble);
        b.add(QStringLiteral("Minaret balcony ") + n, P::box, mx, 68, mz, 18, 3, 18, kViolet);
        b.add(QStringLiteral("Minaret dome ") + n, P::sphere, mx, 80, mz, 16, 16, 16, kMarble);
        b.add(QStringLiteral("Minaret tip ") + n, P::cone, mx, 90, mz, 3, 10, 3, kGold);
    }
    // The pool and paths lie in front of the building along +z, all centred at z = 95.
    b.add(QStringLiteral("Reflecting pool"), P::box, 0, 3.5, 95, 40, 1, 90, kWater);
    b.add(QStringLiteral("Garden path center"), P::box, 0, 3.2, 95, 12, 0.6, 100, kPath);
    b.add(QStringLiteral("Garden path cross"), P::box, 0, 3.2, 95, 100, 0.6, 12, kPath);
    for (double tx : {-35.0, 35.0}) {
        const QString x = decimalSuffix(tx);
        b.add(QStringLiteral("Cypress ") + x, P::box, tx, 12, 70, 6, 20, 6, kCypress);
        b.add(QStringLiteral("Cypress2 ") + x, P::box, tx, 12, 120, 6, 20, 6, kCypress);
    }
    // The chamber stands apart at x = 280. Its north and south walls are 76 mm apart in z, and its
    // east and west walls 76 mm apart in x. The door void is placed at the west wall's x.
    b.add(QStringLiteral("Interior floor"), P::box, 280, 2, 0, 80, 3, 80, kChamberFloor);
    b.add(QStringLiteral("Interior wall N"), P::box, 280, 22, 38, 80, 40, 4, kMarble);
    b.add(QStringLiteral("Interior wall S"), P::box, 280, 22, -38, 80, 40, 4, kMarble);
    b.add(QStringLiteral("Interior wall E"), P::box, 318, 22, 0, 4, 40, 72, kMarble);
    b.add(QStringLiteral("Interior wall W"), P::box, 242, 22, 0, 4, 40, 72, kMarble);
    b.add(QStringLiteral("Interior door void"), P::box, 242, 16, 0, 6, 28, 18, kDoorShadow);
    b.add(QStringLiteral("Cenotaph main"), P::box, 280, 8, 4, 22, 10, 10, kMarble);
    b.add(QStringLiteral("Cenotaph second"), P::box, 280, 7, -10, 18, 8, 8, kSecondCenotaph);
    b.add(QStringLiteral("Interior dome"), P::sphere, 280, 48, 0, 50, 50, 50, kMarble);
    constexpr double kQuarterPi = 0.7853981633974483;
    // Eight inlays sit 45° apart on a 22 mm circle around the chamber centre; i = 2 gives π/2 and
    // lands at x = 280, z = 22.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kQuarterPi;
        b.add(QStringLiteral("Inlay ") + QString::number(i), P::box, 280 + 22 * std::cos(a), 12, 22 * std::sin(a), 4,
              2, 4, kViolet);
    }
    b.add(QStringLiteral("Lamp L"), P::cylinder, 260, 18, 20, 4, 12, 4, kGold);
    b.add(QStringLiteral("Lamp R"), P::cylinder, 300, 18, 20, 4, 12, 4, kGold);
    // Moves the list out of the builder instead of copying it.
    return std::move(b.objects);
}
