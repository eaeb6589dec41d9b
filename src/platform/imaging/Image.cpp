#include "platform/imaging/Image.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/PixelKernels.h"
#include "platform/imaging/detail/Sampling.h"
#include "platform/imaging/detail/Simd.h"
#include "platform/imaging/detail/Transfer.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

// A bitmap placed at (0, 0); the top-down to y-up flip happens here.
class PixelSourceNode final : public Node {
public:
    explicit PixelSourceNode(std::shared_ptr<const PixelBuffer> px)
        : Node(Rect(0, 0, px->width, px->height)), px_(std::move(px)) {}
    bool rowSource() const override { return true; }
    const PixelBuffer* sourceBitmap() const override { return px_.get(); }

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        const PixelBuffer& b = *px_;
        const bool decode = ctx.colorManaged && b.encoding == PixelBuffer::Encoding::SRGB;
        const std::size_t bpp = PixelBuffer::bytesPerPixel(b.format);
        for (int j = 0; j < r.h; ++j) {
            const int y = r.y + j;
            const std::uint8_t* src = b.data.data() + std::size_t(bitmapRow(y, 0, b.height)) * b.bytesPerRow() + std::size_t(r.x) * bpp;
            float* dst = out + j * stride;
            switch (b.format) {
            case PixelBuffer::Format::RGBA8: decodeRow8(src, dst, r.w, decode, b.premultiplied); break;
            case PixelBuffer::Format::RGBA16:
                row16(reinterpret_cast<const std::uint16_t*>(src), dst, r.w, decode, b.premultiplied);
                break;
            case PixelBuffer::Format::RGBA32F:
                rowF(reinterpret_cast<const float*>(src), dst, r.w, decode, b.premultiplied);
                break;
            }
        }
    }

private:
    static void row16(const std::uint16_t* s, float* d, int n, bool decode, bool premul) {
        const float* lin = srgb16ToLinearTable();
        constexpr float k = 1.0f / 65535.0f;
        for (int i = 0; i < n; ++i, s += 4, d += 4) {
            const float a = s[3] * k;
            if (s[3] == 65535 || !premul) {
                for (int c = 0; c < 3; ++c) d[c] = decode ? lin[s[c]] : s[c] * k;
                d[3] = a;
                if (s[3] != 65535) premultiply(d);
            } else {
                for (int c = 0; c < 3; ++c) d[c] = s[c] * k;
                d[3] = a;
                if (decode && a > 0) {
                    unpremultiply(d);
                    for (int c = 0; c < 3; ++c) d[c] = srgbToLinearFast(d[c]);
                    premultiply(d);
                }
            }
        }
    }
    static void rowF(const float* s, float* d, int n, bool decode, bool premul) {
        for (int i = 0; i < n; ++i, s += 4, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = s[3];
            if (decode) {
                if (premul) unpremultiply(d);
                for (int c = 0; c < 3; ++c) d[c] = srgbToLinearFast(d[c]);
                premultiply(d);
            } else if (!premul) {
                premultiply(d);
            }
        }
    }

    std::shared_ptr<const PixelBuffer> px_;
};

class ConstantNode final : public Node {
public:
    explicit ConstantNode(const Color& c) : Node(Rect::infinite()), color_(c) {}
    bool rowSource() const override { return true; }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        float v[4] = {color_.red, color_.green, color_.blue, color_.alpha};
        if (ctx.colorManaged && !color_.isLinear)
            for (int c = 0; c < 3; ++c) v[c] = srgbToLinearExact(v[c]);
        premultiply(v);
        for (int j = 0; j < r.h; ++j) {
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) std::memcpy(d, v, sizeof v);
        }
    }

private:
    Color color_;
};

class CropNode final : public Node {
public:
    CropNode(NodePtr in, const Rect& extent) : Node(extent), in_(std::move(in)) {}
    bool rowSource() const override { return in_->rowSource(); }
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        evaluate(in_.get(), ctx, r, out, stride);
    }

private:
    NodePtr in_;
};

