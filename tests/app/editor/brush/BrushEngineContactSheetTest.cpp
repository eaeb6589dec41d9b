/*
 * Renders one dab from every image-changing tool, and from every colour, blur and liquify brush
 * mode, at one point of a photo, and lays the results out as a captioned grid saved in the build
 * directory. cells() builds the ordered list: each entry pairs a caption with a lambda that fills
 * its own BrushDabSettings and calls dabOf, so every dab gets the same radius and the same two
 * further fixed arguments. The test renders the 120-pixel square around the point once before any
 * dab. For each cell it then checks that the returned image keeps the photo's extent and that its
 * view differs from that before picture, and it outlines the reported changed rectangle in the
 * cell.
 */
#include "app/editor/brush/StudioBrushEngine.h"

#include "BrushEngineTestUtil.h"
#include "TestPaths.h"

#include "platform/imaging/Filters.h"

#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace imaging;

namespace {

// Cell geometry in sheet pixels: each view is kView square, its caption strip is kLabel high below
// it, kPad is the gap around cells, and kColumns cells fill a row.
constexpr int kView = 120, kLabel = 16, kPad = 6, kColumns = 9;

struct Cell {
    QString label;
    std::function<BrushDabResult(const StudioBrushEngine&, const Image&, QPointF)> dab;
};

// Radius 34 and the fixed values 60 and 100 are the same for every cell, so cells differ only by
// tool and settings; without explicit settings the engine gets a default BrushDabSettings.
BrushDabResult dabOf(const StudioBrushEngine& e, StudioTool tool, const Image& photo, QPointF at,
                     const BrushDabSettings& settings = {}) {
    return e.apply(tool, photo, at, 34, 60, 100, settings);
}

// Cells come in a fixed order, which decides where each lands in the grid: engine tools in
// allCases order, then the adjust-colour modes, the blur modes and the liquify modes.
std::vector<Cell> cells() {
    std::vector<Cell> out;
    // Shared by every tool cell: a blue paint colour, a clone source offset and a stroke delta, so
    // tools that copy from elsewhere or follow a stroke's motion have something to work from on a
    // single dab.
    BrushDabSettings paint;
    paint.paintColor = {0.15, 0.45, 0.95, 1};
    paint.cloneOffset = QPointF(-70, 60);
    paint.strokeDelta = QPointF(12, 4);
    for (StudioTool tool : allCases<StudioTool>()) {
        // Tools whose dab leaves the image as it is are skipped, since every cell must change its
        // view.
        if (brushtest::leavesImage(tool)) continue;
        out.push_back({rawValue(tool), [tool, paint](const StudioBrushEngine& e, const Image& photo, QPointF at) {
                           // A copy per call, so the history source set below never carries into
                           // another cell's settings.
                           BrushDabSettings s = paint;
                           // The history tools reveal the colour-inverted photo, so their dab
                           // cannot look like the photo it lands on.
                           if (tool == StudioTool::history || tool == StudioTool::artHistory)
                               s.historySource = colorInvert(photo);
                           if (tool == StudioTool::bloom) s.bloomBlur = 30;
                           return dabOf(e, tool, photo, at, s);
                       }});
    }
    for (AdjustColorBrushMode m : allCases<AdjustColorBrushMode>())
        out.push_back({"color " + rawValue(m), [m](const StudioBrushEngine& e, const Image& photo, QPointF at) {
                           BrushDabSettings s;
                           s.adjustMode = m;
                           return dabOf(e, StudioTool::adjustColor, photo, at, s);
                       }});
    for (BlurBrushMode m : allCases<BlurBrushMode>())
        out.push_back({"blur " + rawValue(m), [m](const StudioBrushEngine& e, const Image& photo, QPointF at) {
                           BrushDabSettings s;
                           s.blurMode = m;
                           return dabOf(e, StudioTool::blur, photo, at, s);
                       }});
    for (LiquifyBrushMode m : allCases<LiquifyBrushMode>())
        for (bool moving : {false, true}) {
            // Only forward warp gets a second, moving cell, captioned with " moving", whose dab
            // carries a 14-pixel rightward stroke delta; every other liquify mode gets just its
            // still cell.
            if (moving && m != LiquifyBrushMode::forwardWarp) continue;
            out.push_back({"liquify " + rawValue(m) + (moving ? " moving" : ""),
                           [m, moving](const StudioBrushEngine& e, const Image& photo, QPointF at) {
                               BrushDabSettings s;
                               s.liquifyMode = m;
                               if (moving) s.strokeDelta = QPointF(14, 0);
                               return dabOf(e, StudioTool::liquify, photo, at, s);
                           }});
        }
    return out;
}

}  // namespace

