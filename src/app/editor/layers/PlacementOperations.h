#pragma once
// Stickers placed as layers or baked in, and the magnifier lens baked into
// the photo: operations on the editor, reporting through its statusText.

#include <QPointF>

class ImageEditorViewModel;
class QImage;

// The picture as a new image layer 22 % of the canvas width wide, centred at `at` (y down).
void placeSticker(ImageEditorViewModel& editor, const QImage& picture, QPointF at);
// The picture 22 % of the photo width wide composited into the photo,
// centred at `at` measured from the bottom left; one undo step. The photo
// grows where the sticker reaches past it, up to 30000 pixels a side.
// The open photo's pixels replaced by the picture stretched over its whole
// extent (drawn over what the editor shows, so an opaque picture is all that
// remains); one undo step. False, changing nothing, without a photo (the
// status says "Open a photo first") or a usable picture.
bool coverPhotoWithPicture(ImageEditorViewModel& editor, const QImage& picture);
void bakeStickerIntoImage(ImageEditorViewModel& editor, const QImage& picture, QPointF at = QPointF(0.5, 0.5));
// A round lens of tools().magnifierDiameter pixels showing the area around
// `at` (y down) enlarged tools().magnifierZoom times, with a light rim; one
// undo step. Nothing without a photo or with a zoom or diameter that is not
// a positive number.
void placeMagnifier(ImageEditorViewModel& editor, QPointF at = QPointF(0.5, 0.5));
