// The formats and print modules in the program's own main window: Formats ▸
// STL through the save panel, and the print lab's Tile layout over the open
// photo saved as a PDF. Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"

#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/view/FormatTile.h"
#include "app/formats/view/FormatsModuleView.h"
#include "app/print/view/PrintLabView.h"
#include "app/print/view/PrintPreviewGrid.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/TopModuleBar.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/tasks/Clock.h"
#include "support/MainWindowLook.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace CanvasTestSupport;

namespace {

// Builds the program's real main window with a manual clock, shows it at 1400×900 and installs a
// save-panel runner that lives as long as the rig; the destructor clears it again.
struct Rig {
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    QTemporaryDir dir;
    AppViewModel& app = delegate.appModel();
    QStringList panelNames;
    std::optional<QString> answer;

    Rig() {
        showMainWindowForTest(*window, QSize(1400, 900));
        // Records the proposed file name (the part after the last slash); when answer is set,
        // returns that name inside the rig's temporary folder as the chosen file, otherwise
        // returns nullopt as a cancel.
        FileHandlingManager::setPanelRunner([this](QFileDialog& panel) -> std::optional<QList<QUrl>> {
            panelNames << panel.selectedFiles().value(0).section('/', -1);
            if (!answer) return std::nullopt;
            return QList<QUrl>{QUrl::fromLocalFile(dir.filePath(*answer))};
        });
        settle();
    }
    ~Rig() { FileHandlingManager::setPanelRunner({}); }

    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    // Switches module by clicking the module bar's button, as a user would.
    void showModule(AppModule m) {
        QTest::mouseClick(content()->moduleBar()->buttonFor(m), Qt::LeftButton);
        settle();
    }
    void openPhoto() {
        const QString path = dir.filePath(QStringLiteral("harbour.png"));
        // Writes a 900×600 test photo to the temporary folder and opens it through the content
        // view.
        testPhoto(900, 600).save(path);
        content()->openURL(QUrl::fromLocalFile(path));
        settle();
    }
};

}  // namespace

TEST(FormatsInMainWindow, STLTileWritesThroughTheSavePanelAndShowsTheLastFileSize) {
    Rig rig;
    rig.showModule(AppModule::formats);
    auto* view = rig.window->findChild<FormatsModuleView*>();
    ASSERT_TRUE(view);
    rig.answer = QStringLiteral("tray.stl");
    QTest::mouseClick(view->tile(StudioFormatKind::stl), Qt::LeftButton);
    rig.settle();
    // The panel proposes "export.stl", while the answer saves the file as "tray.stl".
    EXPECT_EQ(rig.panelNames.value(0), "export.stl");
    const qint64 size = QFileInfo(rig.dir.filePath("tray.stl")).size();
    ASSERT_GT(size, 84) << "the empty scene got the tray and its mesh";
    // A binary STL has an 84-byte header and triangle count, then 50 bytes per triangle, so the
    // size minus 84 must be a multiple of 50; a size above 84 means at least one triangle.
    EXPECT_EQ((size - 84) % 50, 0);
    EXPECT_TRUE(view->lastFileLabel()->isVisible());
    EXPECT_EQ(view->lastFileLabel()->text(), "Last file " + QString::number(size) + " bytes");
    EXPECT_TRUE(view->statusLabel()->text().endsWith("tray.stl (" + QString::number(size) + " bytes)"));
    const QImage shot = rig.window->grab().toImage();
    shot.save(shotPath("formats-in-window.png"));
    // The highlighted tile carries the accent in the real window too.
    const QPoint c = view->tile(StudioFormatKind::stl)->mapTo(rig.window.get(), QPoint(100, 10));
    // The grab is in device pixels, so the widget point is scaled by the device pixel ratio; blue
    // at least 20 above red counts as the accent.
    const QColor tile = shot.pixelColor(c * shot.devicePixelRatio());
    EXPECT_GT(tile.blue(), tile.red() + 20) << tile.name().toStdString();
}

