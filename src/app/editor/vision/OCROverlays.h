#pragma once
#include "app/editor/canvas/CanvasOverlay.h"

#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <vector>

class CanvasRegistrar;
class ImageEditorViewModel;
class OCRReplaceBar;
struct OCRLineResult;

// The recognised lines boxed over the photo (row `ocrHighlights`) and the
// floating replace bar (row `ocrReplaceBar`).
namespace OCROverlays {

void registerOverlays(CanvasRegistrar& registrar);

// Shown while the results sheet is up, else while there are lines.
bool shouldShowOCRHighlights(const ImageEditorViewModel& editor);

// A line's box in canvas points: its normalized box over the display
// rectangle, at least 4 × 4, keeping its top-left corner.
QRectF boxRect(const QRectF& normalizedBBox, const QRectF& displayRect);

}  // namespace OCROverlays

class OCRHighlightsOverlay final : public CanvasOverlay {
public:
    // Above image and text layers (z 40 and 50), below the crop frame.
    static constexpr int kZIndex = 55;

    explicit OCRHighlightsOverlay(ImageCanvasView& canvas);
    ~OCRHighlightsOverlay() override;

    bool isPresent(const CanvasContext& ctx) const override;
    void paint(QPainter& p, const CanvasContext& ctx) override;
    int zIndex() const override { return kZIndex; }
    bool mousePress(QMouseEvent* e, const CanvasContext& ctx) override;
    void mouseRelease(QMouseEvent* e, const CanvasContext& ctx) override;
    void cancelInteraction(const CanvasContext& ctx) override;

    // The topmost line whose box holds the canvas point (later lines lie on top).
    static std::optional<OCRLineResult> lineAt(QPointF point, const CanvasContext& ctx);
    // What a click on a line's box does.
    static void choose(ImageEditorViewModel& editor, const OCRLineResult& line);

private:
    class Tooltips;
    QPointer<QObject> tooltips_;
    std::optional<QUuid> pressed_;
};

class OCRReplaceBarOverlay final : public CanvasOverlay {
public:
    explicit OCRReplaceBarOverlay(ImageCanvasView& canvas);
    ~OCRReplaceBarOverlay() override;

    bool isPresent(const CanvasContext& ctx) const override;
    void paint(QPainter& p, const CanvasContext& ctx) override {}
    OCRReplaceBar* bar() const;

private:
    QPointer<OCRReplaceBar> bar_;
};
