// Every option panel of the retouch, selection, tone, gradient and
// navigation tools, reached by choosing its tool, on one contact sheet.
#include "ToolPanelRig.h"

#include "app/core/KVTheme.h"
#include "app/editor/tools/ActiveToolPanel.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <set>

// Skips the four tools the earlier screenshot tests cover, selects each remaining tool, takes its
// option panel from the router, checks it, and tiles all the shots onto one contact sheet image.
TEST(ToolPanelScreenshots, ContactSheetOfTheRemainingToolPanels) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    const std::set<StudioTool> earlier{StudioTool::paint, StudioTool::paintBucket, StudioTool::scatter,
                                       StudioTool::draw};
    // Each cell is 200 by 470 pixels, with 8 cells to a row.
    const int cols = 8, cellW = 200, cellH = 470;  // panels at 320 wide, drawn at 5/8
    std::vector<QImage> shots;
    for (StudioTool t : allCases<StudioTool>()) {
        if (earlier.count(t)) continue;
        rig.app.editorScreen().selectTool(t);
        // settle() lets the router swap in the new tool's option panel before it is read.
        ToolPanelRig::settle();
        QWidget* panel = router.optionPanel();
        const QImage shot = ToolPanelRig::shoot(panel, QStringLiteral("panel-") + rawValue(t));
        SCOPED_TRACE(rawValue(t).toStdString());
        const QColor top = shot.pixelColor(2, 2);
        EXPECT_LT(std::abs(top.blue() - KVTheme::headerBlue().blue()), 3) << "under its blue header";
        EXPECT_GT(shot.height(), 200);
        shots.push_back(shot);
    }
    // 38 shots remain once the four tools in earlier are skipped.
    ASSERT_EQ(shots.size(), 38u);
    // Ceiling division: 38 shots over 8 columns gives (38 + 7) / 8 = 5 rows, so the sheet is 1600
    // by 2350.
    const int rows = int((shots.size() + cols - 1) / cols);
    QImage sheet(cols * cellW, rows * cellH, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < shots.size(); ++i) {
        const QImage& s = shots[i];
        // Fits the shot inside the cell less a 2-pixel border on each side: a 320 by 700 shot
        // scales by min(196/320, 466/700) = 0.6125.
        const double scale = std::min(double(cellW - 4) / s.width(), double(cellH - 4) / s.height());
        p.drawImage(QRectF(int(i % cols) * cellW + 2, int(i / cols) * cellH + 2, s.width() * scale, s.height() * scale),
                    s);
    }
    p.end();
    sheet.save(ToolPanelRig::screenshotDir() + QStringLiteral("/remaining-panels-contact-sheet.png"));
    // Pixel (5, 5) falls inside the first cell's drawn image at offset 2, so it stays black only
    // if the first shot was not painted.
    EXPECT_NE(sheet.pixelColor(5, 5), QColor(Qt::black));
}
