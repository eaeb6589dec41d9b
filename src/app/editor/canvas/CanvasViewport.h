#pragma once
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

class EditorScreen;

// The size of the canvas on screen, for the views beside it that speak of
// what it shows (the zoom percentage, the navigator's frame). The canvas on
// screen writes it; one per EditorScreen, found through it.
class CanvasViewport : public ObservableObject {
    Q_OBJECT
public:
    // The viewport of `app`, made on first use (null for a null app).
    static CanvasViewport* of(EditorScreen* app);

    Published<QSizeF> containerSize{this, QSizeF()};
    Published<double> devicePixelRatio{this, 1.0};

    // Where a photo of `photoPixels` lies on the canvas for the app's zoom,
    // pan and view mode (no pinch under way); none before a canvas reported.
    std::optional<QRectF> displayRect(const EditorScreen& app, QSizeF photoPixels) const;
    // Device pixels per photo pixel at that rectangle (0 when unknown).
    double photoScale(const EditorScreen& app, QSizeF photoPixels) const;
    // The part of the photo on the canvas, as fractions of its width and
    // height (top-left origin), clipped to the photo; none when unknown.
    std::optional<QRectF> visiblePart(const EditorScreen& app, QSizeF photoPixels) const;

private:
    explicit CanvasViewport(QObject* parent) : ObservableObject(parent) {}
};
