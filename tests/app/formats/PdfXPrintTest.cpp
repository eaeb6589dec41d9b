// The PDF/X print file: the same page as the plain PDF, with the PDF/X marks
// in an update after the untouched original, as poppler reads them; files
// that cannot be updated safely are refused, never written half-marked.
#include "../design/export/LaserReaderTools.h"
#include "FormatFixtures.h"
#include "PdfFixtures.h"

#include "app/automation/audit/AuditFileChecks.h"
#include "app/design/export/LaserExportManager.h"
#include "app/formats/ops/Flatten3DTo2D.h"
#include "app/formats/ops/FormatConversionHub.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PdfXMarks.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

using pdffixtures::handWrittenPdf;
using pdffixtures::nestedTreePdf;

struct PdfXPrintCase {
    const char* name;
    FormatInputs inputs;
    int largest;  // difference per channel: a photo laid on white goes through Qt's JPEG anew
};

std::vector<PdfXPrintCase> pdfXCases() {
    QImage seeThrough = FormatFixtures::photo(64, 48).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 64; ++x) seeThrough.setPixel(x, 0, qRgba(0, 0, 0, 0));  // a clear top row
    return {{"photo", {{}, {}, FormatFixtures::photo(64, 48), {}}, 0},
            {"photo with clear pixels", {{}, {}, seeThrough, {}}, 48},
            {"design page", {{}, Flatten3DTo2D::batteryTrayCutPaths(BatteryTraySpec{}), std::nullopt, {}}, 0}};
}

QString writeKind(const QTemporaryDir& dir, StudioFormatKind kind, const FormatInputs& in, const QString& name) {
    const QString path = dir.filePath(name);
    FormatConversionHub::write(kind, in, path, PrintDimensionMode::d2Flat);
    return path;
}

