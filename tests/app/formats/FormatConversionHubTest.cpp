#include "app/formats/ops/FormatConversionHub.h"
#include "app/formats/ops/FormatHubError.h"
#include "FormatFixtures.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

using namespace FormatFixtures;

// Every kind, with and without a photo: which file starts how, or which error.
TEST(FormatConversionHub, DispatchesAllKindsWithAndWithoutAPreview) {
    QTemporaryDir dir;
    FormatInputs with{defaultTrayScene(), VectorDocument{}, photo(40, 30)};
    FormatInputs without{defaultTrayScene(), VectorDocument{}, std::nullopt};
    struct Expect {
        QByteArray start;  // empty: an error is expected
        QString error;
    };
    const QString notYet = QStringLiteral(" export of the design page is not available yet");
    auto expected = [&](StudioFormatKind k, bool preview) -> Expect {
        using K = StudioFormatKind;
        switch (k) {
        case K::jpeg: return preview ? Expect{"\xFF\xD8", {}} : Expect{{}, "No raster preview"};
        case K::png: return preview ? Expect{"\x89PNG", {}} : Expect{{}, "PNG" + notYet};
        case K::heic: return preview ? Expect{QByteArray("\0\0\0", 3), {}} : Expect{{}, "No raster preview"};
        case K::tiff: return preview ? Expect{"II*", {}} : Expect{{}, "No raster preview"};
        case K::gif: return preview ? Expect{"GIF8", {}} : Expect{{}, "No raster preview"};
        case K::webp: return preview ? Expect{"RIFF", {}} : Expect{{}, "No raster preview"};
        case K::bmp: return preview ? Expect{"BM", {}} : Expect{{}, "No raster preview"};
        case K::psdProxy: return {"QUILMAR-PSD-PROXY\n", {}};
        case K::pdf: return preview ? Expect{"%PDF", {}} : Expect{{}, "PDF" + notYet};
        case K::pdfX: return preview ? Expect{"%PDF", {}} : Expect{{}, "PDF/X print" + notYet};
        case K::svg: case K::dxf: case K::eps: case K::ai: case K::dxlx: case K::csvCuts: return {{}, title(k) + notYet};
        case K::stl: return {QByteArray(80, '\0'), {}};
        case K::obj: return {"# Quilmar Studio OBJ", {}};
        case K::ply: return {"ply\n", {}};
        case K::amf: return {"<?xml", {}};
        case K::threemf: case K::threedmfAlias: return {"PK\x03\x04", {}};
        case K::gcode: return {"; Quilmar Studio G-code", {}};
        case K::txt: return {"Quilmar Studio \xE2\x80\x94 print report", {}};
        case K::jsonScene: return {"{", {}};
        }
        return {};
    };
    for (bool preview : {true, false})
        for (StudioFormatKind kind : allCases<StudioFormatKind>()) {
            SCOPED_TRACE(rawValue(kind).toStdString() + (preview ? " with preview" : " without"));
            const QString path = dir.filePath(QString("%1-%2.%3").arg(rawValue(kind)).arg(preview).arg(StudioFormats::fileExtension(kind)));
            const Expect e = expected(kind, preview);
            try {
                FormatConversionHub::write(kind, preview ? with : without, path, PrintDimensionMode::d3FDM);
                ASSERT_FALSE(e.start.isEmpty()) << "expected the error " << e.error.toStdString();
                EXPECT_TRUE(readAll(path).startsWith(e.start));
            } catch (const FormatHubError& err) {
                EXPECT_EQ(err.statusText(), e.error);
                EXPECT_FALSE(QFileInfo::exists(path)) << "a refused kind writes no file";
            }
        }
    EXPECT_EQ(readAll(dir.filePath("threemf-1.3mf")), readAll(dir.filePath("threedmfAlias-1.3dxml")));
}

TEST(FormatConversionHub, JPEGWithoutPreviewIsFormatHubCodeOne) {
    QTemporaryDir dir;
    try {
        FormatConversionHub::write(StudioFormatKind::jpeg, FormatInputs{}, dir.filePath("x.jpeg"), PrintDimensionMode::d3FDM);
        FAIL();
    } catch (const FormatHubError& e) {
        EXPECT_EQ(e.domain, "FormatHub");
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.description, "No raster preview");
    }
}
