/*
 * Generates the light catalogue from the tab and item numbers alone, and converts between the
 * stored Amount and Scale values and their stepper values. The only state is the static list of
 * tab names, and no input is rejected: out-of-range tabs and values are clamped or defaulted.
 */
#include "app/editor/panels/LightOverlayItems.h"

#include <algorithm>
#include <cmath>

namespace LightOverlayItems {

const QStringList& tabs() {
    static const QStringList names = {"Light Leaks (1)", "Light Leaks (2)", "Bokeh", "Lens Flares", "Lights", "Nature"};
    return names;
}

double hue(int tab, int item) {
    // Example: tab 1, item 3 gives n = 29 × 7 = 203, and 203 mod 12 = 11, so the hue is 11/12.
    // Adding 12 before the second mod keeps the remainder non-negative when n is negative.
    const long long n = (static_cast<long long>(tab) * itemsPerTab + item) * 7;
    return double(((n % 12) + 12) % 12) / 12.0;
}

std::int64_t style(int tab) {
    static const std::int64_t styles[] = {0, 0, 1, 2, 3, 4};
    return tab >= 0 && tab < 6 ? styles[tab] : 0;
}

QString title(int item) { return QString::asprintf("%03d", item + 1); }

QString status(int tab, int item) {
    const QString name = tab >= 0 && tab < tabs().size() ? tabs()[tab] : QString();
    return name + QString::asprintf(" · %03d", item + 1);
}

int amountUI(double amount) {
    const double v = std::round(amount * 100);  // std::round: halves away from zero
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -1e9, 1e9));
}

double amountFromUI(int value) { return std::clamp(value / 100.0, 0.0, 1.0); }

int scaleUI(double scale) {
    // The negated test sends NaN to 0 as well as anything below 0.4. Example: scale 1.2 gives (1.2
    // − 0.4) / 1.6 × 100 = 50.
    if (!(scale >= 0.4)) return 0;
    const double v = std::round((std::min(scale, 2.0) - 0.4) / 1.6 * 100);
    return int(std::clamp(v, 0.0, 100.0));
}

double scaleFromUI(int value) { return std::clamp(value, 0, 100) / 100.0 * 1.6 + 0.4; }

}  // namespace LightOverlayItems
