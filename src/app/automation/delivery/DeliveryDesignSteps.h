#pragma once
// The design page's toolbox and selection commands, each judged by what it
// leaves on the page.

#include "app/automation/delivery/DeliveryRun.h"

#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace DeliveryDemoRunner {

// "12g2": 25 sub-checks on a fresh laser page; sets the draxel flag.
void draxelCapabilities(DeliveryRun& run, DeliveryRun::Next next);

// The sub-checks' results, in the order the FAIL line lists them.
struct DraxelChecks {
    static constexpr std::array<const char*, 25> labels = {
        "unit",  "dim",  "guide",    "poly",   "align", "live",  "cal",  "rough",  "table",
        "union", "twirl", "artistic", "freeX", "conn",  "diff",  "intersect", "bezier", "persp",
        "textPath", "env", "mirror",  "vessara", "mesh", "crop", "noPlaceholder",
    };
    std::array<bool, labels.size()> values{};

    bool& operator[](const char* label);
    bool passed() const;
    // The OK line, or the FAIL line with every value.
    QString line() const;
};

// Whether two point lists differ; an absent list differs from a present one.
template <typename Points>
bool pointListsDiffer(const std::optional<Points>& before, const std::optional<Points>& after) {
    return before != after;
}

}  // namespace DeliveryDemoRunner
