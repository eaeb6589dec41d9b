/*
 * Turns a battery tray spec into preview objects and status text, and enforces its numbers.
 * clamped is the gate: it forces the counts into 0…kMaxCellsPerSide and each length into its
 * field's range, and build and the flat pages work from its output. lowestLength and lengthProblem
 * give editors the same limits for refusing a typed value, so a refused field and a clamped field
 * agree.
 */
#include "app/studio3d/model/BatteryTray.h"

#include "app/core/RangeRefusal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
using BatteryTray::kMaxLengthMM;

// A NaN or infinite length takes the default spec's value rather than a clamped extreme; a finite
// value is held to lowest…kMaxLengthMM.
double boundedLength(double value, double fallback, double lowest) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, lowest, kMaxLengthMM);
}

// Places a box by its centre and full size. This is why build puts a floor of thickness F at y = F
// / 2: its underside then sits at 0.
Studio3DObject box(QString name, double x, double y, double z, double w, double h, double d, double r, double g,
                   double b) {
    Studio3DObject o;
    o.name = std::move(name);
    o.primitive = Studio3DPrimitive::box;
    o.xMM = x;
    o.yMM = y;
    o.zMM = z;
    o.widthMM = w;
    o.heightMM = h;
    o.depthMM = d;
    o.colorR = r;
    o.colorG = g;
    o.colorB = b;
    return o;
}
}  // namespace

// Cell diameter, cell height and board thickness must stay above zero; the other length fields may
// be 0.
double BatteryTray::lowestLength(double BatteryTraySpec::*member) {
    const bool positive = member == &BatteryTraySpec::customDiameterMM || member == &BatteryTraySpec::customHeightMM ||
                          member == &BatteryTraySpec::materialThicknessMM;
    return positive ? 0.1 : 0.0;
}

QString BatteryTray::lengthProblem(double BatteryTraySpec::*member, double value) {
    const double lowest = lowestLength(member);
    if (std::isfinite(value) && value >= lowest && value <= kMaxLengthMM) return {};
    const std::pair<double BatteryTraySpec::*, const char*> names[] = {
        {&BatteryTraySpec::clearanceMM, "Clearance"},         {&BatteryTraySpec::wallMM, "Wall"},
        {&BatteryTraySpec::floorMM, "Floor"},                 {&BatteryTraySpec::kerfMM, "Kerf"},
        {&BatteryTraySpec::gapBetweenCellsMM, "Gap"},         {&BatteryTraySpec::customDiameterMM, "Cell diameter"},
        {&BatteryTraySpec::customHeightMM, "Cell height"},    {&BatteryTraySpec::materialThicknessMM, "Board thickness"},
    };
    // A member missing from the table keeps the generic name "Length" in the message.
    QString name = QStringLiteral("Length");
    for (const auto& [m, n] : names)
        if (m == member) name = QString::fromLatin1(n);
    return rangeRefusal(name, value, lowest, kMaxLengthMM, QStringLiteral("mm"));
}

// The cell kind is copied unchanged. Counts below 0 become 0, so a tray with no pockets still
// builds a floor and four walls.
BatteryTraySpec BatteryTray::clamped(const BatteryTraySpec& spec) {
    const BatteryTraySpec defaults;
    BatteryTraySpec t = spec;
    t.columns = std::clamp(spec.columns, 0, kMaxCellsPerSide);
    t.rows = std::clamp(spec.rows, 0, kMaxCellsPerSide);
    t.clearanceMM = boundedLength(spec.clearanceMM, defaults.clearanceMM, 0.0);
    t.wallMM = boundedLength(spec.wallMM, defaults.wallMM, 0.0);
    t.floorMM = boundedLength(spec.floorMM, defaults.floorMM, 0.0);
    t.kerfMM = boundedLength(spec.kerfMM, defaults.kerfMM, 0.0);
    t.gapBetweenCellsMM = boundedLength(spec.gapBetweenCellsMM, defaults.gapBetweenCellsMM, 0.0);
    t.customDiameterMM = boundedLength(spec.customDiameterMM, defaults.customDiameterMM, 0.1);
    t.customHeightMM = boundedLength(spec.customHeightMM, defaults.customHeightMM, 0.1);
    t.materialThicknessMM = boundedLength(spec.materialThicknessMM, defaults.materialThicknessMM, 0.1);
    return t;
}

