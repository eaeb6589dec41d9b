#pragma once
// Double-precision vectors and 4×4 matrices (column vectors, column-major
// storage) for the scene graph: millimetre scenes need more than floats for
// exact camera placement and picking.

#include <array>
#include <cmath>

namespace scene3d {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3&) const = default;
    double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const { return std::sqrt(dot(*this)); }
    Vec3 normalized() const {
        const double l = length();
        return l > 0 ? *this * (1.0 / l) : Vec3{};
    }
};

struct Mat4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

    double& at(int row, int col) { return m[col * 4 + row]; }
    double at(int row, int col) const { return m[col * 4 + row]; }
    bool operator==(const Mat4&) const = default;

    static Mat4 translation(const Vec3& t);
    static Mat4 rotationX(double rad);
    static Mat4 rotationY(double rad);
    static Mat4 rotationZ(double rad);
    static Mat4 perspective(double fovYDeg, double aspect, double zNear, double zFar);
    static Mat4 orthographic(double halfHeight, double aspect, double zNear, double zFar);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(const Vec3& p) const;  // with the perspective divide
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 translationPart() const { return {at(0, 3), at(1, 3), at(2, 3)}; }
    Mat4 inverted() const;  // identity when singular
};

}  // namespace scene3d
