// Merging image and text layers into the photo: each merge is one undo step,
// rendered on a worker; the layers leave their lists only once it landed.

#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/layers/CanvasGrowth.h"
#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/layers/LayerPlacement.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/text/TextLayerStyle.h"
#include "app/editor/figures/FiguresPart.h"

#include <QStringList>

#include <algorithm>

namespace {

// " · image layer 2 could not be read and stays" (list positions from 1).
QString unreadNote(const std::vector<QUuid>& unread, const std::vector<CanvasImageLayer>& list) {
    // Positions are counted in `list`, and unread ids not found there are left out. With two
    // layers, say 2 and 5, the note reads "image layers 2, 5 could not be read and stay".
    if (unread.empty()) return {};
    QStringList positions;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::find(unread.begin(), unread.end(), list[i].id) != unread.end()) positions << QString::number(i + 1);
    const bool one = positions.size() == 1;
    return QStringLiteral(" · image layer%1 %2 could not be read and stay%3")
        .arg(one ? QString() : QStringLiteral("s"), positions.join(QStringLiteral(", ")),
             one ? QStringLiteral("s") : QString());
}

bool containsID(const std::vector<QUuid>& ids, const QUuid& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Composites the layers in list order; those whose pixels cannot be read are left out and returned.
imaging::Image compositeLayers(imaging::Image image, const std::vector<CanvasImageLayer>& list,
                                                     std::vector<QUuid>& unread) {
    // Each layer is composited over the result of the one before, so later layers lie on top.
    for (const CanvasImageLayer& layer : list) {
        if (std::optional<imaging::Image> r = compositeImageLayer(layer, image))
            image = *r;
        else
            unread.push_back(layer.id);
    }
    return image;
}

// What a merge took in, found when its turn came; its layers leave the
// lists by these ids once it landed (a layer added meanwhile stays).
struct Merged {
    // The photo grows first when a layer hangs over its edge, in the same step.
    CanvasGrowth growth;
    // The image list as it was when the recipe ran; mergeAllLayers counts the note's positions in
    // it.
    std::vector<CanvasImageLayer> imageList;
    // Ids of image layers left out because their pixels could not be read; they stay listed.
    std::vector<QUuid> unread;
    // Ids of every image layer taken in, whether readable or not.
    std::vector<QUuid> images;
    // Ids of the text layers burned in, including a live text that was not listed.
    std::vector<QUuid> texts;
};

void eraseMergedLayers(ImageEditorViewModel& editor, const Merged& m);

// Keeps with the merge's undo step the layers as they were, so Undo brings
// them back on the photo as it was; then takes the merged ones out and
// re-places what stays when the photo grew.
void takeMergedLayers(ImageEditorViewModel& editor, const Merged& m) {
    // Runs in a job's committed step, after the merged image has become the last undo step. The
    // capture comes first so it still holds the layers about to go, and replaceLayers comes last
    // so it moves only what remains.
    editor.attachPlacementToLastImageStep(std::make_shared<const LayerPlacement>(
        LayerPlacement::captureWithLayers(editor.layers(), editor.text(), editor.figures())));
    const bool grown = m.growth.outcome == LayerOps::Expansion::grown;
    eraseMergedLayers(editor, m);
    if (grown) m.growth.replaceLayers(editor);
}

// The photo grown for the layers when one hangs over an edge; none, with
// the status, when it would grow too large.
std::optional<imaging::Image> grownForLayers(ImageEditorViewModel& editor, const imaging::Image& source, Merged& m) {
    // Also records the plan in m, which placedOn and takeMergedLayers read later. When no growth
    // is needed, the source comes back unchanged.
    m.growth = CanvasGrowth::plan(editor, source.extent());
    if (m.growth.outcome == LayerOps::Expansion::refused) {
        editor.statusText = canvasGrowthRefusedText();
        return std::nullopt;
    }
    return m.growth.outcome == LayerOps::Expansion::grown ? m.growth.grow(source) : source;
}

template <class Layer>
Layer placedOn(const Merged& m, Layer layer) {
    // Moves a copy into the grown canvas' fractions so it lands on the same pixels of the old
    // photo; the listed layers are left alone until the merge is committed.
    if (m.growth.outcome == LayerOps::Expansion::grown) m.growth.place(layer);
    return layer;
}

// Refused at once, before anything is queued, when the photo could not grow enough.
bool growthRefused(ImageEditorViewModel& editor) {
    // Without a photo the answer is false, since callers check for one themselves. The recipe
    // measures again, so this is only an early answer.
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source || CanvasGrowth::plan(editor, source->extent()).outcome != LayerOps::Expansion::refused) return false;
    editor.statusText = canvasGrowthRefusedText();
    return true;
}

