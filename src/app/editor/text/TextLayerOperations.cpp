// Text layers: placed from the live text, restacked, turned, mirrored and
// deleted. None of this is history; burning and merging are the undo steps.

#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <algorithm>
#include <cmath>

namespace {

// Linear search; returns nullopt when no layer has the id.
std::optional<std::size_t> indexOf(const std::vector<CanvasTextLayer>& list, const QUuid& id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

}  // namespace

void TextLayerOps::syncLiveTextFromOverlay(ImageEditorViewModel& editor) { editor.text().syncLiveTextFromOverlay(); }

void TextLayerOps::placeLiveTextLayer(ImageEditorViewModel& editor) {
    // Needs both a document and a preview image; otherwise only the status text changes.
    if (!editor.document.get() || !editor.previewImage.get()) {
        editor.statusText = QStringLiteral("Open a photo first, then INSERT → Place Text Layer");
        return;
    }
    const TextOverlaySettings& live = editor.text().textOverlay.get();
    CanvasTextLayer layer;  // fresh id, boundary defaults
    // Copies only the style base, leaving the new id, rotation and boundary defaults in place.
    static_cast<TextStyleRecord&>(layer) = live;
    // Kept as typed when there is something to draw.
    if (live.text.trimmed().isEmpty()) layer.text = QStringLiteral("Text");
    // The size is raised to at least 48: a live size of 30 becomes 48, while 60 stays 60.
    layer.fontSize = std::max(live.fontSize, 48.0);
    layer.outline = live.shadow;
    layer.rotationDegrees = live.angle;
    // The end of the list is the front, so the new layer lands on top. It then becomes the active
    // layer and the sole selection, and any active image layer is cleared.
    editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list.push_back(layer); });
    editor.text().livePlaceGivenToLayer();
    editor.text().activeTextLayer = layer;
    editor.text().textLayerSelected = true;
    editor.layers().selectedLayerIDs = QSet<QUuid>{layer.id};
    editor.layers().activeImageLayerID = std::nullopt;
    editor.statusText = QStringLiteral("Text on canvas — drag it · corners show selection · right-click for menus");
}

void TextLayerOps::deleteTextLayer(ImageEditorViewModel& editor) {
    // When a layer is active, every layer with its id is removed, and the id is taken out of the
    // selection.
    if (const auto& active = editor.text().activeTextLayer.get()) {
        const QUuid id = active->id;
        editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
            std::erase_if(list, [&](const CanvasTextLayer& t) { return t.id == id; });
        });
        QSet<QUuid> selected = editor.layers().selectedLayerIDs.get();
        selected.remove(id);
        editor.layers().selectedLayerIDs = selected;
    }
    // The frontmost remaining layer becomes active, even when nothing was active before the call;
    // an empty list leaves no active layer and no selection.
    const auto& list = editor.text().textLayers.get();
    editor.text().activeTextLayer = list.empty() ? std::nullopt : std::optional<CanvasTextLayer>(list.back());
    const bool hasActive = editor.text().activeTextLayer->has_value();
    editor.text().textLayerSelected = hasActive;
    if (hasActive) editor.layers().selectedLayerIDs = QSet<QUuid>{editor.text().activeTextLayer.get()->id};
    editor.statusText = QStringLiteral("Text deleted");
}

void TextLayerOps::duplicateTextLayer(ImageEditorViewModel& editor) {
    const auto& active = editor.text().activeTextLayer.get();
    if (!active) return;
    CanvasTextLayer copy = *active;
    copy.id = QUuid::createUuid();
    // The copy is nudged by 0.03 and capped at 0.95: 0.5 goes to 0.53, and 0.94 goes to 0.95.
    copy.positionX = std::min(active->positionX + 0.03, 0.95);
    copy.positionY = std::min(active->positionY + 0.03, 0.95);
    editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list.push_back(copy); });
    editor.text().activeTextLayer = copy;
    editor.text().textLayerSelected = true;
    editor.layers().selectedLayerIDs = QSet<QUuid>{copy.id};
    editor.statusText = QStringLiteral("Text duplicated (%1 layers)").arg(editor.text().textLayers->size());
}

namespace {
enum class Restack { toFront, forward, backward, toBack };
}

// The list's end is the front: toFront appends, toBack inserts at the start, and forward swaps
// with the next index.
static void restackText(ImageEditorViewModel& e, Restack how) {
    const auto& active = e.text().activeTextLayer.get();
    if (!active) return;
    const auto& list = e.text().textLayers.get();
    // With fewer than two layers, only the status text changes.
    if (list.size() < 2) {
        e.statusText = QStringLiteral("Only one text layer");
        return;
    }
    const std::optional<std::size_t> found = indexOf(list, active->id);
    const std::size_t last = list.size() - 1;
    // Each restack is a single mutate call on the list.
    auto edit = [&](auto change) { e.text().textLayers.mutate(change); };
    switch (how) {
    case Restack::toFront:
        // If the active layer's id is no longer in the list, toFront and toBack return without
        // changing the list or the status text.
        if (!found) return;
        edit([&](std::vector<CanvasTextLayer>& l) {
            CanvasTextLayer moved = l[*found];
            l.erase(l.begin() + std::ptrdiff_t(*found));
            l.push_back(moved);
        });
        e.statusText = QStringLiteral("Brought to front");
        return;
    case Restack::forward:
        if (found && *found < last) {
            edit([&](std::vector<CanvasTextLayer>& l) { std::swap(l[*found], l[*found + 1]); });
            e.statusText = QStringLiteral("Brought forward");
        } else {
            e.statusText = QStringLiteral("Already at front");
        }
        return;
    case Restack::backward:
        if (found && *found > 0) {
            edit([&](std::vector<CanvasTextLayer>& l) { std::swap(l[*found], l[*found - 1]); });
            e.statusText = QStringLiteral("Sent backward");
        } else {
            e.statusText = QStringLiteral("Already at back");
        }
        return;
    case Restack::toBack:
        if (!found) return;
        edit([&](std::vector<CanvasTextLayer>& l) {
            CanvasTextLayer moved = l[*found];
            l.erase(l.begin() + std::ptrdiff_t(*found));
            l.insert(l.begin(), moved);
        });
        e.statusText = QStringLiteral("Sent to back");
        return;
    }
}

