#pragma once
// Where the y-up canvases of frames and text meet Qt's top-down painting.
// A rectangle of whole pixels of a y-up canvas gets its own premultiplied
// RGBA8 bitmap and a QPainter that draws in the canvas's own coordinates;
// the finished bitmap goes to the imaging engine as an image lying at that
// rectangle. Bitmaps are only ever as large as what they cover.

#include "platform/imaging/Geometry.h"
#include "platform/imaging/Image.h"

#include <QTransform>

#include <memory>

class QPainter;

class PainterPatch {
public:
    // `rect` in canvas pixels, y up (made integral). A painter transform of
    // `canvasScale` lets a preview draw full-size geometry at a smaller size.
    explicit PainterPatch(const imaging::Rect& rect, double canvasScale = 1);
    ~PainterPatch();
    PainterPatch(const PainterPatch&) = delete;
    PainterPatch& operator=(const PainterPatch&) = delete;

    // False when the rectangle is empty or the bitmap could not be made.
    bool isValid() const;
    const imaging::Rect& rect() const { return rect_; }

    // Antialiased, transparent to begin with; its transform is canvasTransform().
    QPainter& painter();
    // Canvas coordinates (y up, scaled) to this bitmap's pixels. Painters that
    // set their own transform compose it with this one.
    QTransform canvasTransform() const;

    // Ends painting; the bitmap as an sRGB image at rect() (the empty image
    // when the patch is not valid).
    imaging::Image finish();

    // The mapping canvasTransform() is made from: y-up canvas pixels to the
    // rows and columns of a top-down bitmap covering `patch`.
    static QTransform canvasToBitmap(const imaging::Rect& patch);

private:
    struct State;
    imaging::Rect rect_;
    double scale_;
    std::unique_ptr<State> state_;
};
