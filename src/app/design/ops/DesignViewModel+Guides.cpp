// Dynamic alignment guides while a selection is dragged: display only.
#include "app/design/ops/DesignDragIndex.h"
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

namespace {

using DesignDrag::Lines;
using DesignDrag::Match;
using DesignDrag::Sorted;

Lines linesOf(const VectorObject& o) {
    return {o.x, o.x + o.width, o.x + o.width / 2, o.y, o.y + o.height, o.y + o.height / 2};
}

constexpr double kTolerance = 2;
constexpr double kMerge = 0.5;
// Past this many others changed since the last move, sorting afresh is cheaper
// than moving each line to its new place.
constexpr std::size_t kMaxMovedInPlace = 64;

double lineOf(const Lines& l, int kind) {
    switch (kind) {
    case 0: return l.left;
    case 1: return l.right;
    case 2: return l.centre;
    case 3: return l.bottom;
    case 4: return l.top;
    default: return l.middle;
    }
}

bool same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameLines(const Lines& x, const Lines& y) {
    return same(x.left, y.left) && same(x.right, y.right) && same(x.centre, y.centre) && same(x.bottom, y.bottom) &&
           same(x.top, y.top) && same(x.middle, y.middle);
}

void sortLines(DesignDragIndex::Guides& g) {
    for (int kind = 0; kind < 6; ++kind) {
        Sorted& s = g.sorted[size_t(kind)];
        s.clear();
        s.reserve(g.lines.size());
        for (size_t i = 0; i < g.lines.size(); ++i) {
            const double v = lineOf(g.lines[i], kind);
            // A line that is not finite is never within reach of another.
            if (std::isfinite(v)) s.emplace_back(v, int(i));
        }
        std::sort(s.begin(), s.end());
    }
}

// Moves one other's line from where it was to where it belongs now; a short
// move shifts only the lines between.
void moveLine(Sorted& s, double from, double to, int place) {
    const bool wasIn = std::isfinite(from), isIn = std::isfinite(to);
    if (wasIn && isIn) {
        const auto at = std::lower_bound(s.begin(), s.end(), std::make_pair(from, place));
        const auto dest = std::lower_bound(s.begin(), s.end(), std::make_pair(to, place));
        at->first = to;
        if (dest > at) {
            std::rotate(at, at + 1, dest);
        } else {
            std::rotate(dest, at, at + 1);
        }
        return;
    }
    if (wasIn) s.erase(std::lower_bound(s.begin(), s.end(), std::make_pair(from, place)));
    if (isIn) s.insert(std::lower_bound(s.begin(), s.end(), std::make_pair(to, place)), std::make_pair(to, place));
}

// The first line not below the key, searched outwards from where the last
// move found it: a drag moves its objects a little at a time.
Sorted::const_iterator findFrom(const Sorted& s, const std::pair<double, int>& key, std::size_t& hint) {
    const std::ptrdiff_t n = std::ptrdiff_t(s.size()), h = std::min(std::ptrdiff_t(hint), n);
    std::ptrdiff_t first = 0, last = n;
    if (h < n && s[size_t(h)] < key) {
        first = h + 1;
        for (std::ptrdiff_t step = 1;; step *= 2) {
            const std::ptrdiff_t probe = h + step;
            if (probe >= n || !(s[size_t(probe)] < key)) {
                last = std::min(probe, n);
                break;
            }
            first = probe + 1;
        }
    } else {
        last = h;
        for (std::ptrdiff_t step = 1;; step *= 2) {
            const std::ptrdiff_t probe = h - step;
            if (probe < 0) break;
            if (s[size_t(probe)] < key) {
                first = probe + 1;
                break;
            }
            last = probe;
        }
    }
    const auto it = std::lower_bound(s.begin() + first, s.begin() + last, key);
    hint = std::size_t(it - s.begin());
    return it;
}

// Matches gathered as runs each rising in value, merged into one.
void mergeRuns(std::vector<Match>& matches, const std::vector<std::size_t>& runs, std::vector<Match>& scratch) {
    const auto byValue = [](const Match& x, const Match& y) { return x.b < y.b; };
    for (std::size_t r = 1; r < runs.size(); ++r) {
        const std::size_t mid = runs[r], end = r + 1 < runs.size() ? runs[r + 1] : matches.size();
        if (mid == end || mid == 0) continue;
        scratch.resize(end);
        std::merge(matches.data(), matches.data() + mid, matches.data() + mid, matches.data() + end, scratch.data(), byValue);
        std::copy(scratch.data(), scratch.data() + end, matches.data());
    }
}

// The matches of one orientation, sorted by value, that a walk in their order
// keeps: each unless a kept one lies within kMerge. Without sorting them all:
// the earliest is kept and those near it dropped, which leaves the values on
// either side, whose earliest is kept next, and so on.
void keepInOrder(const std::vector<Match>& byValue, std::vector<int>& tree, std::vector<Match>& picked) {
    picked.clear();
    const int n = int(byValue.size());
    if (n == 0) return;
    const auto earlier = [&](int x, int y) {
        if (x < 0) return y;
        if (y < 0) return x;
        return byValue[size_t(x)].order < byValue[size_t(y)].order ? x : y;
    };
    // The earliest match of every range, as a tree over the values.
    tree.assign(size_t(2 * n), -1);
    for (int i = 0; i < n; ++i) tree[size_t(n + i)] = i;
    for (int i = n - 1; i > 0; --i) tree[size_t(i)] = earlier(tree[size_t(2 * i)], tree[size_t(2 * i + 1)]);
    const auto earliest = [&](int l, int r) {
        int best = -1;
        for (l += n, r += n; l < r; l >>= 1, r >>= 1) {
            if (l & 1) best = earlier(best, tree[size_t(l++)]);
            if (r & 1) best = earlier(best, tree[size_t(--r)]);
        }
        return best;
    };
    // The ranges left, earliest first.
    struct Range {
        int l, r, first;
    };
    const auto later = [&](const Range& x, const Range& y) { return byValue[size_t(x.first)].order > byValue[size_t(y.first)].order; };
    std::vector<Range> ranges{{0, n, earliest(0, n)}};
    while (!ranges.empty()) {
        std::pop_heap(ranges.begin(), ranges.end(), later);
        const Range range = ranges.back();
        ranges.pop_back();
        const double g = byValue[size_t(range.first)].b;
        picked.push_back(byValue[size_t(range.first)]);
        int lo = range.first, hi = range.first + 1;
        while (lo > range.l && std::abs(byValue[size_t(lo - 1)].b - g) < kMerge) --lo;
        while (hi < range.r && std::abs(byValue[size_t(hi)].b - g) < kMerge) ++hi;
        for (const auto [l, r] : {std::pair{range.l, lo}, std::pair{hi, range.r}}) {
            if (l == r) continue;
            ranges.push_back({l, r, earliest(l, r)});
            std::push_heap(ranges.begin(), ranges.end(), later);
        }
    }
}

// The index made afresh: who moves, the others' lines, sorted.
void rebuild(DesignDragIndex::Guides& g, const DesignPagePart& page, const QSet<QUuid>& selected) {
    const std::vector<VectorObject>& objects = page.document().objects;
    g.moving.clear();
    g.lines.clear();
    g.placeOf.assign(objects.size(), -1);
    for (size_t i = 0; i < objects.size(); ++i) {
        const VectorObject& o = objects[i];
        if (selected.contains(o.id)) {
            g.moving.push_back(int(i));
        } else {
            g.placeOf[i] = int(g.lines.size());
            g.lines.push_back(linesOf(o));
        }
    }
    sortLines(g);
    g.selection = selected;
    g.count = objects.size();
    g.built = true;
}

// Brings the index up to the page when every change since it was made named
// its objects; false when it has to be made afresh.
bool catchUp(DesignDragIndex& index, const DesignPagePart& page, const QSet<QUuid>& selected) {
    DesignDragIndex::Guides& g = index.guides;
    const std::vector<VectorObject>& objects = page.document().objects;
    if (!g.built || g.count != objects.size() || g.selection != selected) return false;
    const QSet<QUuid>* changed = page.changedSince(g.revision);
    if (!changed) return false;
    for (const int i : g.moving)
        if (!selected.contains(objects[size_t(i)].id)) return false;
    if (changed->isEmpty()) return true;
    // Names other than the moving ones' are looked up; one page-wide table.
    bool othersNamed = false;
    for (const QUuid& id : *changed)
        if (!selected.contains(id)) {
            othersNamed = true;
            break;
        }
    if (!othersNamed) return true;
    if (index.placesOf(page).duplicates) return false;
    std::vector<std::pair<int, Lines>> moved;  // place, lines now
    for (const QUuid& id : *changed) {
        const int i = index.indexOf(page, id);
        if (i < 0) continue;
        const int place = g.placeOf[size_t(i)];
        if ((place < 0) != selected.contains(id)) return false;
        if (place < 0) continue;
        const Lines now = linesOf(objects[size_t(i)]);
        if (!sameLines(now, g.lines[size_t(place)])) moved.emplace_back(place, now);
    }
    if (moved.size() > kMaxMovedInPlace) {
        for (const auto& [place, lines] : moved) g.lines[size_t(place)] = lines;
        sortLines(g);
        return true;
    }
    for (const auto& [place, lines] : moved) {
        for (int kind = 0; kind < 6; ++kind)
            moveLine(g.sorted[size_t(kind)], lineOf(g.lines[size_t(place)], kind), lineOf(lines, kind), place);
        g.lines[size_t(place)] = lines;
    }
    return true;
}

}  // namespace

