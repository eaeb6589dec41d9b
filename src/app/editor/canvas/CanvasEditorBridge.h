#pragma once
#include "app/core/AppModule.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/canvas/CanvasGestureRouter.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

class Clock;
class ImageEditorViewModel;
class ImageProcessingManager;
class WorkExecutor;

// Everything the canvas reads from and asks of the photo editor, in one
// place. The canvas's gestures call these; the default forwards each to the
// editor state object, and tests substitute a recorder.
class CanvasEditorBridge {
public:
    explicit CanvasEditorBridge(ImageEditorViewModel* editor);
    virtual ~CanvasEditorBridge();

    ImageEditorViewModel* editor() const;

    // --- reads
    virtual QImage previewImage() const;
    virtual QImage pristinePreviewImage() const;
    virtual QSizeF imagePixelSize() const;
    // The open photo's file name, or "No Image".
    virtual QString watchedFileName() const;
    // Identity of the open photo (null without one); a new one ends any drag.
    virtual QUuid documentIdentity() const;
    // The frame rendered over the photo while one is picked in the frame category.
    virtual QImage frameLivePreviewImage() const;
    virtual bool hasDocument() const;
    virtual std::optional<StudioTool> activeStudioEffect() const;
    virtual double brushRadius() const;
    virtual bool showBrushMask() const;
    virtual QImage adjustmentMaskOverlayImage() const;
    virtual QImage quickMaskOverlayImage() const;
    virtual std::optional<QPointF> gradientDragStartPixel() const;
    virtual GradientFillStyle gradientFillStyle() const;
    // Figures as the double click's hit test sees them.
    virtual std::vector<CanvasGestureRouter::FigureLine> figureLines() const;
    virtual bool figureToolIsSelect() const;
    virtual std::optional<QUuid> activeFigureStrokeID() const;
    // A text or image layer is active or selected.
    virtual bool hasLayerSelection() const;
    // The pixel selection's bounds (normalized), its shape and the marquee drag's start.
    virtual std::optional<QRectF> selectionNormalized() const;
    virtual MarqueeSelectionShape selectionShape() const;
    virtual std::optional<QPointF> marqueeDragStartNorm() const;

    // --- the screen render
    // What the canvas renders for the screen itself: the committed tiles and
    // the live adjustments with their masks. None while the shown preview is
    // something else (a transform edit's) or nothing is committed.
    struct ScreenSource {
        QUuid document;
        imaging::TiledImage tiles;
        ColorAdjustments adjustments;
        std::optional<imaging::Image> filmMask;
        std::optional<imaging::Image> colorMask;
    };
    virtual std::optional<ScreenSource> screenSource() const;
    // The reduced decode shown while a photo opens, and the full size it stands for.
    virtual QImage firstSightImage() const;
    virtual QSize firstSightPixelSize() const;
    // Pixel size of the unedited photo (what Compare shows).
    virtual QSizeF pristinePixelSize() const;
    // Where renders run and how they are paced; null without an editor.
    virtual WorkExecutor* workExecutor() const;
    virtual Clock* clock() const;
    virtual const ImageProcessingManager* processor() const;

    // --- operations
    virtual void beginBrushStroke();
    virtual void applyBrush(QPointF at);
    virtual void endBrushStroke();
    virtual void samplePaintColor(QPointF at);
    virtual void contentAwareMoveSelection(double dxNorm, double dyNorm);
    virtual void selectSubjectObject();
    virtual void setGradientDrag(std::optional<QPointF> start, std::optional<QPointF> end);
    virtual void applyGradientFill(QPointF from, QPointF to, GradientFillStyle style);
    virtual void clearLayerSelection();
    virtual void addBendPoint(const QUuid& figure, QPointF nearNormalized);
    virtual void setStatusText(const QString& text);
    // The marquee and lasso tools.
    virtual void setMarqueeDragStart(QPointF startNorm);
    virtual void updateMarqueeFromDrag(QPointF startNorm, QPointF endNorm);
    virtual void commitMarqueeDrag();
    virtual void cancelMarqueeDrag();
    virtual void commitLassoSelection(const std::vector<QPointF>& normalizedPoints);
    virtual void commitPolygonalLasso(const std::vector<QPointF>& normalizedPoints);
    virtual void commitMagneticLasso(const std::vector<QPointF>& normalizedPoints);

private:
    QPointer<ImageEditorViewModel> editor_;
    // The unedited photo, rendered once per document when first compared.
    mutable QUuid pristineFor_;
    mutable QImage pristine_;
    // The mask overlay, drawn again only when the masks change.
    mutable std::optional<imaging::Image> overlayFor_;
    mutable QImage overlay_;
};
