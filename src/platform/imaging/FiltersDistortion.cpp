#include "platform/imaging/FiltersDistortion.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Transfer.h"
#include "platform/imaging/detail/Warp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool warpable(const Image& image) {
    return image.node() && !image.extent().isEmpty() && !image.extent().isInfinite() &&
           !pixelsCovering(image.extent()).empty();
}

Image warp(const Image& image, std::shared_ptr<const WarpMap> map) {
    return Image(std::make_shared<WarpNode>(image.node(), std::move(map)));
}

// ---- Round distortions inside a radius ----------------------------------------

enum class Radial { bump, hole, twirl };

class RadialMap final : public WarpMap {
public:
    RadialMap(Radial kind, Point c, double radius, double amount)
        : kind_(kind), c_(c), radius_(radius), amount_(amount),
          box_(enclosingPixels(Rect(c.x - radius, c.y - radius, 2 * radius, 2 * radius))) {
        if (kind_ != Radial::twirl) return;
        // The turn depends on the distance alone: a table of its cosine and
        // sine over t spares two calls per pixel.
        turn_.resize(2 * (kTurnSteps + 2));
        for (int i = 0; i <= kTurnSteps + 1; ++i) {
            const double t = std::min(double(i) / kTurnSteps, 1.0), a = amount_ * (1 - t) * (1 - t);
            turn_[std::size_t(2 * i)] = std::cos(a);
            turn_[std::size_t(2 * i + 1)] = std::sin(a);
        }
    }
    IRect movedPixels() const override { return box_; }
    void map(const EvalContext&, const IRect& r, float* sx, float* sy, unsigned char* moved) const override {
        // Reads stay inside the radius's square: only at the rim could a
        // bilinear neighbour lie beyond it, where the displacement is all but nothing.
        const double lo[2] = {box_.x + 0.5, box_.y + 0.5}, hi[2] = {box_.maxX() - 0.5, box_.maxY() - 0.5};
        for (int j = 0; j < r.h; ++j) {
            const double dy = r.y + j + 0.5 - c_.y;
            for (int i = 0; i < r.w; ++i) {
                const std::size_t k = std::size_t(j) * r.w + i;
                const double dx = r.x + i + 0.5 - c_.x;
                const double d2 = dx * dx + dy * dy;
                if (d2 >= radius_ * radius_) {
                    moved[k] = 0;
                    continue;
                }
                double ox = dx, oy = dy;
                source(dx, dy, std::sqrt(d2) / radius_, ox, oy);
                sx[k] = float(std::clamp(c_.x + ox, lo[0], hi[0]));
                sy[k] = float(std::clamp(c_.y + oy, lo[1], hi[1]));
            }
        }
    }

private:
    // Offset from the centre of the point shown at offset (dx, dy), t = distance / radius < 1.
    void source(double dx, double dy, double t, double& sx, double& sy) const {
        switch (kind_) {
        case Radial::bump: {
            const double q = 1 - t * t;
            const double f = 1 - amount_ * q * q;
            sx = dx * f;
            sy = dy * f;
            return;
        }
        case Radial::hole: {
            const double f = 1 - 0.9 * (1 - t) * (1 - t);
            sx = dx * f;
            sy = dy * f;
            return;
        }
        case Radial::twirl: {
            const double u = t * kTurnSteps;
            const int i = std::min(int(u), kTurnSteps);
            const double f = u - i;
            const double* p = turn_.data() + 2 * i;
            const double cs = p[0] + (p[2] - p[0]) * f, sn = p[1] + (p[3] - p[1]) * f;
            sx = dx * cs - dy * sn;
            sy = dx * sn + dy * cs;
            return;
        }
        }
    }

    static constexpr int kTurnSteps = 2048;
    Radial kind_;
    Point c_;
    double radius_, amount_;
    IRect box_;
    std::vector<double> turn_;  // cos, sin of the twirl's turn at t = i / kTurnSteps
};

