/*
 * Pairs each ExifInsertField with its UTF-8 title in one table and answers three questions from
 * it: the full list in declaration order, the title of a field, and the field for a title. A
 * compile-time check that row i holds enum value i lets rawValue index the table directly instead
 * of searching it.
 */
#include "app/editor/layers/ExifInsertField.h"

namespace {

// One table entry; raw is decoded from UTF-8 each time it is turned into a QString.
struct Row {
    ExifInsertField field;
    const char* raw;  // UTF-8: one title holds "ƒ"
};

// Rows must follow the enum's declaration order with no gaps; an enum value added without a row,
// or in the wrong place, fails the static_assert below.
constexpr Row rows[] = {
    {ExifInsertField::date, "Date"},
    {ExifInsertField::dateTime, "Date & Time"},
    {ExifInsertField::year, "Year"},
    {ExifInsertField::month, "Month"},
    {ExifInsertField::day, "Day"},
    {ExifInsertField::filename, "Filename"},
    {ExifInsertField::nameOnly, "Name only"},
    {ExifInsertField::fileExtension, "Extension"},
    {ExifInsertField::make, "Make"},
    {ExifInsertField::model, "Model"},
    {ExifInsertField::lens, "Lens"},
    {ExifInsertField::software, "Software"},
    {ExifInsertField::artist, "Artist"},
    {ExifInsertField::copyright, "Copyright"},
    {ExifInsertField::width, "Width"},
    {ExifInsertField::height, "Height"},
    {ExifInsertField::orientation, "Orientation"},
    {ExifInsertField::colorSpace, "Color Space"},
    {ExifInsertField::whiteBalance, "White Balance"},
    {ExifInsertField::metering, "Metering"},
    {ExifInsertField::exposureProgram, "Exposure Program"},
    {ExifInsertField::apertureF, "Aperture F"},
    {ExifInsertField::apertureSlash, "Aperture f/"},
    {ExifInsertField::apertureFancy, "Aperture ƒ/"},
    {ExifInsertField::shutterSec, "Shutter s"},
    {ExifInsertField::shutterShort, "Shutter"},
    {ExifInsertField::isoLabeled, "ISO labeled"},
    {ExifInsertField::isoRaw, "ISO"},
    {ExifInsertField::focalMM, "Focal mm"},
    {ExifInsertField::focalRaw, "Focal"},
    {ExifInsertField::focalOneDecimalMM, "Focal 1dp mm"},
    {ExifInsertField::focalOneDecimal, "Focal 1dp"},
    {ExifInsertField::exposureEV, "EV"},
    {ExifInsertField::exposureEVRaw, "EV raw"},
    {ExifInsertField::flash, "Flash"},
    {ExifInsertField::flashUpper, "FLASH"},
    {ExifInsertField::flashLower, "flash"},
};

// Run at compile time: each row's enum value, cast to an index, must equal its position, e.g.
// rows[2] must hold year, whose underlying value is 2.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (std::size_t(rows[i].field) != i) return false;
    return true;
}
static_assert(inOrder(), "rows follow the declaration order");

}  // namespace

const std::vector<ExifInsertField>& allExifInsertFields() {
    // Built from the table on the first call only; every later call returns the same vector.
    static const std::vector<ExifInsertField> all = [] {
        std::vector<ExifInsertField> v;
        for (const Row& r : rows) v.push_back(r.field);
        return v;
    }();
    return all;
}

// Direct index, valid because of the static_assert on row order.
QString rawValue(ExifInsertField field) { return QString::fromUtf8(rows[std::size_t(field)].raw); }

// Linear scan in table order; the comparison is exact, so Flash, FLASH and flash each map back to
// their own field, and text matching no title gives nullopt.
std::optional<ExifInsertField> exifInsertFieldFromRaw(const QString& raw) {
    for (const Row& r : rows)
        if (raw == QString::fromUtf8(r.raw)) return r.field;
    return std::nullopt;
}
