#pragma once
// What one brush dab is painted with beyond its tool, point, radius,
// hardness and strength, and what it gives back.

#include "app/core/RGBAColor.h"
#include "app/editor/brush/BlendModeSupport.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/PaintToolModels.h"
#include "platform/imaging/Image.h"

#include <QPointF>

#include <optional>

// The settings a dab may read; each tool reads its own few. Percentages run
// 0…100. Vectors are in image pixels, y up.
struct BrushDabSettings {
    RGBAColor paintColor{1, 0.2, 0.2, 1};  // paint, bucket, draw, mixer, scatter, gradient
    AdjustColorBrushMode adjustMode = AdjustColorBrushMode::brighten;
    LiquifyBrushMode liquifyMode = LiquifyBrushMode::forwardWarp;
    BlurBrushMode blurMode = BlurBrushMode::blur;
    float bucketTolerance = 50;  // 0…100
    QPointF cloneOffset;         // clone stamp and patch: source = dab centre + offset
    int scatterShape = 0;        // kept with the settings; no dab reads it
    PaintTipShape tipShape = PaintTipShape::circle;
    double tipRotate = 0;  // degrees: paint and mixer tips, the draw tip's angle
    PaintFillKind fillKind = PaintFillKind::solid;
    PaintPatternSettings pattern;
    PaintMulticolorSettings multicolor;
    PaintGradientSettings gradient;
    PaintBlendMode blendMode = PaintBlendMode::normal;  // paint and bucket fills
    bool bucketContiguous = true;
    bool bucketAntiAlias = true;
    ScatterStampShape scatterStamp = ScatterStampShape::heart;
    double scatterAspect = 0;     // percent
    double scatterHueRange = 30;  // degrees of colour variation between stamps
    DrawTipTexture drawTexture = DrawTipTexture::hardRound;
    double drawAspect = 0;  // kept with the settings; no dab reads it
    QPointF strokeDelta;    // movement since the stroke's previous dab (liquify, smudge, gradient)
    double bloomBlur = 50;
    double bloomContrast = 50;
    double mixerWet = 50;
    double mixerMix = 50;
    double mixerLoad = 50;
    bool spongeSaturate = false;                    // false desaturates
    std::optional<imaging::Image> historySource;  // what the history brushes paint back
    // The eraser clears alpha instead of painting white (a picture with transparency).
    bool eraseToTransparent = false;
};

// The image after one dab (always the input's extent), and the rectangle
// outside which it equals the input: null when the dab changed nothing, so
// the editor commits only that region.
struct BrushDabResult {
    imaging::Image image;
    imaging::Rect changedRect = imaging::Rect::null();
};
