// Merging image and text layers into the photo: each merge is one undo step.

#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/session/ImageEditorViewModel.h"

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

}  // namespace

imaging::Image ImageEditorViewModel::compositeLayers(imaging::Image image, const std::vector<CanvasImageLayer>& list,
                                                     std::vector<QUuid>& unread) const {
    for (const CanvasImageLayer& layer : list) {
        if (std::optional<imaging::Image> r = compositeImageLayer(layer, image))
            image = *r;
        else
            unread.push_back(layer.id);
    }
    return image;
}

imaging::Image ImageEditorViewModel::burnSingleTextLayer(const CanvasTextLayer& layer, const imaging::Image& onto) const {
    TextOverlaySettings s = text().textOverlay.get();
    const bool liveOutline = s.outline;
    const QString liveBlend = s.blendModeName;
    static_cast<TextStyleRecord&>(s) = static_cast<const TextStyleRecord&>(layer);
    // The layer's outline switch is the live text's shadow; the live outline stays.
    s.shadow = layer.outline;
    s.outline = liveOutline;
    if (layer.blendModeName.isEmpty()) s.blendModeName = liveBlend;
    s.angle = layer.rotationDegrees;
    return frameText.applyText(s, onto);
}

void ImageEditorViewModel::updateActiveTextLayer(const CanvasTextLayer& layer) {
    text().activeTextLayer = layer;  // replaces the listed layer with its id
    const auto& list = text().textLayers.get();
    if (std::none_of(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == layer.id; }))
        text().textLayers.mutate([&](std::vector<CanvasTextLayer>& l) { l.push_back(layer); });
}

void ImageEditorViewModel::burnImageLayerIntoImage(const CanvasImageLayer& layer) {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;
    const std::optional<imaging::Image> merged = compositeImageLayer(layer, *source);
    if (!merged) {
        statusText = QStringLiteral("Image layer could not be read — not merged");
        return;
    }
    replaceWorkingImage(*merged, true);
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return l.id == layer.id; });
    });
    QSet<QUuid> selected = layers().selectedLayerIDs.get();
    selected.remove(layer.id);
    layers().selectedLayerIDs = selected;
    if (layers().activeImageLayerID.get() == layer.id) {
        const auto& list = layers().imageLayers.get();
        layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    }
    statusText = QStringLiteral("Image layer merged into photo");
}

void ImageEditorViewModel::mergeAllLayers() {
    const auto& texts = text().textLayers.get();
    const auto& active = text().activeTextLayer.get();
    if (layers().imageLayers->empty() && texts.empty() && !active) {
        statusText = QStringLiteral("No layers to merge");
        return;
    }
    if (expandCanvasForMerge(true) == Expansion::refused) return;  // its status says why
    std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;

    const std::vector<CanvasImageLayer> imageList = layers().imageLayers.get();
    std::vector<QUuid> unread;
    imaging::Image image = compositeLayers(*source, imageList, unread);
    for (const CanvasTextLayer& t : text().textLayers.get()) image = burnSingleTextLayer(t, image);
    const std::vector<CanvasTextLayer>& listed = text().textLayers.get();
    if (const auto& live = text().activeTextLayer.get();
        live && std::none_of(listed.begin(), listed.end(), [&](const CanvasTextLayer& t) { return t.id == live->id; }))
        image = burnSingleTextLayer(*live, image);  // a live text never placed goes on top

    replaceWorkingImage(image, true);
    const QString note = unreadNote(unread, imageList);
    text().textLayers = {};
    // A layer whose pixels could not be read is kept, never silently dropped.
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return !containsID(unread, l.id); });
    });
    text().activeTextLayer = std::nullopt;
    const auto& kept = layers().imageLayers.get();
    layers().activeImageLayerID = kept.empty() ? std::nullopt : std::optional<QUuid>(kept.back().id);
    text().textLayerSelected = false;
    layers().selectedLayerIDs = QSet<QUuid>();
    statusText = QStringLiteral("All layers merged into photo") + note;
}