void TextLayerOps::bringTextLayerToFront(ImageEditorViewModel& editor) { restackText(editor, Restack::toFront); }
void TextLayerOps::bringTextLayerForward(ImageEditorViewModel& editor) { restackText(editor, Restack::forward); }
void TextLayerOps::sendTextLayerBackward(ImageEditorViewModel& editor) { restackText(editor, Restack::backward); }
void TextLayerOps::sendTextLayerToBack(ImageEditorViewModel& editor) { restackText(editor, Restack::toBack); }

void TextLayerOps::rotateTextLayer(ImageEditorViewModel& editor, double byDegrees) {
    // Any selection takes precedence: LayerOps rotates all selected layers, and the active text
    // layer is used only when nothing is selected.
    if (!editor.layers().selectedLayerIDs->isEmpty()) {
        LayerOps::rotateSelectedLayers(editor, byDegrees);
        return;
    }
    std::optional<CanvasTextLayer> layer = editor.text().activeTextLayer.get();
    if (!layer) return;
    // The remainder keeps the sign of the sum: 350 + 20 is 10, −350 − 20 is −10.
    layer->rotationDegrees = std::fmod(layer->rotationDegrees + byDegrees, 360.0);
    // The change is written back through updateActiveTextLayer, which receives the edited copy.
    LayerOps::updateActiveTextLayer(editor, *layer);
}

void TextLayerOps::resetTextRotation(ImageEditorViewModel& editor) {
    const QSet<QUuid> selected = editor.layers().selectedLayerIDs.get();
    if (!selected.isEmpty()) {
        // The selection may hold both text and image layers, so both kinds get their rotation
        // zeroed.
        LayerOps::updateLayersWithIDs(editor, selected, [](CanvasTextLayer& t) { t.rotationDegrees = 0; },
                            [](CanvasImageLayer& l) { l.rotationDegrees = 0; });
        editor.statusText = QStringLiteral("Rotation reset");
        return;
    }
    // An active text layer and an active image layer can both be reset in one call. The image
    // layer's status message wins over the text one.
    const bool hadText = editor.text().activeTextLayer->has_value();
    if (hadText) {
        CanvasTextLayer layer = *editor.text().activeTextLayer.get();
        layer.rotationDegrees = 0;
        LayerOps::updateActiveTextLayer(editor, layer);
    }
    if (std::optional<CanvasImageLayer> image = LayerOps::activeImageLayer(editor)) {
        image->rotationDegrees = 0;
        LayerOps::updateImageLayer(editor, *image);
        editor.statusText = QStringLiteral("Image layer rotation reset");
        return;
    }
    if (hadText) editor.statusText = QStringLiteral("Text rotation reset");
}

void TextLayerOps::resetPhotoRotation(ImageEditorViewModel& editor) {
    // The photo's straighten angle is reset only when no text layer is active, no image layer is
    // active and nothing is selected; otherwise the layer reset runs instead.
    if (editor.text().activeTextLayer->has_value() || editor.layers().activeImageLayerID->has_value() ||
        !editor.layers().selectedLayerIDs->isEmpty()) {
        resetTextRotation(editor);
        return;
    }
    editor.crop().straightenDegrees = 0.0;
    editor.statusText = QStringLiteral("Rotation reset to identity");
}

static void flipText(ImageEditorViewModel& e, bool horizontal) {
    const QSet<QUuid>& selected = e.layers().selectedLayerIDs.get();
    auto flipSelection = [&] { horizontal ? LayerOps::flipSelectedLayersHorizontal(e) : LayerOps::flipSelectedLayersVertical(e); };
    // Several selected layers, or a single selected image layer, flip through the selection.
    // Otherwise the active text layer is toggled, and without one the selection flip runs anyway.
    if (selected.size() > 1) return flipSelection();
    if (selected.size() == 1) {
        const QUuid only = *selected.begin();
        const auto& images = e.layers().imageLayers.get();
        if (std::any_of(images.begin(), images.end(), [&](const CanvasImageLayer& l) { return l.id == only; }))
            return flipSelection();
    }
    std::optional<CanvasTextLayer> layer = e.text().activeTextLayer.get();
    if (!layer) return flipSelection();
    // The flag refers into the local copy. The toggle takes effect only once updateActiveTextLayer
    // stores that copy.
    bool& flag = horizontal ? layer->flipH : layer->flipV;
    const bool wasOn = flag;
    flag = !flag;
    LayerOps::updateActiveTextLayer(e, *layer);
    const QString axis = horizontal ? QStringLiteral("H") : QStringLiteral("V");
    e.statusText = (wasOn ? QStringLiteral("Text unflipped ") : QStringLiteral("Text flipped ")) + axis;
}

void TextLayerOps::flipTextLayerHorizontal(ImageEditorViewModel& editor) { flipText(editor, true); }
void TextLayerOps::flipTextLayerVertical(ImageEditorViewModel& editor) { flipText(editor, false); }

// True when a text layer is active, not merely when text layers exist.
bool TextLayerOps::hasTextLayer(const ImageEditorViewModel& editor) { return editor.text().activeTextLayer->has_value(); }
