#pragma once
// The paint bucket's fill on a worker: the flood renders and scans the whole
// photo and the fill stores the flood's box, both off the main thread; the
// result lands as one commit while the photo is still the one clicked on.
#include "platform/imaging/Image.h"

#include <QPointF>

class ImageEditorViewModel;

namespace PaintBucketJob {

// One bucket click at `at` (the photo's coordinates, y up) on `source`, the
// current photo, with the brush's settings and symmetry. A click while a
// fill still runs is refused with a status.
void start(ImageEditorViewModel& editor, const imaging::Image& source, QPointF at);

}  // namespace PaintBucketJob
