/*
 * Prints the editor's photo through OutputOps::printImageWithSystemPanel, with the system print
 * dialog replaced by PrintAnswer, which either points the job at a PDF file or cancels. Each PDF
 * is checked with pdfinfo for page count, title and paper. It is then rasterised by pdftoppm at 72
 * dpi, so one pixel is one point and the non-white bounding box can be measured against the
 * 36-point margins. The tests also cover a text layer, the page layout shared between jobs, the
 * status texts for no photo, cancel and failure, and PhotoPrinter::fittedRect on its own.
 */
#include "OutputTestSupport.h"

#include "app/editor/output/PhotoPrinter.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/text/TextPart.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace OutputTestSupport;

namespace {

// Answers the print dialog with "print to this PDF file" (or cancels, or
// fails), and records what the dialog was given.
struct PrintAnswer {
    // kind chooses what the installed runner answers. The runner fills the other fields, so a test
    // can read back what the printer was offered.
    enum class Kind { pdf, cancel } kind = Kind::pdf;
    QString pdf;
    QString docName;
    QMarginsF marginsOffered;
    QPageSize pageOffered;
    std::optional<QPageSize> choosePage;
    int runs = 0;
    PrintAnswer() {
        // The runner captures this, so a PrintAnswer must outlive every print made while it is
        // installed.
        PhotoPrinter::setDialogRunner([this](QPrinter& printer) {
            ++runs;
            docName = printer.docName();
            marginsOffered = printer.pageLayout().margins(QPageLayout::Point);
            pageOffered = printer.pageLayout().pageSize();
            // Cancelling returns before any output file is set, so no PDF is made.
            if (kind == Kind::cancel) return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            if (choosePage) printer.setPageSize(*choosePage);
            return true;
        });
    }
    ~PrintAnswer() {
        // Installs a runner that always cancels, so no later print calls into a destroyed object.
        PhotoPrinter::setDialogRunner([](QPrinter&) { return false; });
    }
};

QString pdfinfo(const QString& path) {
    QString out;
    fixtures::run("pdfinfo", {path}, &out);
    return out;
}

QString infoLine(const QString& info, const QString& key) {
    // With MultilineOption, ^ and $ match at each line of pdfinfo's output, so key picks one "Key:
    // value" line.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// The bounding box of what is not white on the page rendered at 72 dpi (one pixel per point).
QRect inkedBox(const QString& pdf, QSize* pageSize) {
    const QString base = pdf + "-page";
    fixtures::run("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, base});
    const QImage page(base + ".png");
    *pageSize = page.size();
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).lightness() < 245) box |= QRect(x, y, 1, 1);
    return box;
}

struct Photo {
    QTemporaryDir dir;
    ImageEditorViewModel editor;
    void open(int w, int h) {
        // Every photo is saved as wide.png whatever its shape, which is why docName and Title read
        // "wide.png".
        const QString path = dir.filePath("wide.png");
        ASSERT_TRUE(picture(w, h).save(path));
        ASSERT_TRUE(editor.openImage(QUrl::fromLocalFile(path)));
    }
};

}  // namespace

TEST(PrintImage, APhotoPrintsAsOnePageFittedAndCentredInsideTheMargins) {
    Photo p;
    p.open(400, 200);
    PrintAnswer answer;
    answer.pdf = p.dir.filePath("out.pdf");
    OutputOps::printImageWithSystemPanel(p.editor);
    EXPECT_EQ(p.editor.statusText(), "Sent to printer / PDF");
    EXPECT_EQ(answer.docName, "wide.png");
    // 36 points on each side is half an inch.
    EXPECT_EQ(answer.marginsOffered, QMarginsF(36, 36, 36, 36));

    const QString info = pdfinfo(answer.pdf);
    EXPECT_EQ(infoLine(info, "Pages"), "1") << info.toStdString();
    EXPECT_EQ(infoLine(info, "Title"), "wide.png") << info.toStdString();
    EXPECT_TRUE(infoLine(info, "Page size").contains("(A4)")) << info.toStdString();

    QSize page;
    const QRect box = inkedBox(answer.pdf, &page);
    QFile::remove(shotPath("print-to-pdf-page.png"));
    QFile::copy(answer.pdf + "-page.png", shotPath("print-to-pdf-page.png"));
    ASSERT_FALSE(box.isEmpty());
    // Fitted to the width inside the margins, centred on the page, 2:1 kept.
    EXPECT_NEAR(box.left(), 36, 2);
    // On A4 (595 × 842 points) the 2:1 photo fills the 523 points between the side margins and is
    // about 261 points tall, so it touches both side margins and is centred vertically.
    EXPECT_NEAR(page.width() - 1 - box.right(), 36, 2);
    EXPECT_NEAR(double(box.width()) / box.height(), 2.0, 0.03);
    EXPECT_NEAR(box.top() + box.height() / 2.0, page.height() / 2.0, 2);
    EXPECT_GE(box.top(), 36);
}