TEST(FormatsInMainWindow, PrintTileShowsTheGridAndSavesItsPDF) {
    Rig rig;
    rig.openPhoto();
    ASSERT_TRUE(rig.app.editor->previewImage.get().has_value());
    rig.showModule(AppModule::printLab);
    auto* lab = rig.window->findChild<PrintLabView*>();
    ASSERT_TRUE(lab);
    EXPECT_TRUE(lab->printButton()->isEnabled());
    EXPECT_TRUE(lab->savePhotoPDFButton()->isEnabled());
    // Clicks the second cell-mode button near its left edge (x 6, vertical middle); the status
    // text later names this layout Tile, which gives 16 cells.
    QTest::mouseClick(lab->cellModeButton(1), Qt::LeftButton, {}, QPoint(6, lab->cellModeButton(1)->height() / 2));
    rig.settle();
    PrintPreviewGrid* grid = lab->preview();
    const auto cells = grid->cellRects();
    ASSERT_EQ(cells.size(), 16u);
    const QImage shot = rig.window->grab().toImage();
    shot.save(shotPath("print-lab-tile-in-window.png"));
    const qreal dpr = shot.devicePixelRatio();
    // Each cell holds the photo (no cyan stand-in), with a red trim dash on its top edge.
    for (size_t i : {size_t(0), size_t(5), size_t(15)}) {
        const QPoint mid = grid->mapTo(rig.window.get(), cells[i].center().toPoint());
        const QColor c = shot.pixelColor(mid * dpr);
        EXPECT_FALSE(c.red() < 150 && c.green() > 200 && c.blue() > 200) << "cell " << i << " " << c.name().toStdString();
    }
    int red = 0;
    // Walks the first cell's top edge without its corners, counting pixels with red above 150 and
    // green below 120; more than 10 counts as the red dash.
    for (int x = int(cells[0].left()) + 1; x < int(cells[0].right()); ++x) {
        const QColor c = shot.pixelColor(grid->mapTo(rig.window.get(), QPoint(x, int(cells[0].top()))) * dpr);
        red += c.red() > 150 && c.green() < 120;
    }
    EXPECT_GT(red, 10);

    rig.answer = QStringLiteral("tile.pdf");
    QTest::mouseClick(lab->savePhotoPDFButton(), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(rig.panelNames.value(0), "print.pdf");
    const QString pdf = rig.dir.filePath("tile.pdf");
    const qint64 size = QFileInfo(pdf).size();
    ASSERT_GT(size, 0);
    EXPECT_EQ(lab->statusLabel()->text(),
              QString::fromUtf8("Saved PDF \u00B7 A4 \u00B7 Tile \u00B7 ") + QString::number(size) + " bytes");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // Rendering the PDF needs pdftoppm; without it the test is skipped after the save checks have
    // already passed.
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
    QProcess p;
    // At 36 dpi an A4 page of 8.27×11.69 inches renders as 298×421 pixels.
    p.start(pdftoppm, {"-r", "36", "-png", "-singlefile", pdf, rig.dir.filePath("page")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage page(rig.dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(298, 421)) << "one A4 page";
    // Four rows of photos: the photo's bright blue-green corner sits in each cell.
    int photoCells = 0;
    // The page is read as a 4×4 grid inside an 18-pixel margin: the cell width is (298−36)/4 =
    // 65.5, so column 0's centre is at 18 + 32.75 ≈ 50; a non-white pixel at each centre counts as
    // a photo cell.
    const double cw = (page.width() - 36) / 4.0, ch = (page.height() - 36) / 4.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const QColor px = page.pixelColor(int(18 + cw * (c + 0.5)), int(18 + ch * (r + 0.5)));
            photoCells += px != QColor(Qt::white);
        }
    EXPECT_EQ(photoCells, 16);
}
