/*
 * Builds lazily evaluated compositing nodes: Porter-Duff operators, per-component arithmetic, a
 * dissolve, W3C blend modes and a mask-weighted blend. Each public function picks the result's
 * extent and calls make, which returns an operand directly when the other has no node and
 * otherwise wraps both in a CompositeNode, putting an Empty node with a null extent in place of a
 * missing operand. At evaluation the bottom operand renders straight into the caller's buffer and
 * the top into a Tile over the same rect. Each row is then combined in place, four floats per
 * pixel, alpha last.
 */
#include "platform/imaging/Filters.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/Transfer.h"

#include <cmath>

namespace imaging {

using namespace detail;

namespace {

// Op::blend carries its BlendMode separately and goes through blendRow; combineRow leaves the
// buffer as it is for it.
enum class Op { sourceOver, sourceIn, sourceOut, sourceAtop, addition, multiply, maximum, minimum, dissolve, blend };

// ---- W3C blend functions on un-premultiplied components ------------------------

inline float screenF(float b, float s) { return b + s - b * s; }
// Multiplies by 2s up to half, screens with 2s − 1 above it; b 0.4, s 0.75 gives screen(0.4, 0.5)
// = 0.7.
inline float hardLightF(float b, float s) { return s <= 0.5f ? b * 2 * s : screenF(b, 2 * s - 1); }
// b is the backdrop component and s the source, both un-premultiplied. Overlay is hard light with
// the operands swapped. Any mode not listed, the non-separable ones included, yields the source.
inline float separable(BlendMode m, float b, float s) {
    switch (m) {
    case BlendMode::multiply: return b * s;
    case BlendMode::screen: return screenF(b, s);
    case BlendMode::overlay: return hardLightF(s, b);
    case BlendMode::darken: return std::min(b, s);
    case BlendMode::lighten: return std::max(b, s);
    case BlendMode::colorDodge:
        // A zero backdrop stays 0 even under s = 1; otherwise b ÷ (1 − s) is capped at 1, so b
        // 0.3, s 0.5 gives 0.6.
        if (b <= 0) return 0;
        if (s >= 1) return 1;
        return std::min(1.0f, b / (1 - s));
    // b 0.6, s 0.5 gives 1 − min(1, 0.4 ÷ 0.5) = 0.2.
    case BlendMode::colorBurn:
        if (b >= 1) return 1;
        if (s <= 0) return 0;
        return 1 - std::min(1.0f, (1 - b) / s);
    case BlendMode::hardLight: return hardLightF(b, s);
    case BlendMode::softLight: {
        if (s <= 0.5f) return b - (1 - 2 * s) * b * (1 - b);
        // A cubic below a quarter, the square root above; b 0.16, s 0.75 gives d ≈ 0.398 and a
        // result of about 0.279.
        const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(std::max(b, 0.0f));
        return b + (2 * s - 1) * (d - b);
    }
    case BlendMode::difference: return std::fabs(b - s);
    case BlendMode::exclusion: return b + s - 2 * b * s;
    default: return s;
    }
}

// Weights 0.3, 0.59 and 0.11, used only by the non-separable modes; the mask blend uses
// luminance() instead.
inline float lum(const float* c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }
// Pulls an out-of-range colour toward its luma without changing the luma, so the low end lands on
// 0 or the high end on 1. The 1e-9 tests avoid dividing by zero. (1.2, 0.5, 0.5) has luma 0.71 and
// becomes about (1.0, 0.586, 0.586).
inline void clipColor(float* c) {
    const float l = lum(c);
    const float n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    if (n < 0 && l - n > 1e-9f)
        for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * l / (l - n);
    if (x > 1 && x - l > 1e-9f)
        for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * (1 - l) / (x - l);
}
// Shifts all three channels by the same amount, then clips back into range.
inline void setLum(float* c, float l) {
    const float d = l - lum(c);
    for (int i = 0; i < 3; ++i) c[i] += d;
    clipColor(c);
}
inline float sat(const float* c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }
// Rescales so the largest channel equals s and the smallest 0, the middle keeping its relative
// place. On ties the first index wins. A grey input becomes black. For example, (0.8, 0.5, 0.2)
// with s 0.3 becomes (0.3, 0.15, 0).
inline void setSat(float* c, float s) {
    int mx = 0, mn = 0;
    for (int i = 1; i < 3; ++i) {
        if (c[i] > c[mx]) mx = i;
        if (c[i] < c[mn]) mn = i;
    }
    if (mx == mn) {
        c[0] = c[1] = c[2] = 0;
        return;
    }
    const int mid = 3 - mx - mn;
    const float range = c[mx] - c[mn];
    c[mid] = (c[mid] - c[mn]) * s / range;
    c[mx] = s;
    c[mn] = 0;
}
// Hue takes the source's hue with the backdrop's saturation and luma. Saturation keeps the
// backdrop but takes the source's saturation. Color keeps the source's hue and saturation under
// the backdrop's luma. Anything else gets the backdrop under the source's luma.
inline void nonSeparable(BlendMode m, const float* cb, const float* cs, float* out) {
    float t[3];
    switch (m) {
    case BlendMode::hue:
        std::copy(cs, cs + 3, t);
        setSat(t, sat(cb));
        setLum(t, lum(cb));
        break;
    case BlendMode::saturation:
        std::copy(cb, cb + 3, t);
        setSat(t, sat(cs));
        setLum(t, lum(cb));
        break;
    case BlendMode::color:
        std::copy(cs, cs + 3, t);
        setLum(t, lum(cb));
        break;
    default:  // luminosity
        std::copy(cb, cb + 3, t);
        setLum(t, lum(cs));
        break;
    }
    std::copy(t, t + 3, out);
}

// s and b each point at n premultiplied pixels; b is overwritten with the result.
void blendRow(BlendMode m, const float* s, float* b, int n) {
    const bool sep = m != BlendMode::hue && m != BlendMode::saturation && m != BlendMode::color &&
                     m != BlendMode::luminosity;
    for (int i = 0; i < n; ++i, s += 4, b += 4) {
        const float as = s[3], ab = b[3];
        if (as <= 0) continue;  // backdrop shows through unchanged
        float cs[3], cb[3], bl[3];
        for (int c = 0; c < 3; ++c) {
            cs[c] = s[c] / as;
            // A transparent backdrop gets colour 0 rather than a division by zero; with ab 0 the
            // blended term is weighted 0 anyway.
            cb[c] = ab > 0 ? b[c] / ab : 0;
        }
        if (sep)
            for (int c = 0; c < 3; ++c) bl[c] = separable(m, cb[c], cs[c]);
        else
            nonSeparable(m, cb, cs, bl);
        // Source where the backdrop is missing, backdrop where the source is missing, the blend
        // where both exist, all premultiplied. With as 1 and ab 0.5 this is 0.5 s + 0.5 bl.
        for (int c = 0; c < 3; ++c) b[c] = s[c] * (1 - ab) + b[c] * (1 - as) + as * ab * bl[c];
        b[3] = as + ab - as * ab;
    }
}

// Works on all four channels of n pixels. Addition, multiply, maximum, minimum and dissolve treat
// alpha like any colour component.
void combineRow(Op op, float param, const float* s, float* b, int n) {
    const int m = n * 4;
    switch (op) {
    case Op::sourceOver:
        for (int i = 0; i < m; i += 4) {
            const float k = 1 - s[i + 3];
            for (int c = 0; c < 4; ++c) b[i + c] = s[i + c] + b[i + c] * k;
        }
        break;
    case Op::sourceIn:
        for (int i = 0; i < m; i += 4) {
            const float k = b[i + 3];
            for (int c = 0; c < 4; ++c) b[i + c] = s[i + c] * k;
        }
        break;
    case Op::sourceOut:
        for (int i = 0; i < m; i += 4) {
            const float k = 1 - b[i + 3];
            for (int c = 0; c < 4; ++c) b[i + c] = s[i + c] * k;
        }
        break;
    // Only colour channels are written, so the result keeps the backdrop's alpha.
    case Op::sourceAtop:
        for (int i = 0; i < m; i += 4) {
            const float ab = b[i + 3], k = 1 - s[i + 3];
            for (int c = 0; c < 3; ++c) b[i + c] = s[i + c] * ab + b[i + c] * k;
        }
        break;
    case Op::addition:
        for (int i = 0; i < m; ++i) b[i] += s[i];
        break;
    case Op::multiply:
        for (int i = 0; i < m; ++i) b[i] *= s[i];
        break;
    case Op::maximum:
        for (int i = 0; i < m; ++i) b[i] = std::max(b[i], s[i]);
        break;
    case Op::minimum:
        for (int i = 0; i < m; ++i) b[i] = std::min(b[i], s[i]);
        break;
    case Op::dissolve:
        // b holds the image, s the target.
        for (int i = 0; i < m; ++i) b[i] += (s[i] - b[i]) * param;
        break;
    case Op::blend: break;
    }
}

class CompositeNode final : public Node {
public:
    CompositeNode(Op op, NodePtr top, NodePtr bottom, const Rect& extent, float param = 0,
                  BlendMode mode = BlendMode::multiply)
        : Node(extent), op_(op), top_(std::move(top)), bottom_(std::move(bottom)), param_(param), mode_(mode) {}
    // out has stride floats per row. Tile::row takes an absolute y, hence r.y + j, while out is
    // indexed from the rect's top.
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        evaluate(bottom_.get(), ctx, r, out, stride);
        Tile top(r);
        evaluate(top_.get(), ctx, top);
        for (int j = 0; j < r.h; ++j) {
            if (op_ == Op::blend)
                blendRow(mode_, top.row(r.y + j), out + j * stride, r.w);
            else
                combineRow(op_, param_, top.row(r.y + j), out + j * stride, r.w);
        }
    }

private:
    Op op_;
    NodePtr top_, bottom_;
    // Read only by dissolve.
    float param_;
    // Read only by Op::blend.
    BlendMode mode_;
};

// Moves each background pixel toward the image by the mask's clamped luminance.
class BlendWithMaskNode final : public Node {
public:
    BlendWithMaskNode(NodePtr in, NodePtr bg, NodePtr mask, const Rect& extent)
        : Node(extent), in_(std::move(in)), bg_(std::move(bg)), mask_(std::move(mask)) {}
    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        evaluate(bg_.get(), ctx, r, out, stride);
        // Outside the mask's extent the coverage is 0: the background stays,
        // so a small dab over a large image reads its image only under the dab.
        const IRect m0 = pixelsCovering(mask_->extent()).intersected(r);
        if (m0.empty()) return;
        Tile top(m0), mask(m0);
        evaluate(in_.get(), ctx, top);
        evaluate(mask_.get(), ctx, mask);
        for (int j = 0; j < m0.h; ++j) {
            const float* s = top.row(m0.y + j);
            const float* m = mask.row(m0.y + j);
            // The mask's rect can start inside r, so the write pointer is offset by rows and by
            // four floats per column.
            float* b = out + (m0.y - r.y + j) * stride + std::ptrdiff_t(m0.x - r.x) * 4;
            for (int i = 0; i < m0.w; ++i, s += 4, m += 4, b += 4) {
                // Premultiplied grey: white-on-transparent and opaque grey masks agree.
                const float k = std::clamp(luminance(m[0], m[1], m[2]), 0.0f, 1.0f);
                if (k == 0) continue;
                // Interpolates all four premultiplied channels; k 1 replaces the background pixel
                // with the image's.
                for (int c = 0; c < 4; ++c) b[c] += (s[c] - b[c]) * k;
            }
        }
    }

private:
    NodePtr in_, bg_, mask_;
};

