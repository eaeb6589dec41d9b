// Projective geometry: the perspective transform, the straighten filter and
// the exact quarter turns and mirrors of `oriented`.
#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Sampling.h"
#include "platform/imaging/detail/Simd.h"

#include <array>
#include <memory>
#include <cmath>
#include <optional>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

// x' = (m0 x + m1 y + m2) / (m6 x + m7 y + m8), y' = (m3 x + m4 y + m5) / (…).
struct Projective {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    bool isAffine() const { return m[6] == 0 && m[7] == 0 && m[8] == 1; }

    Projective then(const Projective& next) const {  // this, then next
        Projective r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double s = 0;
                for (int k = 0; k < 3; ++k) s += next.m[i * 3 + k] * m[k * 3 + j];
                r.m[i * 3 + j] = s;
            }
        return r;
    }

    std::optional<Projective> inverted() const {
        const auto& a = m;
        const double c0 = a[4] * a[8] - a[5] * a[7], c1 = a[5] * a[6] - a[3] * a[8], c2 = a[3] * a[7] - a[4] * a[6];
        const double det = a[0] * c0 + a[1] * c1 + a[2] * c2;
        double scale = 0;
        for (double v : a) scale = std::max(scale, std::fabs(v));
        if (!std::isfinite(det) || std::fabs(det) <= 1e-14 * scale * scale * scale) return std::nullopt;
        Projective r;
        r.m = {c0, a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
               c1, a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
               c2, a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
        for (double& v : r.m) v /= det;
        return r;
    }
};

