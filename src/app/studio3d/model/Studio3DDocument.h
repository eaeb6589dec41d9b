#pragma once
// The 3D studio's data: primitives, the battery tray parameters and the scene
// document. Plain values compared field by field; lengths in mm, angles in
// degrees, colours and material values as fractions 0…1.

#include "app/core/EnumTable.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

enum class BatteryCellKind { aaa, aa, c, d, nineVolt, cell18650, cell21700, cr2032, custom };

enum class Studio3DPrimitive { box, cylinder, sphere, cone, plane, torus };

template <>
struct EnumTraits<BatteryCellKind> {
    static std::span<const EnumCase<BatteryCellKind>> cases();
    static constexpr bool hasSystemImage = false;
};
template <>
struct EnumTraits<Studio3DPrimitive> {
    static std::span<const EnumCase<Studio3DPrimitive>> cases();
    static constexpr bool hasSystemImage = false;
};

// Nominal size of a cell kind alone: diameter and height for round cells;
// width, depth and (as thickness) height for the 9V block.
struct BatteryCellSize {
    double diameterOrW = 0;
    double heightOrD = 0;
    std::optional<double> thickness;
    bool operator==(const BatteryCellSize&) const = default;
};

namespace BatteryCell {
bool isBox(BatteryCellKind kind);
BatteryCellSize sizeMM(BatteryCellKind kind);
}  // namespace BatteryCell

struct BatteryTraySpec {
    BatteryCellKind cell = BatteryCellKind::aa;
    int columns = 2;
    int rows = 2;
    double clearanceMM = 0.35;
    double wallMM = 2.0;
    double floorMM = 1.5;
    double kerfMM = 0.15;
    double gapBetweenCellsMM = 2.0;
    double customDiameterMM = 18.0;
    double customHeightMM = 65.0;
    double materialThicknessMM = 3.0;

    double cellDiameterMM() const;
    double cellHeightMM() const;
    double pocketWidthMM() const;
    double pocketDepthMM() const;
    double outerWidthMM() const;
    double outerHeightMM() const;

    bool operator==(const BatteryTraySpec&) const = default;
};

struct Studio3DObject {
    QUuid id = QUuid::createUuid();
    QString name;
    Studio3DPrimitive primitive = Studio3DPrimitive::box;
    double xMM = 0, yMM = 0, zMM = 0;
    double widthMM = 0, heightMM = 0, depthMM = 0;
    double rotXDeg = 0, rotYDeg = 0, rotZDeg = 0;
    double colorR = 0.25, colorG = 0.55, colorB = 0.95;
    double metalness = 0.15;
    double roughness = 0.45;
    bool isCutHole = false;

    bool operator==(const Studio3DObject&) const = default;
};

// The id as scene nodes carry it: 36 upper-case characters with hyphens.
QString nodeName(const QUuid& id);
// The id a node name stands for, or none when it reads as no UUID.
std::optional<QUuid> idFromNodeName(const QString& name);

struct Studio3DDocument {
    std::vector<Studio3DObject> objects;
    BatteryTraySpec tray;
    QString unitLabel = QStringLiteral("mm");
    bool showNM = false;

    // "%.3f mm", or "%.0f nm" of the value × 10⁶ while showNM is on.
    QString formatLength(double mm) const;

    bool operator==(const Studio3DDocument&) const = default;
};
