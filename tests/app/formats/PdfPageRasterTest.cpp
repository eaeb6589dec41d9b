// The PDF page rasterizer on pages from outside: drawn in bands that join
// without a seam, a page too large for the memory refused before drawing in
// plain words with its size, and a cancel taking effect between bands.
#include "app/core/MemoryBudget.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PictureWriters.h"
#include "platform/tasks/JobProgress.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One page of w × h points whose content stream is `content`.
QByteArray onePage(int w, int h, const QByteArray& content) {
    return "%PDF-1.4\n"
           "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
           QByteArray::number(w) + " " + QByteArray::number(h) +
           "] /Contents 4 0 R >> endobj\n"
           "4 0 obj << /Length " +
           QByteArray::number(content.size()) + " >> stream\n" + content +
           "\nendstream endobj\n"
           "trailer << /Root 1 0 R /Size 5 >>\n"
           "%%EOF\n";
}

// One 200 pt page that draws a grey image of w × h pixels (its bytes `data`)
// over the whole page; the width is an indirect object when `widthApart`.
QByteArray pageWithImage(int w, int h, const QByteArray& data, bool widthApart = false) {
    const QByteArray content = "q 200 0 0 200 0 0 cm /Im1 Do Q";
    return "%PDF-1.4\n"
           "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 5 0 R >> >> "
           "/Contents 4 0 R >> endobj\n"
           "4 0 obj << /Length " +
           QByteArray::number(content.size()) + " >> stream\n" + content +
           "\nendstream endobj\n"
           "5 0 obj << /Type /XObject /Subtype /Image /Width " +
           (widthApart ? QByteArray("6 0 R") : QByteArray::number(w)) + " /Height " + QByteArray::number(h) +
           " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " + QByteArray::number(data.size()) +
           " >> stream\n" + data +
           "\nendstream endobj\n"
           "6 0 obj " + QByteArray::number(w) + " endobj\n"
           "trailer << /Root 1 0 R /Size 7 >>\n"
           "%%EOF\n";
}

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

int codeOf(const std::function<void()>& fn, QString* text) {
    try {
        fn();
    } catch (const FormatHubError& e) {
        *text = e.statusText();
        return e.code;
    }
    return 0;
}

}  // namespace

TEST(PdfPageRaster, ALargePageIsDrawnInBandsThatJoinWithoutASeam) {
    QTemporaryDir dir;
    // 3000 × 1000 pt at scale 2: 6000 × 2000 pixels, several bands of rows.
    // Red in the top 400 pt (PDF counts from the bottom), blue below, and a
    // green stripe across the first band boundary (row 699): rows 690 to 710.
    const QString path = written(dir, "wide.pdf",
                                 onePage(3000, 1000, "0 0 1 rg 0 0 3000 600 re f 1 0 0 rg 0 600 3000 400 re f "
                                                     "0 1 0 rg 0 645 3000 10 re f"));
    ASSERT_FALSE(path.isEmpty());
    for (const bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        const QImage page = QImage::fromData(PictureWriters::rasterizePDFPage(path, 0, jpeg, 2.0));
        ASSERT_EQ(page.size(), QSize(6000, 2000));
        const auto near = [&page](int x, int y, QColor want) {
            const QColor c = page.pixelColor(x, y);
            EXPECT_LE(std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()), 40)
                << x << "," << y;
        };
        for (int y : {10, 500, 685, 715, 790}) near(3000, y, Qt::red);
        for (int y : {693, 698, 699, 700, 707}) near(3000, y, Qt::green);
        for (int y : {810, 1397, 1398, 1399, 1999}) near(3000, y, Qt::blue);
        near(5990, 1200, Qt::blue);
        near(5, 699, Qt::green);
    }
}

