/*
 * Builds transform matrices and does matrix arithmetic in double precision for the scene graph.
 * Elements are addressed by row and column through at(), so the formulas read as column-vector
 * maths whatever the storage order. Products compose transforms right to left, and inversion is a
 * general Gauss-Jordan elimination.
 */
#include "platform/scene3d/SceneMath.h"

namespace scene3d {

Mat4 Mat4::translation(const Vec3& t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::rotationX(double a) {
    Mat4 r;
    r.at(1, 1) = std::cos(a);
    // Right-handed rotation: a positive angle turns y toward z.
    r.at(1, 2) = -std::sin(a);
    r.at(2, 1) = std::sin(a);
    r.at(2, 2) = std::cos(a);
    return r;
}

Mat4 Mat4::rotationY(double a) {
    Mat4 r;
    r.at(0, 0) = std::cos(a);
    r.at(0, 2) = std::sin(a);
    r.at(2, 0) = -std::sin(a);
    r.at(2, 2) = std::cos(a);
    return r;
}

Mat4 Mat4::rotationZ(double a) {
    Mat4 r;
    r.at(0, 0) = std::cos(a);
    r.at(0, 1) = -std::sin(a);
    r.at(1, 0) = std::sin(a);
    r.at(1, 1) = std::cos(a);
    return r;
}

Mat4 Mat4::perspective(double fovYDeg, double aspect, double n, double f) {
    Mat4 r;
    // t is the cotangent of half the vertical field of view; 90° gives t = 1.
    const double t = 1.0 / std::tan(fovYDeg * M_PI / 360.0);
    r.m.fill(0);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    r.at(2, 2) = -(f + n) / (f - n);
    r.at(2, 3) = -2 * f * n / (f - n);
    // Puts −z in w, so transformPoint divides by the distance in front of the camera.
    r.at(3, 2) = -1;
    return r;
}

Mat4 Mat4::orthographic(double halfHeight, double aspect, double n, double f) {
    Mat4 r;
    // The visible height spans ±halfHeight and the width spans ±halfHeight × aspect. For example,
    // halfHeight 1 and aspect 2 give an x scale of 0.5.
    r.at(0, 0) = 1.0 / (halfHeight * aspect);
    r.at(1, 1) = 1.0 / halfHeight;
    r.at(2, 2) = -2.0 / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // Element (i, j) is row i of this matrix times column j of o, so (A * B) applies B
            // first.
            for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
    const double x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const double y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const double z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const double w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // The divide is skipped when w is 0 or 1, so affine matrices return their x, y and z
    // unchanged.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::transformDirection(const Vec3& d) const {
    // Uses only the upper 3×3, so translation never moves a direction.
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::inverted() const {
    // Gauss-Jordan with partial pivoting.
    double a[4][8];
    // Builds the augmented matrix [A | I]. When the left half is reduced to I, the right half
    // holds the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = at(i, j);
            a[i][j + 4] = i == j ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
        // A pivot below 1e-300 counts as singular, and the identity is returned.
        if (std::abs(a[p][c]) < 1e-300) return Mat4{};
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        const double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            if (f == 0) continue;
            // Clears this column from every other row, so no back-substitution pass is needed.
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = a[i][j + 4];
    return r;
}

}  // namespace scene3d
