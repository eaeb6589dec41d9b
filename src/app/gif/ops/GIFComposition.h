#pragma once
#include "app/gif/model/GIFSceneFrameKind.h"
#include "app/gif/model/GIFSizeMode.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// How an exported frame is made from its picture: size, caption, scene frame.
namespace GIFComposition {

// The largest side a frame may have, and the most pixels one frame may hold
// (a composed frame and its quantised copy must fit in memory many times over).
inline constexpr int maxSide = 65535;
inline constexpr qint64 maxFramePixels = 40'000'000;

struct Caption {
    QString text;  // drawn as typed; nothing when it is only white space
    QString fontName = QStringLiteral("Impact");
    bool outline = true;
    int align = 4;  // 0…8, row by row from the top left
    double opacity = 1.0;
    bool currentOnly = false;
    bool marquee = false;
    // Where the caption is placed, in the image's top-left pixels; empty: the whole image.
    QRectF area;
};

struct Settings {
    QSize canvas{320, 320};
    Caption caption;
    int selectedIndex = 0;
    int frameCount = 1;
    GIFSceneFrameKind scene = GIFSceneFrameKind::none;
};

// Manual: the fields, each 1…65535. The fit modes: the first, largest or
// smallest (by area, the earlier on ties) of the sizes that could be read,
// 320 × 320 when none could.
QSize resolvedOutputSize(GIFSizeMode mode, int manualW, int manualH, const std::vector<std::optional<QSize>>& sizes);

// Stretched to exactly `size` (the aspect ratio is not kept).
QImage resize(const QImage& image, QSize size);

// The caption's lower-left corner in bottom-left coordinates: 12 points from
// the edges its cell names, centred otherwise; with the marquee, x runs from
// the right edge leftwards by (W + text width) ÷ frames per frame.
QPointF captionOrigin(QSizeF canvas, QSizeF text, int align, bool marquee, int frameIndex, int frameCount);
// The part of a canvas-sized picture that shows through the scene frame's
// hole, drawn in from round edges so nothing placed inside is cut off
// (top-left coordinates); the whole canvas without a scene frame.
QRectF visibleContentRect(GIFSceneFrameKind scene, QSizeF canvas);

// The caption's pixel size for a canvas height: max(0.08 H, 18).
double captionPixelSize(double canvasHeight);
QImage drawText(const QImage& image, int frameIndex, const Caption& caption, int frameCount);
bool captionApplies(const Caption& caption, int frameIndex, int selectedIndex);

// One exported frame: resized, captioned, inside the scene frame.
QImage composeFrame(const QImage& picture, int frameIndex, const Settings& settings);

}  // namespace GIFComposition
