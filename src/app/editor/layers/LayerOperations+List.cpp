// Image layers: adding, selecting, replacing, deleting, duplicating, restacking.

#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/session/RAWImportManager.h"

#include "app/core/MemoryBudget.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageFileProperties.h"
#include <QFileInfo>

#include <algorithm>

namespace {

// A layer picture's longest side: a whole camera frame, and no more.
constexpr double kMaxLayerPictureSide = 8192;

// Keeps a position between -1.5 and 2.5 of the photo's size, so a layer can hang off an edge but
// not land far away. Example: 3.0 becomes 2.5.
double clampedPosition(double v) { return std::min(std::max(v, -1.5), 2.5); }

// Index of the first layer with this id, or none.
std::optional<std::size_t> indexOfLayer(const std::vector<CanvasImageLayer>& list, const QUuid& id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const CanvasImageLayer& l) { return l.id == id; });
    if (it == list.end()) return std::nullopt;
    return std::size_t(it - list.begin());
}

}  // namespace

// Returns a copy of the active layer: none when no id is set or the id matches no listed layer.
// Edits to the copy need updateImageLayer to take effect.
std::optional<CanvasImageLayer> LayerOps::activeImageLayer(const ImageEditorViewModel& editor) {
    const auto& id = editor.layers().activeImageLayerID.get();
    if (!id) return std::nullopt;
    const auto& list = editor.layers().imageLayers.get();
    if (const auto index = indexOfLayer(list, *id)) return list[*index];
    return std::nullopt;
}

// With none, only the active id is cleared and the list stays as it is. Otherwise the layer
// becomes active and replaces its listed entry by id, or is appended on top when it is not listed
// yet.
void LayerOps::setActiveImageLayer(ImageEditorViewModel& editor, const std::optional<CanvasImageLayer>& layer) {
    if (!layer) {
        editor.layers().activeImageLayerID = std::nullopt;
        return;
    }
    editor.layers().activeImageLayerID = layer->id;
    const auto index = indexOfLayer(editor.layers().imageLayers.get(), layer->id);
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        if (index)
            list[*index] = *layer;
        else
            list.push_back(*layer);
    });
}

// Adds the picture as the topmost layer, makes it the active and only selected layer, and clears
// the text selection. Returns none, with a status, when no photo is open or the pixels cannot be
// stored.
std::optional<CanvasImageLayer> LayerOps::addImageLayer(ImageEditorViewModel& editor, const QImage& picture, QPointF at, double scale) {
    if (!editor.hasImage()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return std::nullopt;
    }
    CanvasImageLayer layer;
    layer.pixels = layerPixelsFromPicture(picture, *editor.processor.context());
    // A scale that is not a number would place a layer nobody can see or grab.
    if (layer.pixels.isEmpty() || !std::isfinite(scale)) {
        editor.statusText = QStringLiteral("Could not store overlay image");
        return std::nullopt;
    }
    // A non-finite position falls back to the centre before it is clamped.
    layer.positionX = clampedPosition(std::isfinite(at.x()) ? at.x() : 0.5);
    layer.positionY = clampedPosition(std::isfinite(at.y()) ? at.y() : 0.5);
    // Both sides are at least 1, so the aspect ratio never divides by zero.
    const double w = std::max(double(picture.width()), 1.0);
    const double h = std::max(double(picture.height()), 1.0);
    // Both scales are fractions of the photo's width, so scaleY follows the picture's aspect.
    // Example: a 4000 × 2000 picture at scale 0.55 gets scaleY 0.275.
    layer.scaleX = scale;
    layer.scaleY = scale * (h / w);
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.push_back(layer); });
    editor.layers().activeImageLayerID = layer.id;
    editor.layers().selectedLayerIDs = QSet<QUuid>{layer.id};
    editor.text().textLayerSelected = false;
    editor.statusText = QStringLiteral("Image layer on canvas — drag · resize · rotate · right-click to merge");
    return layer;
}