Image radial(const Image& image, Radial kind, Point center, double radius, double amount) {
    if (!warpable(image) || !finite(center) || !std::isfinite(radius) || !(radius > 0) || !std::isfinite(amount))
        return image;
    return warp(image, std::make_shared<RadialMap>(kind, center, radius, amount));
}

// ---- Maps over the whole picture ----------------------------------------------

// Shared by the maps that move every pixel of the image.
class WholeMap : public WarpMap {
public:
    explicit WholeMap(const Image& image) : pixels_(pixelsCovering(image.extent())) {}
    IRect movedPixels() const override { return pixels_; }

private:
    IRect pixels_;
};

class CircleSplashMap final : public WholeMap {
public:
    CircleSplashMap(const Image& image, Point c, double radius) : WholeMap(image), c_(c), radius_(radius) {}
    void map(const EvalContext&, const IRect& r, float* sx, float* sy, unsigned char* moved) const override {
        for (int j = 0; j < r.h; ++j) {
            const double dy = r.y + j + 0.5 - c_.y;
            for (int i = 0; i < r.w; ++i) {
                const std::size_t k = std::size_t(j) * r.w + i;
                const double dx = r.x + i + 0.5 - c_.x;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d <= radius_) {
                    moved[k] = 0;
                    continue;
                }
                sx[k] = float(c_.x + dx * radius_ / d);
                sy[k] = float(c_.y + dy * radius_ / d);
            }
        }
    }

private:
    Point c_;
    double radius_;
};

class KaleidoscopeMap final : public WholeMap {
public:
    KaleidoscopeMap(const Image& image, int count, Point c, double angle)
        : WholeMap(image), c_(c), angle_(angle), wedge_(2 * std::numbers::pi / count) {
        if (count > kMaxFoldedCount) return;
        // Half wedges h = 0...2·count - 1 counter-clockwise from the angle: an
        // even one is turned back onto the first, an odd one mirrored onto it
        // as well. Each gets its matrix; a point finds its half wedge by the
        // pseudo-angle of its direction, which keeps the order of true angles.
        const double half = wedge_ / 2, ca = std::cos(angle), sa = std::sin(angle);
        for (int h = 0; h < 2 * count; ++h) {
            const double b = h * half;
            bounds_.push_back(pseudoAngle(std::cos(b), std::sin(b)));
            // Rotate by -(angle + k·wedge), mirror across the half line when h
            // is odd, rotate back by the angle.
            const double turn = -(angle + (h / 2) * wedge_), ct = std::cos(turn), st = std::sin(turn);
            double m[4] = {ct, -st, st, ct};
            if (h % 2) {
                const double c2 = std::cos(wedge_), s2 = std::sin(wedge_);
                m[0] = c2 * ct + s2 * st, m[1] = -c2 * st + s2 * ct;
                m[2] = s2 * ct - c2 * st, m[3] = -s2 * st - c2 * ct;
            }
            fold_.push_back({ca * m[0] - sa * m[2], ca * m[1] - sa * m[3], sa * m[0] + ca * m[2], sa * m[1] + ca * m[3]});
        }
        toFrame_ = {ca, sa};
    }
    void map(const EvalContext&, const IRect& r, float* sx, float* sy, unsigned char*) const override {
        if (fold_.empty()) {
            mapByAngles(r, sx, sy);
            return;
        }
        for (int j = 0; j < r.h; ++j) {
            const double dy = r.y + j + 0.5 - c_.y;
            for (int i = 0; i < r.w; ++i) {
                const std::size_t k = std::size_t(j) * r.w + i;
                const double dx = r.x + i + 0.5 - c_.x;
                // The direction in the frame that starts at the angle.
                const double fx = toFrame_[0] * dx + toFrame_[1] * dy, fy = toFrame_[0] * dy - toFrame_[1] * dx;
                const double p = pseudoAngle(fx, fy);
                const std::size_t h =
                    std::size_t(std::upper_bound(bounds_.begin() + 1, bounds_.end(), p) - bounds_.begin()) - 1;
                const Fold& m = fold_[h];
                sx[k] = float(c_.x + m.xx * dx + m.xy * dy);
                sy[k] = float(c_.y + m.yx * dx + m.yy * dy);
            }
        }
    }

private:
    // Beyond this many wedges the folds' tables would outweigh the trigonometry.
    static constexpr int kMaxFoldedCount = 1024;
    struct Fold {
        double xx, xy, yx, yy;
    };

