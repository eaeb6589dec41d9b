#include "app/design/view/ArtboardDamage.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace ArtboardDamage {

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
                QRect& part = parts[size_t(y * cols + x)];
                part |= c & QRect(x * kTile, y * kTile, kTile, kTile);
            }
    }
    std::vector<QRect> out;
    for (const QRect& part : parts) {
        if (part.isEmpty()) continue;
        if (!out.empty()) {
            QRect& last = out.back();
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
    if (rects.size() <= size_t(kFew)) {
        QRegion exact;
        for (const QRect& r : rects) exact += r;
        return exact;
    }
    const QRect all(QPoint(0, 0), area);
    const int bands = (area.height() + kBand - 1) / kBand;
    std::vector<std::vector<std::pair<int, int>>> spans(size_t(std::max(bands, 0)));
    std::vector<std::pair<int, int>> rows(size_t(std::max(bands, 0)), {INT_MAX, INT_MIN});
    for (const QRect& r : rects) {
        const QRect c = r & all;
        if (c.isEmpty()) continue;
        for (int b = c.top() / kBand; b <= c.bottom() / kBand; ++b) {
            spans[size_t(b)].emplace_back(c.left(), c.right());
            auto& [top, bottom] = rows[size_t(b)];
            top = std::min(top, std::max(c.top(), b * kBand));
            bottom = std::max(bottom, std::min(c.bottom(), b * kBand + kBand - 1));
        }
    }
    // Bands top to bottom, spans left to right, none touching: as a region keeps them.
    std::vector<QRect> wide;
    for (size_t b = 0; b < spans.size(); ++b) {
        auto& s = spans[b];
        if (s.empty()) continue;
        std::sort(s.begin(), s.end());
        const auto [top, bottom] = rows[b];
        int left = s.front().first, right = s.front().second;
        for (const auto& [l, r] : s) {
            if (l > right + kGap) {
                wide.emplace_back(QPoint(left, top), QPoint(right, bottom));
                left = l;
            }
            right = std::max(right, r);
        }
        wide.emplace_back(QPoint(left, top), QPoint(right, bottom));
    }
    QRegion out;
    out.setRects(wide.data(), int(wide.size()));
    return out;
}

}  // namespace ArtboardDamage