class AffineNode final : public Node {
    // The input of one part in floats stays near a megabyte: each worker's
    // scratch of a large downscale (the preview from the full-size photo)
    // stays small, and so does what the allocator keeps of it.
    static constexpr double kMaxInputPixelsPerPart = 65536;

public:
    AffineNode(NodePtr in, const AffineTransform& t)
        : Node(t.apply(in->extent())), in_(std::move(in)), t_(t), inv_(t.inverted()) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        // Whole-pixel translations copy instead of resampling.
        if (t_.a == 1 && t_.b == 0 && t_.c == 0 && t_.d == 1 && t_.tx == std::floor(t_.tx) &&
            t_.ty == std::floor(t_.ty) && std::fabs(t_.tx) < 1e9 && std::fabs(t_.ty) < 1e9) {
            evaluate(in_.get(), ctx, IRect{r.x - int(t_.tx), r.y - int(t_.ty), r.w, r.h}, out, stride);
            return;
        }
        const Rect inExtent = in_->extent();
        auto need = [&](const IRect& part) {
            const Rect src = inv_.apply(Rect(part.x, part.y, part.w, part.h));
            const IRect n = enclosingPixels(src.insetBy(-1, -1)).intersected(pixelsCovering(inExtent).grown(1, 1));
            return n;
        };
        evalInParts(
            r, out, stride, [&](const IRect& part) { const IRect n = need(part); return double(n.w) * n.h; },
            [&](const IRect& part, float* dst) {
                const IRect n = need(part);
                if (n.empty()) {
                    zeroRect(dst, stride, part.w, part.h);
                    return;
                }
                Tile src(n);
                evaluate(in_.get(), ctx, src);
                if (inv_.b == 0 && inv_.c == 0) {
                    sampleAxisAligned(src, part, dst, stride);
                    return;
                }
                for (int j = 0; j < part.h; ++j) {
                    float* d = dst + j * stride;
                    const double py = part.y + j + 0.5;
                    for (int i = 0; i < part.w; ++i, d += 4) {
                        const double px = part.x + i + 0.5;
                        const Point q = inv_.apply(Point{px, py});
                        sampleBilinear(src, float(q.x - 0.5), float(q.y - 0.5), d);
                    }
                }
            },
            kMaxInputPixelsPerPart);
    }

private:
    // sampleBilinear for a scale and shift, with each column's and row's
    // taps worked out once: the same weights and sums, so the same bits.
    void sampleAxisAligned(const Tile& src, const IRect& part, float* dst, std::ptrdiff_t stride) const {
        struct Tap {
            int i0;
            float w0, w1;  // weights of i0 and i0 + 1
        };
        auto taps = [](int count, auto coordinate) {
            std::vector<Tap> t(std::size_t(std::max(count, 0)));
            for (int k = 0; k < count; ++k) {
                const float u = float(coordinate(k) - 0.5);
                const float f = std::floor(u);
                t[std::size_t(k)] = {int(f), 1 - (u - f), u - f};
            }
            return t;
        };
        // With b = c = 0 a coordinate does not depend on the other one.
        const double py0 = part.y + 0.5, px0 = part.x + 0.5;
        const std::vector<Tap> cols = taps(part.w, [&](int i) { return inv_.apply(Point{part.x + i + 0.5, py0}).x; });
        const std::vector<Tap> rows = taps(part.h, [&](int j) { return inv_.apply(Point{px0, part.y + j + 0.5}).y; });
        const IRect& sr = src.rect;
        for (int j = 0; j < part.h; ++j) {
            const Tap& ty = rows[std::size_t(j)];
            const int y0 = ty.i0 - sr.y;
            const float* r0 = y0 >= 0 && y0 < sr.h ? src.px.data() + std::size_t(y0) * sr.w * 4 : nullptr;
            const float* r1 = y0 + 1 >= 0 && y0 + 1 < sr.h ? src.px.data() + std::size_t(y0 + 1) * sr.w * 4 : nullptr;
            float* d = dst + std::ptrdiff_t(j) * stride;
            for (int i = 0; i < part.w; ++i, d += 4) {
                const Tap& tx = cols[std::size_t(i)];
                const int x0 = tx.i0 - sr.x;
                const bool c0 = x0 >= 0 && x0 < sr.w, c1 = x0 + 1 >= 0 && x0 + 1 < sr.w;
                V acc = V::splat(0);
                auto add = [&](const float* row, bool inside, int x, float w) {
                    if (row && inside && w != 0) acc = acc + V::load(row + std::size_t(x) * 4) * V::splat(w);
                };
                add(r0, c0, x0, tx.w0 * ty.w0);
                add(r0, c1, x0 + 1, tx.w1 * ty.w0);
                add(r1, c0, x0, tx.w0 * ty.w1);
                add(r1, c1, x0 + 1, tx.w1 * ty.w1);
                acc.store(d);
            }
        }
    }

    NodePtr in_;
    AffineTransform t_, inv_;
};