// The map taking the unit square's corners (0, 1), (1, 1), (1, 0), (0, 0) to
// the four points, from the 8 × 8 linear system of the four correspondences.
std::optional<Projective> squareToQuad(const Point (&to)[4]) {
    static constexpr double kU[4] = {0, 1, 1, 0}, kV[4] = {1, 1, 0, 0};
    double a[8][9] = {};
    for (int i = 0; i < 4; ++i) {
        const double u = kU[i], v = kV[i], x = to[i].x, y = to[i].y;
        double* rx = a[2 * i];
        double* ry = a[2 * i + 1];
        rx[0] = u, rx[1] = v, rx[2] = 1, rx[6] = -u * x, rx[7] = -v * x, rx[8] = x;
        ry[3] = u, ry[4] = v, ry[5] = 1, ry[6] = -u * y, ry[7] = -v * y, ry[8] = y;
    }
    // Gaussian elimination with partial pivoting; a pivot lost in rounding
    // against the system's own scale means three corners on a line.
    double scale = 0;
    for (const auto& row : a)
        for (double v : row) scale = std::max(scale, std::fabs(v));
    const double tiny = 1e-12 * std::max(scale, 1.0);
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (!(std::fabs(a[pivot][c]) > tiny)) return std::nullopt;
        if (pivot != c)
            for (int k = 0; k < 9; ++k) std::swap(a[c][k], a[pivot][k]);
        for (int r = 0; r < 8; ++r) {
            if (r == c || a[r][c] == 0) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Projective h;
    for (int i = 0; i < 8; ++i) h.m[i] = a[i][8] / a[i][i];
    h.m[8] = 1;
    for (double v : h.m)
        if (!std::isfinite(v)) return std::nullopt;
    return h;
}

// The source pixels a part reads, in memory its thread keeps between parts:
// a fresh megabyte per tile would be mapped and faulted in every time, and
// page faults of all workers queue on one lock. Nested renders on the same
// thread (a projective node reading another) each get their own level.
class SourceScratch {
public:
    explicit SourceScratch(const IRect& r) : rect(r) {
        const std::size_t floats = std::size_t(r.w) * std::size_t(r.h) * 4;
        Levels& levels = threadLevels();
        if (floats > kKeepFloats || levels.depth >= kLevels) {
            own_.reset(new float[floats]);  // too large to keep around, or nested too deep
            data = own_.get();
            return;
        }
        level_ = levels.depth++;
        auto& slot = levels.slots[std::size_t(level_)];
        if (slot.size < floats) {
            slot.data.reset(new float[floats]);
            slot.size = floats;
        }
        data = slot.data.get();
    }
    ~SourceScratch() {
        if (level_ >= 0) --threadLevels().depth;
    }
    SourceScratch(const SourceScratch&) = delete;
    SourceScratch& operator=(const SourceScratch&) = delete;

    IRect rect;
    float* data = nullptr;

private:
    static constexpr std::size_t kKeepFloats = std::size_t(1) << 22;  // 16 MB
    static constexpr int kLevels = 4;
    struct Slot {
        std::unique_ptr<float[]> data;
        std::size_t size = 0;
    };
    struct Levels {
        Slot slots[kLevels];
        int depth = 0;
    };
    static Levels& threadLevels() {
        thread_local Levels levels;
        return levels;
    }
    std::unique_ptr<float[]> own_;
    int level_ = -1;
};

// One projective cell: where output points come from in the source, the
// source rectangle they must come from to be drawn (none: everywhere), and
// the output box outside which they never do.
struct Cell {
    Projective toSource;
    std::optional<Rect> clip;
    Rect bounds;
};

// Source pixels read through inverse projective maps, bilinear. Samples near
// the source's edge repeat its edge pixels, so the only transparent pixels are
// those outside every cell's rectangle; cells that read one source therefore
// meet without a seam. Later cells lie over earlier ones (source-over), all in
// one pass: no intermediate pictures to composite.
class ProjectiveNode final : public Node {
public:
    ProjectiveNode(NodePtr in, const Rect& extent, std::vector<Cell> cells)
        : Node(extent), in_(std::move(in)), p_(pixelsCovering(in_->extent())), cells_(std::move(cells)) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        // Parts that reach a horizon read a fixed area however small they
        // are: splitting them would not help.
        evalInParts(
            r, out, stride,
            [&](const IRect& part) {
                for (const Cell& c : cells_)
                    if (meets(c, part) && !mappedBounds(c, part)) return 0.0;
                const IRect n = need(part);
                return double(n.w) * n.h;
            },
            [&](const IRect& part, float* dst) { evalPart(ctx, part, dst, stride); });
    }

private:
    static bool meets(const Cell& c, const IRect& r) {
        return !c.bounds.intersected(Rect(r.x, r.y, r.w, r.h)).isEmpty();
    }

    // Bounding box of where the region's points come from in the source;
    // none when the region reaches the cell's horizon (its preimage is unbounded).
    static std::optional<Rect> mappedBounds(const Cell& cell, const IRect& r) {
        const auto& m = cell.toSource.m;
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Point c : {Point{double(r.x), double(r.y)}, Point{double(r.maxX()), double(r.y)},
                              Point{double(r.x), double(r.maxY())}, Point{double(r.maxX()), double(r.maxY())}}) {
            const double w = m[6] * c.x + m[7] * c.y + m[8];
            if (!(w > 1e-12)) return std::nullopt;
            const double sx = (m[0] * c.x + m[1] * c.y + m[2]) / w;
            const double sy = (m[3] * c.x + m[4] * c.y + m[5]) / w;
            x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
        }
        if (!std::isfinite(x0 + x1 + y0 + y1)) return std::nullopt;
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    // Source area a cell reads for `r`: points outside its clip are never
    // drawn, so the clip bounds the read too (also where `r` reaches the horizon).
    static std::optional<Rect> cellNeed(const Cell& cell, const IRect& r) {
        std::optional<Rect> b = mappedBounds(cell, r);
        if (cell.clip) {
            const Rect grown = cell.clip->insetBy(-1, -1);
            b = b ? b->intersected(grown) : grown;
            if (b->isNull()) return std::nullopt;
        }
        if (!b) return Rect::infinite();
        return b;
    }

    // Source pixels the bilinear samples of `r` read, held inside the source;
    // empty when no cell draws there.
    IRect need(const IRect& r) const {
        std::optional<Rect> all;
        for (const Cell& c : cells_) {
            if (!meets(c, r)) continue;
            if (const std::optional<Rect> b = cellNeed(c, r)) all = all ? all->united(*b) : *b;
        }
        if (!all) return {};
        if (all->isInfinite()) return p_;
        auto clampX = [&](double v) { return int(std::clamp(v, double(p_.x), double(p_.maxX() - 1))); };
        auto clampY = [&](double v) { return int(std::clamp(v, double(p_.y), double(p_.maxY() - 1))); };
        const int ax = clampX(std::floor(all->minX() - 1)), bx = clampX(std::ceil(all->maxX() + 1));
        const int ay = clampY(std::floor(all->minY() - 1)), by = clampY(std::ceil(all->maxY() + 1));
        return IRect{ax, ay, bx - ax + 1, by - ay + 1};
    }

    // The clip test with a tolerance, so cells sharing an edge both cover it.
    struct Clip {
        double x0 = -INFINITY, x1 = INFINITY, y0 = -INFINITY, y1 = INFINITY;
        Clip() = default;
        explicit Clip(const std::optional<Rect>& c) {
            if (!c) return;
            constexpr double kEps = 1e-7;
            const double ex = kEps * std::max(1.0, c->width), ey = kEps * std::max(1.0, c->height);
            x0 = c->minX() - ex, x1 = c->maxX() + ex, y0 = c->minY() - ey, y1 = c->maxY() + ey;
        }
        bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };

    // The bilinear sample at source point (sx, sy), edge pixels repeated.
    static V sample(const SourceScratch& src, double sx, double sy) {
        const IRect& n = src.rect;
        const std::size_t rowFloats = std::size_t(n.w) * 4;
        const float u = std::clamp(float(sx - 0.5 - n.x), 0.0f, float(n.w - 1));
        const float v = std::clamp(float(sy - 0.5 - n.y), 0.0f, float(n.h - 1));
        const int x0 = int(u), y0 = int(v);
        const float ax = u - float(x0), ay = v - float(y0);
        const int dx = x0 < n.w - 1 ? 4 : 0;
        const std::size_t dy = y0 < n.h - 1 ? rowFloats : 0;
        const float* p = src.data + std::size_t(y0) * rowFloats + std::size_t(x0) * 4;
        const V top = V::load(p) * V::splat(1 - ax) + V::load(p + dx) * V::splat(ax);
        const V bottom = V::load(p + dy) * V::splat(1 - ax) + V::load(p + dy + dx) * V::splat(ax);
        return top * V::splat(1 - ay) + bottom * V::splat(ay);
    }

    void evalPart(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const {
        const IRect n = need(r);
        if (n.empty()) {
            zeroRect(out, stride, r.w, r.h);
            return;
        }
        const SourceScratch src(n);
        evaluate(in_.get(), ctx, n, src.data, std::ptrdiff_t(n.w) * 4);
        std::vector<const Cell*> here;
        for (const Cell& c : cells_)
            if (meets(c, r)) here.push_back(&c);
        if (here.size() == 1) {
            oneCell(*here[0], src, r, out, stride);
            return;
        }
        std::vector<Clip> clips;
        for (const Cell* c : here) clips.emplace_back(c->clip);
        // Front to back: the topmost cell first, each lower one showing
        // through what the ones above leave uncovered. Each cell's map is
        // stepped along the row.
        const int count = int(here.size());
        std::vector<double> X(here.size()), Y(here.size()), W(here.size());
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            const double py = r.y + j + 0.5, px0 = r.x + 0.5;
            for (int k = 0; k < count; ++k) {
                const auto& m = here[std::size_t(k)]->toSource.m;
                X[std::size_t(k)] = m[0] * px0 + m[1] * py + m[2];
                Y[std::size_t(k)] = m[3] * px0 + m[4] * py + m[5];
                W[std::size_t(k)] = m[6] * px0 + m[7] * py + m[8];
            }
            for (int i = 0; i < r.w; ++i, d += 4) {
                V acc = V::splat(0);
                float through = 1;
                for (int k = count - 1; k >= 0 && through > 0; --k) {
                    const std::size_t c = std::size_t(k);
                    const double w = W[c];
                    if (!(w > 0)) continue;
                    const double sx = X[c] / w, sy = Y[c] / w;
                    if (!clips[c].contains(sx, sy)) continue;
                    float s[4];
                    sample(src, sx, sy).store(s);
                    acc = acc + V::load(s) * V::splat(through);
                    through *= 1 - s[3];
                }
                acc.store(d);
                for (int k = 0; k < count; ++k) {
                    const auto& m = here[std::size_t(k)]->toSource.m;
                    X[std::size_t(k)] += m[0], Y[std::size_t(k)] += m[3], W[std::size_t(k)] += m[6];
                }
            }
        }
    }

    // One cell over the part: the map stepped along each row.
    static void oneCell(const Cell& cell, const SourceScratch& src, const IRect& r, float* out, std::ptrdiff_t stride) {
        const Clip clip(cell.clip);
        const auto& m = cell.toSource.m;
        const bool affine = cell.toSource.isAffine();
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            const double py = r.y + j + 0.5, px0 = r.x + 0.5;
            double X = m[0] * px0 + m[1] * py + m[2];
            double Y = m[3] * px0 + m[4] * py + m[5];
            double W = m[6] * px0 + m[7] * py + m[8];
            for (int i = 0; i < r.w; ++i, d += 4, X += m[0], Y += m[3], W += m[6]) {
                double sx = X, sy = Y;
                if (!affine) {
                    if (!(W > 0)) {
                        d[0] = d[1] = d[2] = d[3] = 0;
                        continue;
                    }
                    const double iw = 1.0 / W;
                    sx *= iw, sy *= iw;
                }
                if (!clip.contains(sx, sy)) {
                    d[0] = d[1] = d[2] = d[3] = 0;
                    continue;
                }
                sample(src, sx, sy).store(d);
            }
        }
    }

    NodePtr in_;
    IRect p_;
    std::vector<Cell> cells_;
};

