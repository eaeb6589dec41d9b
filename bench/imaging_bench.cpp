// Our imaging engine against libvips on the same 24-megapixel picture:
// Gaussian blur (radius 10), colour controls + exposure + vignette, and a
// Lanczos downscale to a 2048-pixel long edge; colour controls + 8-bit encode
// on a 3636 x 2424 preview-sized bitmap; JPEG decode of a 24-megapixel file,
// full and reduced. Prints our/libvips ratios.
// libvips (glib) first: Qt's `signals` keyword macro breaks glib's headers.
#include <vips/vips8>

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/tiles/TiledDecode.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include "../tests/support/SyntheticPhoto.h"

#include <QImage>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace imaging;

namespace {

// kW × kH is 24 000 000 pixels, and kScale = 2048 / 6000 ≈ 0.341, which takes the 6000 long edge
// to 2048 and the 4000 short edge to about 1365.
constexpr int kW = 6000, kH = 4000;
constexpr double kScale = 2048.0 / kW;
// Both engines get the same settings: a saturation factor, a brightness offset, a contrast factor,
// an exposure in stops (0.4 gives a gain of 2^0.4 ≈ 1.32 in the libvips chain) and the vignette
// strength.
constexpr double kSat = 1.15, kBright = 0.02, kContrast = 1.1, kEV = 0.4, kVig = 0.8;

// The 6000 × 4000 RGBA bitmap is built on the first call and then reused by every benchmark, so
// the engines read identical pixels.
const PixelBuffer& input() {
    static const PixelBuffer b = [] {
        PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        std::uint32_t seed = 12345;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // A linear congruential step. Its high bits give 0..15 of noise on top of the red
                // and green gradients.
                seed = seed * 1664525u + 1013904223u;
                std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
                // For example, x = 3000 gives 3000 * 255 / 6000 = 127 plus 0..15 of noise, masked
                // to a byte. Blue steps by 37 every 40 pixels of x + y, giving diagonal bands, and
                // alpha is always opaque.
                d[0] = std::uint8_t((x * 255 / kW + (seed >> 28)) & 255);
                d[1] = std::uint8_t((y * 255 / kH + (seed >> 24 & 15)) & 255);
                d[2] = std::uint8_t(((x + y) / 40 * 37) & 255);
                d[3] = 255;
            }
        return p;
    }();
    return b;
}

const Image& ourInput() {
    // Wraps the shared bitmap once as an engine image, so our benchmarks start from the same
    // pixels libvips reads.
    static const Image img = Image::fromPixels(input());
    return img;
}

const RenderContext& ourContext() {
    // No cached intermediates: every iteration does the whole work.
    static const RenderContext ctx(RenderOptions{false, true, 0});
    return ctx;
}