// Removes layers by the ids recorded in m, so layers added after the recipe ran stay. The active
// text layer is not touched here; callers clear or replace it.
void eraseMergedLayers(ImageEditorViewModel& editor, const Merged& m) {
    editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
        std::erase_if(list, [&](const CanvasTextLayer& t) { return containsID(m.texts, t.id); });
    });
    // A layer whose pixels could not be read is kept, never silently dropped.
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return containsID(m.images, l.id) && !containsID(m.unread, l.id); });
    });
}

}  // namespace

// The layer's style is combined with the text overlay settings before the frame text renders it
// onto `onto`.
imaging::Image LayerOps::burnSingleTextLayer(const ImageEditorViewModel& editor, const CanvasTextLayer& layer, const imaging::Image& onto) {
    return editor.frameText.applyText(textLayerStyle(editor.text().textOverlay.get(), layer), onto);
}

// Also appends the layer when no listed layer has its id, so after this call the active text
// always has a listed twin.
void LayerOps::updateActiveTextLayer(ImageEditorViewModel& editor, const CanvasTextLayer& layer) {
    editor.text().activeTextLayer = layer;  // replaces the listed layer with its id
    const auto& list = editor.text().textLayers.get();
    if (std::none_of(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == layer.id; }))
        editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& l) { l.push_back(layer); });
}

// Merges a single layer without growing the photo. If its pixels cannot be read, the recipe sets a
// status and returns none.
void LayerOps::burnImageLayerIntoImage(ImageEditorViewModel& editor, const CanvasImageLayer& layer) {
    if (!editor.currentSourceImage()) return;
    CommitJob job;
    job.name = QStringLiteral("Merge Layer");
    job.recipe = [&editor, layer](const imaging::Image& source) -> std::optional<imaging::Image> {
        std::optional<imaging::Image> merged = compositeImageLayer(layer, source);
        if (!merged) editor.statusText = QStringLiteral("Image layer could not be read — not merged");
        return merged;
    };
    // Only the id is kept, and committed removes whichever layer has it at that point. The active
    // layer moves to the topmost remaining one only when the merged layer was the active one.
    job.committed = [&editor, id = layer.id] {
        editor.attachPlacementToLastImageStep(std::make_shared<const LayerPlacement>(
            LayerPlacement::captureWithLayers(editor.layers(), editor.text(), editor.figures())));
        editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
            std::erase_if(list, [&](const CanvasImageLayer& l) { return l.id == id; });
        });
        QSet<QUuid> selected = editor.layers().selectedLayerIDs.get();
        selected.remove(id);
        editor.layers().selectedLayerIDs = selected;
        if (editor.layers().activeImageLayerID.get() == id) {
            const auto& list = editor.layers().imageLayers.get();
            editor.layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
        }
        editor.statusText = QStringLiteral("Image layer merged into photo");
    };
    CommitJobs::start(editor, std::move(job));
}

