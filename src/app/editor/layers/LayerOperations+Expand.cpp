// Growing the photo until every layer lies on it.

#include "app/editor/layers/CanvasGrowth.h"
#include "app/editor/layers/LayerPlacement.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <algorithm>
#include <cmath>

namespace {

// Largest side, in pixels, that a grown canvas may have; canvasGrowthRefusedText quotes the same
// number.
constexpr double kMaxSide = 30000;

// Whole pixels of a band, without letting a rounding error add one.
double bandPixels(double v) { return std::max(0.0, std::ceil(v - 1e-7)); }

}  // namespace

QString canvasGrowthRefusedText() {
    return QStringLiteral("Canvas not expanded: it would be larger than 30000 pixels on a side");
}

// Measures how far the layers reach past the photo, in fractions of its width and height, and
// works out whole-pixel bands to add on each side. The bounds start at the photo itself (0 to 1),
// so a plan never shrinks it. A photo with no positive size returns the default plan untouched.
CanvasGrowth CanvasGrowth::plan(const ImageEditorViewModel& editor, const imaging::Rect& extent) {
    CanvasGrowth g;
    const double W = extent.width, H = extent.height;
    if (!(W > 0) || !(H > 0)) return g;

    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    auto include = [&](double x0, double x1, double y0, double y1) {
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        minY = std::min(minY, y0);
        maxY = std::max(maxY, y1);
    };
    // scaleX is a fraction of the width, and so is scaleY, which W / H turns into a fraction of
    // the height. Each half-extent is at least 0.05, so even tiny layers count.
    for (const CanvasImageLayer& l : editor.layers().imageLayers.get()) {
        // Half-extents in their own axis' fractions; rotation is not counted.
        const double hw = std::max(l.scaleX / 2, 0.05);
        const double hh = std::max(l.scaleY * W / H / 2, 0.05);
        include(l.positionX - hw, l.positionX + hw, l.positionY - hh, l.positionY + hh);
    }
    const auto& texts = editor.text().textLayers.get();
    // Text layers have no measured size here; each counts as a fixed box 0.24 wide and 0.16 high
    // around its position.
    for (const CanvasTextLayer& t : texts)
        include(t.positionX - 0.12, t.positionX + 0.12, t.positionY - 0.08, t.positionY + 0.08);
    const auto& active = editor.text().activeTextLayer.get();
    // The active text layer counts only when it is not listed, so an unlisted live text is
    // measured without any text being counted twice.
    if (active && std::none_of(texts.begin(), texts.end(), [&](const CanvasTextLayer& t) { return t.id == active->id; }))
        include(active->positionX - 0.12, active->positionX + 0.12, active->positionY - 0.08, active->positionY + 0.08);

    // Overhangs of up to 0.001 still count as fitting.
    if (minX >= -0.001 && minY >= -0.001 && maxX <= 1.001 && maxY <= 1.001) {
        g.outcome = LayerOps::Expansion::fits;
        return g;
    }
    // A margin of 0.02 goes on every side, including sides the layers do not overhang.
    minX -= 0.02;
    minY -= 0.02;
    maxX += 0.02;
    maxY += 0.02;

    // Whole-pixel bands keep the old photo on the pixel grid (no resampling).
    g.left = bandPixels(-minX * W);
    const double right = bandPixels((maxX - 1) * W);
    g.top = bandPixels(-minY * H);
    g.bottom = bandPixels((maxY - 1) * H);
    // Example: W 1000, H 500 and one image layer at x 0.9 with scaleX 0.4 reach 1.1. With the
    // margin, maxX is 1.12 and minX -0.02, so left 20 and right 120 give newW 1140. Top and bottom
    // get 10 each, for newH 520.
    g.newW = g.left + W + right;
    g.newH = g.top + H + g.bottom;
    // Non-finite sizes are refused along with oversized ones.
    if (!std::isfinite(g.newW) || !std::isfinite(g.newH) || g.newW > kMaxSide || g.newH > kMaxSide) {
        g.outcome = LayerOps::Expansion::refused;
        return g;
    }
    // The bounds as the whole-pixel canvas has them.
    g.fromX = -g.left / W;
    // fromX and fromY are where the new canvas starts, in the old fractions, and nw and nh are its
    // size in them; in the example, fromX is -0.02 and nw is 1.14.
    g.fromY = -g.top / H;
    g.nw = g.newW / W;
    g.nh = g.newH / H;
    g.outcome = LayerOps::Expansion::grown;
    return g;
}

// Lays the photo onto an opaque black canvas of the new size, shifted by the left and bottom bands
// from its own origin, then crops to that canvas.
imaging::Image CanvasGrowth::grow(const imaging::Image& source) const {
    const imaging::Rect extent = source.extent();
    const imaging::Rect canvas(0, 0, newW, newH);
    const imaging::Image backdrop = imaging::constantColor(imaging::Color(0, 0, 0, 1)).cropped(canvas);
    const imaging::Image placed = imaging::affineTransform(
        source, imaging::AffineTransform::translation(left - extent.x, bottom - extent.y));
    return imaging::crop(imaging::sourceOverCompositing(placed, backdrop), canvas);
}

