// Mirroring, moving, scaling, turning and fading several layers at once.

#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions are canvas fractions kept in −1.5…2.5; for example 2.4 nudged by 0.3 gives 2.7, stored
// as 2.5.
double clampedPosition(double v) { return std::min(std::max(v, -1.5), 2.5); }
// Scale is kept in 0.05…1.5 per axis; because each axis is clamped alone, scaleX 1.2 and scaleY
// 0.6 times 1.5 become 1.5 and 0.9, so proportions change at the limit.
double clampedScale(double v) { return std::min(std::max(v, 0.05), 1.5); }

// Applies `change` to every image layer of the image target set.
void mutateSelectedImageLayers(ImageEditorViewModel& editor, const std::function<void(CanvasImageLayer&)>& change) {
    // An empty text change means text layers are skipped even when their ids are in the set.
    LayerOps::updateLayersWithIDs(editor, LayerOps::imageTargetIDs(editor), {}, change);
}

}  // namespace

// Returns the selection when it has any ids, else a single-id set for the active text layer, else
// one for the active image layer, else an empty set.
QSet<QUuid> LayerOps::effectiveSelectedIDs(const ImageEditorViewModel& editor) {
    const QSet<QUuid>& selected = editor.layers().selectedLayerIDs.get();
    if (!selected.isEmpty()) return selected;
    // Active text takes precedence over the active image layer when nothing is selected.
    if (const auto& active = editor.text().activeTextLayer.get()) return {active->id};
    if (const auto& id = editor.layers().activeImageLayerID.get()) return {*id};
    return {};
}

// Same as `effectiveSelectedIDs` but without the text step, so with no selection an active text
// layer is never targeted.
QSet<QUuid> LayerOps::imageTargetIDs(const ImageEditorViewModel& editor) {
    const QSet<QUuid>& selected = editor.layers().selectedLayerIDs.get();
    if (!selected.isEmpty()) return selected;
    if (const auto& id = editor.layers().activeImageLayerID.get()) return {*id};
    return {};
}

// For each id, finds the matching entry by linear search, applies the change to a copy, and writes
// it back at the same index through `mutate`. Ids with no match are skipped silently, and an id
// found in both lists gets both changes.
void LayerOps::updateLayersWithIDs(ImageEditorViewModel& editor, const QSet<QUuid>& ids,
                                               const std::function<void(CanvasTextLayer&)>& textChange,
                                               const std::function<void(CanvasImageLayer&)>& imageChange) {
    for (const QUuid& id : ids) {
        if (textChange) {
            // The list is read again for every id, because the previous id's `mutate` may have
            // replaced it.
            const auto& texts = editor.text().textLayers.get();
            const auto it = std::find_if(texts.begin(), texts.end(), [&](const CanvasTextLayer& t) { return t.id == id; });
            if (it != texts.end()) {
                // The index is taken before `mutate`; the iterator belongs to the list as it was
                // read, and only the index is used inside the mutation.
                const std::size_t index = std::size_t(it - texts.begin());
                CanvasTextLayer changed = *it;
                textChange(changed);
                editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list[index] = changed; });
                const auto& active = editor.text().activeTextLayer.get();
                // `activeTextLayer` is a separate copy; without this it would keep the old values
                // while the list entry changes.
                if (active && active->id == id) editor.text().activeTextLayer = changed;
            }
        }
        if (imageChange) {
            const auto& images = editor.layers().imageLayers.get();
            const auto it = std::find_if(images.begin(), images.end(), [&](const CanvasImageLayer& l) { return l.id == id; });
            if (it != images.end()) {
                const std::size_t index = std::size_t(it - images.begin());
                CanvasImageLayer changed = *it;
                imageChange(changed);
                editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) { list[index] = changed; });
            }
        }
    }
}

void LayerOps::flipSelectedLayersHorizontal(ImageEditorViewModel& editor) {
    // Uses `effectiveSelectedIDs`, so with no selection it flips the active text or image layer;
    // each call toggles, so two calls restore the original.
    updateLayersWithIDs(editor, effectiveSelectedIDs(editor), [](CanvasTextLayer& t) { t.flipH = !t.flipH; },
                        [](CanvasImageLayer& l) { l.flipH = !l.flipH; });
    // The status is set even when no layer matched.
    editor.statusText = QStringLiteral("Flipped horizontal");
}

void LayerOps::flipSelectedLayersVertical(ImageEditorViewModel& editor) {
    updateLayersWithIDs(editor, effectiveSelectedIDs(editor), [](CanvasTextLayer& t) { t.flipV = !t.flipV; },
                        [](CanvasImageLayer& l) { l.flipV = !l.flipV; });
    editor.statusText = QStringLiteral("Flipped vertical");
}