// new_from_memory wraps the static buffer rather than owning it, so the buffer has to outlive
// every image made from it, which the static guarantees. The const_cast is there only because the
// API takes a non-const pointer. The copy tags the image as sRGB so later operations treat the
// four bands as colour.
vips::VImage vipsInput() {
    const PixelBuffer& b = input();
    return vips::VImage::new_from_memory(const_cast<std::uint8_t*>(b.data.data()), b.data.size(), kW, kH, 4,
                                         VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// libvips builds pipelines lazily. write_to_memory forces every pixel to be computed into a fresh
// block, which is then released with g_free.
void consume(vips::VImage img, benchmark::State& st) {
    std::size_t size = 0;
    void* mem = img.write_to_memory(&size);
    benchmark::DoNotOptimize(mem);
    g_free(mem);
}

// Each iteration renders the recipe over its extent rounded to whole pixels into a new buffer, so
// allocation is part of the measured time.
void ours(benchmark::State& st, const Image& recipe) {
    for (auto _ : st) {
        PixelBuffer out = ourContext().render(recipe, recipe.extent().integral());
        benchmark::DoNotOptimize(out.data.data());
    }
}

// ---- Gaussian blur ---------------------------------------------------------

void BM_Blur_Ours(benchmark::State& st) {
    // Cropping back to the input's extent keeps the rendered area at 6000 × 4000, the same size
    // libvips' gaussblur returns.
    ours(st, gaussianBlur(ourInput(), 10).cropped(ourInput().extent()));
}
void BM_Blur_Vips(benchmark::State& st) {
    // The input wrapper is rebuilt in every iteration, and with the libvips cache disabled in
    // main, nothing carries over between iterations.
    for (auto _ : st) consume(vipsInput().gaussblur(10), st);
}

// ---- Colour controls + exposure + vignette ------------------------------------

void BM_ColorChain_Ours(benchmark::State& st) {
    const Image& in = ourInput();
    // The vignette radius is half the long edge: 0.5 × 6000 = 3000 pixels.
    ours(st, vignette(exposureAdjust(colorControls(in, kSat, kBright, kContrast), kEV), kVig,
                      0.5 * std::max(kW, kH)));
}
void BM_ColorChain_Vips(benchmark::State& st) {
    // The same steps in libvips: saturation matrix and contrast/brightness on
    // the encoded values, linearise, exposure gain, a radial vignette mask,
    // encode again.
    const double lr = 0.2126, lg = 0.7152, lb = 0.0722, s = kSat;
    // Each row is lum * (1 - s) plus s on its own channel. With s = 1.15 the first row is about
    // [1.118, -0.107, -0.011]. Every row sums to 1, so grey pixels stay grey. copy_memory lets the
    // matrix own its data, since the temporary vector dies at the end of the statement.
    const vips::VImage satMatrix = vips::VImage::new_from_memory(
        std::vector<double>{lr * (1 - s) + s, lg * (1 - s), lb * (1 - s), lr * (1 - s), lg * (1 - s) + s,
                            lb * (1 - s), lr * (1 - s), lg * (1 - s), lb * (1 - s) + s}
            .data(),
        9 * sizeof(double), 3, 3, 1, VIPS_FORMAT_DOUBLE).copy_memory();
    const double radius = 0.5 * std::max(kW, kH);
    for (auto _ : st) {
        vips::VImage in = vipsInput();
        // Colour work runs on the three colour bands only; alpha is split off here and joined back
        // unchanged at the end.
        vips::VImage rgb = in.extract_band(0, vips::VImage::option()->set("n", 3));
        vips::VImage alpha = in.extract_band(3);
        // linear(a, b) computes v * a + b. This gives c * (v / 255 - 0.5 + bright) + 0.5, contrast
        // about mid grey on a 0..1 scale. For example, v = 255 gives 1.1 * 0.52 + 0.5 = 1.072.
        vips::VImage enc = rgb.recomb(satMatrix).linear(kContrast / 255.0, 0.5 - 0.5 * kContrast + kBright * kContrast);
        // Negative values are set to 0 before pow(2.4), since a fractional power of a negative has
        // no real result. Then the exposure gain of exp2(0.4) ≈ 1.32 is applied in linear light.
        vips::VImage lin = (enc.linear(1.0, 0.0) > 0).ifthenelse(enc, 0.0).pow(2.4).linear(std::exp2(kEV), 0.0);
        // xyz gives a two-band image holding each pixel's x and y.
        vips::VImage xy = vips::VImage::xyz(kW, kH);
        // The offsets from the centre are in radius units. At corner (0, 0): dx = -3000 / 3000 =
        // -1, dy = -2000 / 3000 ≈ -0.667, so d ≈ 1.20.
        vips::VImage dx = xy.extract_band(0).linear(1.0 / radius, -(kW / 2.0) / radius);
        vips::VImage dy = xy.extract_band(1).linear(1.0 / radius, -(kH / 2.0) / radius);
        vips::VImage d = (dx * dx + dy * dy).pow(0.5);
        // ramp = d - 0.5 clamped to [0, 1], and factor = 1 - 0.8 * ramp. Within half a radius of
        // the centre nothing is darkened. The corner's d of 1.20 gives ramp 0.70 and factor 0.44,
        // and from d = 1.5 outward the factor is 0.2.
        vips::VImage ramp = d.linear(1.0, -0.5);
        ramp = (ramp < 0).ifthenelse(0.0, (ramp > 1).ifthenelse(1.0, ramp));
        vips::VImage factor = ramp.linear(-kVig, 1.0);
        // Encoding back to 8 bits is pow(1 / 2.4), then scaling by 255, then a byte cast.
        vips::VImage out = (lin * factor).pow(1 / 2.4).linear(255.0, 0.0).cast(VIPS_FORMAT_UCHAR);
        consume(out.bandjoin(alpha), st);
    }
}

// ---- Lanczos downscale -----------------------------------------------------------

void BM_Lanczos_Ours(benchmark::State& st) { ours(st, lanczosScaleTransform(ourInput(), kScale)); }
// reduce takes a shrink factor rather than a scale: 1 / 0.341 ≈ 2.93 on each axis.
void BM_Lanczos_Vips(benchmark::State& st) {
    // Pure Lanczos-3 (no box pre-shrink), as ours.
    for (auto _ : st)
        consume(vipsInput().reduce(1 / kScale, 1 / kScale,
                                   vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3)->set("gap", 0.0)),
                st);
}
// resize takes the scale itself, 0.341.
void BM_LanczosResize_Vips(benchmark::State& st) {
    // libvips' usual resize: box shrink first, then Lanczos-3 (for reference).
    for (auto _ : st)
        consume(vipsInput().resize(kScale, vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3)), st);
}

