#pragma once
// The colour picker's hexadecimal code: written alpha first from a colour,
// read back from the last six digits of whatever was pasted.

#include "app/core/RGBAColor.h"

#include <QString>

#include <optional>

namespace PaintColorCode {

// "#aarrggbb", lower case, each component × 255 truncated toward zero.
QString code(const RGBAColor& color);
// Trimmed, one leading "#" dropped, the last six characters as one hex
// number; alpha 1. Nothing when fewer than six remain or they do not parse.
std::optional<RGBAColor> parse(const QString& text);
// A pasted text as the bar keeps it: as it came, "#" put in front when missing.
QString pasted(const QString& text);
// What the bar shows: one line, cut after 16 characters with "…".
QString shown(const QString& code);
// Whether the code's last six digits name the colour's 8-bit red, green and blue.
bool names(const QString& code, const RGBAColor& color);

}  // namespace PaintColorCode
