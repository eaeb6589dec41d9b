#include "platform/pdf/PdfPages.h"

#include <gtest/gtest.h>

namespace {

// One 200 × 100 pt page with a blue box from (10, 10) to (90, 50), PDF
// coordinates from the lower left.
QByteArray onePage() {
    return QByteArrayLiteral(
        "%PDF-1.4\n"
        "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >> endobj\n"
        "4 0 obj << /Length 26 >> stream\n"
        "0 0 1 rg 10 10 80 40 re f\n"
        "endstream endobj\n"
        "trailer << /Root 1 0 R /Size 5 >>\n"
        "%%EOF\n");
}

TEST(PdfPages, ReadsPagesAndDrawsThem) {
    const auto doc = pdf::PdfDocument::fromData(onePage());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(doc->mediaBoxPoints(0), QSizeF(200, 100));
    QImage target(100, 50, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    ASSERT_TRUE(doc->renderInto(0, 0.5, target));
    EXPECT_EQ(target.pixelColor(20, 35), QColor(Qt::blue));   // inside the box
    EXPECT_EQ(target.pixelColor(80, 10), QColor(Qt::white));  // outside it
    for (int missing : {-1, 1, 1 << 30}) {
        EXPECT_FALSE(doc->mediaBoxPoints(missing)) << missing;
        EXPECT_FALSE(doc->renderInto(missing, 0.5, target)) << missing;
    }
}

TEST(PdfPages, RefusesWhatIsNoPdfAndSurvivesBrokenOnes) {
    const QByteArray whole = onePage();
    EXPECT_FALSE(pdf::PdfDocument::fromData({}));
    EXPECT_FALSE(pdf::PdfDocument::fromData("not a document"));
    EXPECT_FALSE(pdf::PdfDocument::fromData("%PDF-1.4\n"));
    // Cut anywhere, or with a damaged page tree: either refused or read to
    // the end without harm.
    QByteArray damaged = whole;
    damaged.replace("/Count 1", "/Count 9");
    damaged.replace("/Kids [3 0 R]", "/Kids [2 0 R]");
    QList<QByteArray> broken = {damaged};
    for (qsizetype cut = 9; cut < whole.size(); cut += 17) broken << whole.left(cut);
    for (const QByteArray& bytes : broken) {
        const auto doc = pdf::PdfDocument::fromData(bytes);
        if (!doc) continue;
        QImage target(20, 10, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        for (int page = 0; page < std::min(doc->pageCount(), 3); ++page) {
            (void)doc->mediaBoxPoints(page);
            (void)doc->renderInto(page, 0.1, target);
        }
    }
}

}  // namespace
