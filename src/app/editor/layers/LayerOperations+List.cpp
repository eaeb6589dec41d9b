// Image layers: adding, selecting, replacing, deleting, duplicating, restacking.

#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

double clampedPosition(double v) { return std::min(std::max(v, -1.5), 2.5); }

std::optional<std::size_t> indexOfLayer(const std::vector<CanvasImageLayer>& list, const QUuid& id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasImageLayer& l) { return l.id == id; });
    if (it == list.end()) return std::nullopt;
    return std::size_t(it - list.begin());
}

}  // namespace

std::optional<CanvasImageLayer> ImageEditorViewModel::activeImageLayer() const {
    const auto& id = layers().activeImageLayerID.get();
    if (!id) return std::nullopt;
    const auto& list = layers().imageLayers.get();
    if (const auto index = indexOfLayer(list, *id)) return list[*index];
    return std::nullopt;
}

void ImageEditorViewModel::setActiveImageLayer(const std::optional<CanvasImageLayer>& layer) {
    if (!layer) {
        layers().activeImageLayerID = std::nullopt;
        return;
    }
    layers().activeImageLayerID = layer->id;
    const auto index = indexOfLayer(layers().imageLayers.get(), layer->id);
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        if (index)
            list[*index] = *layer;
        else
            list.push_back(*layer);
    });
}

std::optional<CanvasImageLayer> ImageEditorViewModel::addImageLayer(const QImage& picture, QPointF at, double scale) {
    if (!hasImage()) {
        statusText = QStringLiteral("Open a photo first");
        return std::nullopt;
    }
    CanvasImageLayer layer;
    layer.pixels = layerPixelsFromPicture(picture, *processor.context());
    // A scale that is not a number would place a layer nobody can see or grab.
    if (layer.pixels.isEmpty() || !std::isfinite(scale)) {
        statusText = QStringLiteral("Could not store overlay image");
        return std::nullopt;
    }
    layer.positionX = clampedPosition(std::isfinite(at.x()) ? at.x() : 0.5);
    layer.positionY = clampedPosition(std::isfinite(at.y()) ? at.y() : 0.5);
    const double w = std::max(double(picture.width()), 1.0);
    const double h = std::max(double(picture.height()), 1.0);
    layer.scaleX = scale;
    layer.scaleY = scale * (h / w);
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.push_back(layer); });
    layers().activeImageLayerID = layer.id;
    layers().selectedLayerIDs = QSet<QUuid>{layer.id};
    text().textLayerSelected = false;
    statusText = QStringLiteral("Image layer on canvas — drag · resize · rotate · right-click to merge");
    return layer;
}

void ImageEditorViewModel::addImageLayerFromFile() {
    if (!hasImage()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    const QList<QUrl> chosen = FileHandlingManager::presentOpenPanel(false);
    if (chosen.isEmpty()) {
        statusText = QStringLiteral("Insert image cancelled");
        return;
    }
    insertImageLayerFromFile(chosen.first());
}

void ImageEditorViewModel::insertImageLayerFromFile(const QUrl& file) {
    if (!hasImage()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    QImageReader reader(file.toLocalFile());
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        statusText = QStringLiteral("Insert image cancelled");
        return;
    }
    if (addImageLayer(picture, QPointF(0.5, 0.5), 0.55))
        statusText = QStringLiteral("Inserted ") + QFileInfo(file.toLocalFile()).fileName() + QStringLiteral(" as layer");
}

void ImageEditorViewModel::selectLayer(const QUuid& id, bool additive) {
    if (!additive) {
        layers().selectedLayerIDs = QSet<QUuid>{id};
    } else {
        QSet<QUuid> set = layers().selectedLayerIDs.get();
        if (set.contains(id))
            set.remove(id);
        else
            set.insert(id);
        layers().selectedLayerIDs = set;
    }
    for (const CanvasTextLayer& t : text().textLayers.get()) {
        if (t.id != id) continue;
        text().activeTextLayer = t;
        text().textLayerSelected = true;
        layers().activeImageLayerID = std::nullopt;
        return;
    }
    if (indexOfLayer(layers().imageLayers.get(), id)) {
        layers().activeImageLayerID = id;
        text().textLayerSelected = false;
    }
}

void ImageEditorViewModel::updateImageLayer(const CanvasImageLayer& layer) {
    const auto index = indexOfLayer(layers().imageLayers.get(), layer.id);
    if (!index) return;
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list[*index] = layer; });
}

void ImageEditorViewModel::deleteImageLayer() {
    const auto id = layers().activeImageLayerID.get();
    if (!id) return;
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return l.id == *id; });
    });
    QSet<QUuid> set = layers().selectedLayerIDs.get();
    set.remove(*id);
    layers().selectedLayerIDs = set;
    const auto& list = layers().imageLayers.get();
    layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    statusText = QStringLiteral("Image layer deleted");
}

void ImageEditorViewModel::duplicateImageLayer() {
    const std::optional<CanvasImageLayer> active = activeImageLayer();
    if (!active) return;
    // The copy shares the original's tiles until one of them is painted on.
    CanvasImageLayer copy = *active;
    copy.id = QUuid::createUuid();
    copy.positionX = std::min(active->positionX + 0.03, 0.95);
    copy.positionY = std::min(active->positionY + 0.03, 0.95);
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.push_back(copy); });
    layers().activeImageLayerID = copy.id;
    layers().selectedLayerIDs = QSet<QUuid>{copy.id};
    statusText = QStringLiteral("Image layer duplicated");
}

void ImageEditorViewModel::bringImageLayerToFront() {
    const auto& id = layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(layers().imageLayers.get(), *id) : std::nullopt;
    if (!index) return;
    const CanvasImageLayer layer = layers().imageLayers.get()[*index];
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.erase(list.begin() + std::ptrdiff_t(*index)); });
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.push_back(layer); });
    statusText = QStringLiteral("Image brought to front");
}

void ImageEditorViewModel::sendImageLayerToBack() {
    const auto& id = layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(layers().imageLayers.get(), *id) : std::nullopt;
    if (!index) return;
    const CanvasImageLayer layer = layers().imageLayers.get()[*index];
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.erase(list.begin() + std::ptrdiff_t(*index)); });
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.insert(list.begin(), layer); });
    statusText = QStringLiteral("Image sent to back");
}

void ImageEditorViewModel::bringImageLayerForward() {
    const auto& id = layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(layers().imageLayers.get(), *id) : std::nullopt;
    if (!index || *index + 1 >= layers().imageLayers->size()) return;
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { std::swap(list[*index], list[*index + 1]); });
    statusText = QStringLiteral("Image brought forward");
}

void ImageEditorViewModel::sendImageLayerBackward() {
    const auto& id = layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(layers().imageLayers.get(), *id) : std::nullopt;
    if (!index || *index == 0) return;
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { std::swap(list[*index], list[*index - 1]); });
    statusText = QStringLiteral("Image sent backward");
}
