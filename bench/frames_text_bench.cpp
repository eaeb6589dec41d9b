// Frames and text on a 24-megapixel photo held as the editor holds it (shared
// half-float tiles). applyFrame for thinWhite, polaroid, wood and roundedSoft
// rendered to a full-size 8-bit bitmap, beside libvips doing thinWhite (embed
// on a background plus a one-pixel rectangle). The editor's budgets: a frame
// tile pick to the new frame preview, the quick text with every effect on to
// the next preview bitmap, and the memory one text draw adds.
// libvips (glib) first: Qt's `signals` keyword clashes with glib's headers.
#include <vips/vips8>

#include "app/editor/looks/LooksPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/Clock.h"

#include "BenchSupport.h"
#include "app/editor/frames/FrameOperations.h"
#include "app/editor/text/QuickTextOperations.h"

#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

using namespace imaging;

namespace {

constexpr int kW = 6000, kH = 4000;  // 24 megapixels
constexpr int kThinMargin = 150;     // max(0.025 x 6000, 12)

// Kept as a plain buffer so the libvips peer can wrap exactly the bytes the editor's tiles are
// built from.
const PixelBuffer& input() {
    static const PixelBuffer b = [] {
        PixelBuffer p = PixelBuffer::allocate(kW, kH, PixelBuffer::Format::RGBA8);
        std::uint32_t seed = 4242;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                seed = seed * 1664525u + 1013904223u;
                std::uint8_t* d = p.data.data() + (std::size_t(y) * kW + x) * 4;
                d[0] = std::uint8_t((x * 255 / kW + (seed >> 28)) & 255);
                // Green is a vertical ramp plus 0..15 of noise taken from bits 24 to 27 of seed.
                d[1] = std::uint8_t((y * 255 / kH + (seed >> 24 & 15)) & 255);
                d[2] = std::uint8_t(((x + y) / 40 * 37) & 255);
                d[3] = 255;
            }
        return p;
    }();
    return b;
}

const TiledImage& photo() {
    static const TiledImage tiles = TiledImage::materialize(Image::fromPixels(input()));
    return tiles;
}

