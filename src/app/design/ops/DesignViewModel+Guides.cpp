// Dynamic alignment guides while a selection is dragged: display only.
#include "app/design/ops/DesignDragIndex.h"
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using DesignDrag::Lines;
using DesignDrag::Match;
using DesignDrag::Sorted;
using DesignDrag::Span;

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

// The earlier of two lines by their objects' places among the others.
int earlier(const Sorted& s, int x, int y) {
    return s[size_t(y)].second < s[size_t(x)].second ? y : x;
}

// Over one kind's sorted lines, a tree of which line in a range belongs to
// the earliest other: leaves are positions, each node the earlier of its two.
void buildEarliest(const Sorted& s, std::vector<int>& tree) {
    const std::size_t n = s.size();
    tree.assign(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) tree[n + i] = int(i);
    for (std::size_t i = n; i-- > 1;) tree[i] = earlier(s, tree[2 * i], tree[2 * i + 1]);
}

// After the lines at positions first…last changed places.
void refreshEarliest(const Sorted& s, std::vector<int>& tree, std::size_t first, std::size_t last) {
    const std::size_t n = s.size();
    for (std::size_t l = (n + first) / 2, r = (n + last) / 2; r >= 1; l /= 2, r /= 2)
        for (std::size_t i = std::max<std::size_t>(l, 1); i <= r; ++i) tree[i] = earlier(s, tree[2 * i], tree[2 * i + 1]);
}

// The position of the earliest other's line among positions l…r-1 (l < r).
int earliestIn(const Sorted& s, const std::vector<int>& tree, std::size_t l, std::size_t r) {
    const std::size_t n = s.size();
    int best = -1;
    for (l += n, r += n; l < r; l /= 2, r /= 2) {
        if (l & 1) {
            const int x = tree[l++];
            best = best < 0 ? x : earlier(s, best, x);
        }
        if (r & 1) {
            const int x = tree[--r];
            best = best < 0 ? x : earlier(s, best, x);
        }
    }
    return best;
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
        buildEarliest(s, g.earliest[size_t(kind)]);
    }
}

