#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

// The light panel's generated catalogue and the mappings of its two steppers.
namespace LightOverlayItems {

constexpr int itemsPerTab = 26;

const QStringList& tabs();  // "Light Leaks (1)" … "Nature"

// Item i of tab t: hue ((t × 26 + i) × 7 mod 12) / 12; style from the tab
// (0, 0, 1, 2, 3, 4; 0 for any other tab); title "%03d" of i + 1.
double hue(int tab, int item);
std::int64_t style(int tab);
QString title(int item);
// "<tab> · 007"
QString status(int tab, int item);

// The Amount stepper: amount × 100 rounded (halves away from zero); a step
// to v stores v / 100 within 0...1.
int amountUI(double amount);
double amountFromUI(int value);

// The Scale stepper: 0 below 0.4 (or not a number), else
// (min(scale, 2) − 0.4) / 1.6 × 100 rounded to the nearest whole number
// within 0...100; a step to v stores v / 100 × 1.6 + 0.4 (v within 0...100),
// so every step reads back as itself.
int scaleUI(double scale);
double scaleFromUI(int value);

}  // namespace LightOverlayItems