    // Monotonic in the angle of (x, y) over [0, 2π): 0...4 around the diamond.
    static double pseudoAngle(double x, double y) {
        const double s = std::fabs(x) + std::fabs(y);
        if (!(s > 0)) return 0;
        if (y >= 0) return x >= 0 ? y / s : 1 - x / s;
        return x < 0 ? 2 - y / s : 3 + x / s;
    }

    void mapByAngles(const IRect& r, float* sx, float* sy) const {
        const double half = wedge_ / 2;
        for (int j = 0; j < r.h; ++j) {
            const double dy = r.y + j + 0.5 - c_.y;
            for (int i = 0; i < r.w; ++i) {
                const std::size_t k = std::size_t(j) * r.w + i;
                const double dx = r.x + i + 0.5 - c_.x;
                const double rho = std::sqrt(dx * dx + dy * dy);
                // Fold the angle into the first half wedge, mirroring every other one.
                double t = std::fmod(std::atan2(dy, dx) - angle_, wedge_);
                if (t < 0) t += wedge_;
                if (t > half) t = wedge_ - t;
                sx[k] = float(c_.x + rho * std::cos(t + angle_));
                sy[k] = float(c_.y + rho * std::sin(t + angle_));
            }
        }
    }

    Point c_;
    double angle_, wedge_;
    std::vector<double> bounds_;
    std::vector<Fold> fold_;
    std::array<double, 2> toFrame_{1, 0};
};

// Equilateral triangles of side `width`: every triangle of the tiling shows
// the one with a corner at the centre, mirrored across each shared edge.
// Each lattice corner has one of three labels (neighbours differ); a point
// keeps its barycentric weights and takes the corners of that triangle by label.
class TriangleTileMap final : public WholeMap {
public:
    TriangleTileMap(const Image& image, Point c, double angle, double width)
        : WholeMap(image), c_(c), cos_(std::cos(angle)), sin_(std::sin(angle)), w_(width),
          h_(width * std::sqrt(3.0) / 2) {}
    void map(const EvalContext&, const IRect& r, float* sx, float* sy, unsigned char*) const override {
        // Fundamental corners in the lattice frame: label 0 the centre, 1 along x, 2 up.
        const double cornerX[3] = {0, w_, w_ / 2}, cornerY[3] = {0, 0, h_};
        for (int j = 0; j < r.h; ++j) {
            const double py = r.y + j + 0.5 - c_.y;
            for (int i = 0; i < r.w; ++i) {
                const std::size_t k = std::size_t(j) * r.w + i;
                const double px = r.x + i + 0.5 - c_.x;
                const double x = px * cos_ + py * sin_, y = -px * sin_ + py * cos_;
                const double v = y / h_, u = x / w_ - v / 2;
                const double fi = std::floor(u), fj = std::floor(v);
                const double fu = u - fi, fv = v - fj;
                const long li = long(fi), lj = long(fj);
                long ci[3], cj[3];
                double wt[3];
                if (fu + fv < 1) {
                    ci[0] = li, cj[0] = lj, wt[0] = 1 - fu - fv;
                    ci[1] = li + 1, cj[1] = lj, wt[1] = fu;
                    ci[2] = li, cj[2] = lj + 1, wt[2] = fv;
                } else {
                    ci[0] = li + 1, cj[0] = lj + 1, wt[0] = fu + fv - 1;
                    ci[1] = li + 1, cj[1] = lj, wt[1] = 1 - fv;
                    ci[2] = li, cj[2] = lj + 1, wt[2] = 1 - fu;
                }
                double qx = 0, qy = 0;
                for (int m = 0; m < 3; ++m) {
                    const long label = (((ci[m] - cj[m]) % 3) + 3) % 3;
                    qx += wt[m] * cornerX[label];
                    qy += wt[m] * cornerY[label];
                }
                sx[k] = float(c_.x + qx * cos_ - qy * sin_);
                sy[k] = float(c_.y + qx * sin_ + qy * cos_);
            }
        }
    }

private:
    Point c_;
    double cos_, sin_, w_, h_;
};

