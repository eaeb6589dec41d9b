#pragma once
// The photo details the text tool can append to its text. The raw value is
// also the title shown in menus.

#include <QString>

#include <optional>
#include <vector>

enum class ExifInsertField {
    date,
    dateTime,
    year,
    month,
    day,
    filename,
    nameOnly,
    fileExtension,
    make,
    model,
    lens,
    software,
    artist,
    copyright,
    width,
    height,
    orientation,
    colorSpace,
    whiteBalance,
    metering,
    exposureProgram,
    apertureF,
    apertureSlash,
    apertureFancy,
    shutterSec,
    shutterShort,
    isoLabeled,
    isoRaw,
    focalMM,
    focalRaw,
    focalOneDecimalMM,
    focalOneDecimal,
    exposureEV,
    exposureEVRaw,
    flash,
    flashUpper,
    flashLower,
};

// Declaration order.
const std::vector<ExifInsertField>& allExifInsertFields();
QString rawValue(ExifInsertField field);
// Exact and case-sensitive.
std::optional<ExifInsertField> exifInsertFieldFromRaw(const QString& raw);
