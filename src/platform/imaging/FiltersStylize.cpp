/*
 * Stylising filters, made either as nodes of their own or as chains of other filters. MonoNode,
 * SepiaNode and SpotLightNode rewrite each row's pixels in place. PixellateNode evaluates the
 * input over every block a requested region touches, sums each block in double precision and
 * writes the block means back. comicEffect and bloom combine existing filters and crop the result
 * to the input's extent. The public functions return their input unchanged when it has no node or
 * an empty extent, and some also when a parameter is not finite or would change nothing.
 */
#include "platform/imaging/FiltersStylize.h"

#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersColorLooks.h"
#include "platform/imaging/detail/Node.h"
#include "platform/imaging/detail/PerceptualRows.h"
#include "platform/imaging/detail/Pointwise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

using namespace detail;

namespace {

bool passThrough(const Image& image) { return !image.node() || image.extent().isEmpty(); }

class MonoNode final : public PointwiseNode {
public:
    explicit MonoNode(NodePtr in) : PointwiseNode(std::move(in)) {}
    void applyRow(float* p, int n, int, int, const EvalContext& ctx) const override {
        for (int i = 0; i < n; ++i, p += 4) {
            if (p[3] <= 0) continue;
            // Colour is unpremultiplied before the perceptual conversion and premultiplied again
            // last, so the conversion sees straight colour rather than colour scaled by alpha.
            unpremultiply(p);
            toPerceptual(p, ctx.colorManaged);
            p[0] = p[1] = p[2] = luminance(p[0], p[1], p[2]);
            fromPerceptual(p, ctx.colorManaged);
            premultiply(p);
        }
    }
};

class SepiaNode final : public PerceptualNode {
public:
    SepiaNode(NodePtr in, float intensity) : PerceptualNode(std::move(in)), k_(intensity) {}
    void applyPerceptualRow(float* px, int n, int, int, const EvalContext& ctx) const override {
        float* p = px;
        for (int i = 0; i < n; ++i, p += 4) {
            if (!(p[3] > 0)) continue;
            const float r = p[0], g = p[1], b = p[2];
            const float s[3] = {std::clamp(0.393f * r + 0.769f * g + 0.189f * b, 0.0f, 1.0f),
                                std::clamp(0.349f * r + 0.686f * g + 0.168f * b, 0.0f, 1.0f),
                                std::clamp(0.272f * r + 0.534f * g + 0.131f * b, 0.0f, 1.0f)};
            // k_ is not clamped: for grey 0.5 the red target is 0.5 × 1.351 = 0.6755, so intensity
            // 0.5 gives 0.5878 and intensity 2 overshoots to 0.851.
            for (int c = 0; c < 3; ++c) p[c] += (s[c] - p[c]) * k_;
        }
    }

private:
    float k_;
};

// Blocks [origin + k·scale, origin + (k + 1)·scale) on each axis; a pixel
// belongs to the block holding its centre.
class PixellateNode final : public Node {
public:
    // The origin sits half a block before the centre, so the centre lies mid-block; inputPixels_
    // bounds every read of the input.
    PixellateNode(NodePtr in, Point center, double scale)
        : Node(in->extent()), in_(std::move(in)), ox_(center.x - scale / 2), oy_(center.y - scale / 2), s_(scale),
          inputPixels_(pixelsCovering(in_->extent())) {}