// With nothing listed and no live text, there is nothing to merge. A growth that would be too
// large is refused before anything is queued.
void LayerOps::mergeAllLayers(ImageEditorViewModel& editor) {
    if (editor.layers().imageLayers->empty() && editor.text().textLayers->empty() && !editor.text().activeTextLayer.get()) {
        editor.statusText = QStringLiteral("No layers to merge");
        return;
    }
    if (!editor.currentSourceImage() || growthRefused(editor)) return;

    // The layers as they lie when the turn comes.
    auto merged = std::make_shared<Merged>();
    CommitJob job;
    job.name = QStringLiteral("Merge All Layers");
    // The recipe reads the lists when its turn comes and fills the shared Merged, which committed
    // then uses. Image layers are composited first, and every text goes over them.
    job.recipe = [&editor, merged](const imaging::Image& source) -> std::optional<imaging::Image> {
        Merged& m = *merged;
        std::optional<imaging::Image> image = grownForLayers(editor, source, m);
        if (!image) return std::nullopt;
        m.imageList = editor.layers().imageLayers.get();
        std::vector<CanvasImageLayer> placed;
        for (const CanvasImageLayer& l : m.imageList) placed.push_back(placedOn(m, l));
        image = compositeLayers(*image, placed, m.unread);
        // Every image id is recorded, unread ones included; eraseMergedLayers keeps the unread
        // ones.
        for (const CanvasImageLayer& l : m.imageList) m.images.push_back(l.id);
        const std::vector<CanvasTextLayer>& listed = editor.text().textLayers.get();
        for (const CanvasTextLayer& t : listed) {
            image = burnSingleTextLayer(editor, placedOn(m, t), *image);
            m.texts.push_back(t.id);
        }
        if (const auto& live = editor.text().activeTextLayer.get();
            live && std::none_of(listed.begin(), listed.end(), [&](const CanvasTextLayer& t) { return t.id == live->id; })) {
            image = burnSingleTextLayer(editor, placedOn(m, *live), *image);  // a live text never placed goes on top
            m.texts.push_back(live->id);
        }
        return image;
    };
    // The note is built before takeMergedLayers removes anything, from the list the recipe saw.
    // Afterwards, the active image layer is the topmost one still listed and the selection is
    // emptied.
    job.committed = [&editor, merged] {
        const Merged& m = *merged;
        const QString note = unreadNote(m.unread, m.imageList);
        takeMergedLayers(editor, m);
        // The live text is cleared only when it was burned in.
        if (const auto& live = editor.text().activeTextLayer.get(); live && containsID(m.texts, live->id))
            editor.text().activeTextLayer = std::nullopt;
        const auto& kept = editor.layers().imageLayers.get();
        editor.layers().activeImageLayerID = kept.empty() ? std::nullopt : std::optional<QUuid>(kept.back().id);
        editor.text().textLayerSelected = false;
        editor.layers().selectedLayerIDs = QSet<QUuid>();
        editor.statusText = QStringLiteral("All layers merged into photo") + note;
    };
    CommitJobs::start(editor, std::move(job));
}

void LayerOps::mergeSelectedLayers(ImageEditorViewModel& editor) {
    // Text layers and image layers are both picked by id from this one set.
    const QSet<QUuid> ids = effectiveSelectedIDs(editor);
    if (ids.isEmpty()) {
        editor.statusText = QStringLiteral("No layers selected");
        return;
    }
    if (!editor.currentSourceImage() || growthRefused(editor)) return;

    auto merged = std::make_shared<Merged>();
    CommitJob job;
    job.name = QStringLiteral("Merge Selected Layers");
    // Picks are made in list order when the recipe's turn comes; ids no longer listed are simply
    // not found. The selected images go on first, and the selected texts go above them.
    job.recipe = [&editor, merged, ids](const imaging::Image& source) -> std::optional<imaging::Image> {
        Merged& m = *merged;
        std::optional<imaging::Image> grown = grownForLayers(editor, source, m);
        if (!grown) return std::nullopt;
        std::vector<CanvasTextLayer> textPicks;
        for (const CanvasTextLayer& t : editor.text().textLayers.get())
            if (ids.contains(t.id)) textPicks.push_back(placedOn(m, t));
        std::vector<CanvasImageLayer> imagePicks;
        for (const CanvasImageLayer& l : editor.layers().imageLayers.get())
            if (ids.contains(l.id)) imagePicks.push_back(placedOn(m, l));
        imaging::Image image = compositeLayers(*grown, imagePicks, m.unread);
        for (const CanvasImageLayer& l : imagePicks) m.images.push_back(l.id);
        for (const CanvasTextLayer& t : textPicks) {
            image = burnSingleTextLayer(editor, t, image);
            m.texts.push_back(t.id);
        }
        return image;
    };
    job.committed = [&editor, merged, ids] {
        const Merged& m = *merged;
        // Positions are counted in the list before the merged layers are removed.
        const QString note = unreadNote(m.unread, editor.layers().imageLayers.get());
        takeMergedLayers(editor, m);
        // Unread layers stay selected; the others leave the selection.
        QSet<QUuid> selected = editor.layers().selectedLayerIDs.get();
        for (const QUuid& id : ids)
            if (!containsID(m.unread, id)) selected.remove(id);
        editor.layers().selectedLayerIDs = selected;

        // A merged active text is replaced by the topmost remaining text layer, or by none, and
        // the text selection flag follows.
        if (const auto& active = editor.text().activeTextLayer.get(); active && ids.contains(active->id)) {
            const auto& list = editor.text().textLayers.get();
            editor.text().activeTextLayer = list.empty() ? std::nullopt : std::optional<CanvasTextLayer>(list.back());
            editor.text().textLayerSelected = editor.text().activeTextLayer->has_value();
        }
        // The active image moves to the topmost remaining layer only when it was both merged and
        // read.
        if (const auto& id = editor.layers().activeImageLayerID.get(); id && ids.contains(*id) && !containsID(m.unread, *id)) {
            const auto& list = editor.layers().imageLayers.get();
            editor.layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
        }
        editor.statusText = QStringLiteral("Merged %1 selected layer(s)").arg(ids.size()) + note;
    };
    CommitJobs::start(editor, std::move(job));
}

