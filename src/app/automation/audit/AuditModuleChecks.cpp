/*
 * Judges the output of the collage, combine, frame-effect and GIF engines, returning for each a
 * pass flag and a detail text that states what was measured. Sizes are compared after rounding to
 * whole pixels. Whether a place shows a photo is read from single pixels through an
 * imaging::RenderContext, and a pixel counts as white canvas when its first three channels all
 * exceed 245. Frame effects are compared as QImages converted to ARGB32, and the GIF check reads
 * the written file back with QImageReader.
 */
#include "app/automation/audit/AuditModuleChecks.h"

#include "app/collage/ops/CollageRenderer.h"
#include "platform/imaging/RenderContext.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <cmath>

namespace UIAuditRunner {

namespace {

// Rounds each side to the nearest whole pixel: 1799.6 by 1800.4 reads 1800x1800.
QString sizeText(double w, double h) { return QStringLiteral("%1x%2").arg(std::lround(w)).arg(std::lround(h)); }

bool whiteAt(const imaging::RenderContext& context, const imaging::Image& image, imaging::Point p) {
    const auto px = context.readPixel8(image, p);
    return px[0] > 245 && px[1] > 245 && px[2] > 245;
}

// A cell at x 16, y 16 with width and height 880 has its centre at 456, 456.
imaging::Point centreOf(const imaging::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

std::pair<bool, QString> collageCheck(CollageLayout layout, const std::optional<imaging::Image>& result, int photos,
                                      QSize canvas, double spacing, double margin) {
    if (!result) return {false, QStringLiteral("no collage")};
    const imaging::Rect extent = result->extent();
    const bool sized = std::lround(extent.width) == canvas.width() && std::lround(extent.height) == canvas.height();
    // The cells come from the same layout, canvas, spacing and margin the caller rendered with, so
    // each centre falls inside its own photo.
    const auto cells = CollageRenderer::cellRects(layout, canvas.width(), canvas.height(), spacing, margin);
    const imaging::RenderContext context;
    int filled = 0, white = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // An empty cell entry adds to neither tally.
        if (!cells[i]) continue;
        const bool isWhite = whiteAt(context, *result, centreOf(*cells[i]));
        if (int(i) < photos && !isWhite) ++filled;
        if (int(i) >= photos && isWhite) ++white;
    }
    const int cellCount = int(cells.size());
    // With 4 photos, a 6-cell layout must show 4 filled and 2 white, and a 2-cell layout must show
    // 2 filled and 0 white. A layout with no cells fails.
    const int expectFilled = std::min(photos, cellCount);
    const bool pass = sized && cellCount > 0 && filled == expectFilled && white == cellCount - expectFilled;
    return {pass, QStringLiteral("canvas=%1 cells=%2 filled=%3 white=%4")
                      .arg(sizeText(extent.width, extent.height))
                      .arg(cellCount)
                      .arg(filled)
                      .arg(white)};
}

std::pair<bool, QString> combineCheck(CombineMode mode, QSize each, const imaging::Image& result) {
    const imaging::Rect e = result.extent();
    const double w = each.width(), h = each.height();
    QSizeF expected(w, h);
    // For two photos of 1200x800, vertical expects 1200x1600 and horizontal 2400x800. Tile expects
    // tileGrid(2)'s columns and rows times the photo size, and any other mode keeps 1200x800.
    if (mode == CombineMode::vertical) expected = QSizeF(w, 2 * h);
    else if (mode == CombineMode::horizontal) expected = QSizeF(2 * w, h);
    else if (mode == CombineMode::tile) {
        const TileGrid grid = tileGrid(2);
        expected = QSizeF(grid.columns * w, grid.rows * h);
    }
    bool pass = !e.isEmpty() && std::lround(e.width) == std::lround(expected.width()) &&
                std::lround(e.height) == std::lround(expected.height());
    QString detail = QStringLiteral("extent=") + sizeText(e.width, e.height) + QStringLiteral(" expected=") +
                     sizeText(expected.width(), expected.height());
    if (pass && isStitch(mode)) {
        // Each photo's place holds a photo, not the white canvas.
        const imaging::RenderContext context;
        // Tile is sampled across, like horizontal. For 1200x800 photos at origin 0,0 the probes
        // sit at 600,400 and 1800,400 across, or at 600,400 and 600,1200 down.
        const bool across = mode != CombineMode::vertical;
        int shown = 0;
        for (int k = 0; k < 2; ++k) {
            const imaging::Point p = across ? imaging::Point{e.x + (k + 0.5) * w, e.y + h / 2}
                                            : imaging::Point{e.x + w / 2, e.y + (k + 0.5) * h};
            if (!whiteAt(context, result, p)) ++shown;
        }
        // The pixel probe replaces the size verdict, and it runs only once the size has already
        // passed.
        pass = shown == 2;
        detail += QStringLiteral(" photosShown=%1").arg(shown);
    }
    return {pass, detail};
}

std::pair<bool, QString> frameEffectCheck(int turnDegrees, const QImage& before, const QImage& after) {
    if (after.isNull()) return {false, QStringLiteral("no frame")};
    const bool turns = turnDegrees != 0;
    // A quarter turn swaps width and height: 1200x800 turned 90 must come out 800x1200.
    const QSize expected = turns ? before.size().transposed() : before.size();
    const bool sized = after.size() == expected;
    // Both images are converted to ARGB32 so the pixel comparisons do not depend on the formats
    // they came in.
    const QImage was = before.convertToFormat(QImage::Format_ARGB32), now = after.convertToFormat(QImage::Format_ARGB32);
    if (turns) {
        // A square picture keeps its size whichever way it turns: the pixels tell.
        const QImage wanted = was.transformed(QTransform().rotate(turnDegrees));
        const bool same = sized && now == wanted;
        return {same, QStringLiteral("size=%1x%2 expected=%3x%4 · %5")
                          .arg(after.width())
                          .arg(after.height())
                          .arg(expected.width())
                          .arg(expected.height())
                          .arg(same ? QStringLiteral("turned %1°").arg(turnDegrees)
                                    : QStringLiteral("not the picture turned %1°").arg(turnDegrees))};
    }
    // Any other effect must keep the size and differ in at least one pixel.
    const bool changed = now != was;
    return {sized && changed, QStringLiteral("size=%1x%2 expected=%3x%4%5")
                                  .arg(after.width())
                                  .arg(after.height())
                                  .arg(expected.width())
                                  .arg(expected.height())
                                  .arg(changed ? QString() : QStringLiteral(" pixels unchanged"))};
}

std::pair<bool, QString> gifFileCheck(const QString& path, int frames, QSize size) {
    QImageReader reader(path);
    // A missing file, or one not read as GIF, fails before any frames are counted.
    if (!QFileInfo::exists(path) || reader.format() != "gif") return {false, QStringLiteral("no GIF written")};
    const int count = reader.imageCount();
    // Both the frame count and the size the reader reports must match exactly.
    const QSize read = reader.size();
    return {count == frames && read == size, QStringLiteral("frames=%1 size=%2x%3 bytes=%4")
                                                 .arg(count)
                                                 .arg(read.width())
                                                 .arg(read.height())
                                                 .arg(QFileInfo(path).size())};
}

}  // namespace UIAuditRunner
