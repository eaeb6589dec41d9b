#pragma once
// The editor's preview with the photo's visible image and text layers drawn
// in, as the written page holds them. Made on a worker whenever the preview,
// the layers or the live text change; until it lands the plain preview shows.

#include "app/editor/layers/StudioLayers.h"
#include "app/editor/text/TextLayerActions.h"
#include "app/editor/text/TextOverlaySettings.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class ImageEditorViewModel;

class LayeredPreview : public QObject {
    Q_OBJECT
public:
    // `landed` runs on the main thread when a new picture is ready.
    LayeredPreview(ImageEditorViewModel& editor, std::function<void()> landed, QObject* parent = nullptr);

    // What to show for the editor as it is now; asks for a new picture when
    // what it holds changed.
    std::optional<QImage> current();

private:
    struct Inputs {
        qint64 preview = 0;
        std::vector<CanvasImageLayer> images;
        std::vector<CanvasTextLayer> texts;
        TextOverlaySettings live;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputsNow() const;

    ImageEditorViewModel& editor_;
    std::function<void()> landed_;
    std::optional<Inputs> asked_;
    std::optional<Inputs> made_;
    QImage picture_;
    quint64 generation_ = 0;
};