// Whole-pixel quarter turns and mirrors: every output pixel is one source
// pixel, copied, never resampled.
class OrientNode final : public Node {
public:
    // Output pixel (ox, oy) relative to the extent's corner reads source
    // pixel (sx, sy) = (a·ox + b·oy + c, d·ox + e·oy + f) relative to its corner.
    OrientNode(NodePtr in, const Rect& extent, std::array<int, 6> map)
        : Node(extent), in_(std::move(in)), p_(pixelsCovering(in_->extent())), o_(pixelsCovering(extent)), k_(map) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const int ox0 = r.x - o_.x, oy0 = r.y - o_.y, ox1 = ox0 + r.w - 1, oy1 = oy0 + r.h - 1;
        const int sxA = k_[0] * ox0 + k_[1] * oy0 + k_[2], sxB = k_[0] * ox1 + k_[1] * oy1 + k_[2];
        const int syA = k_[3] * ox0 + k_[4] * oy0 + k_[5], syB = k_[3] * ox1 + k_[4] * oy1 + k_[5];
        const IRect n{p_.x + std::min(sxA, sxB), p_.y + std::min(syA, syB), std::abs(sxB - sxA) + 1,
                      std::abs(syB - syA) + 1};
        const SourceScratch src(n);
        evaluate(in_.get(), ctx, n, src.data, std::ptrdiff_t(n.w) * 4);
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            const int oy = oy0 + j;
            for (int i = 0; i < r.w; ++i, d += 4) {
                const int ox = ox0 + i;
                const int sx = k_[0] * ox + k_[1] * oy + k_[2] + p_.x - n.x;
                const int sy = k_[3] * ox + k_[4] * oy + k_[5] + p_.y - n.y;
                std::memcpy(d, src.data + (std::size_t(sy) * n.w + sx) * 4, sizeof(float) * 4);
            }
        }
    }