const RenderContext& context() {
    // One render context, shared by every frame benchmark and the text memory benchmark.
    static const RenderContext ctx(RenderOptions{false, true, 0});
    return ctx;
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void frame(benchmark::State& st, PhotoFrameStyle style) {
    const FrameTextRenderer renderer;
    for (auto _ : st) {
        // The timing covers applying the frame and rendering its full framed extent to 8-bit
        // pixels.
        const Image framed = renderer.applyFrame(style, photo().image());
        PixelBuffer out = context().render(framed, framed.extent());
        benchmark::DoNotOptimize(out.data.data());
    }
}

void BM_FrameThinWhite_Ours(benchmark::State& st) { frame(st, PhotoFrameStyle::thinWhite); }
void BM_FramePolaroid_Ours(benchmark::State& st) { frame(st, PhotoFrameStyle::polaroid); }
void BM_FrameWood_Ours(benchmark::State& st) { frame(st, PhotoFrameStyle::wood); }
void BM_FrameRoundedSoft_Ours(benchmark::State& st) { frame(st, PhotoFrameStyle::roundedSoft); }

void BM_FrameThinWhite_Vips(benchmark::State& st) {
    const PixelBuffer& b = input();
    // Wraps input()'s static bytes; const_cast is needed because new_from_memory takes a non-const
    // pointer, and the copy tags the image as sRGB.
    const vips::VImage in =
        vips::VImage::new_from_memory(const_cast<std::uint8_t*>(b.data.data()), b.data.size(), kW, kH, 4,
                                      VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const int m = kThinMargin;
    for (auto _ : st) {
        // Embeds the photo at (150, 150) on a 6300 × 4300 opaque light-grey canvas; copy_memory
        // gives draw_rect a memory image to paint on in place.
        vips::VImage framed =
            in.embed(m, m, kW + 2 * m, kH + 2 * m,
                     vips::VImage::option()
                         ->set("extend", VIPS_EXTEND_BACKGROUND)
                         ->set("background", std::vector<double>{247, 247, 247, 255}))
                .copy_memory();
        // Outlines the rectangle at (149, 149), 6002 × 4002, so a one-pixel grey line surrounds
        // the photo.
        framed.draw_rect(std::vector<double>{210, 210, 210, 255}, m - 1, m - 1, kW + 2, kH + 2);
        std::size_t size = 0;
        void* mem = framed.write_to_memory(&size);
        benchmark::DoNotOptimize(mem);
        g_free(mem);
    }
}

// The editor with the photo open, on a clock nothing advances.
struct EditorWithPhoto {
    ManualClock clock;
    ImageEditorViewModel editor{clock};
    // The editor is not waited on here, unlike the other benchmarks, which wait after replacing
    // the document.
    EditorWithPhoto() { editor.replaceDocument(std::make_shared<ImageDocument>(photo().image()), true); }
};

void BM_FrameTilePickToPreview(benchmark::State& st) {
    EditorWithPhoto e;
    const PhotoFrameStyle picks[] = {PhotoFrameStyle::polaroid, PhotoFrameStyle::wood, PhotoFrameStyle::greekKeyGold,
                                     PhotoFrameStyle::roundedSoft, PhotoFrameStyle::thinWhite};
    // thinBlack is not among the picks, so every timed pick changes the frame.
    e.editor.looks().selectedFrame = PhotoFrameStyle::thinBlack;
    FrameOps::refreshFrameLivePreview(e.editor);  // the first pick scales the photo once
    std::size_t i = 0;
    for (auto _ : st) {
        // Cycles through the five picks in order.
        e.editor.looks().selectedFrame = picks[i++ % std::size(picks)];
        FrameOps::refreshFrameLivePreview(e.editor);
        if (!e.editor.frameLivePreviewImage->has_value()) st.SkipWithError("no preview");
    }
}

TextOverlaySettings everyEffect() {
    TextOverlaySettings s;
    s.text = QStringLiteral("Every effect on");
    s.fontSize = 240;
    // Switches every boolean text effect on, so the preview pays for all of them at once.
    s.shadow = s.outline = s.dropShadow = s.outerGlow = s.longShadow = s.emboss = true;
    s.innerGlow = s.innerShadow = s.overlaysMasks = s.showBackground = s.underline = true;
    s.angle = 8;
    return s;
}

void BM_TextOverlayToPreview(benchmark::State& st) {
    EditorWithPhoto e;
    e.editor.text().textOverlay = everyEffect();
    for (auto _ : st) {
        // Each iteration applies the overlay again and must leave a preview behind, or the run is
        // marked as failed.
        QuickTextOps::applyTextOverlay(e.editor);
        if (!e.editor.previewImage->has_value()) st.SkipWithError("no preview");
    }
}

void BM_TextDrawMemory(benchmark::State& st) {
    const FrameTextRenderer renderer;
    const TextOverlaySettings s = everyEffect();
    for (auto _ : st) {
        const double before = residentMB();
        const FrameTextRenderer::TextResult r = renderer.drawText(s, photo().image());
        // The text's part rendered as the commit renders it.
        const TiledImage committed = photo().replacingRegion(r.image, *r.changedRegion);
        const double added = residentMB() - before;
        benchmark::DoNotOptimize(committed.byteSize());
        st.counters["rss_added_MB"] = added;
        st.counters["text_box_MP"] = r.changedRegion->width * r.changedRegion->height / 1e6;
        // The memory added, as a percentage of one 8-bit copy of the photo (about 91.55 MiB): 9.2
        // MiB added gives about 10 %.
        st.counters["pct_of_8bit_photo"] = 100.0 * added / (kW * double(kH) * 4 / (1024.0 * 1024.0));
    }
}

}  // namespace

QUILMAR_BENCH(BM_FrameThinWhite_Ours);
QUILMAR_BENCH(BM_FrameThinWhite_Vips);
QUILMAR_BENCH(BM_FramePolaroid_Ours);
QUILMAR_BENCH(BM_FrameWood_Ours);
QUILMAR_BENCH(BM_FrameRoundedSoft_Ours);
QUILMAR_BENCH(BM_FrameTilePickToPreview);
QUILMAR_BENCH(BM_TextOverlayToPreview);
BENCHMARK(BM_TextDrawMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

int main(int argc, char** argv) {
    // Fonts need a GUI application (off-screen is enough).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (VIPS_INIT(argv[0])) return 1;
    // Stops libvips from caching results, so repeated iterations of the peer do the full work each
    // time.
    vips_cache_set_max(0);
    // Builds the photo before any benchmark runs.
    photo();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
        auto ia = collector.ms.find(a), ib = collector.ms.find(b);
        // Skips the ratio when either benchmark is missing or the libvips time is not positive.
        if (ia == collector.ms.end() || ib == collector.ms.end() || ib->second <= 0) return;
        std::printf("ratio %-30s ours %8.1f ms / libvips %8.1f ms = %.2f\n", label, ia->second, ib->second,
                    ia->second / ib->second);
    };
    auto budget = [&](const char* label, const std::string& name, double ms) {
        auto it = collector.ms.find(name);
        if (it == collector.ms.end()) return;
        std::printf("budget %-40s %8.1f ms (budget %.0f ms)\n", label, it->second, ms);
    };
    std::printf("\n24-megapixel photo (%dx%d) in shared half-float tiles\n", kW, kH);
    ratio("thinWhite frame to 8-bit", "BM_FrameThinWhite_Ours", "BM_FrameThinWhite_Vips");
    budget("frame tile pick to frame preview", "BM_FrameTilePickToPreview", 100);
    budget("quick text, every effect, to next preview", "BM_TextOverlayToPreview", 150);
    benchmark::Shutdown();
    // Shuts libvips down only after every benchmark has finished with it.
    vips_shutdown();
    return 0;
}
