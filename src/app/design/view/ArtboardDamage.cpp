/*
 * Turns a damage region into two shapes of rectangles, both clipped to the area. runs sorts each
 * piece into 64-pixel tiles, keeps one bounding box per tile, and joins boxes that carry on into
 * the next tile over the same rows. coarse keeps up to 32 rectangles exact. Above that, it merges
 * them into spans per 32-row band.
 */
#include "app/design/view/ArtboardDamage.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace ArtboardDamage {

// Tiles are scanned row by row, left to right, and the output comes in that order. An area of zero
// or negative size has no tiles and gives nothing.
std::vector<QRect> runs(const QRegion& region, QSize area) {
    constexpr int kTile = 64;
    const int cols = (area.width() + kTile - 1) / kTile, rows = (area.height() + kTile - 1) / kTile;
    std::vector<QRect> parts(size_t(std::max(cols * rows, 0)));
    const QRect all(QPoint(0, 0), area);
    for (const QRect& r : region) {
        const QRect c = r & all;
        if (c.isEmpty()) continue;
        for (int y = c.top() / kTile; y <= c.bottom() / kTile; ++y)
            for (int x = c.left() / kTile; x <= c.right() / kTile; ++x) {
                // A tile keeps the bounding box of every piece that falls in it. Two small marks
                // at opposite corners therefore yield one box spanning both.
                QRect& part = parts[size_t(y * cols + x)];
                part |= c & QRect(x * kTile, y * kTile, kTile, kTile);
            }
    }
    std::vector<QRect> out;
    for (const QRect& part : parts) {
        if (part.isEmpty()) continue;
        if (!out.empty()) {
            QRect& last = out.back();
            // A box is joined only when it ended on its tile's right edge, the next starts on the
            // following tile's left edge, and both have the same top and bottom. A rectangle from
            // 10,5 to 150,20 gives boxes 10–63, 64–127 and 128–150, which join into 10–150.
            if (last.right() + 1 == part.left() && part.left() % kTile == 0 && last.top() == part.top() &&
                last.bottom() == part.bottom()) {
                last.setRight(part.right());
                continue;
            }
        }
        out.push_back(part);
    }
    return out;
}

QRegion coarse(const std::vector<QRect>& rects, QSize area) {
    constexpr int kBand = 32, kGap = 32, kFew = 32;
    // Up to 32 rectangles come back as their exact union.
    if (rects.size() <= size_t(kFew)) {
        QRegion exact;
        for (const QRect& r : rects) exact += r;
        return exact;
    }
    const QRect all(QPoint(0, 0), area);
    std::vector<QRect> inside;
    inside.reserve(rects.size());
    for (const QRect& r : rects)
        if (const QRect c = r & all; !c.isEmpty()) inside.push_back(c);
    // Left to right, so each band's spans arrive in order and are joined as they come.
    std::sort(inside.begin(), inside.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    const int bands = (area.height() + kBand - 1) / kBand;
    std::vector<std::vector<std::pair<int, int>>> spans(size_t(std::max(bands, 0)));
    std::vector<std::pair<int, int>> rows(size_t(std::max(bands, 0)), {INT_MAX, INT_MIN});
    for (const QRect& c : inside)
        for (int b = c.top() / kBand; b <= c.bottom() / kBand; ++b) {
            auto& joined = spans[size_t(b)];
            // A rectangle starts a new span only when it begins more than 32 pixels past the last
            // span's right edge. With a span 0–40, a rectangle at left 60 extends it, and one at
            // left 80 starts another.
            if (joined.empty() || c.left() > joined.back().second + kGap) joined.emplace_back(c.left(), c.right());
            else joined.back().second = std::max(joined.back().second, c.right());
            auto& [top, bottom] = rows[size_t(b)];
            // All spans of a band share its rows: from the highest top to the lowest bottom any of
            // its pieces reach, clamped to the band.
            top = std::min(top, std::max(c.top(), b * kBand));
            bottom = std::max(bottom, std::min(c.bottom(), b * kBand + kBand - 1));
        }
    // Bands top to bottom, spans left to right, none touching: as a region keeps them.
    std::vector<QRect> wide;
    // Bands that no rectangle touched have no spans and add nothing.
    for (size_t b = 0; b < spans.size(); ++b)
        for (const auto& [left, right] : spans[b])
            wide.emplace_back(QPoint(left, rows[b].first), QPoint(right, rows[b].second));
    QRegion out;
    out.setRects(wide.data(), int(wide.size()));
    return out;
}

}  // namespace ArtboardDamage
