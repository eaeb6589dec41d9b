// The first built-in sticker placed as a live layer, then turned, enlarged
// and flipped through the layer list.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/library/ContentLibrary.h"

#include <cmath>

namespace UIAuditRunner {

namespace {

// The editor screen's editor is dereferenced unchecked, so it must exist while this phase runs.
LayersPart& layersOf(AuditRun& run) { return run.app.editorScreen.editor->layers(); }

// Returns a copy of the layer as it is now, unaffected by later writes. Gives none once the id is
// gone.
std::optional<CanvasImageLayer> layerWith(AuditRun& run, const QUuid& id) {
    for (const CanvasImageLayer& l : layersOf(run).imageLayers.get())
        if (l.id == id) return l;
    return std::nullopt;
}

// Every row of this phase is filed under the Library group. The screenshot is attached only when
// one is given.
void record(AuditRun& run, const char* id, const char* name, bool pass, const QString& detail,
            std::optional<QString> shot = std::nullopt) {
    run.record({QString::fromLatin1(id), QStringLiteral("Library"), QString::fromLatin1(name), passFail(pass), detail,
                shot});
}

// One field of the layer written as its own change of the list.
void writeLayer(AuditRun& run, const QUuid& id, const std::function<void(CanvasImageLayer&)>& change) {
    // Stops at the first layer with the id. An unknown id changes no layer but still goes through
    // mutate.
    layersOf(run).imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        for (CanvasImageLayer& l : list)
            if (l.id == id) {
                change(l);
                return;
            }
    });
}

// Returns the flag after the flip. If the layer has vanished, the value read before is returned
// instead, so the caller sees no change and its row fails.
bool flipRow(AuditRun& run, const QUuid& id, bool vertical) {
    const auto flag = [&](bool fallback) {
        const auto l = layerWith(run, id);
        return l ? (vertical ? l->flipV : l->flipH) : fallback;
    };
    const bool before = flag(false);
    ImageEditorViewModel& editor = *run.app.editorScreen.editor;
    // The flips act on the selected layers, so transforms() must have made this layer the sole
    // selection first.
    if (vertical)
        LayerOps::flipSelectedLayersVertical(editor);
    else
        LayerOps::flipSelectedLayersHorizontal(editor);
    const bool after = flag(before);
    return after;
}

// Each step waits for the canvas to settle before grabbing it. The nested lambdas fix the order:
// rotation, then scale, then both flips. Every path ends in reopenClean(next).
void transforms(AuditRun& run, const QImage& clean, AuditRun::Next next) {
    const std::vector<CanvasImageLayer> layers = layersOf(run).imageLayers.get();
    if (layers.empty()) {
        run.reopenClean(next);
        return;
    }
    // The last layer in the list is taken as the sticker just placed. It is made active and the
    // only selection, so the flips touch it alone.
    const QUuid id = layers.back().id;
    layersOf(run).activeImageLayerID = id;
    layersOf(run).selectedLayerIDs = QSet<QUuid>{id};
    // Judged by what the canvas draws, not by the fields written here.
    const QImage placed = grabShownCanvas();
    writeLayer(run, id, [](CanvasImageLayer& l) { l.rotationDegrees = 42; });
    // The deferred step copies the images and id it needs. run is captured by reference and must
    // outlive the settle.
    run.settle(120, [&run, id, clean, placed, next] {
    const QImage turned = grabShownCanvas();
    const QRect turnedBox = changedBox(clean, turned);
    // Redrawn means the canvas after turning differs from the grab taken before the rotation was
    // written.
    const bool redrawn = !placed.isNull() && !changedBox(placed, turned).isEmpty();
    record(run, "sticker.rotateAny", "Sticker rotate any angle (OBB chrome)", redrawn && !turnedBox.isEmpty(),
           QStringLiteral("rot=42 \u00B7 canvas ") + (redrawn ? QStringLiteral("redrawn") : QStringLiteral("unchanged")));
    // Two separate writes enlarge each axis by 1.35, so the drawn area should grow about 1.82
    // times. The check asks only for 1.2.
    writeLayer(run, id, [](CanvasImageLayer& l) { l.scaleX *= 1.35; });
    writeLayer(run, id, [](CanvasImageLayer& l) { l.scaleY *= 1.35; });
    run.settle(120, [&run, id, clean, turnedBox, next] {
    const QRect scaledBox = changedBox(clean, grabShownCanvas());
    const auto area = [](const QRect& r) { return double(r.width()) * r.height(); };
    // Example: a 100×80 box after turning must grow beyond 9600 px² of area.
    const bool grew = !turnedBox.isEmpty() && area(scaledBox) > area(turnedBox) * 1.2;
    record(run, "sticker.scale", "Sticker resize scale", grew,
           QStringLiteral("drawn box ") + QString::number(turnedBox.width()) + QLatin1Char('x') +
               QString::number(turnedBox.height()) + QStringLiteral("\u2192") + QString::number(scaledBox.width()) +
               QLatin1Char('x') + QString::number(scaledBox.height()));

    // A missing layer counts as unflipped.
    const bool hBefore = layerWith(run, id) && layerWith(run, id)->flipH;
    const bool hAfter = flipRow(run, id, false);
    record(run, "sticker.flipH", "Sticker flip horizontal", hAfter != hBefore, QStringLiteral("flipH=") + truth(hAfter));
    const bool vBefore = layerWith(run, id) && layerWith(run, id)->flipV;
    const bool vAfter = flipRow(run, id, true);
    record(run, "sticker.flipV", "Sticker flip vertical", vAfter != vBefore, QStringLiteral("flipV=") + truth(vAfter),
           run.snap(QStringLiteral("56-sticker-xform")));
    // The document is reopened clean before the next phase, whether the rows passed or failed.
    run.reopenClean(next);
    });
    });
}

}  // namespace

// Takes the first sticker pack and places its first item's preview at the canvas centre. It goes
// on to the transforms only when a new layer appeared.
void stickerLayerProbes(AuditRun& run, AuditRun::Next next) {
    std::optional<ContentPack> pack;
    for (const ContentPack& p : ContentLibraryCatalog::packs())
        if (p.kind == ContentPack::Kind::sticker) {
            pack = p;
            break;
        }
    const std::vector<ContentItem> items = pack ? ContentAssetFactory::items(*pack) : std::vector<ContentItem>();
    // No sticker pack, or one without items: nothing to place, no rows.
    if (items.empty()) {
        run.reopenClean(next);
        return;
    }
    const QImage art = ContentAssetFactory::previewImage(items.front(), *pack, 256);
    // The layer count tells whether placing added a layer. The clean grab is what the later drawn
    // boxes are measured against.
    const std::size_t before = layersOf(run).imageLayers.get().size();
    const QImage clean = grabShownCanvas();
    placeSticker(*run.app.editorScreen.editor, art, QPointF(0.5, 0.5));
    // The pack title is copied into the deferred step, since pack is local to this call.
    run.settle(300, [&run, next, before, clean, title = pack->title] {
        const bool added = layersOf(run).imageLayers.get().size() > before;
        record(run, "sticker.place", "Place sticker from library", added,
               QStringLiteral("pack=") + title +
                   (added ? QStringLiteral(" \u00B7 live layer (composited on canvas)") : QStringLiteral(" \u00B7 layer not added")),
               run.snap(QStringLiteral("56-sticker")));
        if (!added) {
            run.reopenClean(next);
            return;
        }
        transforms(run, clean, next);
    });
}

}  // namespace UIAuditRunner
