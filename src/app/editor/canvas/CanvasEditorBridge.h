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
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
struct CanvasContext;
class ImageEditorViewModel;
class ImageProcessingManager;
class WorkExecutor;

// What the canvas itself reads from and asks of the photo editor. Tools act
// on the editor through their own gestures (their descriptors); the default
// forwards each to the editor state object, and tests substitute a recorder.
class CanvasEditorBridge {
public:
    explicit CanvasEditorBridge(ImageEditorViewModel* editor);
    virtual ~CanvasEditorBridge();

    ImageEditorViewModel* editor() const;

    // --- reads
    virtual QImage previewImage() const;
    // The unedited photo for Compare. It renders on a worker the first time
    // it is asked for a document; until then this is null (the canvas shows
    // the preview) and `pristineArrived` runs when it lands.
    virtual QImage pristinePreviewImage() const;
    void setPristineArrived(std::function<void()> arrived);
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
    virtual void clearLayerSelection();
    virtual void addBendPoint(const QUuid& figure, QPointF nearNormalized);
    virtual void setStatusText(const QString& text);

private:
    QPointer<ImageEditorViewModel> editor_;
    // The unedited photo, rendered once per document when first compared;
    // shared with the render in flight, which lands only while it is alive.
    struct PristineRender {
        QUuid document;
        QImage image;
        std::function<void()> arrived;
    };
    std::shared_ptr<PristineRender> pristine_;
    // The mask overlay, drawn again only when the masks change.
    mutable std::optional<imaging::Image> overlayFor_;
    mutable QImage overlay_;
};

// The photo editor a canvas context reaches, or none.
ImageEditorViewModel* editorOf(const CanvasContext& ctx);