// ---- Colour controls + 8-bit encode on a preview-sized bitmap -----------------------

constexpr int kPW = 3636, kPH = 2424;

// The preview benchmarks use a separate 3636 × 2424 synthetic photo from the test support code,
// built once.
const PixelBuffer& previewInput() {
    static const PixelBuffer b = testsupport::makeSyntheticPhoto(kPW, kPH);
    return b;
}

void BM_Controls_Ours(benchmark::State& st) {
    // The 8-bit output block is allocated once and written in place each step. Its row stride is
    // 3636 × 4 = 14 544 bytes.
    const Image in = Image::fromPixels(previewInput());
    std::vector<std::uint8_t> out(std::size_t(kPW) * kPH * 4);
    int step = 0;
    for (auto _ : st) {
        // A slider drag: a new setting each step.
        const double sat = kSat + 0.001 * (step++ % 50);
        const Image recipe = colorControls(in, sat, kBright, kContrast);
        benchmark::DoNotOptimize(
            ourContext().renderInto(recipe, in.extent(), PixelBuffer::Format::RGBA8, true, out.data(), kPW, kPH, kPW * 4));
    }
}
// The same into the format the screen paints, its bitmap reused step to step.
void BM_ControlsArgb_Ours(benchmark::State& st) {
    const Image in = Image::fromPixels(previewInput());
    QImage out;
    int step = 0;
    for (auto _ : st) {
        const double sat = kSat + 0.001 * (step++ % 50);
        benchmark::DoNotOptimize(ourContext().renderToARGB32(colorControls(in, sat, kBright, kContrast), in.extent(), out));
    }
}
void BM_Controls_Vips(benchmark::State& st) {
    // The same colour work on the encoded values: saturation about the
    // luminance, contrast about mid grey, brightness, back to 8 bits.
    const PixelBuffer& b = previewInput();
    // These are the Rec. 709 luminance weights, the same ones as in the longer colour chain.
    const double lr = 0.2126, lg = 0.7152, lb = 0.0722;
    int step = 0;
    for (auto _ : st) {
        const double s = kSat + 0.001 * (step++ % 50);
        // The matrix is rebuilt each step because s changes with the step.
        const vips::VImage satMatrix = vips::VImage::new_from_memory(
            std::vector<double>{lr * (1 - s) + s, lg * (1 - s), lb * (1 - s), lr * (1 - s), lg * (1 - s) + s,
                                lb * (1 - s), lr * (1 - s), lg * (1 - s), lb * (1 - s) + s}
                .data(),
            9 * sizeof(double), 3, 3, 1, VIPS_FORMAT_DOUBLE).copy_memory();
        // Unlike vipsInput, values stay on the 0..255 scale, so the offset is multiplied by 255.
        // For example, v = 255 gives 280.5 - 7.1 ≈ 273.4 before the byte cast.
        vips::VImage in = vips::VImage::new_from_memory(const_cast<std::uint8_t*>(b.data.data()), b.data.size(), kPW,
                                                        kPH, 4, VIPS_FORMAT_UCHAR);
        vips::VImage rgb = in.extract_band(0, vips::VImage::option()->set("n", 3));
        vips::VImage out = rgb.recomb(satMatrix)
                               .linear(kContrast, 255.0 * (0.5 - 0.5 * kContrast + kBright * kContrast))
                               .cast(VIPS_FORMAT_UCHAR);
        consume(out.bandjoin(in.extract_band(3)), st);
    }
}

// ---- JPEG decode, 24 megapixels ------------------------------------------------------

const std::vector<std::uint8_t>& jpegFile() {
    // A 6000 × 4000 synthetic photo is encoded once at quality 0.9, and every decode benchmark
    // reads these same bytes.
    static const std::vector<std::uint8_t> bytes = [] {
        codecs::EncodeOptions o;
        o.quality = 0.9;
        return codecs::encodeImage(testsupport::makeSyntheticPhoto(kW, kH), codecs::ImageFormat::JPEG, o);
    }();
    return bytes;
}