// pdftoppm's picture of the first page, a pixel a point: a photo's pixels are its own.
QImage drawnByPoppler(const QString& pdf) {
    const lasertest::ToolRun r = lasertest::run(lasertest::tool("pdftoppm"),
                                                {"-r", "72", "-png", "-singlefile", pdf, pdf + ".page"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QImage(pdf + ".page.png").convertToFormat(QImage::Format_RGB32);
}

QString pdfinfoOut(const QStringList& args) {
    const lasertest::ToolRun r = lasertest::run(lasertest::tool("pdfinfo"), args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // poppler says "Syntax Error" or "Syntax Warning" for whatever it had to repair.
    EXPECT_FALSE(r.err.contains("Syntax")) << r.err.toStdString();
    return r.out;
}

QString infoLine(const QString& text, const QString& key) {
    const QRegularExpressionMatch m = QRegularExpression("(?m)^" + key + ":\\s*(.*)$").match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

void expectMarks(const QByteArray& bytes) {
    const std::optional<PdfXMarks::Declared> d = PdfXMarks::declared(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->version, PdfXMarks::kVersion);
    EXPECT_EQ(d->trapped, "False");
    EXPECT_FALSE(d->title.isEmpty());
    EXPECT_EQ(d->intentType, "GTS_PDFX");
    EXPECT_EQ(d->outputCondition, PdfXMarks::kOutputCondition);
    EXPECT_EQ(d->profile, QColorSpace(QColorSpace::SRgb).iccProfile());
    EXPECT_EQ(QColorSpace::fromIccProfile(d->profile), QColorSpace(QColorSpace::SRgb));
    EXPECT_GT(d->pages, 0);
    EXPECT_EQ(d->pagesTrimmed, d->pages);
    EXPECT_TRUE(d->hasID);
}

}  // namespace

// Through the hub: pdfinfo and pdftoppm read the print file as the plain PDF
// of the same content, and it declares PDF/X with an sRGB intent and trim boxes.
TEST(PdfXPrint, ReadsAndDrawsAsThePlainPdfAndDeclaresPdfX) {
    if (lasertest::tool("pdfinfo").isEmpty() || lasertest::tool("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    QTemporaryDir dir;
    for (const PdfXPrintCase& c : pdfXCases()) {
        SCOPED_TRACE(c.name);
        const QString plain = writeKind(dir, StudioFormatKind::pdf, c.inputs, "plain.pdf");
        const QString print = writeKind(dir, StudioFormatKind::pdfX, c.inputs, "print.pdf");
        const QString plainInfo = pdfinfoOut({plain}), printInfo = pdfinfoOut({"-box", print}) + pdfinfoOut({"-custom", print});
        EXPECT_EQ(infoLine(printInfo, "Pages"), "1");
        EXPECT_EQ(infoLine(printInfo, "Page size"), infoLine(plainInfo, "Page size"));
        EXPECT_EQ(infoLine(printInfo, "GTS_PDFXVersion"), PdfXMarks::kVersion);
        EXPECT_EQ(infoLine(printInfo, "Title"), "print");
        EXPECT_FALSE(infoLine(printInfo, "MediaBox").isEmpty());
        EXPECT_EQ(infoLine(printInfo, "TrimBox"), infoLine(printInfo, "MediaBox"));
        expectMarks(FormatFixtures::readAll(print));

        const QImage a = drawnByPoppler(plain), b = drawnByPoppler(print);
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.size(), b.size());
        int largest = 0;
        double total = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                for (int shift : {0, 8, 16}) {
                    const int d = std::abs(int((a.pixel(x, y) >> shift) & 0xFF) - int((b.pixel(x, y) >> shift) & 0xFF));
                    largest = std::max(largest, d);
                    total += d;
                }
        EXPECT_LE(largest, c.largest);
        EXPECT_LE(total / (3.0 * a.width() * a.height()), c.largest / 16.0);
        if (c.inputs.preview) {  // the photo itself, not a blank page
            EXPECT_EQ(a.size(), QSize(64, 48));
            EXPECT_LT(std::abs(qRed(b.pixel(63, 47)) - qRed(c.inputs.preview->pixel(63, 47))), 16);
            EXPECT_LT(qRed(b.pixel(63, 47)), 250);
        } else {
            int inked = 0;
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x) inked += b.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_GT(inked, 100) << "nothing drawn";
        }
    }
}

// The self-audit's read-back: a plain PDF does not pass as PDF/X; the print file does.
TEST(PdfXPrint, AuditReadBackFailsAPlainPdfAndPassesThePrintFile) {
    QTemporaryDir dir;
    UIAuditRunner::WrittenContent asPdfX;
    asPdfX.pdfX = true;
    for (const PdfXPrintCase& c : pdfXCases()) {
        SCOPED_TRACE(c.name);
        const QString plain = writeKind(dir, StudioFormatKind::pdf, c.inputs, "plain.pdf");
        const QString print = writeKind(dir, StudioFormatKind::pdfX, c.inputs, "print.pdf");
        const auto [plainPass, plainDetail] = UIAuditRunner::readBackCheck(plain, asPdfX);
        EXPECT_FALSE(plainPass) << plainDetail.toStdString();
        const auto [printPass, printDetail] = UIAuditRunner::readBackCheck(print, asPdfX);
        EXPECT_TRUE(printPass) << printDetail.toStdString();
        EXPECT_TRUE(printDetail.contains(" pages=1")) << printDetail.toStdString();
        EXPECT_TRUE(UIAuditRunner::readBackCheck(plain).first);
    }
    // Pages the update rewrites stay one page each.
    const QString twoPages = dir.filePath("two.pdf");
    QFile f(twoPages);
    const QByteArray marked = PdfXMarks::marked(nestedTreePdf(), "two");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(marked) == marked.size());
    f.close();
    const auto [pass, detail] = UIAuditRunner::readBackCheck(twoPages, asPdfX);
    EXPECT_TRUE(pass && detail.contains(" pages=2")) << detail.toStdString();
}

// Files other than our writers' first drafts: the update leaves the original
// bytes alone, keeps what the information dictionary said, follows a nested
// page tree's inherited media box, and goes on top of an earlier update.
TEST(PdfXMarks, AppendsAnUpdateAndLeavesTheOriginalAlone) {
    QTemporaryDir dir;
    const QByteArray nested = nestedTreePdf();
    const QByteArray laser =
        LaserExportManager::render(Flatten3DTo2D::batteryTrayCutPaths(BatteryTraySpec{}), LaserExportManager::Format::pdf);
    const QByteArray twice = PdfXMarks::marked(laser, "first");
    for (const auto& [name, original] : std::vector<std::pair<const char*, QByteArray>>{
             {"nested tree", nested}, {"laser page", laser}, {"marked before", twice}}) {
        SCOPED_TRACE(name);
        const QByteArray out = PdfXMarks::marked(original, "fallback");
        ASSERT_TRUE(out.startsWith(original));
        expectMarks(out);
        if (lasertest::tool("pdfinfo").isEmpty()) continue;
        const QString path = dir.filePath(QString::fromLatin1(name) + ".pdf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(out) == out.size());
        f.close();
        const QString info = pdfinfoOut({"-box", "-f", "1", "-l", "2", path}) + pdfinfoOut({"-custom", path});
        EXPECT_EQ(infoLine(info, "GTS_PDFXVersion"), PdfXMarks::kVersion);
        if (original == nested) {
            EXPECT_EQ(infoLine(info, "Producer"), "Hand (made)");
            EXPECT_EQ(infoLine(info, "Title"), "Kept");
            EXPECT_EQ(infoLine(info, "Page    1 TrimBox"), "0.00     0.00   200.00   100.00");
            EXPECT_EQ(infoLine(info, "Page    2 TrimBox"), "0.00     0.00    50.00    80.00");
        } else {
            EXPECT_EQ(infoLine(info, "Title"), original == twice ? "first" : "fallback");
        }
    }
}

// Files it cannot update safely are refused with a reason for the status line.
TEST(PdfXMarks, RefusesWhatItCannotUpdateSafely) {
    const QByteArray good = nestedTreePdf();
    QByteArray shifted = good;  // the catalog's entry one byte off
    shifted.replace("0000000009 00000 n", "0000000010 00000 n");
    QByteArray noBox = good;
    for (const QByteArray& box : {QByteArray("/MediaBox [0 0 200 100]"), QByteArray("/MediaBox [0 0 50 80]")})
        noBox.replace(box, QByteArray(box.size(), ' '));
    const QByteArray cutTable = good.left(good.indexOf("trailer")) + "startxref\n" +
                                QByteArray::number(good.indexOf("xref\n0 ")) + "\n%%EOF\n";
    const QByteArray xrefStream = "%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 2 /W [1 2 1] /Root 1 0 R /Length 0 >>\n"
                                  "stream\n\nendstream\nendobj\nstartxref\n9\n%%EOF\n";
    QByteArray pageless = handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    QByteArray loop = handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"});
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    for (const Case& c : {Case{"empty", {}, "it is not a PDF file"},
                          Case{"a picture", QByteArray("\x89PNG\r\n\x1a\n", 8), "it is not a PDF file"},
                          Case{"cut short", good.left(good.size() / 2), "its end is missing"},
                          Case{"cut in its table", cutTable, "damaged"},
                          Case{"moved objects", shifted, "points at the wrong places"},
                          Case{"encrypted", handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>"}, "/Encrypt 5 0 R "),
                               "it is encrypted"},
                          Case{"cross-reference stream", xrefStream, "compressed stream"},
                          Case{"no media box", noBox, "a page has no media box"},
                          Case{"no pages", pageless, "it has no pages"},
                          Case{"page tree loop", loop, "its page tree is damaged"}}) {
        SCOPED_TRACE(c.name);
        try {
            PdfXMarks::marked(c.bytes, "x");
            ADD_FAILURE() << "marked";
        } catch (const FormatHubError& e) {
            EXPECT_EQ(e.code, 15);
            EXPECT_TRUE(e.statusText().startsWith("Could not mark the PDF as PDF/X: ")) << e.statusText().toStdString();
            EXPECT_TRUE(e.statusText().contains(QLatin1String(c.reason))) << e.statusText().toStdString();
        }
        const std::optional<PdfXMarks::Declared> d = PdfXMarks::declared(c.bytes);
        EXPECT_TRUE(!d || d->version.isEmpty());
    }
}

// Damage anywhere (a byte changed, the file cut) ends in a refusal or in a
// file whose marks read back; never in a crash or a half-marked file.
TEST(PdfXMarks, DamagedBytesEndInARefusalOrAMarkedFile) {
    const QByteArray good = nestedTreePdf();
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        if (round % 3 == 0) {
            bytes.truncate(qsizetype(next() % bytes.size()));
        } else {
            bytes[qsizetype(next() % bytes.size())] = char(next() >> 24);
        }
        try {
            const QByteArray out = PdfXMarks::marked(bytes, "x");
            ASSERT_TRUE(out.startsWith(bytes));
            const std::optional<PdfXMarks::Declared> d = PdfXMarks::declared(out);
            ASSERT_TRUE(d && d->version == PdfXMarks::kVersion && d->pagesTrimmed == d->pages);
        } catch (const FormatHubError& e) {
            ASSERT_EQ(e.code, 15) << e.statusText().toStdString();
            ++refused;
        }
    }
    EXPECT_GT(refused, 900);  // nearly every cut file, and more
}