// One dab of every painting tool, and of every mode of the colour, blur and
// liquify brushes, on a photo: each cell shows the photo around the dab with
// the dab's reported rectangle outlined. QUILMAR_BRUSH_PHOTO names a photo
// file to use instead of the generated sample.
TEST(BrushEngineContactSheet, OneDabOfEveryEngineTool) {
    // An empty or unset variable keeps the generated 512-pixel sample; a file that cannot be read
    // yields an empty image and also falls back to it.
    const QString file = qEnvironmentVariable("QUILMAR_BRUSH_PHOTO");
    Image photo = file.isEmpty() ? Image() : brushtest::photoFile(file);
    const bool real = !photo.isEmpty();
    if (!real) photo = brushtest::samplePhoto(512, 512);
    const Rect e = photo.extent();
    // On the generated sample the dab sits on the meadow's edge; on a photo, a
    // little below its middle.
    const QPointF at(std::round(e.width * 0.38) + 0.5, std::round(e.height * (real ? 0.27 : 0.3)) + 0.5);
    // A kView square centred on the dab, for instance x from 135.5 to 255.5 on the sample; every
    // cell shows this same region.
    const Rect view(at.x() - kView / 2.0, at.y() - kView / 2.0, kView, kView);

    const StudioBrushEngine engine;
    const auto all = cells();
    // Ceiling division of cells by columns, so 25 cells would give (25 + 8) / 9 = 3 rows.
    const int rows = int(all.size() + kColumns - 1) / kColumns;
    // Width is nine views plus ten gaps, 9 × 126 + 6 = 1140; each row adds a view, its caption
    // strip and a gap.
    QImage sheet(kColumns * (kView + kPad) + kPad, rows * (kView + kLabel + kPad) + kPad, QImage::Format_RGB32);
    sheet.fill(QColor(36, 36, 40));
    QPainter painter(&sheet);
    painter.setPen(QColor(230, 230, 230));
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    // Rendered once, because each dab returns a new image and photo itself is never changed, so
    // every cell compares against the same before picture.
    const QImage before = brushtest::picture(photo, view);
    int index = 0, unchangedCells = 0;
    for (const Cell& cell : all) {
        const BrushDabResult dab = cell.dab(engine, photo, at);
        EXPECT_EQ(dab.image.extent(), e) << cell.label.toStdString();
        const QImage after = brushtest::picture(dab.image, view);
        // Counted as well as checked per cell: the per-cell check names the failing label, and the
        // count gives one summary check after the loop.
        unchangedCells += after == before;
        EXPECT_NE(after, before) << cell.label.toStdString() << " changed nothing under the dab";
        // Row-major placement: index 10 lands in column 1, row 1, at x = 6 + 126 = 132 and y = 6 +
        // 142 = 148.
        const int x = kPad + (index % kColumns) * (kView + kPad), y = kPad + (index / kColumns) * (kView + kLabel + kPad);
        painter.drawImage(QPoint(x, y), after);
        if (!dab.changedRect.isNull()) {
            // The reported rectangle, in the cell's top-down pixels.
            const Rect c = dab.changedRect.intersected(view);
            // Only the part inside the view is outlined; a rectangle lying wholly outside it draws
            // nothing.
            if (!c.isNull()) {
                painter.setPen(QColor(255, 255, 0, 120));
                // Image coordinates grow upward while the cell's rows grow downward, so the top
                // edge is view.maxY() - c.maxY() below the cell's top; width and height lose one
                // because an outlined rectangle covers one pixel more than its size.
                painter.drawRect(QRectF(x + c.minX() - view.minX(), y + view.maxY() - c.maxY(), c.width - 1, c.height - 1));
                painter.setPen(QColor(230, 230, 230));
            }
        }
        painter.drawText(QRect(x, y + kView, kView, kLabel), Qt::AlignCenter, cell.label);
        ++index;
    }
    painter.end();
    EXPECT_EQ(unchangedCells, 0);
    const QString path = TestPaths::buildDir() + QStringLiteral("/brush-engine-contact-sheet.png");
    // A failed save stops the test before the existence check.
    ASSERT_TRUE(sheet.save(path));
    EXPECT_TRUE(QFileInfo::exists(path));
}
