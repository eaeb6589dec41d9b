/*
 * Records where every image layer, text layer, the active text copy and every figure stroke sit,
 * and later writes those places back. `capture` takes only places (positions, image scales, figure
 * points). `captureWithLayers` also takes a whole `LayerStack`, which copies the layer lists with
 * their active and selected state. `apply` puts the stack back first, then matches place records
 * to layers and strokes by id. Because nothing is matched by index, a layer or stroke added,
 * removed or reordered since the capture does not shift anyone else's place.
 */
#include "app/editor/layers/LayerPlacement.h"

#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

LayerPlacement LayerPlacement::capture(const LayersPart& layers, const TextPart& text, const FiguresPart& figures) {
    LayerPlacement p;
    // One record per image layer, in list order; scale is kept with position because both change
    // when the canvas grows.
    for (const CanvasImageLayer& l : layers.imageLayers.get())
        p.images.push_back({l.id, l.positionX, l.positionY, l.scaleX, l.scaleY});
    for (const CanvasTextLayer& t : text.textLayers.get()) p.texts.push_back({t.id, t.positionX, t.positionY});
    // The active text layer is a separate copy of a list entry, so its position is recorded on its
    // own.
    if (const auto& a = text.activeTextLayer.get()) p.activeText = TextPlace{a->id, a->positionX, a->positionY};
    // A figure's place is its whole point list, so the points are copied outright.
    for (const CanvasFigureStroke& f : figures.figureStrokes.get()) p.figures.push_back({f.id, f.points});
    return p;
}

LayerPlacement LayerPlacement::captureWithLayers(const LayersPart& layers, const TextPart& text,
                                                 const FiguresPart& figures) {
    LayerPlacement p = capture(layers, text, figures);
    // Adds the full lists and selection state, for steps that remove layers and must bring them
    // back.
    p.stack = LayerStack::capture(layers, text);
    return p;
}

void LayerPlacement::apply(LayersPart& layers, TextPart& text, FiguresPart& figures) const {
    // The stack goes first so the place records are laid over the restored lists rather than being
    // overwritten by them.
    if (stack) stack->apply(layers, text);
    layers.imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        // Each layer is checked against every record: a layer with no record keeps its values, and
        // a record whose layer is gone is ignored.
        for (CanvasImageLayer& l : list)
            for (const ImagePlace& p : images)
                if (p.id == l.id) {
                    l.positionX = p.positionX;
                    l.positionY = p.positionY;
                    l.scaleX = p.scaleX;
                    l.scaleY = p.scaleY;
                }
    });
    text.textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
        for (CanvasTextLayer& t : list)
            for (const TextPlace& p : texts)
                if (p.id == t.id) {
                    t.positionX = p.positionX;
                    t.positionY = p.positionY;
                }
    });
    if (activeText) {
        // The active copy is restored only while the same layer is still active; it is copied,
        // edited and assigned back as a whole.
        if (auto active = text.activeTextLayer.get(); active && active->id == activeText->id) {
            active->positionX = activeText->positionX;
            active->positionY = activeText->positionY;
            text.activeTextLayer = active;
        }
    }
    figures.figureStrokes.mutate([&](std::vector<CanvasFigureStroke>& list) {
        for (CanvasFigureStroke& f : list)
            for (const FigurePlace& p : this->figures)
                if (p.id == f.id) f.points = p.points;
    });
}

LayerStack LayerStack::capture(const LayersPart& layers, const TextPart& text) {
    return LayerStack{layers.imageLayers.get(), layers.activeImageLayerID.get(), layers.selectedLayerIDs.get(),
                      text.textLayers.get(),    text.activeTextLayer.get(),    text.textLayerSelected.get()};
}

void LayerStack::apply(LayersPart& layers, TextPart& text) const {
    // Whole assignment: layers added after the capture disappear, and removed ones return.
    layers.imageLayers = imageLayers;
    layers.activeImageLayerID = activeImageLayerID;
    layers.selectedLayerIDs = selectedLayerIDs;
    text.textLayers = textLayers;
    text.activeTextLayer = activeTextLayer;
    text.textLayerSelected = textLayerSelected;
}
