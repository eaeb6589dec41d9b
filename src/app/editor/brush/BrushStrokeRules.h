#pragma once
// The rules of a brush stroke on the photo that need no editor state: which
// studio tool a brush kind paints with, the mirrored
// dab points and the engine call one dab makes from the brush settings.

#include "app/core/AppModule.h"
#include "app/editor/brush/BrushDab.h"
#include "platform/imaging/Geometry.h"
#include "platform/imaging/Image.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

class BrushPart;

namespace BrushStrokeRules {

// The studio tool of each brush kind (healingAI → spotHealing, clone → cloneStamp, …).
StudioTool toolOf(EditorBrushTool kind);

// The draw tool's hardness (percent) for its tip texture.
double drawTipHardness(DrawTipTexture texture);

// The points one sample paints: `p`, then its mirrors about the vertical
// (mirrorX), the horizontal (mirrorY) and both centre lines of `rect`, each
// kept only when at least half a pixel from every point kept before it.
std::vector<QPointF> symmetryMirrorPoints(QPointF p, const imaging::Rect& rect, bool mirrorX, bool mirrorY);

// Everything one call of the brush engine receives.
struct EngineCall {
    StudioTool tool = StudioTool::paint;  // the effective tool (brush− turns most into the eraser)
    imaging::Image image;
    QPointF at;
    double radius = 0;
    double hardness = 0;  // percent
    double strength = 0;  // percent
    BrushDabSettings settings;
};

// Runs one engine call. The editor's default runs StudioBrushEngine::apply;
// tests substitute a recorder.
using EngineRunner = std::function<BrushDabResult(const EngineCall&)>;

// The call for one dab of `tool` (the resolved tool, before brush−), given
// the values that come from the stroke rather than the settings.
struct DabGeometry {
    QPointF at;
    double tipRadius = 0;
    QPointF cloneOffset;
    QPointF strokeDelta;
};
EngineCall engineCall(const BrushPart& brush, StudioTool tool, const imaging::Image& on, const DabGeometry& dab,
                      std::optional<imaging::Image> historySource);

}  // namespace BrushStrokeRules
