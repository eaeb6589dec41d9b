#pragma once
// Display units, page presets and ruler guidelines of the design page.
// Stored page lengths are millimetres and object geometry is page points
// (72 to the inch); a unit only converts what the user sees and types.

#include "app/core/EnumTable.h"

#include <QJsonObject>
#include <QSizeF>
#include <QUuid>

enum class DesignUnit { millimeters, centimeters, inches, feet, yards, nanometers, pixels };

template <>
struct EnumTraits<DesignUnit> {
    static std::span<const EnumCase<DesignUnit>> cases();
    static constexpr bool hasSystemImage = false;
};

// Millimetres in one unit (a pixel is one page point, 25.4 / 72 mm).
double mmPerUnit(DesignUnit unit);
// Multiplication first, division last, always through millimetres.
double toMM(DesignUnit unit, double v);
double fromMM(DesignUnit unit, double mm);
double toPoints(DesignUnit unit, double v);
double fromPoints(DesignUnit unit, double pt);
double mmToPoints(double mm);
double pointsToMM(double pt);

// The page sizes offered for a new page, in declaration order.
enum class DesignPagePreset { a4, letter, square300, laser300x200, custom };

template <>
struct EnumTraits<DesignPagePreset> {
    static std::span<const EnumCase<DesignPagePreset>> cases();
    static constexpr bool hasSystemImage = false;
};

// Width and height of the preset's page in millimetres.
QSizeF sizeMM(DesignPagePreset preset);

enum class GuidelineOrientation { horizontal, vertical };

template <>
struct EnumTraits<GuidelineOrientation> {
    static std::span<const EnumCase<GuidelineOrientation>> cases();
    static constexpr bool hasSystemImage = false;
};

// A ruler guide: a horizontal one stands positionMM above the page's bottom
// edge, a vertical one positionMM right of its left edge.
struct Guideline {
    QUuid id = QUuid::createUuid();
    GuidelineOrientation orientation = GuidelineOrientation::horizontal;
    double positionMM = 0;

    friend bool operator==(const Guideline&, const Guideline&) = default;

    // {"id", "orientation", "positionMM"}; fromJson throws JsonRecordError
    // when a key is missing or of the wrong type, or the orientation is unknown.
    QJsonObject toJson() const;
    static Guideline fromJson(const QJsonObject& json);
};