void LayerOps::addImageLayerFromFile(ImageEditorViewModel& editor) {
    if (!editor.hasImage()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    // Only the first chosen file is used.
    const QList<QUrl> chosen = FileHandlingManager::presentOpenPanel(false);
    if (chosen.isEmpty()) {
        editor.statusText = QStringLiteral("Insert image cancelled");
        return;
    }
    insertImageLayerFromFile(editor, chosen.first());
}

// Reads and decodes the file on a worker, then adds the layer through the delivery the worker
// returns. The work token taken here lets that delivery drop its result when another document is
// open by then.
void LayerOps::insertImageLayerFromFile(ImageEditorViewModel& editor, const QUrl& file) {
    if (!editor.hasImage()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    const QString name = QFileInfo(file.toLocalFile()).fileName();
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    // The program's own decoders, as for opening a photo (TIFF, WebP, HEIC, RAW),
    // on a worker; the layer lands only on the photo it was asked for.
    editor.startWork([&editor, file, name, token, processor = editor.processor]() -> WorkExecutor::Delivery {
        // The memory budget is asked before the decode, by the size the header gives.
        const std::optional<codecs::ImageFileProperties> header = codecs::readImageFileProperties(file.toLocalFile());
        std::optional<MemoryBudget::Claim> claim;
        // When the header gives no size, the checks are skipped and decoding goes ahead.
        if (header && header->pixelWidth && header->pixelHeight) {
            const int w = *header->pixelWidth, h = *header->pixelHeight;
            QString refusal;
            // A side over the limit is refused before the memory budget is asked; otherwise a
            // claim for the picture's bytes has to be granted.
            if (w > codecs::kMaxImageSide || h > codecs::kMaxImageSide)
                refusal = QStringLiteral("%1 \u00d7 %2 pixels is more than %3 pixels on a side")
                              .arg(w)
                              .arg(h)
                              .arg(codecs::kMaxImageSide);
            else if (!(claim = MemoryBudget::Claim::acquire(MemoryBudget::pictureBytes(w, h).value_or(0))))
                refusal = MemoryBudget::refusalText(w, h);
            // A refusal returns a delivery that only sets the status, and nothing is decoded.
            if (!refusal.isEmpty())
                return [&editor, token, text = QStringLiteral("Image not inserted: ") + name + QStringLiteral(" \u2014 ") +
                                               refusal] {
                    if (editor.isSameDocument(token)) editor.statusText = text;
                };
        }
        const std::optional<imaging::Image> decoded = RAWImportManager().loadImage(file);
        // The layer picture is capped at kMaxLayerPictureSide on its longest side; a failed decode
        // gives a null picture.
        const QImage picture = decoded ? processor.makeCGImage(*decoded, kMaxLayerPictureSide) : QImage();
        return [&editor, name, token, picture] {
            if (!editor.isSameDocument(token)) return;
            if (picture.isNull()) {
                editor.statusText = QStringLiteral("Insert image cancelled");
                return;
            }
            // The new layer lands centred at scale 0.55; if addImageLayer refuses it,
            // addImageLayer's own status stays.
            if (addImageLayer(editor, picture, QPointF(0.5, 0.5), 0.55))
                editor.statusText = QStringLiteral("Inserted ") + name + QStringLiteral(" as layer");
        };
    });
}

// Without additive, the selection becomes this id alone; with it, the id is toggled. A text layer
// with this id then becomes the active text and clears the active image; otherwise a listed image
// layer becomes active. An unknown id changes only the selection.
void LayerOps::selectLayer(ImageEditorViewModel& editor, const QUuid& id, bool additive) {
    if (!additive) {
        editor.layers().selectedLayerIDs = QSet<QUuid>{id};
    } else {
        QSet<QUuid> set = editor.layers().selectedLayerIDs.get();
        if (set.contains(id))
            set.remove(id);
        else
            set.insert(id);
        editor.layers().selectedLayerIDs = set;
    }
    for (const CanvasTextLayer& t : editor.text().textLayers.get()) {
        if (t.id != id) continue;
        editor.text().activeTextLayer = t;
        editor.text().textLayerSelected = true;
        editor.layers().activeImageLayerID = std::nullopt;
        return;
    }
    if (indexOfLayer(editor.layers().imageLayers.get(), id)) {
        editor.layers().activeImageLayerID = id;
        editor.text().textLayerSelected = false;
    }
}

// Replaces the listed layer that has the same id. Unlike setActiveImageLayer it never appends, so
// an unlisted layer is ignored.
void LayerOps::updateImageLayer(ImageEditorViewModel& editor, const CanvasImageLayer& layer) {
    const auto index = indexOfLayer(editor.layers().imageLayers.get(), layer.id);
    if (!index) return;
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list[*index] = layer; });
}

