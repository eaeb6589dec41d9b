// The adjustment pipeline against libvips on the same 24-megapixel photo: a
// typical record (contrast, saturation, exposure, temperature, highlights and
// shadows, sharpen, a film look at 50 %, grain, vignette) rendered to an 8-bit
// preview with a 2048-pixel long edge and at full size; and the default
// record against one bare colour-controls pass. Prints the ratios.
// libvips (glib) first: Qt's `signals` keyword macro breaks glib's headers.
#include <vips/vips8>

#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/looks/FilmLooks.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"

#include "../tests/support/SyntheticPhoto.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;
constexpr double kPreview = 2048;

const PixelBuffer& input() {
    static const PixelBuffer b = testsupport::makeSyntheticPhoto(kW, kH);
    return b;
}

const Image& ourInput() {
    static const Image img = Image::fromPixels(input());
    return img;
}

// The pipeline's own context, as the editor uses it (intermediates cached
// within a render, so a look mixed at 50 % does not sharpen twice). Each
// iteration builds a new recipe, so nothing carries over between iterations.
const ImageProcessingManager& manager() {
    static const ImageProcessingManager pm;
    return pm;
}

// No cache at all: the recipe evaluated as it stands.
const ImageProcessingManager& uncachedManager() {
    static const ImageProcessingManager pm(std::make_shared<RenderContext>(RenderOptions{false, true, 0}));
    return pm;
}

const ColorAdjustments kTypical{.exposure = 0.3, .contrast = 1.1, .saturation = 1.15, .temperature = 5800,
                                .highlights = 0.3, .shadows = 0.25, .sharpness = 0.4, .vignette = 0.6,
                                .filmGrain = 0.3, .filmAmount = 50, .filmLookKey = "Velvia"};

void renderOurs(benchmark::State& st, const ColorAdjustments& a, double longEdge,
                const ImageProcessingManager& pm = manager()) {
    for (auto _ : st) {
        const QImage bmp = pm.makeCGImage(pm.render(ourInput(), a), longEdge);
        benchmark::DoNotOptimize(bmp.constBits());
    }
    pm.context()->clearCaches();
}

void BM_Typical_Preview_Ours(benchmark::State& st) { renderOurs(st, kTypical, kPreview); }
void BM_Typical_Full_Ours(benchmark::State& st) { renderOurs(st, kTypical, 1e9); }
void BM_Typical_Preview_OursUncached(benchmark::State& st) { renderOurs(st, kTypical, kPreview, uncachedManager()); }
void BM_Typical_Full_OursUncached(benchmark::State& st) { renderOurs(st, kTypical, 1e9, uncachedManager()); }
void BM_Default_Full_Ours(benchmark::State& st) { renderOurs(st, ColorAdjustments(), 1e9); }
void BM_Default_Preview_Ours(benchmark::State& st) { renderOurs(st, ColorAdjustments(), kPreview); }
// One colour-controls pass and nothing else: what the default record should cost.
void onePass(benchmark::State& st, double longEdge) {
    const Image one = colorControls(ourInput(), 1, 0, 1);
    for (auto _ : st) {
        const QImage bmp = manager().makeCGImage(one, longEdge);
        benchmark::DoNotOptimize(bmp.constBits());
    }
}
void BM_OnePass_Full_Ours(benchmark::State& st) { onePass(st, 1e9); }
void BM_OnePass_Preview_Ours(benchmark::State& st) { onePass(st, kPreview); }

// A slider step on the preview as the editor renders it: the full-size
// photo's tiles scaled to 3636 x 2424 and coloured (contrast, saturation) in
// one pass, here into a new bitmap each step (a fresh 35 MB mapping). libvips
// gets the easier job: the same colour work on a bitmap already at the
// preview's size.
constexpr int kPW = 3636, kPH = 2424;
const TiledImage& photoTiles();
Image previewSizedPhoto() {
    const double k = double(kPW) / kW;
    return photoTiles().image().transformed(AffineTransform::scale(k, k));
}
ColorAdjustments sliderStep(int step) {
    ColorAdjustments a;
    a.contrast = 1.1 + 0.002 * (step % 50);
    a.saturation = 1.15;
    return a;
}
void BM_SliderStep_Ours(benchmark::State& st) {
    const Image scaled = previewSizedPhoto();
    int step = 0;
    for (auto _ : st) {
        const QImage bmp = manager().makeCGImage(manager().render(scaled, sliderStep(step++)), 1e9);
        benchmark::DoNotOptimize(bmp.constBits());
    }
}

// The same step as the editor's previewImage render: straight into the
// bitmap the canvas paints, reusing the one from two steps before.
void BM_SliderStepArgb_Ours(benchmark::State& st) {
    const Image scaled = previewSizedPhoto();
    QImage bitmap;
    int step = 0;
    for (auto _ : st) {
        const Image recipe = manager().render(scaled, sliderStep(step++));
        benchmark::DoNotOptimize(manager().context()->renderToARGB32(recipe, scaled.extent().integral(), bitmap));
    }
}

