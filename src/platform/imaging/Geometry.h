#pragma once
#include <algorithm>
#include <cfloat>
#include <cmath>

// Geometry of the imaging engine. Coordinates are y-up with the origin at the
// bottom left; pixel (i, j) covers [i, i+1] x [j, j+1] and its centre is at
// (i + 0.5, j + 0.5).
namespace imaging {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Two and four component parameters (temperature/tint pairs, matrix rows).
struct Vector2 {
    double x = 0;
    double y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};
// A point in space over the image plane (z up from the picture, in pixels).
struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};
struct Vector4 {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

// A real rectangle. Besides ordinary rectangles there are two special ones:
// the null rectangle (the empty set: no position at all, what disjoint
// rectangles intersect to) and the infinite rectangle (generators, constant
// colours, clamps). A rectangle of zero width or height is empty but not null.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr Rect() = default;
    constexpr Rect(double x_, double y_, double w_, double h_) : x(x_), y(y_), width(w_), height(h_) {}

    static constexpr Rect null() { return Rect(INFINITY, INFINITY, 0, 0); }
    static constexpr Rect infinite() { return Rect(-DBL_MAX / 2, -DBL_MAX / 2, DBL_MAX, DBL_MAX); }

    bool isNull() const { return std::isinf(x) || std::isinf(y); }
    bool isInfinite() const { return !isNull() && width >= DBL_MAX && height >= DBL_MAX; }
    // Null, or without area.
    bool isEmpty() const { return isNull() || !(width > 0) || !(height > 0); }
    // A usable, bounded rectangle: not null, not infinite, all numbers finite.
    bool isFinite() const {
        return !isNull() && std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) &&
               width < 1e15 && height < 1e15;
    }

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }

    bool contains(Point p) const { return !isNull() && p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }

    Rect intersected(const Rect& o) const;
    Rect united(const Rect& o) const;
    // Smallest rectangle with whole-number edges containing this one:
    // origin floored, far edge ceiled. Null and infinite stay as they are.
    Rect integral() const;
    // Grows (negative d) or shrinks (positive d) every side; infinite stays infinite.
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;

    friend bool operator==(const Rect& a, const Rect& b) {
        if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty. Positive angles turn counter-clockwise.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // This transform followed by `next`.
    AffineTransform concatenating(const AffineTransform& next) const;
    AffineTransform translatedBy(double x, double y) const { return translation(x, y).concatenating(*this); }
    AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concatenating(*this); }
    AffineTransform inverted() const;  // identity when not invertible
    double determinant() const { return a * d - b * c; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Bounding box of the transformed rectangle (null stays null, infinite stays infinite).
    Rect apply(const Rect& r) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace imaging