Image make(Op op, const Image& top, const Image& bottom, const Rect& extent, float param = 0,
           BlendMode mode = BlendMode::multiply) {
    // A null extent yields an image with no node, whatever the operands.
    if (extent.isNull()) return Image();
    if (!top.node()) {
        // Nothing on top: most operators leave the background as it is.
        if (op == Op::sourceOver || op == Op::addition || op == Op::sourceAtop || op == Op::blend) return bottom;
    }
    // Over, addition and blend with no background give the top image itself, unwrapped.
    if (!bottom.node() && (op == Op::sourceOver || op == Op::addition || op == Op::blend)) return top;
    struct Empty final : Node {
        Empty() : Node(Rect::null()) {}
    };
    NodePtr t = top.node() ? top.node() : std::make_shared<Empty>();
    NodePtr b = bottom.node() ? bottom.node() : std::make_shared<Empty>();
    return Image(std::make_shared<CompositeNode>(op, t, b, extent, param, mode));
}

}  // namespace

// Over, addition, maximum, minimum, dissolve and blend cover the union of the extents. In and
// multiply cover the intersection, out the image's extent and atop the background's.
Image sourceOverCompositing(const Image& image, const Image& background) {
    return make(Op::sourceOver, image, background, image.extent().united(background.extent()));
}
Image sourceInCompositing(const Image& image, const Image& background) {
    return make(Op::sourceIn, image, background, image.extent().intersected(background.extent()));
}
Image sourceOutCompositing(const Image& image, const Image& background) {
    return make(Op::sourceOut, image, background, image.extent());
}
Image sourceAtopCompositing(const Image& image, const Image& background) {
    return make(Op::sourceAtop, image, background, background.extent());
}
Image additionCompositing(const Image& image, const Image& background) {
    return make(Op::addition, image, background, image.extent().united(background.extent()));
}
Image multiplyCompositing(const Image& image, const Image& background) {
    return make(Op::multiply, image, background, image.extent().intersected(background.extent()));
}
Image maximumCompositing(const Image& image, const Image& background) {
    return make(Op::maximum, image, background, image.extent().united(background.extent()));
}
Image minimumCompositing(const Image& image, const Image& background) {
    return make(Op::minimum, image, background, image.extent().united(background.extent()));
}

