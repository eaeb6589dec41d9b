#include "app/core/ShellRequests.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/print/ops/PrintLabModel.h"
#include "app/print/view/PrintLabView.h"
#include "app/print/view/PrintPreviewGrid.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "../formats/FormatFixtures.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

struct RecordingShell : ShellRequests {
    AppModule shown = AppModule::printLab;
    void openImage() override {}
    void openImage(const QUrl&) override {}
    AppModule currentModule() const override { return shown; }
    void showModule(AppModule m) override { shown = m; }
    void newDesignPage() override {}
    void leaveCurrentPhotoThen(std::function<void()> then) override { then(); }
};

struct Lab {
    ImageEditorViewModel editor;
    DesignViewModel design;
    Studio3DViewModel studio;
    RecordingShell shell;
    QTemporaryDir dir;
    std::optional<QString> answer;
    QStringList asked;
    FormatsModel formats{FormatSources{editor, design, studio},
                         FormatsModel::Panels{[this](const QString& name, const QString&) -> std::optional<QUrl> {
                                                  asked << name;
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

    PrintPreviewGrid* grid = lab.view.preview();
    const auto cells = grid->cellRects();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].topLeft(), QPointF(4, 4));
    const QImage shot = grid->grab().toImage();
    lab.view.grab().save(TestPaths::buildDir() + "/print-lab-empty.png");
    const QColor inside = shot.pixelColor(grid->width() / 2, grid->height() / 2);
    EXPECT_GT(inside.green(), 200);  // cyan stand-in over the white sheet
    EXPECT_LT(inside.red(), 200);
    // The trim guide runs along the cell's edge: some red dash on its top row.
    int red = 0;
    for (int x = 4; x < grid->width() - 4; ++x) {
        const QColor c = shot.pixelColor(x, 4);
        red += c.red() > 200 && c.green() < 150;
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
    EXPECT_EQ(cells[0].topLeft(), QPointF(2, 2));
    EXPECT_NEAR(cells[1].left() - cells[0].right(), 2, 1e-9);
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
    // The tray's cut sheet is a 51 mm square page, not the 300 × 200 photo.
    const QImage page = QImage::fromData(PictureWriters::rasterizePDFPage(pdf, 0, false, 1.0));
    EXPECT_EQ(page.size(), QSize(145, 145));
    EXPECT_TRUE(lab.view.statusLabel()->text().startsWith(QString::fromUtf8("Saved PDF/X print \u00B7 A4 \u00B7 1\u00D71 \u00B7 ")));
}