void BM_JpegFull_Ours(benchmark::State& st) {
    const auto& f = jpegFile();
    for (auto _ : st) {
        codecs::DecodeResult r = codecs::decodeImage(f.data(), f.size());
        benchmark::DoNotOptimize(r.pixels.data.data());
    }
}
void BM_JpegFull_Vips(benchmark::State& st) {
    const auto& f = jpegFile();
    for (auto _ : st) consume(vips::VImage::new_from_buffer(f.data(), f.size(), ""), st);
}

// Straight into tiles: no whole decoded bitmap beside them.
void BM_JpegTiled_Ours(benchmark::State& st) {
    const auto& f = jpegFile();
    for (auto _ : st) {
        // The decode is given the shared render context.
        codecs::TiledDecodeResult r = codecs::decodeImageTiled(f.data(), f.size(), ourContext());
        benchmark::DoNotOptimize(r.tiles.tileCount());
    }
}
// A first look at a quarter of the size (DCT scaling on both sides).
constexpr int kReducedEdge = kW / 4;
void BM_JpegReduced_Ours(benchmark::State& st) {
    const auto& f = jpegFile();
    for (auto _ : st) {
        // The target edge is 6000 / 4 = 1500, matched on the libvips side by a shrink of 4 at
        // load.
        codecs::ReducedDecodeResult r = codecs::decodeReduced(f.data(), f.size(), kReducedEdge);
        benchmark::DoNotOptimize(r.pixels.data.data());
    }
}
void BM_JpegReduced_Vips(benchmark::State& st) {
    const auto& f = jpegFile();
    for (auto _ : st)
        consume(vips::VImage::new_from_buffer(f.data(), f.size(), "", vips::VImage::option()->set("shrink", 4)), st);
}

// main looks results up by these exact names, so renaming one means changing its ratio line too.
QUILMAR_BENCH(BM_Controls_Ours);
QUILMAR_BENCH(BM_ControlsArgb_Ours);
QUILMAR_BENCH(BM_JpegTiled_Ours);
QUILMAR_BENCH(BM_JpegReduced_Ours);
QUILMAR_BENCH(BM_JpegReduced_Vips);
QUILMAR_BENCH(BM_Controls_Vips);
QUILMAR_BENCH(BM_JpegFull_Ours);
QUILMAR_BENCH(BM_JpegFull_Vips);
QUILMAR_BENCH(BM_Blur_Ours);
QUILMAR_BENCH(BM_Blur_Vips);
QUILMAR_BENCH(BM_ColorChain_Ours);
QUILMAR_BENCH(BM_ColorChain_Vips);
QUILMAR_BENCH(BM_Lanczos_Ours);
QUILMAR_BENCH(BM_Lanczos_Vips);
QUILMAR_BENCH(BM_LanczosResize_Vips);


}  // namespace

int main(int argc, char** argv) {
    printProcessorLine();
    // VIPS_INIT must succeed before any libvips call; a nonzero result ends the run with status 1.
    if (VIPS_INIT(argv[0])) return 1;
    vips_cache_set_max(0);  // no cached results between iterations
    benchmark::Initialize(&argc, argv);
    // The collector is passed as the reporter, and its ms map is keyed by benchmark name.
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        // A ratio is printed only when both benchmarks ran, for example under a filter, and the
        // libvips time is positive, which rules out dividing by zero.
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-34s ours %8.1f ms / libvips %8.1f ms = %.2f\n", label, ia->second, ib->second,
                    ia->second / ib->second);
    };
    std::printf("\n24-megapixel input (%dx%d), %d-pixel Lanczos target\n", kW, kH, 2048);
    ratio("gaussian blur radius 10", "BM_Blur_Ours", "BM_Blur_Vips");
    ratio("controls+exposure+vignette", "BM_ColorChain_Ours", "BM_ColorChain_Vips");
    ratio("lanczos to 2048 (pure lanczos3)", "BM_Lanczos_Ours", "BM_Lanczos_Vips");
    ratio("lanczos vs libvips resize", "BM_Lanczos_Ours", "BM_LanczosResize_Vips");
    std::printf("\n%dx%d preview bitmap; %dx%d JPEG\n", kPW, kPH, kW, kH);
    ratio("colour controls + encode", "BM_Controls_Ours", "BM_Controls_Vips");
    ratio("colour controls + encode, ARGB32", "BM_ControlsArgb_Ours", "BM_Controls_Vips");
    ratio("jpeg decode full", "BM_JpegFull_Ours", "BM_JpegFull_Vips");
    // Our tiled decode is set against libvips' ordinary full decode.
    ratio("jpeg decode into tiles", "BM_JpegTiled_Ours", "BM_JpegFull_Vips");
    ratio("jpeg decode reduced 1/4", "BM_JpegReduced_Ours", "BM_JpegReduced_Vips");
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}