// With image layers present, this becomes a full merge of everything. With no text layers and no
// live text, it falls back to the quick text overlay. Otherwise it burns the listed texts plus an
// unlisted live text, without growing the photo.
void LayerOps::burnTextLayerIntoImage(ImageEditorViewModel& editor) {
    if (!editor.layers().imageLayers->empty()) {
        mergeAllLayers(editor);
        return;
    }
    if (editor.text().textLayers->empty() && !editor.text().activeTextLayer.get()) {
        QuickTextOps::applyTextOverlay(editor);
        return;
    }
    if (!editor.currentSourceImage()) return;
    auto merged = std::make_shared<Merged>();
    // The recipe fills this with the style taken from the last layer burned, and committed applies
    // it to the overlay.
    auto style = std::make_shared<std::optional<TextOverlaySettings>>();
    CommitJob job;
    job.name = QStringLiteral("Burn into photo");
    job.recipe = [&editor, merged, style](const imaging::Image& source) -> std::optional<imaging::Image> {
        std::vector<CanvasTextLayer> list = editor.text().textLayers.get();
        const auto& active = editor.text().activeTextLayer.get();
        if (active && std::none_of(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == active->id; }))
            list.push_back(*active);
        imaging::Image image = source;
        for (const CanvasTextLayer& layer : list) {
            image = burnSingleTextLayer(editor, layer, image);
            merged->texts.push_back(layer.id);
            // The live text takes the burned layer's style, keeping its own blend mode.
            TextOverlaySettings next = style->value_or(editor.text().textOverlay.get());
            // Each layer starts from the style built so far, or from the current overlay for the
            // first layer. Its TextStyleRecord part is copied from the layer, the layer's outline
            // flag becomes the shadow, the overlay's own outline and blend mode are put back, and
            // the angle is the layer's rotation. Only the last layer's result is kept.
            const QString blend = next.blendModeName;
            const bool outline = next.outline;
            static_cast<TextStyleRecord&>(next) = static_cast<const TextStyleRecord&>(layer);
            next.shadow = layer.outline;
            next.outline = outline;
            next.blendModeName = blend;
            next.angle = layer.rotationDegrees;
            *style = next;
        }
        return image;
    };
    // The style is applied before the layers are taken out. The live text is then cleared, whether
    // or not it was listed.
    job.committed = [&editor, merged, style] {
        if (*style) editor.text().textOverlay = **style;
        takeMergedLayers(editor, *merged);
        editor.text().activeTextLayer = std::nullopt;
        editor.text().textLayerSelected = false;
        editor.layers().selectedLayerIDs = QSet<QUuid>();
        editor.statusText = QStringLiteral("Text burned into photo");
    };
    CommitJobs::start(editor, std::move(job));
}
