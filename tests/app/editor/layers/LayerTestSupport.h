/*
 * Builds the pieces the layer tests share. These are an editor driven by a ManualClock on a blank
 * canvas, and layers whose pixels are materialized solid colour, placed by fractional positions
 * and scales.
 */
#pragma once
// Small fixtures for the layer tests: an editor with a blank photo and
// layers of plain-coloured pictures.

#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/Clock.h"
#include "app/editor/layers/LayersPart.h"

#include <QImage>

#include <array>
#include <memory>

namespace layertest {

// The constant colour is unbounded, so it is cropped to w × h before being materialized into tiled
// pixels. Red is the default.
inline imaging::TiledImage plainPixels(double w, double h, imaging::Color c = imaging::Color(1, 0, 0, 1)) {
    return imaging::TiledImage::materialize(imaging::constantColor(c).cropped(imaging::Rect(0, 0, w, h)));
}

// Position and scale are stored as given. The 40 × 20 default sets only the picture's pixel size,
// not its size on the photo.
inline CanvasImageLayer layerAt(double x, double y, double scaleX, double scaleY, double w = 40, double h = 20) {
    CanvasImageLayer l;
    l.pixels = plainPixels(w, h);
    l.positionX = x;
    l.positionY = y;
    l.scaleX = scaleX;
    l.scaleY = scaleY;
    return l;
}

inline CanvasTextLayer textAt(double x, double y, const QString& text = QStringLiteral("T")) {
    CanvasTextLayer t;
    t.text = text;
    t.positionX = x;
    t.positionY = y;
    return t;
}

struct EditorRig {
    ManualClock clock;
    std::unique_ptr<ImageEditorViewModel> editor = std::make_unique<ImageEditorViewModel>(clock);

    // white chooses a white canvas; false gives the black one the flip test relies on.
    explicit EditorRig(double w = 1000, double h = 600, bool white = true) { editor->createBlankCanvas(w, h, white); }

    ImageEditorViewModel& e() { return *editor; }
    // Returns a reference into the live layer list, so it follows later edits. A caller that wants
    // a snapshot must copy it.
    const std::vector<CanvasImageLayer>& images() { return editor->layers().imageLayers.get(); }
    std::array<std::uint8_t, 4> photoPixel(double x, double y) {
        return editor->processor.context()->readPixel8(*editor->currentSourceImage(), imaging::Point{x, y});
    }
};

}  // namespace layertest