// A fitted view of the whole 24-megapixel photo in a 1380 x 860 window, drawn
// from the reduced levels: what a slider step costs the screen.
const TiledImage& photoTiles() {
    static const TiledImage t = TiledImage::materialize(ourInput(), *manager().context());
    return t;
}
void BM_FitFrame_Ours(benchmark::State& st) {
    const double fit = std::min(1380.0 / kW, 860.0 / kH);
    const Image view = photoTiles().imageAtScale(fit);
    QImage frame;
    int step = 0;
    for (auto _ : st) {
        const Image recipe = manager().render(view, sliderStep(step++));
        benchmark::DoNotOptimize(manager().context()->renderToARGB32(recipe, view.extent(), frame));
    }
}

// ---- libvips: the nearest pipeline of the same steps ----------------------------

vips::VImage vipsInput() {
    const PixelBuffer& b = input();
    return vips::VImage::new_from_memory(const_cast<std::uint8_t*>(b.data.data()), b.data.size(), kW, kH, 4,
                                         VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

vips::VImage matrix3(const std::vector<double>& m) {
    return vips::VImage::new_from_memory(const_cast<double*>(m.data()), m.size() * sizeof(double), 3,
                                         int(m.size() / 3), 1, VIPS_FORMAT_DOUBLE)
        .copy_memory();
}

std::vector<double> saturationMatrix(double s) {
    const double lr = 0.2126, lg = 0.7152, lb = 0.0722;
    return {lr * (1 - s) + s, lg * (1 - s), lb * (1 - s), lr * (1 - s), lg * (1 - s) + s,
            lb * (1 - s), lr * (1 - s), lg * (1 - s), lb * (1 - s) + s};
}

vips::VImage clamp01(const vips::VImage& v) { return (v < 0).ifthenelse(0.0, (v > 1).ifthenelse(1.0, v)); }

// The same chain in libvips, stage for stage: colour controls on encoded
// values, linearise, exposure and white-balance gains, a highlight/shadow tone
// curve on luminance, luminance sharpening (Gaussian unsharp), the film look's
// matrix and controls mixed 50 %, soft grain, a radial vignette, encode.
vips::VImage vipsChain() {
    const auto& look = FilmLookCatalog::matrixVectors("Velvia");
    const auto ctl = FilmLookCatalog::controlTriple("Velvia");
    vips::VImage in = vipsInput();
    vips::VImage rgb = in.extract_band(0, vips::VImage::option()->set("n", 3));
    vips::VImage alpha = in.extract_band(3);
    // Contrast and saturation on encoded values.
    vips::VImage enc = rgb.recomb(matrix3(saturationMatrix(kTypical.saturation)))
                           .linear(kTypical.contrast / 255.0, 0.5 - 0.5 * kTypical.contrast);
    // Linear light; exposure and temperature as per-channel gains.
    const double ev = std::exp2(kTypical.exposure);
    vips::VImage lin = clamp01(enc).pow(2.2).linear({ev * 1.08, ev * 1.0, ev * 0.88}, {0.0, 0.0, 0.0});
    // Highlights and shadows: a tone curve on luminance, applied as a gain.
    vips::VImage lum = lin.recomb(matrix3({0.2126, 0.7152, 0.0722}));
    vips::VImage curve = lum.linear(-0.3, 1.0) + (lum.linear(-1.0, 1.0).pow(3.0)).linear(0.25, 0.0);
    lin = lin * curve;
    // Luminance sharpening.
    vips::VImage l2 = lin.recomb(matrix3({0.2126, 0.7152, 0.0722}));
    lin = lin + (l2 - l2.gaussblur(1.69)).linear(kTypical.sharpness, 0.0);
    // Film look at 50 %: matrix + bias, controls, mixed with the photo.
    vips::VImage lookM = lin.recomb(matrix3({look.red[0], look.red[1], look.red[2], look.green[0], look.green[1],
                                             look.green[2], look.blue[0], look.blue[1], look.blue[2]}))
                             .linear({1.0, 1.0, 1.0}, {look.bias[0], look.bias[1], look.bias[2]});
    lookM = lookM.recomb(matrix3(saturationMatrix(ctl.saturation))).linear(ctl.contrast, 0.5 - 0.5 * ctl.contrast);
    lin = (lin + lookM).linear(0.5, 0.0);
    // Grain: monochrome noise laid on softly.
    vips::VImage noise = vips::VImage::gaussnoise(kW, kH, vips::VImage::option()->set("sigma", 0.25)->set("mean", 0.0));
    lin = lin * noise.linear(0.35 * kTypical.filmGrain, 1.0);
    // Vignette.
    const double radius = 0.5 * std::max(kW, kH);
    vips::VImage xy = vips::VImage::xyz(kW, kH);
    vips::VImage dx = xy.extract_band(0).linear(1.0 / radius, -(kW / 2.0) / radius);
    vips::VImage dy = xy.extract_band(1).linear(1.0 / radius, -(kH / 2.0) / radius);
    vips::VImage ramp = clamp01((dx * dx + dy * dy).pow(0.5).linear(1.0, -0.5));
    lin = lin * ramp.linear(-kTypical.vignette, 1.0);
    // Encode to 8-bit sRGB.
    vips::VImage out = clamp01(lin).pow(1 / 2.2).linear(255.0, 0.5).cast(VIPS_FORMAT_UCHAR);
    return out.bandjoin(alpha);
}

void consume(const vips::VImage& img) {
    std::size_t size = 0;
    void* mem = img.write_to_memory(&size);
    benchmark::DoNotOptimize(mem);
    g_free(mem);
}

void BM_Typical_Preview_Vips(benchmark::State& st) {
    for (auto _ : st)
        consume(vipsChain().resize(kPreview / kW, vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3)));
}
void BM_Typical_Full_Vips(benchmark::State& st) {
    for (auto _ : st) consume(vipsChain());
}

void BM_SliderStep_Vips(benchmark::State& st) {
    // The same colour work on the same pixels, encoded values in and out.
    static const PixelBuffer b = testsupport::makeSyntheticPhoto(kPW, kPH);
    int step = 0;
    for (auto _ : st) {
        const ColorAdjustments a = sliderStep(step++);
        vips::VImage in = vips::VImage::new_from_memory(const_cast<std::uint8_t*>(b.data.data()), b.data.size(), kPW,
                                                        kPH, 4, VIPS_FORMAT_UCHAR);
        vips::VImage rgb = in.extract_band(0, vips::VImage::option()->set("n", 3));
        consume(rgb.recomb(matrix3(saturationMatrix(a.saturation)))
                    .linear(a.contrast, 255.0 * (0.5 - 0.5 * a.contrast))
                    .cast(VIPS_FORMAT_UCHAR)
                    .bandjoin(in.extract_band(3)));
    }
}

QUILMAR_BENCH(BM_SliderStep_Ours);
QUILMAR_BENCH(BM_SliderStep_Vips);
QUILMAR_BENCH(BM_SliderStepArgb_Ours);
QUILMAR_BENCH(BM_FitFrame_Ours);
QUILMAR_BENCH(BM_Typical_Preview_Ours);
QUILMAR_BENCH(BM_Typical_Preview_Vips);
QUILMAR_BENCH(BM_Typical_Full_Ours);
QUILMAR_BENCH(BM_Typical_Full_Vips);
QUILMAR_BENCH(BM_Typical_Preview_OursUncached);
QUILMAR_BENCH(BM_Typical_Full_OursUncached);
QUILMAR_BENCH(BM_Default_Preview_Ours);
QUILMAR_BENCH(BM_OnePass_Preview_Ours);
QUILMAR_BENCH(BM_Default_Full_Ours);
QUILMAR_BENCH(BM_OnePass_Full_Ours);


}  // namespace

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0])) return 1;
    vips_cache_set_max(0);  // no cached results between iterations
    input();                // make the photo before any timing
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto ratio = [&](const char* label, const std::string& a, const std::string& b, const char* against) {
        auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-36s ours %8.1f ms / %s %8.1f ms = %.2f\n", label, ia->second, against, ib->second,
                    ia->second / ib->second);
    };
    std::printf("\n%dx%d preview from the %dx%d photo, one slider step (contrast, saturation)\n", kPW, kPH, kW, kH);
    ratio("slider step -> a new bitmap", "BM_SliderStep_Ours", "BM_SliderStep_Vips", "libvips");
    ratio("slider step -> previewImage (reused)", "BM_SliderStepArgb_Ours", "BM_SliderStep_Vips", "libvips");
    if (auto f = collector.ms.find("BM_FitFrame_Ours"); f != collector.ms.end())
        std::printf("fitted 1380x860 frame from the levels, one slider step: %.2f ms\n", f->second);
    std::printf("\n24-megapixel photo (%dx%d), typical record with Velvia at 50 %%\n", kW, kH);
    ratio("typical record, 2048 preview", "BM_Typical_Preview_Ours", "BM_Typical_Preview_Vips", "libvips");
    ratio("typical record, full size", "BM_Typical_Full_Ours", "BM_Typical_Full_Vips", "libvips");
    ratio("typical, 2048 preview, no cache", "BM_Typical_Preview_OursUncached", "BM_Typical_Preview_Vips", "libvips");
    ratio("typical, full size, no cache", "BM_Typical_Full_OursUncached", "BM_Typical_Full_Vips", "libvips");
    ratio("default record vs one pass (2048)", "BM_Default_Preview_Ours", "BM_OnePass_Preview_Ours", "one pass");
    ratio("default record vs one pass (full)", "BM_Default_Full_Ours", "BM_OnePass_Full_Ours", "one pass");
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}