// Moves one other's line from where it was to where it belongs now; a short
// move shifts only the lines between.
void moveLine(Sorted& s, std::vector<int>& tree, double from, double to, int place) {
    const bool wasIn = std::isfinite(from), isIn = std::isfinite(to);
    if (wasIn && isIn) {
        const auto at = std::lower_bound(s.begin(), s.end(), std::make_pair(from, place));
        const auto dest = std::lower_bound(s.begin(), s.end(), std::make_pair(to, place));
        at->first = to;
        if (dest > at) {
            std::rotate(at, at + 1, dest);
            refreshEarliest(s, tree, std::size_t(at - s.begin()), std::size_t(dest - s.begin()) - 1);
        } else if (dest < at) {
            std::rotate(dest, at, at + 1);
            refreshEarliest(s, tree, std::size_t(dest - s.begin()), std::size_t(at - s.begin()));
        }
        return;
    }
    if (wasIn) s.erase(std::lower_bound(s.begin(), s.end(), std::make_pair(from, place)));
    if (isIn) s.insert(std::lower_bound(s.begin(), s.end(), std::make_pair(to, place)), std::make_pair(to, place));
    if (wasIn || isIn) buildEarliest(s, tree);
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

// Narrows positions lo…hi-1, searched a hair wider than a reach, to those
// the test itself takes: they form one run of the sorted lines.
template <typename Reach>
std::pair<std::size_t, std::size_t> trimmed(const Sorted& s, std::size_t lo, std::size_t hi, double v, Reach reach) {
    while (lo < hi && !reach(v, s[lo].first)) ++lo;
    while (hi > lo && !reach(v, s[hi - 1].first)) --hi;
    return {lo, hi};
}

double hair(double v) {
    return 1e-9 * (1 + std::abs(v));
}

bool inReach(double a, double b) {
    return std::abs(a - b) <= kTolerance;
}

bool merges(double a, double b) {
    return std::abs(a - b) < kMerge;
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
            moveLine(g.sorted[size_t(kind)], g.earliest[size_t(kind)], lineOf(g.lines[size_t(place)], kind),
                     lineOf(lines, kind), place);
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
    std::vector<double> added, merged;
    index.hints.resize(index.moving.size() * 10);
    const auto linesFor = [&](int k) -> const Sorted& { return index.sorted[size_t(pairings[k].kindB)]; };
    const auto spanOf = [&](int k, std::size_t l, std::size_t r) {
        const Sorted& s = linesFor(k);
        const auto first = std::size_t(earliestIn(s, index.earliest[size_t(pairings[k].kindB)], l, r));
        return Span{k, l, r, first, std::uint64_t(s[first].second) << 4 | std::uint64_t(k), s[l].first, s[r - 1].first};
    };
    // The positions l…r-1 of s whose lines merge with g.
    const auto nearby = [](const Sorted& s, std::size_t l, std::size_t r, double g) {
        const auto begin = s.begin();
        const auto lo = std::size_t(std::lower_bound(begin + l, begin + r, std::make_pair(g - kMerge - hair(g), INT_MIN)) - begin);
        const auto hi = std::size_t(std::lower_bound(begin + lo, begin + r, std::make_pair(g + kMerge + hair(g), INT_MAX)) - begin);
        return trimmed(s, lo, hi, g, merges);
    };
    for (std::size_t mi = 0; mi < index.moving.size(); ++mi) {
        // One moving object's matches: the others' lines within reach of its
        // own, less those near a guide an earlier moving object kept. In the
        // walk's order (others in document order, then the ten pairings) the
        // earliest is kept and those near it dropped, then the earliest left,
        // and so on: found range by range, without visiting every match.
        const Lines a = linesOf(objects[size_t(index.moving[mi])]);
        for (std::vector<Span>& spans : index.spans) spans.clear();
        for (int k = 0; k < 10; ++k) {
            const double av = lineOf(a, pairings[k].kindA);
            if (!std::isfinite(av)) continue;
            const Sorted& s = linesFor(k);
            const int o = pairings[k].orientation == G::vertical ? 0 : 1;
            std::size_t& hint = index.hints[mi * 10 + size_t(k)];
            std::size_t lo = std::size_t(findFrom(s, {av - kTolerance - hair(av), INT_MIN}, hint) - s.begin());
            std::size_t upper = lo;
            std::size_t hi = std::size_t(findFrom(s, {av + kTolerance + hair(av), INT_MAX}, upper) - s.begin());
            std::tie(lo, hi) = trimmed(s, lo, hi, av, inReach);
            const std::vector<double>& at = keptAt[o];
            for (auto g = std::lower_bound(at.begin(), at.end(), av - kTolerance - kMerge - 1);
                 lo < hi && g != at.end() && *g <= av + kTolerance + kMerge + 1; ++g) {
                const auto [zl, zr] = nearby(s, lo, hi, *g);
                if (zl == zr) continue;
                if (lo < zl) index.spans[size_t(o)].push_back(spanOf(k, lo, zl));
                lo = zr;
            }
            if (lo < hi) index.spans[size_t(o)].push_back(spanOf(k, lo, hi));
        }
        for (int o = 0; o < 2; ++o) {
            std::vector<Span>& spans = index.spans[size_t(o)];
            std::vector<Match>& picked = index.picked[size_t(o)];
            picked.clear();
            while (!spans.empty()) {
                const Span& next = *std::min_element(spans.begin(), spans.end(),
                                                     [](const Span& x, const Span& y) { return x.order < y.order; });
                const double g = linesFor(next.pairing)[next.first].first;
                picked.push_back({next.order, g});
                // Every range of the orientation loses the lines near the one kept.
                const double below = g - kMerge - hair(g), above = g + kMerge + hair(g);
                const std::size_t count = spans.size();
                for (std::size_t i = 0; i < count; ++i) {
                    if (spans[i].lowest > above || spans[i].highest < below) continue;
                    const Span span = spans[i];
                    const auto [zl, zr] = nearby(linesFor(span.pairing), span.l, span.r, g);
                    if (zl == zr) continue;
                    spans[i].r = spans[i].l;
                    if (span.l < zl) spans.push_back(spanOf(span.pairing, span.l, zl));
                    if (zr < span.r) spans.push_back(spanOf(span.pairing, zr, span.r));
                }
                std::erase_if(spans, [](const Span& x) { return x.l == x.r; });
            }
        }
        // Both orientations' guides in the walk's order.
        const std::vector<Match>& v = index.picked[0];
        const std::vector<Match>& h = index.picked[1];
        for (size_t i = 0, j = 0; i < v.size() || j < h.size();) {
            const bool vertical = j == h.size() || (i < v.size() && v[i].order < h[j].order);
            const Match& match = vertical ? v[i++] : h[j++];
            kept.push_back({vertical ? G::vertical : G::horizontal, match.b});
        }
        // Into the kept positions in one pass each: a page can keep thousands.
        for (int o = 0; o < 2; ++o) {
            std::vector<double>& at = keptAt[o];
            if (index.picked[size_t(o)].empty()) continue;
            added.clear();
            for (const Match& match : index.picked[size_t(o)]) added.push_back(match.b);
            std::sort(added.begin(), added.end());
            merged.resize(at.size() + added.size());
            std::merge(at.begin(), at.end(), added.begin(), added.end(), merged.begin());
            std::swap(at, merged);
        }
    }
    selection_->dynamicGuides = std::move(kept);
}
