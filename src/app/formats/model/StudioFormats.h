#pragma once
// The catalogue of the 25 output kinds and the six fabrication dimensions.
// Their order, raw values and texts reach files, reports and automation runs.

#include "app/core/EnumTable.h"

#include <QString>

#include <vector>

enum class StudioFormatKind {
    jpeg, png, heic, tiff, gif, webp, bmp, psdProxy,
    svg, dxf, pdf, eps, ai, dxlx, pdfX, csvCuts,
    stl, obj, threemf, ply, amf, gcode, threedmfAlias,
    txt, jsonScene,
};

template <>
struct EnumTraits<StudioFormatKind> {
    static std::span<const EnumCase<StudioFormatKind>> cases();
    static constexpr bool hasSystemImage = false;
};

namespace StudioFormats {
// Without a leading dot; "export." or "print." plus this is the proposed name.
QString fileExtension(StudioFormatKind kind);
// The type save panels filter by: a MIME type, or "dyn.<ext>" for a type known
// only by its extension.
QString contentType(StudioFormatKind kind);
QString category(StudioFormatKind kind);

struct Section {
    QString title;
    std::vector<StudioFormatKind> kinds;
};
// The four headed groups of the catalogue, in catalogue order.
std::vector<Section> sections();
}  // namespace StudioFormats

enum class PrintDimensionMode { d1Plotter, d2Flat, d25Relief, d3FDM, d4TimeMaterial, d5Axis };

// The raw value is the short label ("2.5D"), not the case name.
template <>
struct EnumTraits<PrintDimensionMode> {
    static std::span<const EnumCase<PrintDimensionMode>> cases();
    static constexpr bool hasSystemImage = false;
};