private:
    NodePtr in_;
    IRect p_, o_;
    std::array<int, 6> k_;
};

bool isWholePixels(const Rect& e) {
    return e.x == std::floor(e.x) && e.y == std::floor(e.y) && e.width == std::floor(e.width) &&
           e.height == std::floor(e.height) && e.isFinite();
}

}  // namespace

namespace {

// The cell mapping `sourceRect` onto the quadrilateral; none when it cannot be mapped.
std::optional<Cell> makeCell(const Rect& sourceRect, const Point (&quad)[4]) {
    if (!sourceRect.isFinite() || sourceRect.isEmpty()) return std::nullopt;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Point& p : quad) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const std::optional<Projective> square = squareToQuad(quad);
    if (!square || !(x1 > x0) || !(y1 > y0)) return std::nullopt;
    // Source point → unit square → quadrilateral.
    Projective normalize;
    normalize.m = {1 / sourceRect.width, 0, -sourceRect.x / sourceRect.width,
                   0, 1 / sourceRect.height, -sourceRect.y / sourceRect.height,
                   0, 0, 1};
    const Projective forward = normalize.then(*square);
    const std::optional<Projective> toSource = forward.inverted();
    if (!toSource) return std::nullopt;
    // Where the rectangle stays on one side of the horizon its picture is the
    // quadrilateral; otherwise it reaches out of any box.
    bool bounded = true;
    for (const Point c : {Point{sourceRect.minX(), sourceRect.minY()}, Point{sourceRect.maxX(), sourceRect.minY()},
                          Point{sourceRect.minX(), sourceRect.maxY()}, Point{sourceRect.maxX(), sourceRect.maxY()}})
        bounded = bounded && forward.m[6] * c.x + forward.m[7] * c.y + forward.m[8] > 0;
    return Cell{*toSource, sourceRect, bounded ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect::infinite()};
}