std::vector<Studio3DObject> BatteryTray::build(const BatteryTraySpec& t) {
    const double pw = t.pocketWidthMM();
    const double pd = t.pocketDepthMM();
    const double W = t.outerWidthMM();
    const double D = t.outerHeightMM();
    const double F = t.floorMM;
    const double w = t.wallMM;
    const double g = t.gapBetweenCellsMM;
    // Wall height is 40 % of the cell height, but never under 10 mm; an AA cell (50.5 mm) gives
    // 20.2 mm.
    const double hw = std::max(10.0, 0.4 * t.cellHeightMM());
    const double d = t.cellDiameterMM();
    const double h = t.cellHeightMM();

    std::vector<Studio3DObject> out;
    out.reserve(5 + std::max(t.rows, 0) * std::max(t.columns, 0));
    out.push_back(box(QStringLiteral("Tray floor"), 0, F / 2, 0, W, F, D, 0.75, 0.78, 0.82));
    // Walls stand on the floor. N and S span the full width and E and W the full depth, each set
    // just inside the outer edge.
    const double wy = F + hw / 2;
    out.push_back(box(QStringLiteral("Wall N"), 0, wy, D / 2 - w / 2, W, hw, w, 0.35, 0.55, 0.95));
    out.push_back(box(QStringLiteral("Wall S"), 0, wy, -D / 2 + w / 2, W, hw, w, 0.35, 0.55, 0.95));
    out.push_back(box(QStringLiteral("Wall E"), W / 2 - w / 2, wy, 0, w, hw, D, 0.35, 0.55, 0.95));
    out.push_back(box(QStringLiteral("Wall W"), -W / 2 + w / 2, wy, 0, w, hw, D, 0.35, 0.55, 0.95));

    const bool nineVolt = BatteryCell::isBox(t.cell);
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < t.columns; ++c) {
            // Pocket centres run from the left edge past the wall and one gap, then add a pocket
            // plus a gap per column. The default 2×2 AA tray has W = 40.7 and pw = 15.35, so its
            // columns land at x = −8.675 and 8.675, symmetric about 0.
            const double x = -W / 2 + w + g + c * (pw + g) + pw / 2;
            const double z = -D / 2 + w + g + r * (pd + g) + pd / 2;
            // The 9V body is a fixed 26.5 × 48.5 × 17.5 mm block; round cells become a cylinder d
            // wide and h tall resting on the floor. Names count rows and columns from 0.
            Studio3DObject cell =
                nineVolt ? box({}, x, F + 48.5 / 2, z, 26.5, 48.5, 17.5, 0.2, 0.85, 0.4)
                         : box({}, x, F + h / 2, z, d, h, d, 0.2, 0.85, 0.4);
            if (!nineVolt) cell.primitive = Studio3DPrimitive::cylinder;
            cell.name = QStringLiteral("Battery %1-%2").arg(r).arg(c);
            // Marked as cut holes, which orthographicTop draws as red cut lines instead of
            // light-filled parts.
            cell.isCutHole = true;
            out.push_back(std::move(cell));
        }
    }
    return out;
}

// The nm figure is the outer width × 10⁶, so 40.7 mm prints as 40700000 nm.
QString BatteryTray::statusText(const BatteryTraySpec& t) {
    const double W = t.outerWidthMM();
    return QString::asprintf("Battery tray %s %dx%d · outer %.3f×%.3f mm (%.0f nm) · kerf %.3f mm",
                             qUtf8Printable(title(t.cell)), t.columns, t.rows, W, t.outerHeightMM(), W * 1000000.0,
                             t.kerfMM);
}
