#pragma once
#include "platform/imaging/Image.h"

// The miniature look: a band of 24 % of the height across the middle stays
// sharp, the rest blurs (radius 12) more and more towards the top and bottom
// edges, and the corners darken. Pure; keeps the image's extent.
imaging::Image applyMiniatureTiltShift(const imaging::Image& image);

// Its mask: black in the band, rising linearly to white at both edges,
// coverage held to 0…1.
imaging::Image miniatureTiltShiftMask(const imaging::Rect& extent);