bool isUsableSource(const Image& image) {
    const Rect e = image.extent();
    return image.node() && !e.isEmpty() && !e.isInfinite() && !pixelsCovering(e).empty();
}

}  // namespace

Image perspectiveTransform(const Image& image, Point topLeft, Point topRight, Point bottomRight, Point bottomLeft) {
    return perspectiveTransform(image, image.extent(), topLeft, topRight, bottomRight, bottomLeft);
}

Image perspectiveTransform(const Image& image, const Rect& sourceRect, Point topLeft, Point topRight,
                           Point bottomRight, Point bottomLeft) {
    if (!isUsableSource(image)) return Image();
    const Point quad[4] = {topLeft, topRight, bottomRight, bottomLeft};
    const std::optional<Cell> cell = makeCell(sourceRect, quad);
    if (!cell) return Image();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Point& p : quad)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return Image(std::make_shared<ProjectiveNode>(image.node(), Rect(x0, y0, x1 - x0, y1 - y0),
                                                  std::vector<Cell>{*cell}));
}

Image projectiveMosaic(const Image& image, const std::vector<ProjectiveCell>& cells) {
    if (!isUsableSource(image)) return Image();
    std::vector<Cell> mapped;
    for (const ProjectiveCell& c : cells) {
        const Point quad[4] = {c.topLeft, c.topRight, c.bottomRight, c.bottomLeft};
        if (std::optional<Cell> cell = makeCell(c.source, quad)) mapped.push_back(*cell);
    }
    const Rect e = image.extent();
    if (mapped.empty()) return constantColor(Color(0, 0, 0, 0)).cropped(e);
    return Image(std::make_shared<ProjectiveNode>(image.node(), e, std::move(mapped)));
}

Image perspectiveCorrection(const Image& image, Point topLeft, Point topRight, Point bottomRight, Point bottomLeft) {
    if (!isUsableSource(image)) return Image();
    const Point quad[4] = {topLeft, topRight, bottomRight, bottomLeft};
    double x0 = INFINITY, y0 = INFINITY;
    for (const Point& p : quad) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return Image();
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    }
    const std::optional<Projective> square = squareToQuad(quad);
    if (!square) return Image();
    auto length = [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const double w = std::round(std::max(length(topLeft, topRight), length(bottomLeft, bottomRight)));
    const double h = std::round(std::max(length(topLeft, bottomLeft), length(topRight, bottomRight)));
    if (!(w >= 1) || !(h >= 1) || !std::isfinite(w * h)) return Image();
    // Output rectangle → unit square → quadrilateral of the source.
    const Rect out(std::floor(x0), std::floor(y0), w, h);
    Projective toUnit;
    toUnit.m = {1 / w, 0, -out.x / w, 0, 1 / h, -out.y / h, 0, 0, 1};
    const Projective toSource = toUnit.then(*square);
    return Image(std::make_shared<ProjectiveNode>(image.node(), out,
                                                  std::vector<Cell>{Cell{toSource, image.extent(), out}}));
}

