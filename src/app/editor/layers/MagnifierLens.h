#pragma once
// The magnifier baked into a photo: a round lens showing the area around a
// point enlarged, with a light rim.

#include "platform/imaging/Image.h"

#include <optional>

// `source` with a lens of `diameter` pixels centred on `center` (pixels,
// origin bottom left) showing what lies within diameter ÷ (2 × zoom) of it
// at `zoom` times the size; feathered over its outer 2 pixels, its rim rising
// to 90 % white between r − 3 and r + 2 and ending there. Cropped to the
// source's extent. None when the diameter or zoom is not a positive number.
std::optional<imaging::Image> magnifiedImage(const imaging::Image& source, imaging::Point center, double diameter,
                                             double zoom);
