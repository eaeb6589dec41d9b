// Dynamic alignment guides while a selection is dragged: display only.
#include "app/design/ops/DesignViewModel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

struct Lines {
    double left, right, centre, bottom, top, middle;
};

Lines linesOf(const VectorObject& o) {
    return {o.x, o.x + o.width, o.x + o.width / 2, o.y, o.y + o.height, o.y + o.height / 2};
}

constexpr double kTolerance = 2;
constexpr double kMerge = 0.5;

}  // namespace

namespace {

// The others' lines of one kind, sorted, with their place among the others.
using Sorted = std::vector<std::pair<double, int>>;

// Kept between pointer moves: while the objects that stay put do not change,
// neither do their sorted lines.
struct OthersIndex {
    std::vector<Lines> lines;  // the others in document order
    std::array<Sorted, 6> sorted;
};

bool sameLines(const std::vector<Lines>& a, const std::vector<Lines>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Lines& x, const Lines& y) {
               return x.left == y.left && x.right == y.right && x.centre == y.centre && x.bottom == y.bottom &&
                      x.top == y.top && x.middle == y.middle;
           });
}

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

const OthersIndex& othersIndex(std::vector<Lines>& lines) {
    static OthersIndex index;
    if (!index.lines.empty() && sameLines(index.lines, lines)) return index;
    std::swap(index.lines, lines);
    for (int kind = 0; kind < 6; ++kind) {
        Sorted& s = index.sorted[size_t(kind)];
        s.clear();
        s.reserve(index.lines.size());
        for (size_t i = 0; i < index.lines.size(); ++i) {
            const double v = lineOf(index.lines[i], kind);
            // A line that is not finite is never within reach of another.
            if (std::isfinite(v)) s.emplace_back(v, int(i));
        }
        std::sort(s.begin(), s.end());
    }
    return index;
}

}  // namespace

void DesignViewModel::refreshDynamicGuides() {
    std::vector<const VectorObject*> moving;
    // Kept between moves for their room: a page of many objects would map
    // fresh pages of memory on every pointer move.
    static std::vector<Lines> otherLines;
    otherLines.clear();
    for (const VectorObject& o : document().objects) {
        if (selectedIDs().contains(o.id)) {
            moving.push_back(&o);
        } else {
            otherLines.push_back(linesOf(o));
        }
    }
    if (moving.empty() || otherLines.empty()) {
        selection_->dynamicGuides = std::vector<DynamicGuide>();
        return;
    }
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
    struct Match {
        std::uint64_t order;  // the other's place, then the pairing
        double b;
    };
    const OthersIndex& index = othersIndex(otherLines);
    // The guides kept so far, by orientation, sorted by position.
    std::vector<double> keptAt[2];
    const auto near = [](const std::vector<double>& at, double b) {
        for (auto it = std::lower_bound(at.begin(), at.end(), b - kMerge - 1); it != at.end() && *it <= b + kMerge + 1; ++it)
            if (std::abs(*it - b) < kMerge) return true;
        return false;
    };
    std::vector<DynamicGuide> kept;
    static std::vector<Match> matches;
    for (size_t m = 0; m < moving.size(); ++m) {
        // One moving object's matches. Those near a guide an earlier moving
        // object kept are dropped whatever their order; the rest are taken
        // in the walk's order (others in document order, then the ten pairings).
        matches.clear();
        const Lines a = linesOf(*moving[m]);
        for (int k = 0; k < 10; ++k) {
            const double av = lineOf(a, pairings[k].kindA);
            if (!std::isfinite(av)) continue;
            const Sorted& s = index.sorted[size_t(pairings[k].kindB)];
            const std::vector<double>& at = keptAt[pairings[k].orientation == G::vertical ? 0 : 1];
            // A little wider than the reach; the test itself decides.
            auto it = std::lower_bound(s.begin(), s.end(), std::make_pair(av - kTolerance - 1, INT_MIN));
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
        std::sort(matches.begin(), matches.end(), [](const Match& x, const Match& y) { return x.order < y.order; });
        for (const Match& match : matches) {
            const G orientation = pairings[match.order & 15].orientation;
            std::vector<double>& at = keptAt[orientation == G::vertical ? 0 : 1];
            if (near(at, match.b)) continue;
            kept.push_back({orientation, match.b});
            at.insert(std::upper_bound(at.begin(), at.end(), match.b), match.b);
        }
    }
    selection_->dynamicGuides = std::move(kept);
}
