/*
 * Runs FormatConversionHub::write for every StudioFormatKind into a temporary folder, once with a
 * photo preview and once without. For each run it checks either the first bytes of the written
 * file or the status text of the error thrown. A refused kind must throw FormatHubError and leave
 * no file behind. A second test reads the domain, code and description of the error raised for a
 * JPEG with empty inputs.
 */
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
    // Both inputs share the default tray scene and an empty design page; only the optional photo
    // differs between them.
    FormatInputs with{defaultTrayScene(), VectorDocument{}, FormatFixtures::photo(40, 30)};
    FormatInputs without{defaultTrayScene(), VectorDocument{}, std::nullopt};
    struct Expect {
        QByteArray start;  // empty: an error is expected
        QString error;
    };
    // Maps a kind and the preview flag to the prefix its file must start with, or to the error
    // text; every raster kind except PNG needs the photo.
    auto expected = [&](StudioFormatKind k, bool preview) -> Expect {
        using K = StudioFormatKind;
        switch (k) {
        case K::jpeg: return preview ? Expect{"\xFF\xD8", {}} : Expect{{}, "No raster preview"};
        case K::png: return {"\x89PNG", {}};  // the photo, else the page's preview
        case K::heic: return preview ? Expect{QByteArray("\0\0\0", 3), {}} : Expect{{}, "No raster preview"};
        case K::tiff: return preview ? Expect{"II*", {}} : Expect{{}, "No raster preview"};
        case K::gif: return preview ? Expect{"GIF8", {}} : Expect{{}, "No raster preview"};
        case K::webp: return preview ? Expect{"RIFF", {}} : Expect{{}, "No raster preview"};
        case K::bmp: return preview ? Expect{"BM", {}} : Expect{{}, "No raster preview"};
        case K::psdProxy: return {"QUILMAR-PSD-PROXY\n", {}};
        case K::pdf: case K::pdfX: case K::ai: return {"%PDF", {}};
        case K::svg: return {"<?xml", {}};
        case K::dxf: return {"0\nSECTION", {}};
        case K::eps: return {"%!PS", {}};
        case K::dxlx: return {"<?xml", {}};
        // An empty prefix matches any file, so the CSV output is only checked for being non-empty.
        case K::csvCuts: return {"", {}};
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
            // The bool argument prints as 1 or 0, giving names such as threemf-1.3mf, which the
            // comparisons after the loop rely on.
            const QString path = dir.filePath(QString("%1-%2.%3").arg(rawValue(kind)).arg(preview).arg(StudioFormats::fileExtension(kind)));
            const Expect e = expected(kind, preview);
            try {
                FormatConversionHub::write(kind, preview ? with : without, path, PrintDimensionMode::d3FDM);
                // Reaching this line means write returned; if an error was expected instead, the
                // ASSERT ends the test here.
                ASSERT_TRUE(e.error.isEmpty()) << "expected the error " << e.error.toStdString();
                EXPECT_TRUE(QFileInfo(path).size() > 0);
                EXPECT_TRUE(readAll(path).startsWith(e.start)) << readAll(path).left(16).toStdString();
            } catch (const FormatHubError& err) {
                // A thrown error must carry the expected status text, and the file must not exist,
                // not even partly written.
                EXPECT_EQ(err.statusText(), e.error);
                EXPECT_FALSE(QFileInfo::exists(path)) << "a refused kind writes no file";
            }
        }
    // The 3MF kind and its alias write identical bytes.
    EXPECT_EQ(readAll(dir.filePath("threemf-1.3mf")), readAll(dir.filePath("threedmfAlias-1.3dxml")));
    // Without a photo PDF and PNG are the design page's own files; AI is always the page's PDF.
    EXPECT_EQ(readAll(dir.filePath("pdf-0.pdf")), readAll(dir.filePath("ai-0.ai")));
    EXPECT_EQ(readAll(dir.filePath("ai-1.ai")), readAll(dir.filePath("ai-0.ai")));
    // With the photo present, PDF holds the photo rather than the page, so it differs from the
    // page-only PDF.
    EXPECT_NE(readAll(dir.filePath("pdf-1.pdf")), readAll(dir.filePath("pdf-0.pdf")));
    // The PNG written with a preview is the 40 × 30 photo itself.
    EXPECT_EQ(QImage(dir.filePath("png-1.png")).size(), QSize(40, 30));
}

TEST(FormatConversionHub, JPEGWithoutPreviewIsFormatHubCodeOne) {
    QTemporaryDir dir;
    try {
        // Default FormatInputs carries no preview, which JPEG refuses.
        FormatConversionHub::write(StudioFormatKind::jpeg, FormatInputs{}, dir.filePath("x.jpeg"), PrintDimensionMode::d3FDM);
        FAIL();
    } catch (const FormatHubError& e) {
        EXPECT_EQ(e.domain, "FormatHub");
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.description, "No raster preview");
    }
}
