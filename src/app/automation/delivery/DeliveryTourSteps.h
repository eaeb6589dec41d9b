#pragma once
// The module tour, the local gallery grabbed through the real grabber, and
// the six retouch checks judged by the preview's pixels.

#include "app/automation/delivery/DeliveryRun.h"

#include <QString>

#include <vector>

namespace DeliveryDemoRunner {

// Editor features shown, then print, batch, collage, combine, formats,
// library and viewer, one screenshot each; sets the library flag.
void moduleTour(DeliveryRun& run, DeliveryRun::Next next);
// A local page with two pictures and a logo, discovered and grabbed from
// file addresses only; sets the grab flag.
void grabFixture(DeliveryRun& run, DeliveryRun::Next next);
// Marquee fill, dodge, quick mask, symmetry paint, levels, colour balance;
// sets pixelmundChecksPassed.
void pixelmundChecks(DeliveryRun& run, DeliveryRun::Next next);

// The fixture page, six lines without a final line feed.
QString grabFixturePage();
// The fixture's verdict line from what discovery and the grab returned.
struct GrabOutcome {
    int discovered = 0, logoHits = 0, saved = 0;
    bool passed() const { return logoHits == 0 && saved == 2; }
    QString line() const;
};
// Candidates whose address mentions "logo", in any case.
int logoHits(const std::vector<QString>& addresses);

}  // namespace DeliveryDemoRunner