// Maps a layer into the grown canvas' fractions. Example: with fromX -0.02 and nw 1.14, positionX
// 0.9 becomes (0.9 + 0.02) / 1.14 ≈ 0.807 and scaleX 0.4 becomes about 0.351.
void CanvasGrowth::place(CanvasImageLayer& l) const {
    l.positionX = (l.positionX - fromX) / nw;
    l.positionY = (l.positionY - fromY) / nh;
    l.scaleX /= nw;
    l.scaleY /= nw;  // both scales are fractions of the width
}

void CanvasGrowth::place(CanvasTextLayer& t) const {
    t.positionX = (t.positionX - fromX) / nw;
    t.positionY = (t.positionY - fromY) / nh;
}

// Re-places every listed image layer, text layer and figure stroke. It must run once per growth; a
// second call would shift them all again.
void CanvasGrowth::replaceLayers(ImageEditorViewModel& editor) const {
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        for (CanvasImageLayer& l : list) place(l);
    });
    editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
        for (CanvasTextLayer& t : list) place(t);
    });
    // The active text layer is a separate copy. It takes the new position of its listed twin so
    // the two stay equal, and is placed on its own only when it is not listed.
    if (std::optional<CanvasTextLayer> a = editor.text().activeTextLayer.get()) {
        const auto& list = editor.text().textLayers.get();
        const auto placed = std::find_if(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == a->id; });
        if (placed != list.end()) {
            a->positionX = placed->positionX;
            a->positionY = placed->positionY;
        } else {
            place(*a);
        }
        editor.text().activeTextLayer = a;
    }
    // Figures keep their fractions of the content, like the layers.
    editor.figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& list) {
        for (CanvasFigureStroke& f : list)
            for (QPointF& p : f.points) p = QPointF((p.x() - fromX) / nw, (p.y() - fromY) / nh);
    });
}

// True only when a growth job was queued; that job measures again and may still end without a
// change.
bool LayerOps::expandCanvasToFitLayers(ImageEditorViewModel& editor, bool quiet) {
    return expandCanvasForMerge(editor, quiet) == Expansion::grown;
}

// Plans now to give an answer at once, then queues a commit job whose recipe plans again on the
// source it is handed. With quiet set, the "fits" and "expanded" messages are skipped, but a
// refusal always shows.
LayerOps::Expansion LayerOps::expandCanvasForMerge(ImageEditorViewModel& editor, bool quiet) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return Expansion::noPhoto;
    // Decided now, so a merge asked for with it knows whether to go on; the
    // growth itself is measured again from the photo when its turn comes.
    const CanvasGrowth now = CanvasGrowth::plan(editor, source->extent());
    switch (now.outcome) {
    case Expansion::noPhoto: return Expansion::noPhoto;
    case Expansion::fits:
        if (!quiet) editor.statusText = QStringLiteral("Canvas already fits layers");
        return Expansion::fits;
    case Expansion::refused: editor.statusText = canvasGrowthRefusedText(); return Expansion::refused;
    case Expansion::grown: break;
    }

    auto growth = std::make_shared<CanvasGrowth>();
    // Whether a working image existed when the recipe ran; in committed, it decides whether the
    // old placement is attached to the undo step.
    auto hadWorking = std::make_shared<bool>(false);
    CommitJob job;
    job.name = QStringLiteral("Expand Canvas");
    job.recipe = [&editor, growth, hadWorking](const imaging::Image& source) -> std::optional<imaging::Image> {
        *growth = CanvasGrowth::plan(editor, source.extent());
        if (growth->outcome == Expansion::refused) editor.statusText = canvasGrowthRefusedText();
        if (growth->outcome != Expansion::grown) return std::nullopt;
        *hadWorking = editor.workingCIImage->has_value();
        return growth->grow(source);
    };
    // The capture has to come before replaceLayers; taken afterwards, it would record positions
    // that have already moved.
    job.committed = [&editor, growth, hadWorking, quiet] {
        // The places before the growth go with its undo step.
        if (*hadWorking)
            editor.attachPlacementToLastImageStep(std::make_shared<const LayerPlacement>(
                LayerPlacement::capture(editor.layers(), editor.text(), editor.figures())));
        growth->replaceLayers(editor);
        if (!quiet)
            editor.statusText =
                QStringLiteral("Canvas expanded to %1×%2").arg(qint64(growth->newW)).arg(qint64(growth->newH));
    };
    CommitJobs::start(editor, std::move(job));
    return Expansion::grown;
}
