#include "app/editor/session/ImageEditorViewModel.h"

#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

std::size_t defaultHistoryMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t physical = pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : 0;
    return std::max<std::size_t>(physical / 4, std::size_t(1) << 30);
}

QStringList storedNames(const char* key) {
    return UserDefaults::standard().stringList(QString::fromLatin1(key)).value_or(QStringList());
}

}  // namespace

ImageEditorViewModel::ImageEditorViewModel(QObject* parent) : ImageEditorViewModel(Clock::system(), parent) {}

ImageEditorViewModel::ImageEditorViewModel(Clock& clock, QObject* parent)
    : ObservableObject(parent),
      adjustments(this, ColorAdjustments::defaultValue(),
                  [this](const ColorAdjustments& o, const ColorAdjustments& n) { onAdjustmentsChanged(o, n); }),
      activeTextLayer(this, std::nullopt,
                      [this](const std::optional<CanvasTextLayer>&, const std::optional<CanvasTextLayer>& n) {
                          onActiveTextLayerChanged(n);
                      }),
      preview_(this, clock, [this] { renderPreviewImmediately(); }),
      historyMemoryBudget_(defaultHistoryMemoryBudget()) {
    favoriteNames.setSilently(storedNames("ravu.favorites"));
    macroNames.setSilently(storedNames("ravu.macros"));
}

ImageEditorViewModel::~ImageEditorViewModel() = default;

void ImageEditorViewModel::onAdjustmentsChanged(const ColorAdjustments& oldValue, const ColorAdjustments& newValue) {
    const ImageDocumentRef& doc = document.get();
    if (!doc) return;
    if (oldValue == newValue) return;
    doc->adjustments = newValue;
    schedulePreviewUpdate();
}

void ImageEditorViewModel::onActiveTextLayerChanged(const std::optional<CanvasTextLayer>& newValue) {
    if (!newValue) return;
    const auto& layers = textLayers.get();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].id != newValue->id) continue;
        if (layers[i] == *newValue) return;
        textLayers.mutate([&](std::vector<CanvasTextLayer>& list) { list[i] = *newValue; });
        return;
    }
}

QString ImageEditorViewModel::fileName() const {
    if (const ImageDocumentRef& doc = document.get()) return doc->fileName;
    return QStringLiteral("No Image");
}

QSizeF ImageEditorViewModel::imagePixelSize() const {
    std::optional<imaging::Rect> extent;
    if (workingCIImage->has_value())
        extent = (*workingCIImage.get()).extent();
    else if (const ImageDocumentRef& doc = document.get())
        extent = doc->originalCIImage.extent();
    if (!extent || extent->isNull() || !std::isfinite(extent->width) || !std::isfinite(extent->height) ||
        extent->isInfinite())
        return QSizeF(0, 0);
    return QSizeF(extent->width, extent->height);
}

const QStringList& ImageEditorViewModel::canvasBackgroundNames() {
    static const QStringList names{QStringLiteral("Diagonal hatch"), QStringLiteral("Checker"),
                                   QStringLiteral("Solid dark")};
    return names;
}

void ImageEditorViewModel::cycleCanvasBackgroundPattern() {
    const int next = (canvasBackgroundPatternIndex.get() + 1) % 3;
    canvasBackgroundPatternIndex = next;
    statusText = QStringLiteral("Canvas: ") + canvasBackgroundNames().at(next);
}

void ImageEditorViewModel::syncLiveTextFromOverlay() {
    if (!activeTextLayer->has_value()) return;
    const TextOverlaySettings& live = textOverlay.get();
    CanvasTextLayer layer = *activeTextLayer.get();
    const QString trimmed = live.text.trimmed();
    layer.text = trimmed.isEmpty() ? QStringLiteral("Text") : trimmed;
    layer.fontName = live.fontName;
    layer.fontSize = live.fontSize;
    layer.positionX = live.positionX;
    layer.positionY = live.positionY;
    layer.rotationDegrees = live.angle;
    layer.flipH = live.flipH;
    layer.flipV = live.flipV;
    layer.colorRed = live.colorRed;
    layer.colorGreen = live.colorGreen;
    layer.colorBlue = live.colorBlue;
    layer.opacity = live.opacity;
    layer.bold = live.bold;
    layer.italic = live.italic;
    layer.underline = live.underline;
    layer.strikethrough = live.strikethrough;
    layer.outline = live.shadow;  // the layer's outline follows the live text's shadow switch
    layer.outlineRed = live.outlineRed;
    layer.outlineGreen = live.outlineGreen;
    layer.outlineBlue = live.outlineBlue;
    layer.useGradient = live.useGradient;
    activeTextLayer = layer;  // written back into textLayers by its change effect
}
