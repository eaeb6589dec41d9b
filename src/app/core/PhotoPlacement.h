#pragma once
#include <QPointF>

class QImage;

// What a module may put onto the open photo without depending on the editor:
// the editor's side implements it and reports through the editor's status.
class PhotoPlacement {
public:
    // The picture as a new image layer centred at `at` (fractions of the
    // canvas, y down), `scale` of the canvas width wide, selected alone.
    // Without a photo the editor's status says "Open a photo first".
    virtual void addImageLayer(const QImage& picture, QPointF at, double scale) = 0;
    // The photo's pixels replaced by the picture stretched over the whole
    // photo, as one undo step; false (nothing changed) without a photo.
    virtual bool coverPhoto(const QImage& picture) = 0;

protected:
    ~PhotoPlacement() = default;
};
