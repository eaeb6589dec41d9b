/*
 * Checks the format catalogue: the number of kinds, how they split into four titled sections, and
 * for a sample of kinds the raw value, display title, file extension and round trip through
 * fromRaw. It also pins that fromRaw accepts raw values only, not titles or extensions, and that
 * the print dimension modes use their short labels as raw values.
 */
#include "app/formats/model/StudioFormats.h"

#include <gtest/gtest.h>

TEST(StudioFormats, TwentyFiveKindsInFourSectionsWithTheirTexts) {
    const auto& all = allCases<StudioFormatKind>();
    ASSERT_EQ(all.size(), 25u);
    const auto sections = StudioFormats::sections();
    ASSERT_EQ(sections.size(), 4u);
    // Section sizes 8 + 8 + 7 + 2 add up to the 25 kinds counted above.
    const std::vector<std::pair<QString, size_t>> expected = {
        {"Photo / Raster", 8}, {"2D / Laser / Draxel-Adobe", 8}, {"3D Print", 7}, {"Exchange", 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sections[i].title, expected[i].first);
        EXPECT_EQ(sections[i].kinds.size(), expected[i].second);
    }
    // Pinning the last kind of the first two sections fixes their order, not just their sizes.
    EXPECT_EQ(sections[0].kinds.back(), StudioFormatKind::psdProxy);
    EXPECT_EQ(sections[1].kinds.back(), StudioFormatKind::csvCuts);

    struct Row {
        StudioFormatKind kind;
        const char* raw;
        const char* title;
        const char* extension;
    };
    const Row rows[] = {
        {StudioFormatKind::jpeg, "jpeg", "JPEG", "jpeg"},
        {StudioFormatKind::psdProxy, "psdProxy", "PSD-proxy (layers JSON+PNG)", "psdproxy.zip"},
        {StudioFormatKind::dxlx, "dxlx", "DXLX (Draxel XML exchange)", "dxlx.xml"},
        {StudioFormatKind::pdf, "pdf", "PDF", "pdf"},
        {StudioFormatKind::pdfX, "pdfX", "PDF/X print", "pdf"},
        {StudioFormatKind::csvCuts, "csvCuts", "CSV cut list", "csv"},
        {StudioFormatKind::stl, "stl", "STL (3D print)", "stl"},
        {StudioFormatKind::threemf, "threemf", "3MF", "3mf"},
        {StudioFormatKind::gcode, "gcode", "G-code (FDM)", "gcode"},
        {StudioFormatKind::threedmfAlias, "threedmfAlias", "3DXML-lite", "3dxml"},
        {StudioFormatKind::jsonScene, "jsonScene", "JSON scene", "json"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.raw);
        EXPECT_EQ(rawValue(r.kind), r.raw);
        EXPECT_EQ(title(r.kind), QString::fromUtf8(r.title));
        EXPECT_EQ(StudioFormats::fileExtension(r.kind), r.extension);
        // fromRaw must invert rawValue for every listed row.
        EXPECT_EQ(fromRaw<StudioFormatKind>(r.raw), r.kind);
    }
    // pdf and pdfX share both the "pdf" extension and the content type; only their raw values tell
    // them apart.
    EXPECT_EQ(StudioFormats::contentType(StudioFormatKind::pdf), StudioFormats::contentType(StudioFormatKind::pdfX));
    // fromRaw is case-sensitive and matches raw values only, so a title such as "JPEG" or an
    // extension such as "3mf" yields no kind.
    EXPECT_FALSE(fromRaw<StudioFormatKind>("JPEG"));
    EXPECT_FALSE(fromRaw<StudioFormatKind>("3mf"));
    // Every kind, including those missing from the table, must report a non-empty content type.
    for (StudioFormatKind k : all) EXPECT_FALSE(StudioFormats::contentType(k).isEmpty()) << rawValue(k).toStdString();
}

TEST(StudioFormats, DimensionsUseTheirShortLabelsAsRawValues) {
    ASSERT_EQ(allCases<PrintDimensionMode>().size(), 6u);
    EXPECT_EQ(fromRaw<PrintDimensionMode>("3D"), PrintDimensionMode::d3FDM);
    EXPECT_EQ(fromRaw<PrintDimensionMode>("2.5D"), PrintDimensionMode::d25Relief);
    // Here the enum case name is not a raw value, unlike the format kinds above, whose listed raw
    // values match their case names.
    EXPECT_FALSE(fromRaw<PrintDimensionMode>("d3FDM"));
    EXPECT_EQ(title(PrintDimensionMode::d3FDM), QString::fromUtf8("3D \u00B7 FDM / resin print"));
    EXPECT_EQ(title(PrintDimensionMode::d5Axis), QString::fromUtf8("5D \u00B7 5-axis tool orientation"));
}