void ImageEditorViewModel::mergeSelectedLayers() {
    const QSet<QUuid> ids = effectiveSelectedIDs();
    if (ids.isEmpty()) {
        statusText = QStringLiteral("No layers selected");
        return;
    }
    if (expandCanvasForMerge(true) == Expansion::refused) return;
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;

    std::vector<CanvasTextLayer> textPicks;
    for (const CanvasTextLayer& t : text().textLayers.get())
        if (ids.contains(t.id)) textPicks.push_back(t);
    std::vector<CanvasImageLayer> imagePicks;
    for (const CanvasImageLayer& l : layers().imageLayers.get())
        if (ids.contains(l.id)) imagePicks.push_back(l);

    std::vector<QUuid> unread;
    imaging::Image image = compositeLayers(*source, imagePicks, unread);
    for (const CanvasTextLayer& t : textPicks) image = burnSingleTextLayer(t, image);
    replaceWorkingImage(image, true);

    const QString note = unreadNote(unread, layers().imageLayers.get());
    text().textLayers.mutate([&](std::vector<CanvasTextLayer>& list) {
        std::erase_if(list, [&](const CanvasTextLayer& t) { return ids.contains(t.id); });
    });
    layers().imageLayers.mutate([&](std::vector<CanvasImageLayer>& list) {
        std::erase_if(list, [&](const CanvasImageLayer& l) { return ids.contains(l.id) && !containsID(unread, l.id); });
    });
    QSet<QUuid> selected = layers().selectedLayerIDs.get();
    for (const QUuid& id : ids)
        if (!containsID(unread, id)) selected.remove(id);
    layers().selectedLayerIDs = selected;

    if (const auto& active = text().activeTextLayer.get(); active && ids.contains(active->id)) {
        const auto& list = text().textLayers.get();
        text().activeTextLayer = list.empty() ? std::nullopt : std::optional<CanvasTextLayer>(list.back());
        text().textLayerSelected = text().activeTextLayer->has_value();
    }
    if (const auto& id = layers().activeImageLayerID.get(); id && ids.contains(*id) && !containsID(unread, *id)) {
        const auto& list = layers().imageLayers.get();
        layers().activeImageLayerID = list.empty() ? std::nullopt : std::optional<QUuid>(list.back().id);
    }
    statusText = QStringLiteral("Merged %1 selected layer(s)").arg(ids.size()) + note;
}

void ImageEditorViewModel::burnTextLayerIntoImage() {
    if (!layers().imageLayers->empty()) {
        mergeAllLayers();
        return;
    }
    const auto& active = text().activeTextLayer.get();
    if (text().textLayers->empty() && !active) {
        applyTextOverlay();
        return;
    }
    std::vector<CanvasTextLayer> list = text().textLayers.get();
    if (active && std::none_of(list.begin(), list.end(), [&](const CanvasTextLayer& t) { return t.id == active->id; }))
        list.push_back(*active);
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) return;
    imaging::Image image = *source;
    for (const CanvasTextLayer& layer : list) {
        image = burnSingleTextLayer(layer, image);
        // The live text takes the burned layer's style, keeping its own blend mode.
        TextOverlaySettings next = text().textOverlay.get();
        const QString blend = next.blendModeName;
        const bool outline = next.outline;
        static_cast<TextStyleRecord&>(next) = static_cast<const TextStyleRecord&>(layer);
        next.shadow = layer.outline;
        next.outline = outline;
        next.blendModeName = blend;
        next.angle = layer.rotationDegrees;
        text().textOverlay = next;
    }
    replaceWorkingImage(image, true);
    text().textLayers = {};
    text().activeTextLayer = std::nullopt;
    text().textLayerSelected = false;
    layers().selectedLayerIDs = QSet<QUuid>();
    statusText = QStringLiteral("Text burned into photo");
}
