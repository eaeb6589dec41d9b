/*
 * Keys the copy by the preview's cacheKey, with 0 for a missing or null preview. A preview whose
 * shorter side is longer than shortSide_ is scaled to fill that square.
 */
#include "app/editor/frames/FrameTilePhoto.h"

#include <algorithm>

bool FrameTilePhoto::update(const QImage* preview) {
    const qint64 key = preview && !preview->isNull() ? preview->cacheKey() : 0;
    if (key == sourceKey_) return false;
    sourceKey_ = key;
    if (!key)
        image_ = QImage();
    else if (std::min(preview->width(), preview->height()) > shortSide_)
        image_ = preview->scaled(shortSide_, shortSide_, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    else
        image_ = *preview;
    return true;
}
