/*
 * Turns brush settings into engine input without reading editor state beyond a BrushPart's
 * published values: toolOf maps a brush kind to its studio tool, symmetryMirrorPoints yields the
 * points one sample paints, and engineCall merges the settings with the stroke's DabGeometry into
 * one EngineCall. Brush− (subtract mode) is resolved here: where brushMinusApplies, the tool
 * becomes the eraser, except for sponge and liquify, which keep their tool and switch to saturate
 * and reconstruct instead.
 */
#include "app/editor/brush/BrushStrokeRules.h"

#include "app/editor/brush/BrushMinus.h"
#include "app/editor/brush/BrushPart.h"

#include <cmath>

namespace BrushStrokeRules {

StudioTool toolOf(EditorBrushTool kind) {
    switch (kind) {
    case EditorBrushTool::healingAI: return StudioTool::spotHealing;
    case EditorBrushTool::clone: return StudioTool::cloneStamp;
    case EditorBrushTool::paint: return StudioTool::paint;
    case EditorBrushTool::mosaic: return StudioTool::mosaic;
    case EditorBrushTool::eraser: return StudioTool::eraser;
    case EditorBrushTool::scatter: return StudioTool::scatter;
    case EditorBrushTool::draw: return StudioTool::draw;
    }
    // Any kind not listed above falls back to spot healing.
    return StudioTool::spotHealing;
}

double drawTipHardness(DrawTipTexture texture) {
    switch (texture) {
    case DrawTipTexture::hardRound: return 100;
    case DrawTipTexture::softRound:
    case DrawTipTexture::softerRound: return 35;
    case DrawTipTexture::softSquare: return 80;
    // Any texture not named above gets a middling hardness of 55.
    default: return 55;
    }
}

std::vector<QPointF> symmetryMirrorPoints(QPointF p, const imaging::Rect& rect, bool mirrorX, bool mirrorY) {
    const double mx = rect.midX(), my = rect.midY();
    std::vector<QPointF> candidates{p};
    if (mirrorX) candidates.emplace_back(2 * mx - p.x(), p.y());
    if (mirrorY) candidates.emplace_back(p.x(), 2 * my - p.y());
    // With both mirrors on, the point reflected through the centre is added too, giving up to four
    // points.
    if (mirrorX && mirrorY) candidates.emplace_back(2 * mx - p.x(), 2 * my - p.y());
    std::vector<QPointF> kept;
    // Drops a candidate within half a pixel of one already kept: e.g. with rect midX 100 and p.x
    // 100, the X mirror is 2*100-100 = 100, the same point, so one dab is laid, not two.
    for (const QPointF& c : candidates) {
        bool apart = true;
        for (const QPointF& k : kept)
            if (std::hypot(c.x() - k.x(), c.y() - k.y()) < 0.5) apart = false;
        if (apart) kept.push_back(c);
    }
    return kept;
}

EngineCall engineCall(const BrushPart& b, StudioTool tool, const imaging::Image& on, const DabGeometry& dab,
                      std::optional<imaging::Image> historySource) {
    using T = StudioTool;
    const bool subtract = b.brushSubtractMode() && brushMinusApplies(tool);
    const T effective = subtract && tool != T::sponge && tool != T::liquify ? T::eraser : tool;

    EngineCall c;
    c.tool = effective;
    c.image = on;
    c.at = dab.at;
    c.radius = dab.tipRadius;
    // The draw tool takes its hardness from the tip texture, never from the hardness slider.
    c.hardness = tool == T::draw ? drawTipHardness(b.drawTipTexture()) : b.brushHardness();
    // Draw, scatter and bloom each read their own strength setting; every other tool uses the
    // shared brush strength.
    c.strength = tool == T::draw      ? b.drawStrength()
                 : tool == T::scatter ? b.scatterStrength()
                 : tool == T::bloom   ? b.bloomLevel()
                                      : b.brushStrength();

    BrushDabSettings& s = c.settings;
    s.paintColor = b.paintColor();
    // Opacity scales the colour's alpha: alpha 1 at opacity 0.5 paints at 0.5.
    s.paintColor.alpha *= b.paintOpacity();
    s.adjustMode = b.adjustColorMode();
    s.liquifyMode = tool == T::liquify && subtract ? LiquifyBrushMode::reconstruct : b.liquifyMode();
    s.blurMode = b.blurBrushMode();
    s.bucketTolerance = float(b.paintBucketTolerance());
    s.cloneOffset = dab.cloneOffset;
    s.scatterShape = b.scatterShapeIndex();
    s.tipShape = b.paintTipShape();
    s.tipRotate = tool == T::draw ? b.drawAngle() : b.paintTipRotate();
    // Fill kind and blend mode are checked against the effective tool, so a paint dab turned into
    // the eraser by brush− gets a solid fill and normal blend.
    const bool fills = effective == T::draw || effective == T::paint || effective == T::paintBucket;
    s.fillKind = fills ? b.paintFillKind() : PaintFillKind::solid;
    s.pattern = b.paintPattern();
    s.multicolor = b.paintMulticolor();
    s.gradient = b.paintGradient();
    const bool blends = effective == T::paint || effective == T::paintBucket;
    s.blendMode = blends ? b.paintBlendMode() : PaintBlendMode::normal;
    s.bucketContiguous = b.paintBucketContiguous();
    s.bucketAntiAlias = b.paintBucketAntiAlias();
    s.scatterStamp = b.scatterStamp();
    s.scatterAspect = b.scatterAspect();
    s.scatterHueRange = b.scatterColorRange();
    s.drawTexture = b.drawTipTexture();
    s.drawAspect = b.drawAspect();
    s.strokeDelta = dab.strokeDelta;
    s.bloomBlur = b.bloomBlur();
    s.bloomContrast = b.bloomContrast();
    s.mixerWet = b.mixerWet();
    s.mixerMix = b.mixerMix();
    s.mixerLoad = b.mixerLoad();
    s.spongeSaturate = tool == T::sponge && subtract;
    // Only the history tool receives the source image; for other tools it is not moved in.
    if (tool == T::history) s.historySource = std::move(historySource);
    return c;
}

}  // namespace BrushStrokeRules
