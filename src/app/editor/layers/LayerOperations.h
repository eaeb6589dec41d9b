#pragma once
// Image layers: operations on the editor, reporting through its statusText.
// Layers float over the photo until merged. Only merges and the canvas
// expansion commit pixels (one undo step each); the rest is not history.

#include <QPointF>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class ImageEditorViewModel;
class QImage;
class QUrl;
struct CanvasImageLayer;
struct CanvasTextLayer;
namespace imaging {
class Image;
}

namespace LayerOps {

// The layer activeImageLayerID names, when it is still in the list.
std::optional<CanvasImageLayer> activeImageLayer(const ImageEditorViewModel& editor);
// Makes `layer` the active one and writes it over the entry with its id
// (appended on top when none has it); none only clears the id.
void setActiveImageLayer(ImageEditorViewModel& editor, const std::optional<CanvasImageLayer>& layer);
// The picture as a new layer on top, centred at `at` (canvas fractions,
// y down, held in −1.5…2.5), `scale` of the canvas width wide, selected
// alone. None, with the status, without a photo or a usable picture.
std::optional<CanvasImageLayer> addImageLayer(ImageEditorViewModel& editor, const QImage& picture, QPointF at,
                                              double scale);
// Asks for a picture file and inserts it at the centre, 0.55 wide.
void addImageLayerFromFile(ImageEditorViewModel& editor);
// The same for a file already chosen.
void insertImageLayerFromFile(ImageEditorViewModel& editor, const QUrl& file);
// A plain click selects the layer alone; an additive one toggles it. The
// layer clicked last is active either way.
void selectLayer(ImageEditorViewModel& editor, const QUuid& id, bool additive);
// Replaces the entry with the layer's id; adds nothing.
void updateImageLayer(ImageEditorViewModel& editor, const CanvasImageLayer& layer);
void deleteImageLayer(ImageEditorViewModel& editor);
void duplicateImageLayer(ImageEditorViewModel& editor);
void bringImageLayerToFront(ImageEditorViewModel& editor);
void sendImageLayerToBack(ImageEditorViewModel& editor);
void bringImageLayerForward(ImageEditorViewModel& editor);
void sendImageLayerBackward(ImageEditorViewModel& editor);

// The selection, else the active text layer, else the active image layer.
QSet<QUuid> effectiveSelectedIDs(const ImageEditorViewModel& editor);
// The selection, else the active image layer (text plays no part).
QSet<QUuid> imageTargetIDs(const ImageEditorViewModel& editor);
void flipSelectedLayersHorizontal(ImageEditorViewModel& editor);
void flipSelectedLayersVertical(ImageEditorViewModel& editor);
// The selection alone; nothing when it is empty.
void nudgeSelectedLayers(ImageEditorViewModel& editor, double dx, double dy);
void scaleSelectedLayers(ImageEditorViewModel& editor, double factor);
void rotateSelectedLayers(ImageEditorViewModel& editor, double deltaDegrees);
// The image target set.
void flipActiveImageHorizontal(ImageEditorViewModel& editor);
void flipActiveImageVertical(ImageEditorViewModel& editor);
void setActiveImageLayerOpacity(ImageEditorViewModel& editor, double value);
void rotateImageLayer(ImageEditorViewModel& editor, double byDegrees);
// For each id: the text layer with it (kept in step with the active
// copy), then the image layer with it; either change may be empty.
void updateLayersWithIDs(ImageEditorViewModel& editor, const QSet<QUuid>& ids,
                         const std::function<void(CanvasTextLayer&)>& textChange,
                         const std::function<void(CanvasImageLayer&)>& imageChange);

// Grows the photo (black around it) until every layer lies on it and
// re-places the layers and figures to stay where they were on the
// content; one undo step that also puts their places back. False when
// nothing had to grow, there is no photo, or the result would be larger
// than 30000 pixels a side (refused with a status even when quiet).
bool expandCanvasToFitLayers(ImageEditorViewModel& editor, bool quiet);
// The same growth, saying how it went (the merges go on unless refused).
enum class Expansion { grown, fits, refused, noPhoto };
Expansion expandCanvasForMerge(ImageEditorViewModel& editor, bool quiet);

// One image layer merged into the photo (the part off the photo is lost).
void burnImageLayerIntoImage(ImageEditorViewModel& editor, const CanvasImageLayer& layer);
// Every image layer, then every text layer, into the photo as one step.
void mergeAllLayers(ImageEditorViewModel& editor);
void mergeSelectedLayers(ImageEditorViewModel& editor);
void burnTextLayerIntoImage(ImageEditorViewModel& editor);
// `onto` with the text layer drawn in its style over the live text's other settings.
imaging::Image burnSingleTextLayer(const ImageEditorViewModel& editor, const CanvasTextLayer& layer,
                                   const imaging::Image& onto);
// Makes `layer` the active text layer and writes it into the list (appended when new).
void updateActiveTextLayer(ImageEditorViewModel& editor, const CanvasTextLayer& layer);

// Empties the layer selection.
void clearLayerSelection(ImageEditorViewModel& editor);

}  // namespace LayerOps
