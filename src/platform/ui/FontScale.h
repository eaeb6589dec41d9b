#pragma once
#include <QFont>

// Relative font sizes in the font's own unit: a pixel-sized font scales its
// pixels, a point-sized one its points (Qt refuses a point size read from a
// pixel-sized font, which is -1).
namespace FontScale {

// The font `factor` times as large.
QFont scaled(QFont font, double factor);
// The font `delta` units larger (smaller when negative), never under `floor`.
QFont grown(QFont font, double delta, double floor = 6);

}  // namespace FontScale
