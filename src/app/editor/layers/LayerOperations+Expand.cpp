// Growing the photo until every layer lies on it.

#include "app/editor/layers/LayerPlacement.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxSide = 30000;

// Whole pixels of a band, without letting a rounding error add one.
double bandPixels(double v) { return std::max(0.0, std::ceil(v - 1e-7)); }

}  // namespace

bool LayerOps::expandCanvasToFitLayers(ImageEditorViewModel& editor, bool quiet) {
    return expandCanvasForMerge(editor, quiet) == Expansion::grown;
}

LayerOps::Expansion LayerOps::expandCanvasForMerge(ImageEditorViewModel& editor, bool quiet) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return Expansion::noPhoto;
    const imaging::Rect extent = source->extent();
    const double W = extent.width, H = extent.height;
    if (!(W > 0) || !(H > 0)) return Expansion::noPhoto;

    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    auto include = [&](double x0, double x1, double y0, double y1) {
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        minY = std::min(minY, y0);
        maxY = std::max(maxY, y1);
    };
    for (const CanvasImageLayer& l : editor.layers().imageLayers.get()) {
        // Half-extents in their own axis' fractions; rotation is not counted.
        const double hw = std::max(l.scaleX / 2, 0.05);
        const double hh = std::max(l.scaleY * W / H / 2, 0.05);
        include(l.positionX - hw, l.positionX + hw, l.positionY - hh, l.positionY + hh);
    }
    const auto& texts = editor.text().textLayers.get();
    for (const CanvasTextLayer& t : texts)
        include(t.positionX - 0.12, t.positionX + 0.12, t.positionY - 0.08, t.positionY + 0.08);
    const auto& active = editor.text().activeTextLayer.get();
    if (active && std::none_of(texts.begin(), texts.end(), [&](const CanvasTextLayer& t) { return t.id == active->id; }))
        include(active->positionX - 0.12, active->positionX + 0.12, active->positionY - 0.08, active->positionY + 0.08);

    if (minX >= -0.001 && minY >= -0.001 && maxX <= 1.001 && maxY <= 1.001) {
        if (!quiet) editor.statusText = QStringLiteral("Canvas already fits layers");
        return Expansion::fits;
    }
    minX -= 0.02;
    minY -= 0.02;
    maxX += 0.02;
    maxY += 0.02;

    // Whole-pixel bands keep the old photo on the pixel grid (no resampling).
    const double left = bandPixels(-minX * W), right = bandPixels((maxX - 1) * W);
    const double top = bandPixels(-minY * H), bottom = bandPixels((maxY - 1) * H);
    const double newW = left + W + right, newH = top + H + bottom;
    if (!std::isfinite(newW) || !std::isfinite(newH) || newW > kMaxSide || newH > kMaxSide) {
        editor.statusText = QStringLiteral("Canvas not expanded: it would be larger than 30000 pixels on a side");
        return Expansion::refused;
    }
    // The bounds as the whole-pixel canvas has them.
    const double fromX = -left / W, fromY = -top / H;
    const double nw = newW / W, nh = newH / H;

    const imaging::Rect canvas(0, 0, newW, newH);
    const imaging::Image backdrop = imaging::constantColor(imaging::Color(0, 0, 0, 1)).cropped(canvas);
    const imaging::Image placed =
        imaging::affineTransform(*source, imaging::AffineTransform::translation(left - extent.x, bottom - extent.y));
    const imaging::Image grown = imaging::crop(imaging::sourceOverCompositing(placed, backdrop), canvas);

    const auto placement =
        std::make_shared<const LayerPlacement>(LayerPlacement::capture(editor.layers(), editor.text(), editor.figures()));
    const bool hadWorking = editor.workingCIImage->has_value();
    editor.replaceWorkingImage(grown, true);
    if (hadWorking) editor.attachPlacementToLastImageStep(placement);

    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        for (CanvasImageLayer& l : list) {
            l.positionX = (l.positionX - fromX) / nw;
            l.positionY = (l.positionY - fromY) / nh;
            l.scaleX /= nw;
            l.scaleY /= nw;  // both scales are fractions of the width
        }
    });
    editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
        for (CanvasTextLayer& t : list) {
            t.positionX = (t.positionX - fromX) / nw;
            t.positionY = (t.positionY - fromY) / nh;
        }
    });
    if (std::optional<CanvasTextLayer> a = editor.text().activeTextLayer.get()) {
        const auto& list = editor.text().textLayers.get();
        const auto placed = std::find_if(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == a->id; });
        if (placed != list.end()) {
            a->positionX = placed->positionX;
            a->positionY = placed->positionY;
        } else {
            a->positionX = (a->positionX - fromX) / nw;
            a->positionY = (a->positionY - fromY) / nh;
        }
        editor.text().activeTextLayer = a;
    }
    // Figures keep their fractions of the content, like the layers.
    editor.figures().figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& list) {
        for (CanvasFigureStroke& f : list)
            for (QPointF& p : f.points) p = QPointF((p.x() - fromX) / nw, (p.y() - fromY) / nh);
    });

    if (!quiet) editor.statusText = QStringLiteral("Canvas expanded to %1×%2").arg(qint64(newW)).arg(qint64(newH));
    return Expansion::grown;
}
