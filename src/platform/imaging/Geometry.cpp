#include "platform/imaging/Geometry.h"

namespace imaging {

Rect Rect::intersected(const Rect& o) const {
    if (isNull() || o.isNull()) return null();
    if (isInfinite()) return o;
    if (o.isInfinite()) return *this;
    const double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    if (x1 < x0 || y1 < y0) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::united(const Rect& o) const {
    if (isNull()) return o;
    if (o.isNull()) return *this;
    if (isInfinite() || o.isInfinite()) return infinite();
    const double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::integral() const {
    if (isNull() || isInfinite() || !isFinite()) return *this;
    // A tiny tolerance keeps 9.0000000001 from growing a whole pixel.
    constexpr double eps = 1e-9;
    const double x0 = std::floor(x + eps), y0 = std::floor(y + eps);
    const double x1 = std::ceil(maxX() - eps), y1 = std::ceil(maxY() - eps);
    return Rect(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull() || isInfinite()) return *this;
    Rect r(x + dx, y + dy, width - 2 * dx, height - 2 * dy);
    if (r.width < 0 || r.height < 0) return null();
    return r;
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isNull() || isInfinite()) return *this;
    return Rect(x + dx, y + dy, width, height);
}

AffineTransform AffineTransform::concatenating(const AffineTransform& n) const {
    AffineTransform r;
    r.a = a * n.a + b * n.c;
    r.b = a * n.b + b * n.d;
    r.c = c * n.a + d * n.c;
    r.d = c * n.b + d * n.d;
    r.tx = tx * n.a + ty * n.c + n.tx;
    r.ty = tx * n.b + ty * n.d + n.ty;
    return r;
}

AffineTransform AffineTransform::inverted() const {
    const double det = determinant();
    if (det == 0 || !std::isfinite(det)) return identity();
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
}

Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull() || r.isInfinite()) return r;
    const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                        apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace imaging
