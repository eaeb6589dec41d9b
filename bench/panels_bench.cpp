// The right panel's controls on a 24-megapixel photo at the default preview
// quality: one change of each Colour slider, of the inspector's Exposure and
// Blur, of Film Amount and of Light Amount and Scale, to the next preview
// bitmap; and a Film or Light tab's 27 tiles once the 72-pixel thumbnail
// source exists. Measured and reported only; there is no peer.
#include "app/editor/looks/FilmLooks.h"
#include "app/editor/panels/LightOverlayItems.h"
#include "app/editor/panels/PanelThumbFactory.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchPhoto.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// One editor with the photo open, shared by every figure.
ImageEditorViewModel& editor() {
    // Nothing here advances this clock, so each figure asks for its preview with
    // renderPreviewImmediately rather than waiting out a debounce.
    static ManualClock debounce;
    // Built on the first call and never deleted, so every figure reuses the one opened photo; if
    // opening fails the preview stays empty and each control figure skips.
    static ImageEditorViewModel* shared = [] {
        auto* e = new ImageEditorViewModel(debounce, WorkExecutor::threadPool());
        e->openImage(QUrl::fromLocalFile(benchphoto::path()));
        // Waiting here keeps the open's work out of the first figure's timings.
        e->waitUntilIdle();
        return e;
    }();
    return *shared;
}

// A control is a name, an optional prepare that sets the starting record, and a change that sets
// one field from the iteration count.
struct Control {
    const char* name;
    std::function<void(ColorAdjustments&)> prepare;  // the state the control acts in
    // Steps map through s % 40, e.g. Colour_Brighten gives 20, 21, … 59, then 20 again at step 40,
    // so consecutive steps always differ and each one is a real change.
    std::function<void(ColorAdjustments&, int step)> change;
};

// Static so the Control references handed to registered benchmarks stay valid for the whole run.
const std::vector<Control>& controls() {
    static const std::vector<Control> table = {
        {"Colour_Brighten", {}, [](ColorAdjustments& a, int s) { a.brighten = 20 + s % 40; }},
        {"Colour_Darken", {}, [](ColorAdjustments& a, int s) { a.darken = 20 + s % 40; }},
        {"Colour_Deepen", {}, [](ColorAdjustments& a, int s) { a.deepen = 20 + s % 40; }},
        {"Colour_Vibrance", {}, [](ColorAdjustments& a, int s) { a.vibrance = 20 + s % 40; }},
        {"Colour_Clarity", {}, [](ColorAdjustments& a, int s) { a.clarity = 20 + s % 40; }},
        {"Colour_LightenShadows", {}, [](ColorAdjustments& a, int s) { a.shadows = 0.2 + 0.01 * (s % 40); }},
        {"Colour_DarkenHighlights", {}, [](ColorAdjustments& a, int s) { a.highlights = 0.2 + 0.01 * (s % 40); }},
        {"Colour_FilmGrain", {}, [](ColorAdjustments& a, int s) { a.filmGrain = 0.2 + 0.01 * (s % 40); }},
        {"Colour_Vignette", {}, [](ColorAdjustments& a, int s) { a.vignette = 0.2 + 0.01 * (s % 40); }},
        {"Colour_Sharpness", {}, [](ColorAdjustments& a, int s) { a.sharpness = 0.2 + 0.01 * (s % 40); }},
        {"Inspector_Exposure", {}, [](ColorAdjustments& a, int s) { a.exposure = 0.1 + 0.01 * (s % 40); }},
        {"Inspector_Blur", {}, [](ColorAdjustments& a, int s) { a.blur = 2 + 0.1 * (s % 40); }},
        {"Film_Amount", [](ColorAdjustments& a) { a = FilmLookCatalog::adjustments(QStringLiteral("Cinema"), 0); },
         [](ColorAdjustments& a, int s) { a.filmAmount = 40 + s % 40; }},
        {"Light_Amount",
         [](ColorAdjustments& a) {
             // The Light controls start from an overlay already on at 0.7, so changing them alters
             // the picture; the two differ only in style.
             a.lightOverlayAmount = 0.7;
             a.lightOverlayStyle = 0;
         },
         [](ColorAdjustments& a, int s) { a.lightOverlayAmount = LightOverlayItems::amountFromUI(40 + s % 40); }},
        {"Light_Scale",
         [](ColorAdjustments& a) {
             a.lightOverlayAmount = 0.7;
             a.lightOverlayStyle = 1;
         },
         [](ColorAdjustments& a, int s) { a.lightOverlayScale = LightOverlayItems::scaleFromUI(20 + s % 40); }},
    };
    return table;
}

