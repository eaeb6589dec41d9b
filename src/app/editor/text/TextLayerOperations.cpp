// Text layers: placed from the live text, restacked, turned, mirrored and
// deleted. None of this is history; burning and merging are the undo steps.

#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<std::size_t> indexOf(const std::vector<CanvasTextLayer>& list, const QUuid& id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

}  // namespace

void ImageEditorViewModel::syncLiveTextFromOverlay() { text().syncLiveTextFromOverlay(); }

void ImageEditorViewModel::placeLiveTextLayer() {
    if (!document.get() || !previewImage.get()) {
        statusText = QStringLiteral("Open a photo first, then INSERT → Place Text Layer");
        return;
    }
    const TextOverlaySettings& live = text().textOverlay.get();
    CanvasTextLayer layer;  // fresh id, boundary defaults
    static_cast<TextStyleRecord&>(layer) = live;
    // Kept as typed when there is something to draw.
    if (live.text.trimmed().isEmpty()) layer.text = QStringLiteral("Text");
    layer.fontSize = std::max(live.fontSize, 48.0);
    layer.outline = live.shadow;
    layer.rotationDegrees = live.angle;
    text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list.push_back(layer); });
    text().activeTextLayer = layer;
    text().textLayerSelected = true;
    layers().selectedLayerIDs = QSet<QUuid>{layer.id};
    layers().activeImageLayerID = std::nullopt;
    statusText = QStringLiteral("Text on canvas — drag it · corners show selection · right-click for menus");
}

void ImageEditorViewModel::deleteTextLayer() {
    if (const auto& active = text().activeTextLayer.get()) {
        const QUuid id = active->id;
        text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
            std::erase_if(list, [&](const CanvasTextLayer& t) { return t.id == id; });
        });
        QSet<QUuid> selected = layers().selectedLayerIDs.get();
        selected.remove(id);
        layers().selectedLayerIDs = selected;
    }
    const auto& list = text().textLayers.get();
    text().activeTextLayer = list.empty() ? std::nullopt : std::optional<CanvasTextLayer>(list.back());
    const bool hasActive = text().activeTextLayer->has_value();
    text().textLayerSelected = hasActive;
    if (hasActive) layers().selectedLayerIDs = QSet<QUuid>{text().activeTextLayer.get()->id};
    statusText = QStringLiteral("Text deleted");
}

void ImageEditorViewModel::duplicateTextLayer() {
    const auto& active = text().activeTextLayer.get();
    if (!active) return;
    CanvasTextLayer copy = *active;
    copy.id = QUuid::createUuid();
    copy.positionX = std::min(active->positionX + 0.03, 0.95);
    copy.positionY = std::min(active->positionY + 0.03, 0.95);
    text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list.push_back(copy); });
    text().activeTextLayer = copy;
    text().textLayerSelected = true;
    layers().selectedLayerIDs = QSet<QUuid>{copy.id};
    statusText = QStringLiteral("Text duplicated (%1 layers)").arg(text().textLayers->size());
}

namespace {
enum class Restack { toFront, forward, backward, toBack };
}

static void restackText(ImageEditorViewModel& e, Restack how) {
    const auto& active = e.text().activeTextLayer.get();
    if (!active) return;
    const auto& list = e.text().textLayers.get();
    if (list.size() < 2) {
        e.statusText = QStringLiteral("Only one text layer");
        return;
    }
    const std::optional<std::size_t> found = indexOf(list, active->id);
    const std::size_t last = list.size() - 1;
    auto edit = [&](auto change) { e.text().textLayers.mutate(change); };
    switch (how) {
    case Restack::toFront:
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

void ImageEditorViewModel::bringTextLayerToFront() { restackText(*this, Restack::toFront); }
void ImageEditorViewModel::bringTextLayerForward() { restackText(*this, Restack::forward); }
void ImageEditorViewModel::sendTextLayerBackward() { restackText(*this, Restack::backward); }
void ImageEditorViewModel::sendTextLayerToBack() { restackText(*this, Restack::toBack); }

void ImageEditorViewModel::rotateTextLayer(double byDegrees) {
    if (!layers().selectedLayerIDs->isEmpty()) {
        rotateSelectedLayers(byDegrees);
        return;
    }
    std::optional<CanvasTextLayer> layer = text().activeTextLayer.get();
    if (!layer) return;
    // The remainder keeps the sign of the sum: 350 + 20 is 10, −350 − 20 is −10.
    layer->rotationDegrees = std::fmod(layer->rotationDegrees + byDegrees, 360.0);
    updateActiveTextLayer(*layer);
}

void ImageEditorViewModel::resetTextRotation() {
    const QSet<QUuid> selected = layers().selectedLayerIDs.get();
    if (!selected.isEmpty()) {
        updateLayersWithIDs(selected, [](CanvasTextLayer& t) { t.rotationDegrees = 0; },
                            [](CanvasImageLayer& l) { l.rotationDegrees = 0; });
        statusText = QStringLiteral("Rotation reset");
        return;
    }
    const bool hadText = text().activeTextLayer->has_value();
    if (hadText) {
        CanvasTextLayer layer = *text().activeTextLayer.get();
        layer.rotationDegrees = 0;
        updateActiveTextLayer(layer);
    }
    if (std::optional<CanvasImageLayer> image = activeImageLayer()) {
        image->rotationDegrees = 0;
        updateImageLayer(*image);
        statusText = QStringLiteral("Image layer rotation reset");
        return;
    }
    if (hadText) statusText = QStringLiteral("Text rotation reset");
}

void ImageEditorViewModel::resetPhotoRotation() {
    if (text().activeTextLayer->has_value() || layers().activeImageLayerID->has_value() ||
        !layers().selectedLayerIDs->isEmpty()) {
        resetTextRotation();
        return;
    }
    crop().straightenDegrees = 0.0;
    statusText = QStringLiteral("Rotation reset to identity");
}

static void flipText(ImageEditorViewModel& e, bool horizontal) {
    const QSet<QUuid>& selected = e.layers().selectedLayerIDs.get();
    auto flipSelection = [&] { horizontal ? e.flipSelectedLayersHorizontal() : e.flipSelectedLayersVertical(); };
    if (selected.size() > 1) return flipSelection();
    if (selected.size() == 1) {
        const QUuid only = *selected.begin();
        const auto& images = e.layers().imageLayers.get();
        if (std::any_of(images.begin(), images.end(), [&](const CanvasImageLayer& l) { return l.id == only; }))
            return flipSelection();
    }
    std::optional<CanvasTextLayer> layer = e.text().activeTextLayer.get();
    if (!layer) return flipSelection();
    bool& flag = horizontal ? layer->flipH : layer->flipV;
    const bool wasOn = flag;
    flag = !flag;
    e.updateActiveTextLayer(*layer);
    const QString axis = horizontal ? QStringLiteral("H") : QStringLiteral("V");
    e.statusText = (wasOn ? QStringLiteral("Text unflipped ") : QStringLiteral("Text flipped ")) + axis;
}

void ImageEditorViewModel::flipTextLayerHorizontal() { flipText(*this, true); }
void ImageEditorViewModel::flipTextLayerVertical() { flipText(*this, false); }