    void evalRegion(const EvalContext& ctx, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        // These are the block indices of the region's first and last pixels on each axis.
        const long kx0 = block(r.x, ox_), kx1 = block(r.maxX() - 1, ox_);
        const long ky0 = block(r.y, oy_), ky1 = block(r.maxY() - 1, oy_);
        // The first pixel of each block edge along the two axes.
        std::vector<int> xs, ys;
        // There is one entry per touched block plus the edge after the last block, so entry k −
        // kx0 is block k's first pixel and the next entry is its end.
        for (long k = kx0; k <= kx1 + 1; ++k) xs.push_back(firstPixel(k, ox_));
        for (long k = ky0; k <= ky1 + 1; ++k) ys.push_back(firstPixel(k, oy_));
        // Only pixels inside the input are evaluated and counted, which keeps pixels beyond the
        // image out of the means.
        const IRect need = IRect{xs.front(), ys.front(), xs.back() - xs.front(), ys.back() - ys.front()}.intersected(inputPixels_);
        if (need.empty()) {
            zeroRect(out, stride, r.w, r.h);
            return;
        }
        Tile src(need);
        evaluate(in_.get(), ctx, src);
        const std::size_t nx = xs.size() - 1;
        std::vector<double> sums((ys.size() - 1) * nx * 4, 0.0);
        std::vector<int> counts((ys.size() - 1) * nx, 0);
        for (int y = need.y; y < need.maxY(); ++y) {
            // upper_bound minus one finds the last block edge at or before y, that is, the block
            // holding row y; bx then only moves right as x grows.
            const std::size_t by = std::size_t(std::upper_bound(ys.begin(), ys.end(), y) - ys.begin() - 1);
            const float* p = src.row(y);
            std::size_t bx = std::size_t(std::upper_bound(xs.begin(), xs.end(), need.x) - xs.begin() - 1);
            for (int x = need.x; x < need.maxX(); ++x, p += 4) {
                while (x >= xs[bx + 1]) ++bx;
                double* acc = sums.data() + (by * nx + bx) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += p[c];
                ++counts[by * nx + bx];
            }
        }
        // A block with a count of zero lies wholly outside the input and gives transparent black.
        for (int j = 0; j < r.h; ++j) {
            const std::size_t by = std::size_t(std::upper_bound(ys.begin(), ys.end(), r.y + j) - ys.begin() - 1);
            float* d = out + j * stride;
            // Starting at 0 works because xs.front() is the first pixel of the block holding r.x.
            std::size_t bx = 0;
            for (int i = 0; i < r.w; ++i, d += 4) {
                while (r.x + i >= xs[bx + 1]) ++bx;
                const int n = counts[by * nx + bx];
                const double* acc = sums.data() + (by * nx + bx) * 4;
                for (int c = 0; c < 4; ++c) d[c] = n > 0 ? float(acc[c] / n) : 0.0f;
            }
        }
    }

private:
    // Example with origin −4 and scale 8: pixel 3 (centre 3.5) lies in block floor(7.5 ÷ 8) = 0.
    // Block 1's first pixel is ceil(−4 + 8 − 0.5) = 4, which matches block(4) = floor(8.5 ÷ 8) =
    // 1.
    long block(int pixel, double origin) const { return long(std::floor((pixel + 0.5 - origin) / s_)); }
    // Smallest pixel whose centre lies at or after the block's start.
    int firstPixel(long k, double origin) const { return int(std::ceil(origin + double(k) * s_ - 0.5)); }

