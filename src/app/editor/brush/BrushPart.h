#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/core/AppModule.h"
#include "app/core/RGBAColor.h"
#include "app/editor/brush/BlendModeSupport.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushStrokeRules.h"
#include "app/editor/brush/PaintToolModels.h"
#include "app/editor/brush/StudioBrushEngine.h"

#include <QPointF>
#include <optional>
#include <vector>

// The editor's part for brush and retouch settings: the tool in force, its size, strength and colours, and the stroke in progress.
class BrushPart : public EditorPart {
public:
    Published<EditorBrushTool> selectedBrush{this, EditorBrushTool::healingAI};
    Published<std::optional<StudioTool>> activeStudioEffect{this, std::nullopt};
    Published<double> brushRadius{this, 28.0};
    Published<double> brushHardness{this, 100.0};
    Published<double> brushStrength{this, 100.0};
    Published<bool> brushSubtractMode{this, false};
    Published<AdjustColorBrushMode> adjustColorMode{this, AdjustColorBrushMode::brighten};
    Published<LiquifyBrushMode> liquifyMode{this, LiquifyBrushMode::forwardWarp};
    Published<BlurBrushMode> blurBrushMode{this, BlurBrushMode::blur};
    Published<bool> symmetryPaintX{this, false};
    Published<bool> symmetryPaintY{this, false};
    Published<bool> isBrushStrokeActive{this, false};
    Published<std::optional<QPointF>> brushStrokeLastPoint{this, std::nullopt};
    Published<bool> paintBucketConsumed{this, false};
    Published<double> bloomLevel{this, 50.0};
    Published<double> bloomBlur{this, 50.0};
    Published<double> bloomContrast{this, 50.0};
    Published<double> mixerWet{this, 50.0};
    Published<double> mixerMix{this, 50.0};
    Published<double> mixerLoad{this, 70.0};
    Published<std::optional<QPointF>> cloneSourcePoint{this, std::nullopt};
    Published<bool> cloneAligned{this, true};
    Published<std::optional<QPointF>> cloneStrokeOffset{this, std::nullopt};
    Published<QPointF> cloneSampleOffset{this, QPointF(-56, 0)};
    Published<double> paintBucketTolerance{this, 50.0};
    Published<bool> paintBucketContiguous{this, true};
    Published<bool> paintBucketAntiAlias{this, true};
    Published<ScatterStampShape> scatterStamp{this, ScatterStampShape::heart};
    Published<int> scatterShapeIndex{this, 0};
    Published<double> scatterStrength{this, 100.0};
    Published<double> scatterAspect{this, 0.0};
    Published<double> scatterColorRange{this, 30.0};
    Published<double> drawStrength{this, 50.0};
    Published<double> drawAspect{this, 0.0};
    Published<double> drawAngle{this, 0.0};
    Published<DrawTipTexture> drawTipTexture{this, DrawTipTexture::hardRound};
    // Colour of brushes, fills, selection strokes and gradients.
    Published<RGBAColor> paintColor{this, RGBAColor{1, 0.2, 0.2, 1}};
    Published<double> paintOpacity{this, 1.0};
    Published<PaintBlendMode> paintBlendMode{this, PaintBlendMode::normal};
    Published<PaintTipShape> paintTipShape{this, PaintTipShape::circle};
    Published<PaintFillKind> paintFillKind{this, PaintFillKind::solid};
    Published<PaintPatternSettings> paintPattern{this};
    Published<PaintMulticolorSettings> paintMulticolor{this};
    Published<PaintGradientSettings> paintGradient{this};
    Published<double> paintTipRotate{this, 0.0};
    Published<bool> showPaintColorPicker{this, false};
    Published<bool> showPaintPatternPicker{this, false};
    Published<bool> showPaintMulticolorPicker{this, false};
    Published<bool> showPaintGradientPicker{this, false};
    Published<bool> showPaintTipPicker{this, false};

    // The per-dab engine over its own render context (brush dabs, the magic wand's flood).
    const StudioBrushEngine brushEngine;
    // Stands in for brushEngine.apply when set (tests record the calls).
    BrushStrokeRules::EngineRunner engineRunner;
    // The open stroke has committed pixels, and so holds its one undo step.
    bool strokeCommitted = false;
    // The open stroke set the clone source: it lays no dabs (a click only picks the source).
    bool cloneSourceSetInStroke = false;
    // The open stroke paints an image layer (its undo is the layer's snapshot).
    bool strokeOnLayer = false;
    // Whether the open stroke's eraser clears alpha, found at its first eraser dab.
    std::optional<bool> strokeErasesToClear;
    // Where dabs changed the photo since the canvas last looked (it takes and
    // clears it to show them before the next preview render).
    std::vector<imaging::Rect> unshownDabBoxes;
    // A bucket fill runs on a worker; another click is refused until it lands.
    bool paintBucketRunning = false;

public:
    void resetForNewPhoto(PhotoChange change) override;
};
