// Mirroring, moving, scaling, turning and fading several layers at once.

#include "app/editor/session/ImageEditorViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

double clampedPosition(double v) { return std::min(std::max(v, -1.5), 2.5); }
double clampedScale(double v) { return std::min(std::max(v, 0.05), 1.5); }

}  // namespace

QSet<QUuid> ImageEditorViewModel::effectiveSelectedIDs() const {
    const QSet<QUuid>& selected = layers().selectedLayerIDs.get();
    if (!selected.isEmpty()) return selected;
    if (const auto& active = text().activeTextLayer.get()) return {active->id};
    if (const auto& id = layers().activeImageLayerID.get()) return {*id};
    return {};
}

QSet<QUuid> ImageEditorViewModel::imageTargetIDs() const {
    const QSet<QUuid>& selected = layers().selectedLayerIDs.get();
    if (!selected.isEmpty()) return selected;
    if (const auto& id = layers().activeImageLayerID.get()) return {*id};
    return {};
}

void ImageEditorViewModel::updateLayersWithIDs(const QSet<QUuid>& ids,
                                               const std::function<void(CanvasTextLayer&)>& textChange,
                                               const std::function<void(CanvasImageLayer&)>& imageChange) {
    for (const QUuid& id : ids) {
        if (textChange) {
            const auto& texts = text().textLayers.get();
            const auto it = std::find_if(texts.begin(), texts.end(), [&](const CanvasTextLayer& t) { return t.id == id; });
            if (it != texts.end()) {
                const std::size_t index = std::size_t(it - texts.begin());
                CanvasTextLayer changed = *it;
                textChange(changed);
                text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list[index] = changed; });
                const auto& active = text().activeTextLayer.get();
                if (active && active->id == id) text().activeTextLayer = changed;
            }
        }
        if (imageChange) {
            const auto& images = layers().imageLayers.get();
            const auto it = std::find_if(images.begin(), images.end(), [&](const CanvasImageLayer& l) { return l.id == id; });
            if (it != images.end()) {
                const std::size_t index = std::size_t(it - images.begin());
                CanvasImageLayer changed = *it;
                imageChange(changed);
                layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list[index] = changed; });
            }
        }
    }
}

void ImageEditorViewModel::mutateSelectedImageLayers(const std::function<void(CanvasImageLayer&)>& change) {
    updateLayersWithIDs(imageTargetIDs(), {}, change);
}

void ImageEditorViewModel::flipSelectedLayersHorizontal() {
    updateLayersWithIDs(effectiveSelectedIDs(), [](CanvasTextLayer& t) { t.flipH = !t.flipH; },
                        [](CanvasImageLayer& l) { l.flipH = !l.flipH; });
    statusText = QStringLiteral("Flipped horizontal");
}

void ImageEditorViewModel::flipSelectedLayersVertical() {
    updateLayersWithIDs(effectiveSelectedIDs(), [](CanvasTextLayer& t) { t.flipV = !t.flipV; },
                        [](CanvasImageLayer& l) { l.flipV = !l.flipV; });
    statusText = QStringLiteral("Flipped vertical");
}

void ImageEditorViewModel::nudgeSelectedLayers(double dx, double dy) {
    const QSet<QUuid> ids = layers().selectedLayerIDs.get();
    if (ids.isEmpty() || !std::isfinite(dx) || !std::isfinite(dy)) return;
    updateLayersWithIDs(
        ids,
        [&](CanvasTextLayer& t) {
            t.positionX = clampedPosition(t.positionX + dx);
            t.positionY = clampedPosition(t.positionY + dy);
        },
        [&](CanvasImageLayer& l) {
            l.positionX = clampedPosition(l.positionX + dx);
            l.positionY = clampedPosition(l.positionY + dy);
        });
}

void ImageEditorViewModel::scaleSelectedLayers(double factor) {
    const QSet<QUuid> ids = layers().selectedLayerIDs.get();
    if (ids.isEmpty() || !(factor > 0.01) || !std::isfinite(factor)) return;
    updateLayersWithIDs(
        ids,
        [&](CanvasTextLayer& t) {
            t.fontSize = std::min(std::max(t.fontSize * factor, 12.0), 400.0);
            const auto& active = text().activeTextLayer.get();
            // The live text style follows the edited layer.
            if (active && active->id == t.id) {
                const double size = t.fontSize;
                text().textOverlay.mutate([&](TextOverlaySettings& s) { s.fontSize = size; });
            }
        },
        [&](CanvasImageLayer& l) {
            l.scaleX = clampedScale(l.scaleX * factor);
            l.scaleY = clampedScale(l.scaleY * factor);
        });
}

void ImageEditorViewModel::rotateSelectedLayers(double deltaDegrees) {
    const QSet<QUuid> ids = layers().selectedLayerIDs.get();
    if (ids.isEmpty() || !std::isfinite(deltaDegrees)) return;
    updateLayersWithIDs(
        ids, [&](CanvasTextLayer& t) { t.rotationDegrees = std::fmod(t.rotationDegrees + deltaDegrees, 360.0); },
        [&](CanvasImageLayer& l) { l.rotationDegrees = std::fmod(l.rotationDegrees + deltaDegrees, 360.0); });
}

void ImageEditorViewModel::flipActiveImageHorizontal() {
    mutateSelectedImageLayers([](CanvasImageLayer& l) { l.flipH = !l.flipH; });
}

void ImageEditorViewModel::flipActiveImageVertical() {
    mutateSelectedImageLayers([](CanvasImageLayer& l) { l.flipV = !l.flipV; });
}

void ImageEditorViewModel::setActiveImageLayerOpacity(double value) {
    const double stored = std::isnan(value) ? 0.0 : std::min(std::max(value, 0.0), 1.0);
    mutateSelectedImageLayers([&](CanvasImageLayer& l) { l.opacity = stored; });
    // The percentage of the value asked for, before the clamp; held to a whole
    // number a 64-bit integer can carry.
    const double percent = std::trunc(value * 100);
    const qint64 shown = std::isfinite(percent) && std::fabs(percent) < 9.0e18 ? qint64(percent) : qint64(stored * 100);
    statusText = QStringLiteral("Layer opacity %1%").arg(shown);
}

void ImageEditorViewModel::rotateImageLayer(double byDegrees) {
    if (!std::isfinite(byDegrees)) return;
    mutateSelectedImageLayers(
        [&](CanvasImageLayer& l) { l.rotationDegrees = std::fmod(l.rotationDegrees + byDegrees, 360.0); });
}
