/*
 * Drives the print lab through its real view and model against empty or fixture-filled editor,
 * design and 3D sessions, and checks that the on-screen preview, the save panels and the files
 * written agree. Each test builds a Lab, which wires the three sessions into a FormatsModel, hands
 * that and a recording shell to PrintLabModel, and shows a PrintLabView over it. Clicks on the
 * view's buttons, or direct model calls, reach the FormatsModel panel callback, which records what
 * was asked and answers with the test's chosen file name. Written PDFs are read back in-process
 * or, in one test, with the poppler command-line tools, and compared pixel by pixel with grabs of
 * the preview.
 */
#include "app/core/ShellRequests.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "app/print/ops/PrintLayoutPDF.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/print/ops/PrintLabModel.h"
#include "app/print/view/PrintLabView.h"
#include "app/print/view/PrintPreviewGrid.h"
#include "app/core/ReplaceWorkQuestion.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/pdf/PdfPages.h"
#include "../formats/FormatFixtures.h"
#include "TestPaths.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Members are constructed in declaration order, so the three sessions, the temporary folder,
// answer, asked and titles all exist before formats captures them, formats and shell exist before
// model, and model exists before view; reordering these fields would hand references to objects
// not yet built.
struct Lab {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    testsupport::RecordingShell shell{AppModule::printLab};
    QTemporaryDir dir;
    // File name the save panel answers with, relative to dir; while it is unset every panel is
    // cancelled and returns no URL.
    std::optional<QString> answer;
    QStringList asked;
    QStringList titles;
    // The panel callback ignores its second argument and logs the suggested name and the title in
    // call order, so tests can see which saves were asked for even when they are cancelled.
    FormatsModel formats{FormatSources{editor, design, studio},
                         FormatsModel::Panels{[this](const QString& name, const QString&,
                                                     const QString& title) -> std::optional<QUrl> {
                                                  asked << name;
                                                  titles << title;
                                                  if (!answer) return std::nullopt;
                                                  return QUrl::fromLocalFile(dir.filePath(*answer));
                                              },
                                              {}}};
    PrintLabModel model{formats, shell};
    PrintLabView view{model};
    // A shown 900×720 window gives the preview a real size, so page and cell rectangles are laid
    // out before the first check.
    Lab() {
        view.resize(900, 720);
        view.show();
        settle();
    }
    // Two passes, so events posted while the first pass runs are also handled before the test
    // reads the view.
    void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

}  // namespace