// Removes the active image layer and drops it from the selection. The new active layer is the
// topmost one left, not a neighbour of the deleted one; when none is left, no layer is active.
void LayerOps::deleteImageLayer(ImageEditorViewModel& editor) {
    const auto id = editor.layers().activeImageLayerID.get();
    if (!id) return;
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return l.id == *id; });
    });
    QSet<QUuid> set = editor.layers().selectedLayerIDs.get();
    set.remove(*id);
    editor.layers().selectedLayerIDs = set;
    const auto& list = editor.layers().imageLayers.get();
    editor.layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    editor.statusText = QStringLiteral("Image layer deleted");
}

void LayerOps::duplicateImageLayer(ImageEditorViewModel& editor) {
    const std::optional<CanvasImageLayer> active = activeImageLayer(editor);
    if (!active) return;
    // The copy shares the original's tiles until one of them is painted on.
    CanvasImageLayer copy = *active;
    copy.id = QUuid::createUuid();
    // The copy is nudged 0.03 right and down, capped at 0.95. Example: 0.94 becomes 0.95, and a
    // layer already at 0.97 gets a copy at 0.95.
    copy.positionX = std::min(active->positionX + 0.03, 0.95);
    copy.positionY = std::min(active->positionY + 0.03, 0.95);
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.push_back(copy); });
    editor.layers().activeImageLayerID = copy.id;
    editor.layers().selectedLayerIDs = QSet<QUuid>{copy.id};
    editor.statusText = QStringLiteral("Image layer duplicated");
}

// The end of the list is the front, since later layers are composited over earlier ones. The layer
// is copied out before erasing, because erasing ends the reference into the list.
void LayerOps::bringImageLayerToFront(ImageEditorViewModel& editor) {
    const auto& id = editor.layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(editor.layers().imageLayers.get(), *id) : std::nullopt;
    if (!index) return;
    const CanvasImageLayer layer = editor.layers().imageLayers.get()[*index];
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.erase(list.begin() + std::ptrdiff_t(*index)); });
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.push_back(layer); });
    editor.statusText = QStringLiteral("Image brought to front");
}

void LayerOps::sendImageLayerToBack(ImageEditorViewModel& editor) {
    const auto& id = editor.layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(editor.layers().imageLayers.get(), *id) : std::nullopt;
    if (!index) return;
    const CanvasImageLayer layer = editor.layers().imageLayers.get()[*index];
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.erase(list.begin() + std::ptrdiff_t(*index)); });
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list.insert(list.begin(), layer); });
    editor.statusText = QStringLiteral("Image sent to back");
}

// At the front already, it returns without a status.
void LayerOps::bringImageLayerForward(ImageEditorViewModel& editor) {
    const auto& id = editor.layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(editor.layers().imageLayers.get(), *id) : std::nullopt;
    if (!index || *index + 1 >= editor.layers().imageLayers->size()) return;
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { std::swap(list[*index], list[*index + 1]); });
    editor.statusText = QStringLiteral("Image brought forward");
}

// At the back already, it returns without a status.
void LayerOps::sendImageLayerBackward(ImageEditorViewModel& editor) {
    const auto& id = editor.layers().activeImageLayerID.get();
    const auto index = id ? indexOfLayer(editor.layers().imageLayers.get(), *id) : std::nullopt;
    if (!index || *index == 0) return;
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { std::swap(list[*index], list[*index - 1]); });
    editor.statusText = QStringLiteral("Image sent backward");
}

// Clears the selection and the active image layer; the active text layer itself stays, only marked
// as not selected.
void LayerOps::clearLayerSelection(ImageEditorViewModel& editor) {
    editor.layers().selectedLayerIDs = QSet<QUuid>();
    editor.text().textLayerSelected = false;
    editor.layers().activeImageLayerID = std::nullopt;
}
