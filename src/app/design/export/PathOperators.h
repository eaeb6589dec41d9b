#pragma once
// A painter path written as the path operators of PostScript or PDF, so the
// EPS and PDF writers stroke the same outlines the PNG preview draws.

#include <QPainterPath>
#include <QString>

namespace PathOperators {

struct Dialect {
    const char* moveTo;
    const char* lineTo;
    const char* curveTo;
    const char* close;
};
inline constexpr Dialect kPostScript{"moveto", "lineto", "curveto", "closepath"};
inline constexpr Dialect kPdf{"m", "l", "c", "h"};

// One operator per line ("x y moveto"), coordinates as they are in the path,
// locale-free; a subpath that ends where it began gets the close operator.
QString operators(const QPainterPath& path, const Dialect& dialect);

}  // namespace PathOperators