Image straightenFilter(const Image& image, double angle) {
    const Rect e = image.extent();
    if (!image.node() || e.isEmpty() || e.isInfinite() || pixelsCovering(e).empty()) return image;
    if (!std::isfinite(angle)) return Image();
    if (angle == 0) return image;
    // Rotated about the centre and enlarged just enough that the turned
    // picture still covers the whole rectangle: no empty corners.
    const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const double scale = c + s * std::max(e.width / e.height, e.height / e.width);
    const AffineTransform forward = AffineTransform::translation(-e.midX(), -e.midY())
                                        .concatenating(AffineTransform::rotation(angle))
                                        .concatenating(AffineTransform::scale(scale, scale))
                                        .concatenating(AffineTransform::translation(e.midX(), e.midY()));
    const AffineTransform back = forward.inverted();
    Projective toSource;
    toSource.m = {back.a, back.c, back.tx, back.b, back.d, back.ty, 0, 0, 1};
    return Image(std::make_shared<ProjectiveNode>(image.node(), e, std::vector<Cell>{Cell{toSource, std::nullopt, e}}));
}

Image oriented(const Image& image, int orientation) {
    const Rect e = image.extent();
    if (!image.node() || e.isEmpty() || e.isInfinite() || orientation == 1) return image;
    if (orientation < 1 || orientation > 8) return image;
    const double w = e.width, h = e.height;
    const bool transposes = orientation >= 5;
    const Rect out(e.x, e.y, transposes ? h : w, transposes ? w : h);
    // Output point (relative to the shared bottom-left corner) from source point (x, y):
    //   2 (w − x, y)   3 (w − x, h − y)   4 (x, h − y)
    //   5 (h − y, w − x)   6 (y, w − x)   7 (y, x)   8 (h − y, x)
    struct Linear {
        int a, c, b, d;  // x' = a x + c y (+ tx), y' = b x + d y (+ ty)
        double tx, ty;
    };
    Linear f{};
    switch (orientation) {
    case 2: f = {-1, 0, 0, 1, w, 0}; break;
    case 3: f = {-1, 0, 0, -1, w, h}; break;
    case 4: f = {1, 0, 0, -1, 0, h}; break;
    case 5: f = {0, -1, -1, 0, h, w}; break;
    case 6: f = {0, 1, -1, 0, 0, w}; break;
    case 7: f = {0, 1, 1, 0, 0, 0}; break;
    case 8: f = {0, -1, 1, 0, h, 0}; break;
    }
    if (!isWholePixels(e) || w > 1e9 || h > 1e9) {
        const AffineTransform t = AffineTransform::translation(-e.x, -e.y)
                                      .concatenating(AffineTransform{double(f.a), double(f.b), double(f.c),
                                                                     double(f.d), f.tx, f.ty})
                                      .concatenating(AffineTransform::translation(e.x, e.y));
        return image.transformed(t);
    }
    // The inverse in whole pixels: pixel centres (i + ½) map onto centres, so
    // the source pixel of output pixel (ox, oy) is the inverse map of its
    // centre, less ½. The linear parts are their own inverse or transpose.
    const int iw = int(w), ih = int(h);
    std::array<int, 6> k{};
    switch (orientation) {
    case 2: k = {-1, 0, iw - 1, 0, 1, 0}; break;
    case 3: k = {-1, 0, iw - 1, 0, -1, ih - 1}; break;
    case 4: k = {1, 0, 0, 0, -1, ih - 1}; break;
    case 5: k = {0, -1, iw - 1, -1, 0, ih - 1}; break;
    case 6: k = {0, -1, iw - 1, 1, 0, 0}; break;
    case 7: k = {0, 1, 0, 1, 0, 0}; break;
    case 8: k = {0, 1, 0, -1, 0, ih - 1}; break;
    }
    return Image(std::make_shared<OrientNode>(image.node(), out, k));
}

}  // namespace imaging