Image dissolveTransition(const Image& image, const Image& targetImage, double time) {
    // A non-finite time counts as 0; the endpoints return an operand untouched without building a
    // node.
    const float t = float(std::clamp(std::isfinite(time) ? time : 0.0, 0.0, 1.0));
    if (t == 0) return image;
    if (t == 1) return targetImage;
    // The target is the "top" operand, the image the one written into.
    return make(Op::dissolve, targetImage, image, image.extent().united(targetImage.extent()), t);
}

Image blend(BlendMode mode, const Image& image, const Image& background) {
    return make(Op::blend, image, background, image.extent().united(background.extent()), 0, mode);
}

Image blendWithMask(const Image& image, const Image& background, const Image& mask) {
    const Rect extent = image.extent().united(background.extent());
    if (extent.isNull()) return Image();
    // Without a mask, only the background can show; with neither, the result has no node.
    if (!mask.node()) return background.node() ? background : Image();
    struct Empty final : Node {
        Empty() : Node(Rect::null()) {}
    };
    NodePtr in = image.node() ? image.node() : std::make_shared<Empty>();
    NodePtr bg = background.node() ? background.node() : std::make_shared<Empty>();
    return Image(std::make_shared<BlendWithMaskNode>(in, bg, mask.node(), extent));
}

}  // namespace imaging
