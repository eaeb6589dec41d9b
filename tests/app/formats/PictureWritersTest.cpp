/*
 * Tests the picture writers: each raster kind must begin with its own signature bytes, the PSD
 * proxy text has a fixed two-line header with an optional base64 PNG line, and PDFs written from a
 * photo or a fixture page rasterize to the expected pixel sizes and colours. A local helper turns
 * a thrown FormatHubError into its code, so failure cases compare codes instead of catching
 * exceptions themselves. The rasterizer's refusals are driven by path, page index and scale, and
 * the size helper is checked on its own.
 */
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PictureWriters.h"
#include "FormatFixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace FormatFixtures;

namespace {
// Runs fn and returns the code of any FormatHubError it throws, or 0 when it returns normally;
// other exceptions still propagate, and an error carrying code 0 would look the same as success.
int errorCode(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const FormatHubError& e) {
        return e.code;
    }
    return 0;
}
}  // namespace

TEST(PictureWriters, RasterKindsEncodeTheirOwnTypes) {
    const QImage img = photo(64, 48);
    struct Case {
        StudioFormatKind kind;
        QByteArray magic;
        int at;
    };
    // Each case gives the bytes the encoded output must hold at offset at; two kinds are checked
    // at offsets 4 and 8 rather than at the start.
    const Case cases[] = {
        {StudioFormatKind::jpeg, "\xFF\xD8\xFF", 0}, {StudioFormatKind::png, "\x89PNG", 0},
        {StudioFormatKind::heic, "ftyp", 4},         {StudioFormatKind::tiff, "II*", 0},
        {StudioFormatKind::gif, "GIF8", 0},          {StudioFormatKind::webp, "WEBP", 8},
        {StudioFormatKind::bmp, "BM", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        const QByteArray bytes = PictureWriters::rasterBytes(img, c.kind);
        // mid is bounded by the output's length, so an output that is too short compares unequal
        // instead of reading out of range.
        EXPECT_EQ(bytes.mid(c.at, c.magic.size()), c.magic);
    }
    // With no image at all, rasterBytes must throw code 1 rather than encode an empty file.
    EXPECT_EQ(errorCode([] { PictureWriters::rasterBytes(std::nullopt, StudioFormatKind::jpeg); }), 1);
}

TEST(PictureWriters, PSDProxyHasTwoLinesOrTheBase64PNG) {
    VectorDocument page;
    page.objects.emplace_back(VectorShapeKind::rectangle, 0, 0, 10, 10);
    // With no image only the header line and the layers line are written, each ended by a newline.
    EXPECT_EQ(PictureWriters::psdProxyText(std::nullopt, page), "QUILMAR-PSD-PROXY\nlayers=design+1\n");
    const QList<QByteArray> lines = PictureWriters::psdProxyText(photo(8, 6), page).split('\n');
    // The trailing newline leaves an empty fourth element after split, so four parts mean three
    // lines.
    ASSERT_EQ(lines.size(), 4);
    ASSERT_TRUE(lines[2].startsWith("previewPNGBase64="));
    // 17 is the length of the "previewPNGBase64=" prefix; the rest must decode back to the 8×6
    // photo.
    const QImage back = QImage::fromData(QByteArray::fromBase64(lines[2].mid(17)), "PNG");
    EXPECT_EQ(back.size(), QSize(8, 6));
}

TEST(PictureWriters, PhotoPDFAndRasterizedPagesHaveTheirSizes) {
    QTemporaryDir dir;
    const QString photoPDF = dir.filePath("photo.pdf");
    PictureWriters::writePhotoPDF(photo(1200, 800), photoPDF);
    const QByteArray png = PictureWriters::rasterizePDFPage(photoPDF, 0, false, 1.0);
    // At scale 1 one PDF point becomes one pixel, so the 1200×800 photo page comes back at
    // 1200×800.
    EXPECT_EQ(QImage::fromData(png).size(), QSize(1200, 800));

    const QString a4 = dir.filePath("a4.pdf");
    writePDF(a4, QSizeF(595, 842));
    const QImage page = QImage::fromData(PictureWriters::rasterizePDFPage(a4, 0, false, 2.0));
    // 595×842 points at scale 2 give 1190×1684 pixels.
    ASSERT_EQ(page.size(), QSize(1190, 1684));
    EXPECT_EQ(page.pixelColor(1000, 100), QColor(Qt::white)) << "unpainted areas are white";
    EXPECT_LT(page.pixelColor(100, 1500).lightness(), 30) << "the square is drawn";
    const QImage jpeg = QImage::fromData(PictureWriters::rasterizePDFPage(a4, 0, true, 2.0), "JPEG");
    EXPECT_EQ(jpeg.size(), QSize(1190, 1684));
    // Scale 0 still yields a 1×1 white image rather than an empty or failed result.
    const QImage tiny = QImage::fromData(PictureWriters::rasterizePDFPage(a4, 0, false, 0));
    ASSERT_EQ(tiny.size(), QSize(1, 1));
    EXPECT_EQ(tiny.pixelColor(0, 0), QColor(Qt::white));
}

TEST(PictureWriters, RasterizerRefusesMissingPagesNonPDFsAndHugePages) {
    QTemporaryDir dir;
    const QString a4 = dir.filePath("a4.pdf");
    writePDF(a4, QSizeF(595, 842));
    const QString notPDF = dir.filePath("not.pdf");
    QFile f(notPDF);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    const QString huge = dir.filePath("huge.pdf");
    writePDF(huge, QSizeF(14000, 14000));  // 28000 px a side at scale 2
    struct Case {
        const char* name;
        QString path;
        int page;
        double scale;
        int code;
    };
    // Unreadable input (page out of range, not a PDF, missing file) is expected to throw 12, and
    // an oversized result 13.
    const Case cases[] = {
        {"page index equal to the count", a4, 1, 2, 12},
        {"negative page", a4, -1, 2, 12},
        {"not a PDF", notPDF, 0, 2, 12},
        {"missing file", dir.filePath("nothing.pdf"), 0, 2, 12},
        {"over 16384 px a side", huge, 0, 2, 13},
        {"over 256 MP", a4, 0, 20, 13},  // 11900 × 16840
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorCode([&] { PictureWriters::rasterizePDFPage(c.path, c.page, false, c.scale); }), c.code);
    }
    EXPECT_EQ(PictureWriters::rasterizedSize(QSizeF(595, 842), 2), QSize(1190, 1684));
    // A 1e9-point width gives an empty size rather than an overflowing one.
    EXPECT_TRUE(PictureWriters::rasterizedSize(QSizeF(1e9, 1), 1).isEmpty());
}
