// Merging image and text layers into the photo: each merge is one undo step.

#include "app/editor/text/QuickTextOperations.h"
#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QStringList>

#include <algorithm>

namespace {

// " · image layer 2 could not be read and stays" (list positions from 1).
QString unreadNote(const std::vector<QUuid>& unread, const std::vector<CanvasImageLayer>& list) {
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
    for (const CanvasImageLayer& layer : list) {
        if (std::optional<imaging::Image> r = compositeImageLayer(layer, image))
            image = *r;
        else
            unread.push_back(layer.id);
    }
    return image;
}

}  // namespace

imaging::Image LayerOps::burnSingleTextLayer(const ImageEditorViewModel& editor, const CanvasTextLayer& layer, const imaging::Image& onto) {
    TextOverlaySettings s = editor.text().textOverlay.get();
    const bool liveOutline = s.outline;
    const QString liveBlend = s.blendModeName;
    static_cast<TextStyleRecord&>(s) = static_cast<const TextStyleRecord&>(layer);
    // The layer's outline switch is the live text's shadow; the live outline stays.
    s.shadow = layer.outline;
    s.outline = liveOutline;
    if (layer.blendModeName.isEmpty()) s.blendModeName = liveBlend;
    s.angle = layer.rotationDegrees;
    return editor.frameText.applyText(s, onto);
}

void LayerOps::updateActiveTextLayer(ImageEditorViewModel& editor, const CanvasTextLayer& layer) {
    editor.text().activeTextLayer = layer;  // replaces the listed layer with its id
    const auto& list = editor.text().textLayers.get();
    if (std::none_of(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == layer.id; }))
        editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& l) { l.push_back(layer); });
}

void LayerOps::burnImageLayerIntoImage(ImageEditorViewModel& editor, const CanvasImageLayer& layer) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const std::optional<imaging::Image> merged = compositeImageLayer(layer, *source);
    if (!merged) {
        editor.statusText = QStringLiteral("Image layer could not be read — not merged");
        return;
    }
    editor.replaceWorkingImage(*merged, true);
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return l.id == layer.id; });
    });
    QSet<QUuid> selected = editor.layers().selectedLayerIDs.get();
    selected.remove(layer.id);
    editor.layers().selectedLayerIDs = selected;
    if (editor.layers().activeImageLayerID.get() == layer.id) {
        const auto& list = editor.layers().imageLayers.get();
        editor.layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    }
    editor.statusText = QStringLiteral("Image layer merged into photo");
}

void LayerOps::mergeAllLayers(ImageEditorViewModel& editor) {
    const auto& texts = editor.text().textLayers.get();
    const auto& active = editor.text().activeTextLayer.get();
    if (editor.layers().imageLayers->empty() && texts.empty() && !active) {
        editor.statusText = QStringLiteral("No layers to merge");
        return;
    }
    if (expandCanvasForMerge(editor, true) == Expansion::refused) return;  // its status says why
    std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;

    const std::vector<CanvasImageLayer> imageList = editor.layers().imageLayers.get();
    std::vector<QUuid> unread;
    imaging::Image image = compositeLayers(*source, imageList, unread);
    for (const CanvasTextLayer& t : editor.text().textLayers.get()) image = burnSingleTextLayer(editor, t, image);
    const std::vector<CanvasTextLayer>& listed = editor.text().textLayers.get();
    if (const auto& live = editor.text().activeTextLayer.get();
        live && std::none_of(listed.begin(), listed.end(), [&](const CanvasTextLayer& t) { return t.id == live->id; }))
        image = burnSingleTextLayer(editor, *live, image);  // a live text never placed goes on top

    editor.replaceWorkingImage(image, true);
    const QString note = unreadNote(unread, imageList);
    editor.text().textLayers = {};
    // A layer whose pixels could not be read is kept, never silently dropped.
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return !containsID(unread, l.id); });
    });
    editor.text().activeTextLayer = std::nullopt;
    const auto& kept = editor.layers().imageLayers.get();
    editor.layers().activeImageLayerID = kept.empty() ? std::nullopt : std::optional<QUuid>(kept.back().id);
    editor.text().textLayerSelected = false;
    editor.layers().selectedLayerIDs = QSet<QUuid>();
    editor.statusText = QStringLiteral("All layers merged into photo") + note;
}

