/*
 * Holds the fixed tables behind the 3D data types: enum names and titles for cell kinds and
 * primitives, and each cell kind's size. The tray's derived sizes are built from these. A pocket
 * adds clearance on both sides and one kerf to the cell, and the outer size adds a gap beside
 * every pocket and a wall on each side. It also converts object ids to and from scene node names.
 */
#include "app/studio3d/model/Studio3DDocument.h"

namespace {
// Rows follow the enum's declaration order, which the static_assert below checks through
// enumTableInOrder.
constexpr EnumCase<BatteryCellKind> kCells[] = {
    {BatteryCellKind::aaa, "aaa", "AAA", nullptr},
    {BatteryCellKind::aa, "aa", "AA", nullptr},
    {BatteryCellKind::c, "c", "C", nullptr},
    {BatteryCellKind::d, "d", "D", nullptr},
    {BatteryCellKind::nineVolt, "nineVolt", "9V", nullptr},
    {BatteryCellKind::cell18650, "cell18650", "18650", nullptr},
    {BatteryCellKind::cell21700, "cell21700", "21700", nullptr},
    {BatteryCellKind::cr2032, "cr2032", "CR2032", nullptr},
    {BatteryCellKind::custom, "custom", "Custom", nullptr},
};
static_assert(enumTableInOrder(kCells));

constexpr EnumCase<Studio3DPrimitive> kPrimitives[] = {
    {Studio3DPrimitive::box, "box", "Box", nullptr},
    {Studio3DPrimitive::cylinder, "cylinder", "Cylinder", nullptr},
    {Studio3DPrimitive::sphere, "sphere", "Sphere", nullptr},
    {Studio3DPrimitive::cone, "cone", "Cone", nullptr},
    {Studio3DPrimitive::plane, "plane", "Plane", nullptr},
    {Studio3DPrimitive::torus, "torus", "Torus", nullptr},
};
static_assert(enumTableInOrder(kPrimitives));

// Diameter and height of each kind; custom's row is its fixed nominal size.
struct CellRow {
    double diameter;
    double height;
};
// Indexed by the enum's integer value, so it needs one row per kind in enum order: nine rows for
// nine kinds.
constexpr CellRow kCellRows[] = {
    {10.5, 44.5}, {14.5, 50.5}, {26.2, 50.0}, {34.2, 61.5}, {26.5, 48.5},
    {18.0, 65.0}, {21.0, 70.0}, {20.0, 3.2},  {18.0, 65.0},
};
constexpr double kNineVoltWidth = 26.5;
constexpr double kNineVoltDepth = 17.5;
}  // namespace

std::span<const EnumCase<BatteryCellKind>> EnumTraits<BatteryCellKind>::cases() { return kCells; }
std::span<const EnumCase<Studio3DPrimitive>> EnumTraits<Studio3DPrimitive>::cases() { return kPrimitives; }

// Only the 9V block is a box; every other kind is round.
bool BatteryCell::isBox(BatteryCellKind kind) { return kind == BatteryCellKind::nineVolt; }

BatteryCellSize BatteryCell::sizeMM(BatteryCellKind kind) {
    // The 9V block reports width, depth and, as thickness, its height.
    if (isBox(kind)) return {kNineVoltWidth, kNineVoltDepth, 48.5};
    const CellRow& row = kCellRows[static_cast<int>(kind)];
    return {row.diameter, row.height, std::nullopt};
}

double BatteryTraySpec::cellDiameterMM() const {
    // custom reads the spec's own diameter; every other kind reads its table row, so the 9V block
    // gives its 26.5 mm width here.
    return cell == BatteryCellKind::custom ? customDiameterMM : kCellRows[static_cast<int>(cell)].diameter;
}

double BatteryTraySpec::cellHeightMM() const {
    return cell == BatteryCellKind::custom ? customHeightMM : kCellRows[static_cast<int>(cell)].height;
}

double BatteryTraySpec::pocketWidthMM() const {
    // For AA with the default spec: 14.5 + 2 × 0.35 + 0.15 = 15.35 mm.
    return (BatteryCell::isBox(cell) ? kNineVoltWidth : cellDiameterMM()) + 2 * clearanceMM + kerfMM;
}

double BatteryTraySpec::pocketDepthMM() const {
    return (BatteryCell::isBox(cell) ? kNineVoltDepth : cellDiameterMM()) + 2 * clearanceMM + kerfMM;
}

double BatteryTraySpec::outerWidthMM() const {
    // There is one more gap than columns, so the outer pockets have a gap beside the walls too.
    // Two 15.35 mm pockets with 2 mm gaps and walls give 30.7 + 6 + 4 = 40.7 mm; zero columns
    // leave one gap plus the two walls.
    return pocketWidthMM() * columns + gapBetweenCellsMM * (columns + 1) + 2 * wallMM;
}

double BatteryTraySpec::outerHeightMM() const {
    return pocketDepthMM() * rows + gapBetweenCellsMM * (rows + 1) + 2 * wallMM;
}

QString nodeName(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> idFromNodeName(const QString& name) {
    // The length test turns away braced or shortened forms before parsing; any other text that
    // does not parse yields no id.
    if (name.size() != 36) return std::nullopt;
    const QUuid id = QUuid::fromString(name);
    if (id.isNull()) return std::nullopt;
    return id;
}

QString Studio3DDocument::formatLength(double mm) const {
    // 1 mm shows as 1000000 nm.
    if (showNM) return QString::asprintf("%.0f nm", mm * 1000000.0);
    return QString::asprintf("%.3f mm", mm);
}
