/*
 * Converts between display units, millimetres and page points, and writes ruler guidelines to JSON
 * and reads them back. Every conversion passes through millimetres: toPoints and fromPoints chain
 * the unit step with mmToPoints or pointsToMM. The enum tables back EnumTraits::cases for units,
 * page presets and orientations, and sizeMM gives each preset in millimetres.
 */
#include "app/design/model/DesignUnits.h"

#include "app/core/JsonFields.h"

namespace {
using U = DesignUnit;
constexpr EnumCase<DesignUnit> kUnits[] = {
    {U::millimeters, "millimeters", "mm", nullptr}, {U::centimeters, "centimeters", "cm", nullptr},
    {U::inches, "inches", "in", nullptr},           {U::feet, "feet", "ft", nullptr},
    {U::yards, "yards", "yd", nullptr},             {U::nanometers, "nanometers", "nm", nullptr},
    {U::pixels, "pixels", "px", nullptr},
};
static_assert(enumTableInOrder(kUnits));
static_assert(std::size(kUnits) == 7);

using P = DesignPagePreset;
constexpr EnumCase<DesignPagePreset> kPagePresets[] = {
    {P::a4, "a4", "A4 (210\u00D7297 mm)", nullptr},
    {P::letter, "letter", "Letter (8.5\u00D711 in)", nullptr},
    {P::square300, "square300", "300\u00D7300 mm", nullptr},
    {P::laser300x200, "laser300x200", "Laser bed 300\u00D7200 mm", nullptr},
    {P::custom, "custom", "Custom", nullptr},
};
static_assert(enumTableInOrder(kPagePresets));
static_assert(std::size(kPagePresets) == 5);

using G = GuidelineOrientation;
constexpr EnumCase<GuidelineOrientation> kOrientations[] = {
    {G::horizontal, "horizontal", "Horizontal", nullptr},
    {G::vertical, "vertical", "Vertical", nullptr},
};
static_assert(enumTableInOrder(kOrientations));
}  // namespace

std::span<const EnumCase<DesignUnit>> EnumTraits<DesignUnit>::cases() { return kUnits; }
std::span<const EnumCase<DesignPagePreset>> EnumTraits<DesignPagePreset>::cases() { return kPagePresets; }
std::span<const EnumCase<GuidelineOrientation>> EnumTraits<GuidelineOrientation>::cases() { return kOrientations; }

double mmPerUnit(DesignUnit unit) {
    switch (unit) {
    case U::millimeters: return 1;
    case U::centimeters: return 10;
    case U::inches: return 25.4;
    case U::feet: return 304.8;
    case U::yards: return 914.4;
    // A nanometre is a millionth of a millimetre.
    case U::nanometers: return 0.000001;
    case U::pixels: return 25.4 / 72;
    }
    // Reached only for a value outside the declared units, which is then treated as millimetres.
    return 1;
}

double toMM(DesignUnit unit, double v) {
    // Pixels multiply by 25.4 before dividing by 72 rather than using mmPerUnit's precomputed
    // ratio; 144 px gives 50.8 mm.
    if (unit == U::pixels) return v * 25.4 / 72;
    return v * mmPerUnit(unit);
}

double fromMM(DesignUnit unit, double mm) {
    if (unit == U::pixels) return mm * 72 / 25.4;
    return mm / mmPerUnit(unit);
}

// Example: 2 in → 50.8 mm → 144 pt; fromPoints runs the same chain backwards.
double toPoints(DesignUnit unit, double v) { return mmToPoints(toMM(unit, v)); }
double fromPoints(DesignUnit unit, double pt) { return fromMM(unit, pointsToMM(pt)); }
double mmToPoints(double mm) { return mm * 72 / 25.4; }
double pointsToMM(double pt) { return pt * 25.4 / 72; }

QSizeF sizeMM(DesignPagePreset preset) {
    switch (preset) {
    case P::a4: return {210, 297};
    case P::letter: return {215.9, 279.4};
    case P::square300: return {300, 300};
    case P::laser300x200:
    case P::custom: break;
    }
    return {300, 200};
}

QJsonObject Guideline::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), JsonFields::uuidText(id));
    // The orientation is written as its raw enum name, which fromJson reads back through fromRaw.
    o.insert(QStringLiteral("orientation"), rawValue(orientation));
    o.insert(QStringLiteral("positionMM"), JsonFields::number(positionMM, "positionMM"));
    return o;
}

Guideline Guideline::fromJson(const QJsonObject& json) {
    // Starting from a default Guideline creates a fresh id, which the stored id then replaces; a
    // missing or unknown field fails before any guideline is returned.
    Guideline g;
    g.id = JsonFields::requiredUuid(json, "id");
    const auto orientation = fromRaw<GuidelineOrientation>(JsonFields::requiredString(json, "orientation"));
    if (!orientation) JsonFields::fail("orientation", "is not horizontal or vertical");
    g.orientation = *orientation;
    g.positionMM = JsonFields::requiredNumber(json, "positionMM");
    return g;
}