// The page holds what the canvas shows: a text layer is printed with the photo.
TEST(PrintImage, ATextLayerIsPrintedWithThePhoto) {
    Photo p;
    p.open(400, 200);
    CanvasTextLayer words;
    words.text = QStringLiteral("HELLO");
    words.fontSize = 90;
    words.color = RGBAColor{1, 1, 0, 1};
    words.outline = false;
    words.positionX = 0.5;
    words.positionY = 0.6;
    p.editor.text().textLayers = {words};
    PrintAnswer answer;
    answer.pdf = p.dir.filePath("words.pdf");
    OutputOps::printImageWithSystemPanel(p.editor);
    ASSERT_EQ(p.editor.statusText(), "Sent to printer / PDF");

    QSize page;
    const QRect photo = inkedBox(answer.pdf, &page);
    ASSERT_FALSE(photo.isEmpty());
    const QImage printed(answer.pdf + "-page.png");
    QFile::remove(shotPath("print-to-pdf-text-layer.png"));
    QFile::copy(answer.pdf + "-page.png", shotPath("print-to-pdf-text-layer.png"));
    // The yellow letters, where the layer stands: around the middle, below the centre line.
    QRect letters;
    for (int y = photo.top(); y <= photo.bottom(); ++y)
        for (int x = photo.left(); x <= photo.right(); ++x) {
            const QColor c = printed.pixelColor(x, y);
            // The photo itself never matches: its red ramp tops out at 219, its blue stays above
            // 70, and the red square has low green. Only the yellow letters pass.
            if (c.red() > 235 && c.green() > 235 && c.blue() < 60) letters |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(letters.isEmpty()) << "the text layer is on the page";
    EXPECT_GT(letters.width(), photo.width() / 3);
    EXPECT_NEAR(letters.center().x(), photo.center().x(), photo.width() * 0.05);
    // positionY 0.6 lies below the middle, and image y grows downward, so the letters' centre has
    // the larger y.
    EXPECT_GT(letters.center().y(), photo.center().y());
}

TEST(PrintImage, ATallPhotoIsFittedToTheHeightAndThePageLayoutStaysForTheNextJob) {
    Photo p;
    p.open(100, 400);
    PrintAnswer answer;
    answer.pdf = p.dir.filePath("tall.pdf");
    // Letter is 612 × 792 points.
    answer.choosePage = QPageSize(QPageSize::Letter);
    OutputOps::printImageWithSystemPanel(p.editor);
    ASSERT_EQ(p.editor.statusText(), "Sent to printer / PDF");
    QSize page;
    const QRect box = inkedBox(answer.pdf, &page);
    EXPECT_EQ(page, QSize(612, 792)) << "US Letter, as the dialog chose";
    EXPECT_NEAR(box.top(), 36, 2);
    // The 1:4 photo fills the 720 points between the top and bottom margins, is 180 points wide
    // and is centred horizontally.
    EXPECT_NEAR(page.height() - 1 - box.bottom(), 36, 2);
    EXPECT_NEAR(double(box.height()) / box.width(), 4.0, 0.06);
    EXPECT_NEAR(box.left() + box.width() / 2.0, page.width() / 2.0, 2);

    // The next job of the run starts from that paper with the same margins.
    answer.kind = PrintAnswer::Kind::cancel;
    OutputOps::printImageWithSystemPanel(p.editor);
    EXPECT_EQ(answer.pageOffered.id(), QPageSize::Letter);
    EXPECT_EQ(answer.marginsOffered, QMarginsF(36, 36, 36, 36));
    EXPECT_EQ(PhotoPrinter::sharedPageLayout().margins(QPageLayout::Point), QMarginsF(36, 36, 36, 36));
    // The shared layout lasts beyond this test, so it is set back to A4 for the tests that expect
    // A4.
    PhotoPrinter::sharedPageLayout().setPageSize(QPageSize(QPageSize::A4));
}

TEST(PrintImage, NoPhotoCancelAndFailureEachSaySo) {
    Photo p;
    PrintAnswer answer;
    answer.pdf = p.dir.filePath("never.pdf");
    OutputOps::printImageWithSystemPanel(p.editor);
    EXPECT_EQ(p.editor.statusText(), "Open a photo to print");
    // Without a photo the dialog runner is never called.
    EXPECT_EQ(answer.runs, 0) << "no dialog without a photo";

    p.open(80, 60);
    answer.kind = PrintAnswer::Kind::cancel;
    OutputOps::printImageWithSystemPanel(p.editor);
    EXPECT_EQ(p.editor.statusText(), "Print cancelled");
    EXPECT_FALSE(QFileInfo::exists(answer.pdf));

    // The job itself fails (its file cannot be made): not a cancellation.
    answer.kind = PrintAnswer::Kind::pdf;
    // A PDF path inside a missing folder makes the job fail after the dialog has accepted it.
    answer.pdf = p.dir.filePath("no-such-folder/out.pdf");
    OutputOps::printImageWithSystemPanel(p.editor);
    EXPECT_EQ(p.editor.statusText(), "Print failed");
}

TEST(PrintImage, FittedRectKeepsTheAspectAndCentres) {
    // The scale is the smaller of the two ratios, min(100/400, 100/200) = 0.25, giving 100 × 50,
    // centred at y = (100 − 50) / 2 = 25.
    EXPECT_EQ(PhotoPrinter::fittedRect({400, 200}, QRectF(0, 0, 100, 100)), QRectF(0, 25, 100, 50));
    // The scale is min(100/10, 100/40) = 2.5, giving 25 × 100, with x = 10 + (100 − 25) / 2 =
    // 47.5.
    EXPECT_EQ(PhotoPrinter::fittedRect({10, 40}, QRectF(10, 10, 100, 100)), QRectF(47.5, 10, 25, 100));
    EXPECT_EQ(PhotoPrinter::fittedRect({10, 10}, QRectF(0, 0, 1000, 500)), QRectF(250, 0, 500, 500)) << "scaled up too";
    // A zero width yields a null rectangle.
    EXPECT_TRUE(PhotoPrinter::fittedRect({0, 10}, QRectF(0, 0, 10, 10)).isNull());
}