class ClampNode final : public Node {
public:
    explicit ClampNode(NodePtr in) : Node(Rect::infinite()), in_(std::move(in)), p_(pixelsCovering(in_->extent())) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        auto cx = [&](int x) { return std::clamp(x, p_.x, p_.maxX() - 1); };
        auto cy = [&](int y) { return std::clamp(y, p_.y, p_.maxY() - 1); };
        const IRect n{cx(r.x), cy(r.y), cx(r.maxX() - 1) - cx(r.x) + 1, cy(r.maxY() - 1) - cy(r.y) + 1};
        if (n == r) {
            evaluate(in_.get(), ctx, r, out, stride);
            return;
        }
        Tile src(n);
        evaluate(in_.get(), ctx, src);
        for (int j = 0; j < r.h; ++j) {
            const float* s = src.row(cy(r.y + j));
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) std::memcpy(d, s + std::size_t(cx(r.x + i) - n.x) * 4, 16);
        }
    }

private:
    NodePtr in_;
    IRect p_;
};

}  // namespace

Image::Image() = default;
Image::Image(std::shared_ptr<const detail::Node> node) : node_(std::move(node)) {}

Image Image::fromPixels(const PixelBuffer& pixels) {
    if (pixels.isNull()) return Image();
    return Image(std::make_shared<PixelSourceNode>(std::make_shared<const PixelBuffer>(pixels)));
}

Image Image::fromPixels(PixelBuffer&& pixels) {
    if (pixels.isNull()) return Image();
    return Image(std::make_shared<PixelSourceNode>(std::make_shared<const PixelBuffer>(std::move(pixels))));
}

Image Image::constantColor(const Color& color) { return Image(std::make_shared<ConstantNode>(color)); }

Rect Image::extent() const { return node_ ? node_->extent() : Rect::null(); }

Image Image::cropped(const Rect& rect) const {
    if (!node_) return *this;
    const Rect e = node_->extent().intersected(rect);
    if (e.isNull()) return Image();
    if (e == node_->extent()) return *this;
    return Image(std::make_shared<CropNode>(node_, e));
}

Image Image::transformed(const AffineTransform& t) const {
    if (!node_ || t.isIdentity()) return *this;
    if (t.determinant() == 0 || !std::isfinite(t.determinant())) return Image();
    return Image(std::make_shared<AffineNode>(node_, t));
}

Image Image::clampedToExtent() const {
    if (!node_ || node_->extent().isInfinite()) return *this;
    if (pixelsCovering(node_->extent()).empty()) return Image();
    return Image(std::make_shared<ClampNode>(node_));
}

Image Image::composited(const Image& background) const { return sourceOverCompositing(*this, background); }

Image Image::scaledToWholePixels(double scale) const {
    const Rect e = extent().integral();
    if (!node_ || e.isEmpty() || !e.isFinite() || !(scale > 0) || !std::isfinite(scale)) return Image();
    const double w = std::max(1.0, std::round(e.width * scale)), h = std::max(1.0, std::round(e.height * scale));
    const double x = std::round(e.x * scale), y = std::round(e.y * scale);
    if (w == e.width && h == e.height && x == e.x && y == e.y) return cropped(e);
    const AffineTransform t = AffineTransform::translation(-e.x, -e.y)
                                  .concatenating(AffineTransform::scale(w / e.width, h / e.height))
                                  .concatenating(AffineTransform::translation(x, y));
    return cropped(e).clampedToExtent().transformed(t).cropped(Rect(x, y, w, h));
}

// Filter-function spellings of the basic geometry.
Image crop(const Image& image, const Rect& rect) { return image.cropped(rect); }
Image affineTransform(const Image& image, const AffineTransform& t) { return image.transformed(t); }
Image clampToExtent(const Image& image) { return image.clampedToExtent(); }
Image affineClamp(const Image& image, const AffineTransform& t) { return image.clampedToExtent().transformed(t); }
Image constantColor(const Color& color) { return Image::constantColor(color); }

}  // namespace imaging