// Displacement read from the placed texture at the output pixel: (red − ½,
// green − ½) of its un-premultiplied values (taken as data) times scale / 4.
class GlassMap final : public WholeMap {
public:
    GlassMap(const Image& image, const Image& placedTexture, double scale)
        : WholeMap(image), texture_(placedTexture.node()), k_(scale / 4) {}
    void map(const EvalContext& ctx, const IRect& r, float* sx, float* sy, unsigned char*) const override {
        Tile t(r);
        evaluate(texture_.get(), EvalContext{false, ctx.cache}, t);
        for (int j = 0; j < r.h; ++j) {
            const float* p = t.row(r.y + j);
            for (int i = 0; i < r.w; ++i, p += 4) {
                const std::size_t k = std::size_t(j) * r.w + i;
                float c[4] = {p[0], p[1], p[2], p[3]};
                unpremultiply(c);
                const double shiftX = c[3] > 0 ? (c[0] - 0.5) * k_ : 0, shiftY = c[3] > 0 ? (c[1] - 0.5) * k_ : 0;
                sx[k] = float(r.x + i + 0.5 + shiftX);
                sy[k] = float(r.y + j + 0.5 + shiftY);
            }
        }
    }

private:
    NodePtr texture_;
    double k_;
};

}  // namespace

Image bumpDistortion(const Image& image, Point center, double radius, double scale) {
    if (scale == 0) return image;
    return radial(image, Radial::bump, center, radius, std::isfinite(scale) ? std::clamp(scale, -1.0, 1.0) : scale);
}

Image holeDistortion(const Image& image, Point center, double radius) {
    return radial(image, Radial::hole, center, radius, 0);
}

Image twirlDistortion(const Image& image, Point center, double radius, double angle) {
    if (angle == 0) return image;
    return radial(image, Radial::twirl, center, radius, angle);
}

Image circleSplashDistortion(const Image& image, Point center, double radius) {
    if (!warpable(image) || !finite(center) || !std::isfinite(radius) || !(radius > 0)) return image;
    return warp(image, std::make_shared<CircleSplashMap>(image, center, radius));
}

Image kaleidoscope(const Image& image, int count, Point center, double angle) {
    if (!warpable(image) || count < 1 || !finite(center) || !std::isfinite(angle)) return image;
    return warp(image, std::make_shared<KaleidoscopeMap>(image, count, center, angle));
}

Image triangleTile(const Image& image, Point center, double angle, double width) {
    if (!warpable(image) || !finite(center) || !std::isfinite(angle) || !std::isfinite(width) || !(width >= 1))
        return image;
    return warp(image, std::make_shared<TriangleTileMap>(image, center, angle, width));
}

Image glassDistortion(const Image& image, const Image& texture, Point center, double scale) {
    if (!warpable(image) || !texture.node() || texture.extent().isEmpty() || !finite(center) ||
        !std::isfinite(scale) || scale == 0)
        return image;
    // A texture of finite extent repeats over the plane.
    const AffineTransform place = AffineTransform::translation(center.x - 150, center.y - 150);
    const Image placed = texture.extent().isInfinite() ? texture.transformed(place) : affineTile(texture, place);
    return warp(image, std::make_shared<GlassMap>(image, placed, scale));
}

}  // namespace imaging