// A fresh lab has no photo, so print and photo-PDF are disabled, while the laser page, which needs
// no photo, can still be made; mode button 2 is 1×1, and the cut border starts on.
TEST(PrintLab, StartsWithOneCellTrimGuidesAndNoPhoto) {
    Lab lab;
    EXPECT_EQ(lab.view.statusLabel()->text(), PrintLabModel::initialMessage());
    EXPECT_FALSE(lab.view.printButton()->isEnabled());
    EXPECT_FALSE(lab.view.savePhotoPDFButton()->isEnabled());
    EXPECT_TRUE(lab.view.laserButton()->isEnabled());
    EXPECT_EQ(lab.view.paperPicker()->segments(), (QStringList{"A4", "Letter", QString::fromUtf8("Laser bed 300\u00D7200")}));
    EXPECT_TRUE(lab.view.cellModeButton(2)->isChecked());
    EXPECT_EQ(lab.view.cellModeButton(2)->text(), QString::fromUtf8("1\u00D71"));
    EXPECT_TRUE(lab.view.cutBorderToggle()->isChecked());

    // The page as written: A4 upright, one cell inside the 36-point margins, 4 points in.
    PrintPreviewGrid* grid = lab.view.preview();
    const QRectF page = grid->pageRect();
    EXPECT_LT(page.width(), page.height());
    EXPECT_NEAR(page.width() / page.height(), 595.0 / 842.0, 0.01);
    // k converts page points to preview pixels, so the 40-point offset of margin plus inset is
    // compared as 40·k on screen.
    const double k = page.width() / grid->pagePoints().width();
    const auto cells = grid->cellRects();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_NEAR(cells[0].left() - page.left(), 40 * k, 1e-6);
    EXPECT_NEAR(cells[0].top() - page.top(), 40 * k, 1e-6);
    const QImage shot = grid->grab().toImage();
    lab.view.grab().save(TestPaths::buildDir() + "/print-lab-empty.png");
    // The centre of the empty cell must be cyan-like, with green above 200 and red below 200,
    // which white paper (red 255) would fail.
    const QColor inside = shot.pixelColor(grid->width() / 2, grid->height() / 2);
    EXPECT_GT(inside.green(), 200);  // cyan stand-in over the white sheet
    EXPECT_LT(inside.red(), 200);
    // The trim guide runs along the cell's edge: some red dash on its top row.
    int red = 0;
    // Scans the rows one pixel above, on and below the cell's top edge, because an anti-aliased
    // dash can spread over two rows, and keeps the best row's count of reddish pixels; more than
    // 20 means a dashed line is present.
    for (int y = int(cells[0].top()) - 1; y <= int(cells[0].top()) + 1; ++y) {
        int row = 0;
        for (int x = int(cells[0].left()); x < int(cells[0].right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            row += c.red() > c.green() + 30;  // a red dash, faint where it falls between pixels
        }
        red = std::max(red, row);
    }
    EXPECT_GT(red, 20);
}

// Tile mode (button 1) with a 300×200 photo lays out 16 cells; with the cut border off, the first
// cell starts 38 points in and the cells sit 2 points apart, compared through the same factor k.
TEST(PrintLab, TileWithAPhotoShowsSixteenCellsAndSavesAPDF) {
    Lab lab;
    lab.editor.previewImage = OptionalBitmap(FormatFixtures::photo(300, 200));
    lab.view.cellModeButton(1)->click();
    lab.view.cutBorderToggle()->setChecked(false);
    lab.settle();
    const auto cells = lab.view.preview()->cellRects();
    ASSERT_EQ(cells.size(), 16u);
    const QRectF page = lab.view.preview()->pageRect();
    const double k = page.width() / lab.view.preview()->pagePoints().width();
    EXPECT_NEAR(cells[0].left() - page.left(), 38 * k, 1e-6);
    EXPECT_NEAR(cells[1].left() - cells[0].right(), 2 * k, 1e-9);
    const QImage shot = lab.view.preview()->grab().toImage();
    lab.view.grab().save(TestPaths::buildDir() + "/print-lab-tile.png");
    // An inner cell's centre must carry photo colour, with blue above 90, rather than the plain
    // empty-cell cyan.
    const QPointF mid = cells[5].center();
    const QColor c = shot.pixelColor(mid.toPoint());
    EXPECT_NE(c, QColor(0, 255, 255)) << "photo, not the stand-in";
    EXPECT_GT(c.blue(), 90);

    // Laser paper and the Tile layout show up in the saved message.
    lab.view.paperPicker()->setCurrentIndex(2);
    lab.answer = "print.gcode";
    lab.view.gcodeButton()->click();
    lab.settle();
    EXPECT_EQ(lab.asked.last(), "print.gcode");
    const qint64 size = QFileInfo(lab.dir.filePath("print.gcode")).size();
    ASSERT_GT(size, 0);
    EXPECT_EQ(lab.view.statusLabel()->text(),
              QString::fromUtf8("Saved G-code (FDM) \u00B7 Laser \u00B7 Tile \u00B7 ") + QString::number(size) + " bytes");
    // The file must open with the writer's header comment line.
    EXPECT_TRUE(FormatFixtures::readAll(lab.dir.filePath("print.gcode")).startsWith(QByteArray("; Quilmar Studio G-code \xC2\xB7 dimension=3D")));
}

// With no answer set the save panel is cancelled, yet the 3D document already holds the tray and
// the status keeps its initial text; the laser button then fills the empty design page with six
// objects before asking for print.pdf.
TEST(PrintLab, CancelledSaveKeepsTheMessageAndLaserFillsAnEmptyPage) {
    Lab lab;
    lab.view.gcodeButton()->click();  // cancelled, yet the tray was rebuilt
    lab.settle();
    EXPECT_FALSE(lab.studio.document->objects.empty());
    EXPECT_EQ(lab.view.statusLabel()->text(), PrintLabModel::initialMessage());

    lab.view.laserButton()->click();
    lab.settle();
    EXPECT_EQ(lab.design.document().objects.size(), 6u);
    EXPECT_EQ(lab.asked.last(), "print.pdf");

    // The formats button asks the shell to switch modules, and RecordingShell records the module
    // shown.
    lab.view.formatsButton()->click();
    EXPECT_EQ(lab.shell.shown, AppModule::formats);
}

// Even with a photo loaded, the laser button writes the design page, not the photo.
TEST(PrintLab, LaserPDFXWritesThePageEvenWithAPhotoOpen) {
    Lab lab;
    lab.editor.previewImage = OptionalBitmap(FormatFixtures::photo(300, 200));
    lab.answer = "laser.pdf";
    lab.view.laserButton()->click();
    lab.settle();
    const QString pdf = lab.dir.filePath("laser.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << lab.view.statusLabel()->text().toStdString();
    // The tray's cut sheet (51 mm wide, 57 mm tall with its width dimension), not the 300 × 200 photo.
    const QImage page = QImage::fromData(PictureWriters::rasterizePDFPage(pdf, 0, false, 1.0));
    // 51 mm is 51/25.4·72 ≈ 144.6 points and 57 mm ≈ 161.6 points, which round to the expected 145
    // × 162 pixels at scale 1.0.
    EXPECT_EQ(page.size(), QSize(145, 162));
    EXPECT_TRUE(lab.view.statusLabel()->text().startsWith(QString::fromUtf8("Saved PDF/X print \u00B7 A4 \u00B7 1\u00D71 \u00B7 ")));
}

namespace {

// The written PDF's first page drawn at `scale` pixels per point.
QImage pdfPage(const QString& path, double scale, QSizeF* points = nullptr) {
    // Returns a null image if the bytes do not parse or page 0 has no media box; when points is
    // given, the media box size in points is handed back through it.
    const auto doc = pdf::PdfDocument::fromData(FormatFixtures::readAll(path));
    if (!doc) return {};
    const auto box = doc->mediaBoxPoints(0);
    if (!box) return {};
    if (points) *points = *box;
    QImage out((box->toSize() * scale), QImage::Format_ARGB32_Premultiplied);
    // White fill first, so areas the page leaves unpainted read as paper, like the preview's white
    // sheet.
    out.fill(Qt::white);
    doc->renderInto(0, scale, out);
    return out;
}

}  // namespace

// The preview is the page the lab writes: the same page shape and the same
// cells, each holding the same part of the photo.
TEST(PrintLab, ThePreviewIsThePageWritten) {
    // mode indexes the cell-mode buttons and paper indexes the paper picker (2 is the laser bed);
    // cells is the count the preview must lay out, e.g. Tile on Letter gives 16.
    const struct {
        int mode;  // Cell Size, Tile, 1×1
        int paper;
        int cells;
    } cases[] = {{0, 0, 9}, {1, 1, 16}, {0, 2, 9}, {2, 0, 1}};
    for (const auto& c : cases) {
        // The trace key is mode·10 + paper, so case {0, 2, 9} shows as 2 and case {2, 0, 1} shows
        // as 20.
        SCOPED_TRACE(c.mode * 10 + c.paper);
        Lab lab;
        lab.editor.previewImage = OptionalBitmap(FormatFixtures::photo(300, 200));
        lab.view.cellModeButton(c.mode)->click();
        lab.view.paperPicker()->setCurrentIndex(c.paper);
        lab.settle();
        PrintPreviewGrid* grid = lab.view.preview();
        const QRectF page = grid->pageRect();
        const auto cells = grid->cellRects();
        ASSERT_EQ(int(cells.size()), c.cells);
        const QImage shown = grid->grab().toImage();
        shown.save(TestPaths::buildDir() + QString("/print-lab-preview-%1-%2.png").arg(c.mode).arg(c.paper));

        lab.answer = "layout.pdf";
        lab.model.savePhotoPDF();  // the button waits for an open document
        lab.settle();
        QSizeF points;
        // Drawing the PDF at the preview's pixels per point makes each written pixel coordinate
        // equal to the preview coordinate minus the page's top-left corner.
        const double scale = page.width() / grid->pagePoints().width();
        const QImage written = pdfPage(lab.dir.filePath("layout.pdf"), scale, &points);
        ASSERT_FALSE(written.isNull()) << lab.view.statusLabel()->text().toStdString();
        written.save(TestPaths::buildDir() + QString("/print-lab-written-%1-%2.png").arg(c.mode).arg(c.paper));
        EXPECT_NEAR(points.width() / points.height(), page.width() / page.height(), 0.01) << "same page shape";
        // Every cell's middle and the margin look alike on screen and on paper.
        for (const QRectF& cell : cells) {
            const QPointF mid = cell.center() - page.topLeft();
            // At each cell centre, red and blue may differ by up to 40 between screen and paper.
            const QColor a = shown.pixelColor((cell.center()).toPoint()), b = written.pixelColor(mid.toPoint());
            EXPECT_NEAR(a.red(), b.red(), 40);
            EXPECT_NEAR(a.blue(), b.blue(), 40);
        }
        // Only for the multi-cell modes, a point 10 points in from the page corner must be near
        // white (a channel sum above 700 of 765).
        if (c.mode != 2) {
            const QColor margin = written.pixelColor(QPoint(int(10 * scale), int(10 * scale)));
            EXPECT_GT(margin.red() + margin.green() + margin.blue(), 700) << "white margin on paper";
        }
    }
}

// The G-code starter puts the tray in place of a scene of the user's own only after asking.
TEST(PrintLab, TheGCodeStarterAsksBeforeReplacingTheScene) {
    int asked = 0;
    // The asker answers no, so the single torus must survive and no save panel may be shown; the
    // asker is set through a static call, so it is cleared at the end for later tests.
    ReplaceWorkQuestion::setAsker([&](const ReplaceWorkQuestion::Question& q) {
        ++asked;
        EXPECT_EQ(q.text, "This replaces the 3D scene (1 object) with the battery tray.");
        return false;
    });
    Lab lab;
    lab.studio.addPrimitive(Studio3DPrimitive::torus);
    lab.view.gcodeButton()->click();
    lab.settle();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(lab.studio.document->objects.size(), 1u);
    EXPECT_TRUE(lab.asked.isEmpty());
    ReplaceWorkQuestion::setAsker({});
}

// The save panels say what they save.
TEST(PrintLab, SavePanelsSayWhatTheySave) {
    // Cancelled panels still log their titles: G-code and laser come first, before any photo
    // exists, then a photo PDF at the default 1×1, then a layout PDF once the mode is Tile, giving
    // the four titles in call order.
    Lab lab;
    lab.view.gcodeButton()->click();
    lab.view.laserButton()->click();
    lab.editor.previewImage = OptionalBitmap(FormatFixtures::photo(30, 20));
    lab.settle();
    lab.model.savePhotoPDF();
    lab.model.cellMode = PrintCellMode::tile;
    lab.model.savePhotoPDF();
    EXPECT_EQ(lab.titles, (QStringList{"Export 3D scene as G-code (FDM)", "Export design page as PDF/X print",
                                       "Export photo as PDF", "Save print layout as PDF"}));
}

namespace {

// "Page size:" of pdfinfo, in points; empty when it cannot be read.
QSizeF pdfinfoPageSize(const QString& path) {
    // Runs pdfinfo and parses its Page size line; the result is an empty size if the tool does not
    // finish within 30 seconds or the line is missing.
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {path});
    if (!run.waitForFinished(30000)) return {};
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A PDF page as pdftoppm draws it, at 72 dpi; null when it cannot.
QImage pdftoppmPage(const QString& path, const QString& folder) {
    // -singlefile makes pdftoppm write prefix.png for the first page only, and 72 dpi gives one
    // pixel per PDF point, so an A4 page becomes 595 × 842 pixels; a non-zero exit yields a null
    // image.
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                                                       prefix}) != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

}  // namespace

// Save Photo PDF writes the paper chosen, the photo fitted on it whole with
// 1×1, a wide photo too, and the photo as File ▸ Export… writes it: its
// sticker and its text drawn in.
TEST(PrintLab, APhotoPDFIsThePaperWithThePhotoAndItsLayers) {
    // The test is skipped, not failed, when either poppler tool is absent.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    // A square photo and a very wide one (about 10.7:1) must both fit whole inside the 1×1 cell.
    for (const QSize size : {QSize(600, 600), QSize(1600, 150)}) {
        SCOPED_TRACE(size.width());
        Lab lab;
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(128, 128, 128));
        const QString source = lab.dir.filePath(QStringLiteral("grey.png"));
        ASSERT_TRUE(photo.save(source));
        ASSERT_TRUE(lab.editor.openImage(QUrl::fromLocalFile(source)));
        lab.editor.renderPreviewImmediately();
        lab.editor.waitUntilIdle();
        // A solid red 50×50 image layer and blue text at positionX 0.7, half the photo's height
        // tall, add colours that the grey photo and the white paper cannot produce, so each can be
        // found on the page.
        QImage sticker(50, 50, QImage::Format_ARGB32);
        sticker.fill(QColor(255, 0, 0));
        ASSERT_TRUE(LayerOps::addImageLayer(lab.editor, sticker, {0.25, 0.5}, 0.1));
        CanvasTextLayer text;
        text.text = QStringLiteral("HI");
        text.fontSize = size.height() / 2.0;
        text.positionX = 0.7;
        text.color = RGBAColor{0, 0, 1, 1};
        lab.editor.text().textLayers = {text};
        lab.settle();
        // The lab's defaults, 1×1 on A4, are relied on here rather than set.
        ASSERT_EQ(lab.model.cellMode.get(), PrintCellMode::oneByOne);
        ASSERT_EQ(lab.model.paper.get(), QStringLiteral("A4"));

        lab.answer = "a4.pdf";
        lab.model.savePhotoPDF();
        lab.settle();
        const QString pdf = lab.dir.filePath("a4.pdf");
        const QSizeF points = pdfinfoPageSize(pdf);
        EXPECT_NEAR(points.width(), 595, 1) << lab.view.statusLabel()->text().toStdString();
        EXPECT_NEAR(points.height(), 842, 1);
        EXPECT_TRUE(lab.view.statusLabel()->text().startsWith(QString::fromUtf8("Saved PDF \u00B7 A4 \u00B7 1\u00D71 \u00B7 ")));

        // The photo fitted within the margins, where the preview shows it.
        const QImage page = pdftoppmPage(pdf, lab.dir.path());
        ASSERT_EQ(page.size(), QSize(595, 842));
        // The expected photo rectangle comes from PrintLayoutPDF's cell and photo layout; its
        // aspect must equal the photo's, which shows nothing was cropped.
        const QRectF cell = PrintLayoutPDF::pageCells(QSizeF(595, 842), PrintCellMode::oneByOne, true).front();
        const QRectF drawn = PrintLayoutPDF::photoRect(cell, QSizeF(size), PrintCellMode::oneByOne);
        EXPECT_NEAR(drawn.width() / drawn.height(), double(size.width()) / size.height(), 0.01) << "whole, not cut";
        auto at = [&](double fx, double fy) {
            return QPoint(int(drawn.left() + fx * drawn.width()), int(drawn.top() + fy * drawn.height()));
        };
        auto count = [&](QPoint c, int reach, auto test) {
            int n = 0;
            for (int y = c.y() - reach; y <= c.y() + reach; ++y)
                for (int x = c.x() - reach; x <= c.x() + reach; ++x)
                    if (page.rect().contains(x, y) && test(page.pixelColor(x, y))) ++n;
            return n;
        };
        // The search radius follows the drawn height. For the 1600×150 photo in a cell about 515
        // points wide, the height is about 48 points, so reach is 4: the sticker is sought within
        // ±2 pixels and the text within ±12.
        const int reach = std::max(2, int(drawn.height() / 12));
        EXPECT_GT(count(at(0.25, 0.5), reach / 2, [](QColor c) { return c.red() > 200 && c.green() < 70 && c.blue() < 70; }), 0)
            << "the sticker";
        EXPECT_GT(count(at(0.7, 0.5), reach * 3, [](QColor c) { return c.blue() > 170 && c.red() < 90 && c.green() < 90; }), 0)
            << "the text";
        // Pixel (10,10) lies in the margin and must be near white.
        const QColor margin = page.pixelColor(10, 10);
        EXPECT_GT(margin.red() + margin.green() + margin.blue(), 700) << "white paper around the photo";
        // The preview's photo rectangle must start at the same fraction of the page width as the
        // written one.
        const QRectF shown = lab.view.preview()->photoRects().front();
        const QRectF pageOnScreen = lab.view.preview()->pageRect();
        EXPECT_NEAR((shown.left() - pageOnScreen.left()) / pageOnScreen.width(), drawn.left() / 595, 0.01)
            << "the preview shows that page";
        EXPECT_TRUE(lab.view.preview()->cropNote().isEmpty());
    }
}

// Cells that the photo fills cut part of it away, and the preview says so.
TEST(PrintLab, ThePreviewSaysWhenCellsCropThePhoto) {
    // A 3:1 photo in Tile cells gets a crop note, and switching to 1×1 clears it.
    Lab lab;
    lab.editor.previewImage = OptionalBitmap(FormatFixtures::photo(300, 100));
    lab.view.cellModeButton(1)->click();
    lab.settle();
    EXPECT_FALSE(lab.view.preview()->cropNote().isEmpty());
    lab.view.preview()->grab().save(TestPaths::buildDir() + "/print-lab-crop-note.png");
    lab.view.cellModeButton(2)->click();
    lab.settle();
    EXPECT_TRUE(lab.view.preview()->cropNote().isEmpty()) << "1×1 prints it whole";
}
