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
// `path` named for what `kind` writes: kept when its extension already says
// so ("photo.jpg" for JPEG, "sheet.xml" for DXLX), the extension of another
// kind replaced ("model.3mf" for PLY becomes "model.ply"), else the kind's
// extension added.
QString pathNamedFor(StudioFormatKind kind, const QString& path);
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