void BM_ControlToPreview(benchmark::State& state, const Control& control) {
    ImageEditorViewModel& e = editor();
    if (!e.previewImage->has_value()) {
        state.SkipWithError("open failed");
        return;
    }
    // Starts from the default record plus prepare, not from whatever the previous control left
    // behind.
    ColorAdjustments start;
    if (control.prepare) control.prepare(start);
    e.adjustments = start;
    // One untimed render of the starting state, so the first timed step measures a single change
    // rather than the switch from the previous figure's record.
    e.renderPreviewImmediately();
    e.waitUntilIdle();
    int step = 0;
    for (auto _ : state) {
        // step++ inside the mutation gives each iteration a new value.
        e.adjustments.mutate([&](ColorAdjustments& a) { control.change(a, step++); });
        e.renderPreviewImmediately();
        e.waitUntilIdle();
        benchmark::DoNotOptimize((*e.previewImage.get()).constBits());
    }
    // Reports the preview's long edge so figures can be compared with the preview size actually
    // rendered.
    state.counters["preview_long_edge"] = std::max((*e.previewImage.get()).width(), (*e.previewImage.get()).height());
}

// A tab's tiles as the grid draws them, from the 72-pixel source made beforehand.
void BM_FilmTabTiles(benchmark::State& state) {
    // Made before timing, so the tile figure excludes building the source; BM_ThumbnailSource
    // times that part.
    const std::optional<imaging::Image> source = PanelThumbCache::shared().source(editor());
    // Only the first pack's looks are drawn, each at 0.
    const QStringList looks = FilmLookCatalog::packs()[0];
    for (auto _ : state)
        for (const QString& look : looks) benchmark::DoNotOptimize(PanelThumbFactory::filmLookThumb(source, look, 0));
    state.counters["tiles"] = looks.size();
}

void BM_LightTabTiles(benchmark::State& state) {
    const std::optional<imaging::Image> source = PanelThumbCache::shared().source(editor());
    // Tiles of tab 2, each with its own hue and the tab's one style.
    for (auto _ : state)
        for (int i = 0; i < LightOverlayItems::itemsPerTab; ++i)
            benchmark::DoNotOptimize(
                PanelThumbFactory::lightOverlayThumb(source, LightOverlayItems::hue(2, i), LightOverlayItems::style(2)));
    // Only itemsPerTab thumbnails are timed; the counter reports the tab's full tile count.
    state.counters["tiles"] = LightOverlayItems::itemsPerTab + 1;  // "None" draws no picture
}

// The one-time 72-pixel source of a new working image.
void BM_ThumbnailSource(benchmark::State& state) {
    for (auto _ : state) {
        // Clearing inside the timed loop makes each iteration rebuild the source instead of
        // returning the cached one; the clear's own cost is included.
        PanelThumbCache::shared().clear();
        benchmark::DoNotOptimize(PanelThumbCache::shared().source(editor()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exists before any figure runs, since editor() builds its Qt objects on first use.
    QGuiApplication app(argc, argv);
    for (const Control& c : controls())
        benchmark::RegisterBenchmark((std::string("BM_ControlToPreview/") + c.name).c_str(), BM_ControlToPreview, c)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_FilmTabTiles", BM_FilmTabTiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_LightTabTiles", BM_LightTabTiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_ThumbnailSource", BM_ThumbnailSource)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    // Called after registration so command-line filters apply to these registered names.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
