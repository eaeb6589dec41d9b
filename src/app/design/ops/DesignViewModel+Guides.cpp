// Dynamic alignment guides while a selection is dragged: display only.
#include "app/design/ops/DesignViewModel.h"

#include <cmath>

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

void DesignViewModel::refreshDynamicGuides() {
    std::vector<const VectorObject*> moving, others;
    for (const VectorObject& o : document().objects) (selectedIDs().contains(o.id) ? moving : others).push_back(&o);
    if (moving.empty() || others.empty()) {
        selection_->dynamicGuides = std::vector<DynamicGuide>();
        return;
    }
    using G = GuidelineOrientation;
    std::vector<DynamicGuide> kept;
    auto offer = [&](double a, double b, G orientation) {
        if (!(std::abs(a - b) <= kTolerance)) return;
        for (const DynamicGuide& g : kept)
            if (g.orientation == orientation && std::abs(g.position - b) < kMerge) return;
        kept.push_back({orientation, b});
    };
    for (const VectorObject* ma : moving) {
        const Lines a = linesOf(*ma);
        for (const VectorObject* ob : others) {
            const Lines b = linesOf(*ob);
            offer(a.left, b.left, G::vertical);
            offer(a.left, b.right, G::vertical);
            offer(a.right, b.left, G::vertical);
            offer(a.right, b.right, G::vertical);
            offer(a.centre, b.centre, G::vertical);
            offer(a.bottom, b.bottom, G::horizontal);
            offer(a.bottom, b.top, G::horizontal);
            offer(a.top, b.bottom, G::horizontal);
            offer(a.top, b.top, G::horizontal);
            offer(a.middle, b.middle, G::horizontal);
        }
    }
    selection_->dynamicGuides = std::move(kept);
}
