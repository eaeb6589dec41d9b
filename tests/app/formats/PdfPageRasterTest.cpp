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
