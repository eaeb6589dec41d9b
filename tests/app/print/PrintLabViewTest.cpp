#include "app/core/ShellRequests.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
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
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

struct Lab {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    testsupport::RecordingShell shell{AppModule::printLab};
    QTemporaryDir dir;
    std::optional<QString> answer;
    QStringList asked;
    QStringList titles;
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
    Lab() {
        view.resize(900, 720);
        view.show();
        settle();
    }
    void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

}  // namespace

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
    const double k = page.width() / grid->pagePoints().width();
    const auto cells = grid->cellRects();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_NEAR(cells[0].left() - page.left(), 40 * k, 1e-6);
    EXPECT_NEAR(cells[0].top() - page.top(), 40 * k, 1e-6);
    const QImage shot = grid->grab().toImage();
    lab.view.grab().save(TestPaths::buildDir() + "/print-lab-empty.png");
    const QColor inside = shot.pixelColor(grid->width() / 2, grid->height() / 2);
    EXPECT_GT(inside.green(), 200);  // cyan stand-in over the white sheet
    EXPECT_LT(inside.red(), 200);
    // The trim guide runs along the cell's edge: some red dash on its top row.
    int red = 0;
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
    EXPECT_TRUE(FormatFixtures::readAll(lab.dir.filePath("print.gcode")).startsWith(QByteArray("; Quilmar Studio G-code \xC2\xB7 dimension=3D")));
}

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

    lab.view.formatsButton()->click();
    EXPECT_EQ(lab.shell.shown, AppModule::formats);
}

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
    EXPECT_EQ(page.size(), QSize(145, 162));
    EXPECT_TRUE(lab.view.statusLabel()->text().startsWith(QString::fromUtf8("Saved PDF/X print \u00B7 A4 \u00B7 1\u00D71 \u00B7 ")));
}

namespace {

// The written PDF's first page drawn at `scale` pixels per point.
QImage pdfPage(const QString& path, double scale, QSizeF* points = nullptr) {
    const auto doc = pdf::PdfDocument::fromData(FormatFixtures::readAll(path));
    if (!doc) return {};
    const auto box = doc->mediaBoxPoints(0);
    if (!box) return {};
    if (points) *points = *box;
    QImage out((box->toSize() * scale), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    doc->renderInto(0, scale, out);
    return out;
}

}  // namespace

// The preview is the page the lab writes: the same page shape and the same
// cells, each holding the same part of the photo.
TEST(PrintLab, ThePreviewIsThePageWritten) {
    const struct {
        int mode;  // Cell Size, Tile, 1×1
        int paper;
        int cells;
    } cases[] = {{0, 0, 9}, {1, 1, 16}, {0, 2, 9}, {2, 0, 1}};
    for (const auto& c : cases) {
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
        const double scale = page.width() / grid->pagePoints().width();
        const QImage written = pdfPage(lab.dir.filePath("layout.pdf"), scale, &points);
        ASSERT_FALSE(written.isNull()) << lab.view.statusLabel()->text().toStdString();
        written.save(TestPaths::buildDir() + QString("/print-lab-written-%1-%2.png").arg(c.mode).arg(c.paper));
        EXPECT_NEAR(points.width() / points.height(), page.width() / page.height(), 0.01) << "same page shape";
        // Every cell's middle and the margin look alike on screen and on paper.
        for (const QRectF& cell : cells) {
            const QPointF mid = cell.center() - page.topLeft();
            const QColor a = shown.pixelColor((cell.center()).toPoint()), b = written.pixelColor(mid.toPoint());
            EXPECT_NEAR(a.red(), b.red(), 40);
            EXPECT_NEAR(a.blue(), b.blue(), 40);
        }
        if (c.mode != 2) {
            const QColor margin = written.pixelColor(QPoint(int(10 * scale), int(10 * scale)));
            EXPECT_GT(margin.red() + margin.green() + margin.blue(), 700) << "white margin on paper";
        }
    }
}

// The G-code starter puts the tray in place of a scene of the user's own only after asking.
TEST(PrintLab, TheGCodeStarterAsksBeforeReplacingTheScene) {
    int asked = 0;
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