TEST(PdfPageRaster, APageOverTheBudgetIsRefusedBeforeDrawingInPlainWords) {
    QTemporaryDir dir;
    // A 450-byte file whose page is 8000 pt square: 16000 × 16000 pixels at scale 2.
    const QString huge = written(dir, "huge.pdf", onePage(8000, 8000, "0 0 1 rg 0 0 8000 8000 re f"));
    MemoryBudget::setBytesForTesting(std::size_t(256) << 20);
    QString text;
    EXPECT_EQ(codeOf([&] { PictureWriters::rasterizePDFPage(huge, 0, false, 2.0); }, &text), 13);
    MemoryBudget::setBytesForTesting(std::nullopt);
    EXPECT_EQ(text, QStringLiteral("The page is too large to draw: 16000 \u00D7 16000 pixels (about ") +
                        MemoryBudget::sizeText(std::size_t(16000) * 16000 * 4) +
                        QStringLiteral(") is more than the memory allowed (") +
                        MemoryBudget::sizeText(std::size_t(256) << 20) + QLatin1Char(')'));

    const QString wider = written(dir, "wider.pdf", onePage(20000, 100, "0 0 1 rg 0 0 10 10 re f"));
    EXPECT_EQ(codeOf([&] { PictureWriters::rasterizePDFPage(wider, 0, false, 2.0); }, &text), 13);
    EXPECT_EQ(text, QStringLiteral("The page is too large to draw: 40000 \u00D7 200 pixels is more than 16384 pixels "
                                   "on a side"));
    EXPECT_FALSE(text.contains(QStringLiteral("alloc")));
}

TEST(PdfPageRaster, ACancelStopsTheDrawingBetweenBands) {
    QTemporaryDir dir;
    const QString path = written(dir, "wide.pdf", onePage(3000, 1000, "0 0 1 rg 0 0 3000 1000 re f"));
    JobProgress progress;
    progress.cancel();
    EXPECT_THROW(PictureWriters::rasterizePDFPage(path, 0, false, 2.0, &progress), JobCancelled);
    // Not cancelled: it reports its bands as it goes.
    JobProgress running;
    EXPECT_FALSE(PictureWriters::rasterizePDFPage(path, 0, false, 2.0, &running).isEmpty());
    EXPECT_GT(running.fraction(), 0.5);
}

TEST(PdfPageRaster, ThePagesOwnImagesCountBeforeDrawingStarts) {
    QTemporaryDir dir;
    // The renderer decodes an image whole, whatever size it is drawn at: a
    // file of a few hundred bytes may hold one of 400 megapixels.
    struct Case {
        const char* name;
        QByteArray pdf;
        QString refusal;  // empty: drawn
    };
    const QString budget = MemoryBudget::sizeText(std::size_t(256) << 20);
    const Case cases[] = {
        {"over the ceiling for pictures from outside", pageWithImage(20000, 20000, {}),
         QStringLiteral("The page is too large to draw: it holds an image of 20000 \u00D7 20000 pixels (400 megapixels), "
                        "more than the 100 megapixels allowed for pictures from outside")},
        {"its width an object of its own", pageWithImage(20000, 20000, {}, true),
         QStringLiteral("The page is too large to draw: it holds an image of 20000 \u00D7 20000 pixels (400 megapixels), "
                        "more than the 100 megapixels allowed for pictures from outside")},
        {"over the memory budget", pageWithImage(9000, 9000, {}),
         QStringLiteral("The page is too large to draw: it holds an image of 9000 \u00D7 9000 pixels, which needs about ") +
             MemoryBudget::sizeText(std::size_t(9000) * 9000 * 4 + 3 * std::size_t(400) * 400 * 4) +
             QStringLiteral(" to draw, more than the memory allowed (") + budget + QLatin1Char(')')},
        {"a small image", pageWithImage(2, 2, QByteArray("\x00\xff\xff\x00", 4)), {}},
    };
    MemoryBudget::setBytesForTesting(std::size_t(256) << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, QStringLiteral("image.pdf"), c.pdf);
        QString text;
        QByteArray png;
        const int code = codeOf([&] { png = PictureWriters::rasterizePDFPage(path, 0, false, 2.0); }, &text);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(code, 0) << text.toStdString();
            const QImage page = QImage::fromData(png);
            ASSERT_EQ(page.size(), QSize(400, 400));
            EXPECT_LT(qGray(page.pixel(50, 50)), 60);    // the image's black top-left
            EXPECT_GT(qGray(page.pixel(350, 50)), 200);  // and its white top-right
        } else {
            EXPECT_EQ(code, 13);
            EXPECT_EQ(text, c.refusal);
        }
    }
    MemoryBudget::setBytesForTesting(std::nullopt);
}
