#pragma once
// Colour floods that erase a background region of an 8-bit bitmap: from
// every pixel of the border, or from one seed. A neighbour joins when each
// of its red, green and blue bytes differs by at most the tolerance from the
// pixel it is reached from (a floating range over 4-connected pixels), so a
// flood follows gradual changes. Alpha takes no part.
#include <QImage>

#include <cstdint>
#include <optional>

namespace vision {

struct FloodErasure {
    QImage kept;              // Format_Grayscale8: 0 where flooded, 255 elsewhere
    std::int64_t remaining;   // pixels not flooded
};

// The regions joined to the one-pixel border (all of which is flooded).
// No value when the bitmap is smaller than 3 × 3 or memory runs out.
std::optional<FloodErasure> floodFromBorder(const QImage& bitmap, int tolerance);
// The region joined to pixel (x, y) (which is flooded whatever its colour).
std::optional<FloodErasure> floodFromSeed(const QImage& bitmap, int x, int y, int tolerance);

}  // namespace vision