void LayerOps::mergeSelectedLayers(ImageEditorViewModel& editor) {
    const QSet<QUuid> ids = effectiveSelectedIDs(editor);
    if (ids.isEmpty()) {
        editor.statusText = QStringLiteral("No layers selected");
        return;
    }
    if (expandCanvasForMerge(editor, true) == Expansion::refused) return;
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;

    std::vector<CanvasTextLayer> textPicks;
    for (const CanvasTextLayer& t : editor.text().textLayers.get())
        if (ids.contains(t.id)) textPicks.push_back(t);
    std::vector<CanvasImageLayer> imagePicks;
    for (const CanvasImageLayer& l : editor.layers().imageLayers.get())
        if (ids.contains(l.id)) imagePicks.push_back(l);

    std::vector<QUuid> unread;
    imaging::Image image = compositeLayers(*source, imagePicks, unread);
    for (const CanvasTextLayer& t : textPicks) image = burnSingleTextLayer(editor, t, image);
    editor.replaceWorkingImage(image, true);

    const QString note = unreadNote(unread, editor.layers().imageLayers.get());
    editor.text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
        std::erase_if(list, [&](const CanvasTextLayer& t) { return ids.contains(t.id); });
    });
    editor.layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return ids.contains(l.id) && !containsID(unread, l.id); });
    });
    QSet<QUuid> selected = editor.layers().selectedLayerIDs.get();
    for (const QUuid& id : ids)
        if (!containsID(unread, id)) selected.remove(id);
    editor.layers().selectedLayerIDs = selected;

    if (const auto& active = editor.text().activeTextLayer.get(); active && ids.contains(active->id)) {
        const auto& list = editor.text().textLayers.get();
        editor.text().activeTextLayer = list.empty() ? std::nullopt : std::optional<CanvasTextLayer>(list.back());
        editor.text().textLayerSelected = editor.text().activeTextLayer->has_value();
    }
    if (const auto& id = editor.layers().activeImageLayerID.get(); id && ids.contains(*id) && !containsID(unread, *id)) {
        const auto& list = editor.layers().imageLayers.get();
        editor.layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    }
    editor.statusText = QStringLiteral("Merged %1 selected layer(s)").arg(ids.size()) + note;
}

void LayerOps::burnTextLayerIntoImage(ImageEditorViewModel& editor) {
    if (!editor.layers().imageLayers->empty()) {
        mergeAllLayers(editor);
        return;
    }
    const auto& active = editor.text().activeTextLayer.get();
    if (editor.text().textLayers->empty() && !active) {
        QuickTextOps::applyTextOverlay(editor);
        return;
    }
    std::vector<CanvasTextLayer> list = editor.text().textLayers.get();
    if (active && std::none_of(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == active->id; }))
        list.push_back(*active);
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    imaging::Image image = *source;
    for (const CanvasTextLayer& layer : list) {
        image = burnSingleTextLayer(editor, layer, image);
        // The live text takes the burned layer's style, keeping its own blend mode.
        TextOverlaySettings next = editor.text().textOverlay.get();
        const QString blend = next.blendModeName;
        const bool outline = next.outline;
        static_cast<TextStyleRecord&>(next) = static_cast<const TextStyleRecord&>(layer);
        next.shadow = layer.outline;
        next.outline = outline;
        next.blendModeName = blend;
        next.angle = layer.rotationDegrees;
        editor.text().textOverlay = next;
    }
    editor.replaceWorkingImage(image, true);
    editor.text().textLayers = {};
    editor.text().activeTextLayer = std::nullopt;
    editor.text().textLayerSelected = false;
    editor.layers().selectedLayerIDs = QSet<QUuid>();
    editor.statusText = QStringLiteral("Text burned into photo");
}
