#pragma once
#include <QImage>

#include <optional>

// A small copy of the editor's preview for grids of frame tiles, remade only
// when the preview itself changes: tiles then never scale the full preview
// on a repaint.
class FrameTilePhoto {
public:
    explicit FrameTilePhoto(int shortSide) : shortSide_(shortSide) {}

    // The copy for `preview` (null when there is none); true when it changed.
    bool update(const QImage* preview);
    const QImage& image() const { return image_; }

private:
    int shortSide_;
    qint64 sourceKey_ = 0;
    QImage image_;
};