    NodePtr in_;
    double ox_, oy_, s_;
    IRect inputPixels_;
};

class SpotLightNode final : public PointwiseNode {
public:
    SpotLightNode(NodePtr in, Vector3 light, Vector3 aim, double brightness, double concentration, const Color& color)
        : PointwiseNode(std::move(in)), light_(light), brightness_(brightness), concentration_(concentration),
          color_(color) {
        const double sx = light.x - aim.x, sy = light.y - aim.y, sz = light.z - aim.z;
        const double len = std::sqrt(sx * sx + sy * sy + sz * sz);
        // S points from the aim to the light; if the two coincide it falls back to straight up the
        // z axis.
        s_ = len > 0 ? Vector3{sx / len, sy / len, sz / len} : Vector3{0, 0, 1};
    }
    void applyRow(float* p, int n, int x, int y, const EvalContext& ctx) const override {
        float tint[3] = {color_.red, color_.green, color_.blue};
        // The tint is linearised when the evaluation is colour-managed and the colour is not
        // marked linear.
        if (ctx.colorManaged && !color_.isLinear)
            for (float& c : tint) c = srgbToLinearExact(c);
        const double ly = light_.y - (y + 0.5);
        for (int i = 0; i < n; ++i, p += 4) {
            // Each pixel centre is taken at z = 0, so L runs from (x + 0.5, y + 0.5, 0) towards
            // the light.
            const double lx = light_.x - (x + i + 0.5), lz = light_.z;
            const double len = std::sqrt(lx * lx + ly * ly + lz * lz);
            double k = 0;
            if (len > 0) {
                const double ux = lx / len, uy = ly / len, uz = lz / len;
                const double cone = std::max(0.0, ux * s_.x + uy * s_.y + uz * s_.z);
                // Example: a light at height 150 straight above the pixel and aimed straight down
                // gives L = S = (0, 0, 1), cone 1 and k = brightness. A pixel behind the beam gets
                // cone 0.
                k = brightness_ * std::pow(cone, concentration_) * std::max(0.0, uz);
            }
            // Only the three colour channels are scaled; alpha keeps its value.
            for (int c = 0; c < 3; ++c) p[c] *= float(k) * tint[c];
        }
    }

private:
    Vector3 light_, s_;
    double brightness_, concentration_;
    Color color_;
};

}  // namespace

Image comicEffect(const Image& image) {
    if (passThrough(image)) return image;
    const Rect e = image.extent();
    // Colour and ink come from the same input: the ink is the inverted mono edge map, so the
    // multiply darkens the colour where edges are strong.
    const Image colour = colorPosterize(colorControls(image, 1.4, 0, 1.1), 5);
    const Image ink = colorInvert(photoEffectMono(edges(image, 3)));
    return multiplyCompositing(ink, colour).cropped(e);
}

Image spotLight(const Image& image, Vector3 lightPosition, Vector3 lightPointsAt, double brightness,
                double concentration, const Color& color) {
    if (passThrough(image)) return image;
    for (double v : {lightPosition.x, lightPosition.y, lightPosition.z, lightPointsAt.x, lightPointsAt.y,
                     lightPointsAt.z, brightness, concentration})
        if (!std::isfinite(v)) return image;
    return Image(std::make_shared<SpotLightNode>(image.node(), lightPosition, lightPointsAt, brightness,
                                                 std::max(concentration, 0.0), color));
}

Image bloom(const Image& image, double radius, double intensity) {
    if (passThrough(image) || !std::isfinite(radius) || !std::isfinite(intensity) || !(intensity > 0)) return image;
    const Rect e = image.extent();
    // Clamping to the extent first makes the blur repeat edge pixels instead of fading to
    // transparency near the border; a negative radius is treated as 0.
    const Image glow = gaussianBlur(image.clampedToExtent(), std::max(radius, 0.0)).cropped(e);
    // log2 turns intensity into exposure stops, so 0.5 becomes −1; intensity 0 or less has already
    // returned, since its log2 is not finite.
    return blend(BlendMode::screen, exposureAdjust(glow, std::log2(intensity)), image).cropped(e);
}

Image pixellate(const Image& image, Point center, double scale) {
    // The block grid needs bounded input pixels, so an image with an infinite extent, or one whose
    // covering pixels are empty, comes back unchanged.
    if (passThrough(image) || image.extent().isInfinite()) return image;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(scale) || !(scale > 1)) return image;
    if (pixelsCovering(image.extent()).empty()) return image;
    // The scale is capped at one million.
    return Image(std::make_shared<PixellateNode>(image.node(), center, std::min(scale, 1.0e6)));
}

Image photoEffectMono(const Image& image) {
    if (passThrough(image)) return image;
    return Image(std::make_shared<MonoNode>(image.node()));
}

Image sepiaTone(const Image& image, double intensity) {
    // Intensity 0 is the identity, so no node is built for it.
    if (passThrough(image) || !std::isfinite(intensity) || intensity == 0) return image;
    return Image(std::make_shared<SepiaNode>(image.node(), float(intensity)));
}

}  // namespace imaging