void LayerOps::nudgeSelectedLayers(ImageEditorViewModel& editor, double dx, double dy) {
    // Only the explicit selection is used, with no fallback to an active layer; a copy is taken so
    // the set stays fixed while the lists change.
    const QSet<QUuid> ids = editor.layers().selectedLayerIDs.get();
    // Non-finite deltas are refused; a NaN would pass through `clampedPosition` because every
    // comparison with NaN is false.
    if (ids.isEmpty() || !std::isfinite(dx) || !std::isfinite(dy)) return;
    updateLayersWithIDs(editor, 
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

void LayerOps::scaleSelectedLayers(ImageEditorViewModel& editor, double factor) {
    const QSet<QUuid> ids = editor.layers().selectedLayerIDs.get();
    // `!(factor > 0.01)` also rejects NaN, since the comparison is false; infinity passes that
    // test and is caught by `isfinite`.
    if (ids.isEmpty() || !(factor > 0.01) || !std::isfinite(factor)) return;
    updateLayersWithIDs(editor, 
        ids,
        [&](CanvasTextLayer& t) {
            // Font size is kept in 12…400; for example 30 × 0.25 = 7.5 becomes 12.
            t.fontSize = std::min(std::max(t.fontSize * factor, 12.0), 400.0);
            // `t` is the working copy; `updateLayersWithIDs` syncs `activeTextLayer` only after
            // this change returns, so the match is made by id.
            const auto& active = editor.text().activeTextLayer.get();
            // The live text style follows the edited layer.
            if (active && active->id == t.id) {
                const double size = t.fontSize;
                // The size is copied to a local so the overlay's mutate lambda does not reach back
                // into `t`.
                editor.text().textOverlay.mutate([&](TextOverlaySettings& s) { s.fontSize = size; });
            }
        },
        [&](CanvasImageLayer& l) {
            l.scaleX = clampedScale(l.scaleX * factor);
            l.scaleY = clampedScale(l.scaleY * factor);
        });
}

void LayerOps::rotateSelectedLayers(ImageEditorViewModel& editor, double deltaDegrees) {
    const QSet<QUuid> ids = editor.layers().selectedLayerIDs.get();
    if (ids.isEmpty() || !std::isfinite(deltaDegrees)) return;
    // `fmod` keeps the sign of its first argument: 350 + 20 gives 10, and 10 − 30 gives −20, so
    // angles stay within (−360, 360).
    updateLayersWithIDs(editor, 
        ids, [&](CanvasTextLayer& t) { t.rotationDegrees = std::fmod(t.rotationDegrees + deltaDegrees, 360.0); },
        [&](CanvasImageLayer& l) { l.rotationDegrees = std::fmod(l.rotationDegrees + deltaDegrees, 360.0); });
}

void LayerOps::flipActiveImageHorizontal(ImageEditorViewModel& editor) {
    // Targets the image target set, so text ids in the selection are ignored and, with no
    // selection, the active image layer flips.
    mutateSelectedImageLayers(editor, [](CanvasImageLayer& l) { l.flipH = !l.flipH; });
}

void LayerOps::flipActiveImageVertical(ImageEditorViewModel& editor) {
    mutateSelectedImageLayers(editor, [](CanvasImageLayer& l) { l.flipV = !l.flipV; });
}

void LayerOps::setActiveImageLayerOpacity(ImageEditorViewModel& editor, double value) {
    // NaN becomes 0, and other values are clamped to 0…1; for example 1.3 is stored as 1.0 and
    // −0.2 as 0.
    const double stored = std::isnan(value) ? 0.0 : std::min(std::max(value, 0.0), 1.0);
    mutateSelectedImageLayers(editor, [&](CanvasImageLayer& l) { l.opacity = stored; });
    // The percentage of the value asked for, before the clamp; held to a whole
    // number a 64-bit integer can carry.
    const double percent = std::trunc(value * 100);
    // Casting a double outside qint64's range is undefined, so a non-finite or huge request shows
    // the stored value instead; for example NaN gives 0%, while 0.559 shows 55% (truncated, not
    // rounded).
    const qint64 shown = std::isfinite(percent) && std::fabs(percent) < 9.0e18 ? qint64(percent) : qint64(stored * 100);
    editor.statusText = QStringLiteral("Layer opacity %1%").arg(shown);
}

void LayerOps::rotateImageLayer(ImageEditorViewModel& editor, double byDegrees) {
    // Unlike `rotateSelectedLayers`, this works with an empty selection by falling back to the
    // active image layer.
    if (!std::isfinite(byDegrees)) return;
    mutateSelectedImageLayers(editor, 
        [&](CanvasImageLayer& l) { l.rotationDegrees = std::fmod(l.rotationDegrees + byDegrees, 360.0); });
}