void DesignViewModel::refreshDynamicGuides() {
    DesignDragIndex::Guides& index = dragIndex_->guides;
    const QSet<QUuid>& selected = selectedIDs();
    if (!catchUp(*dragIndex_, *page_, selected)) rebuild(index, *page_, selected);
    index.revision = page_->revision();
    if (index.moving.empty() || index.lines.empty()) {
        selection_->dynamicGuides = std::vector<DynamicGuide>();
        return;
    }
    const std::vector<VectorObject>& objects = document().objects;
    using G = GuidelineOrientation;
    // Every pairing of a moving object's line with another's, as the walk over
    // moving objects, then others, then the ten pairings would meet them.
    struct Pairing {
        int kindA, kindB;
        G orientation;
    };
    static constexpr Pairing pairings[10] = {
        {0, 0, G::vertical},   {0, 1, G::vertical},   {1, 0, G::vertical},   {1, 1, G::vertical},
        {2, 2, G::vertical},   {3, 3, G::horizontal}, {3, 4, G::horizontal}, {4, 3, G::horizontal},
        {4, 4, G::horizontal}, {5, 5, G::horizontal},
    };
    // The guides kept so far, by orientation, sorted by position.
    std::vector<double> keptAt[2];
    std::vector<DynamicGuide> kept;
    std::vector<std::size_t> runs[2];
    index.hints.resize(index.moving.size() * 10);
    for (std::size_t mi = 0; mi < index.moving.size(); ++mi) {
        const int m = index.moving[mi];
        // One moving object's matches. Those near a guide an earlier moving
        // object kept are dropped whatever their order; the rest are taken
        // in the walk's order (others in document order, then the ten pairings).
        for (int o = 0; o < 2; ++o) {
            index.matches[size_t(o)].clear();
            runs[o].clear();
        }
        const Lines a = linesOf(objects[size_t(m)]);
        for (int k = 0; k < 10; ++k) {
            const double av = lineOf(a, pairings[k].kindA);
            if (!std::isfinite(av)) continue;
            const Sorted& s = index.sorted[size_t(pairings[k].kindB)];
            const int o = pairings[k].orientation == G::vertical ? 0 : 1;
            const std::vector<double>& at = keptAt[o];
            std::vector<Match>& matches = index.matches[size_t(o)];
            runs[o].push_back(matches.size());
            // A little wider than the reach; the test itself decides.
            auto it = findFrom(s, std::make_pair(av - kTolerance - 1, INT_MIN), index.hints[size_t(mi) * 10 + size_t(k)]);
            // The kept guides are walked beside the rising lines.
            auto keptNext = std::lower_bound(at.begin(), at.end(), av - kTolerance - 1 - kMerge - 1);
            for (; it != s.end() && it->first <= av + kTolerance + 1; ++it) {
                const double b = it->first;
                if (!(std::abs(av - b) <= kTolerance)) continue;
                while (keptNext != at.end() && *keptNext < b && !(std::abs(*keptNext - b) < kMerge)) ++keptNext;
                if (keptNext != at.end() && std::abs(*keptNext - b) < kMerge) continue;
                matches.push_back({std::uint64_t(it->second) << 4 | std::uint64_t(k), b});
            }
        }
        for (int o = 0; o < 2; ++o) {
            mergeRuns(index.matches[size_t(o)], runs[o], index.scratch);
            keepInOrder(index.matches[size_t(o)], index.tree, index.picked[size_t(o)]);
        }
        // Both orientations' guides in the walk's order.
        const std::vector<Match>& v = index.picked[0];
        const std::vector<Match>& h = index.picked[1];
        for (size_t i = 0, j = 0; i < v.size() || j < h.size();) {
            const bool vertical = j == h.size() || (i < v.size() && v[i].order < h[j].order);
            const Match& match = vertical ? v[i++] : h[j++];
            std::vector<double>& at = keptAt[vertical ? 0 : 1];
            kept.push_back({vertical ? G::vertical : G::horizontal, match.b});
            at.insert(std::upper_bound(at.begin(), at.end(), match.b), match.b);
        }
    }
    selection_->dynamicGuides = std::move(kept);
}
