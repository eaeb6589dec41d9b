#pragma once
#include "app/editor/session/EditorPart.h"
#include "app/core/AppModule.h"
#include "app/editor/selection/MaskBoundsScan.h"
#include "app/editor/selection/QuickMaskOverlay.h"
#include "platform/imaging/CoverageTiles.h"
#include "platform/imaging/TiledImage.h"

#include <QPointF>
#include <QRectF>
#include <optional>

// The editor's part for the pixel selection, the quick mask and the magic wand.
class SelectionPart : public EditorPart {
public:
    // Normalized (top-left origin) bounds of the selection; none = no selection.
    Published<std::optional<QRectF>> selectionNormalized{this, std::nullopt};
    Published<MarqueeSelectionShape> selectionShape{this, MarqueeSelectionShape::rectangular};
    Published<double> selectionFeather{this, 0.0};
    // The stored mask, when one is the selection: grey over the source image's
    // extent, its strength brightness × alpha (white on clear or opaque grey).
    Published<OptionalImage> selectionMaskCIImage{this};
    Published<bool> isQuickMaskMode{this, false};
    Published<std::optional<QPointF>> marqueeDragStartNorm{this, std::nullopt};
    Published<double> magicWandTolerance{this, 50.0};
    Published<bool> magicWandContiguous{this, true};
    Published<bool> magicWandAntiAlias{this, true};

    // The tiles quick-mask dabs paint into; the stored mask is their image
    // while painting goes on (any other mask starts a new set over it).
    imaging::CoverageTiles quickMaskTiles;
    // The mask those tiles last gave; painting goes on in them while it is the stored one.
    std::optional<imaging::Image> quickMaskPainted;
    // The quick mask's tinted overlay, kept between canvas paints.
    mutable QuickMaskOverlay quickMaskOverlay;
    // The quick selection's last mask (a drag goes on while it is the stored
    // one), its tiles (a dab within the mask's extent stores only the tiles
    // it reaches) and its covered bounds samples: the mask only grows, so a
    // dab scans only its own reach.
    imaging::TiledImage quickSelectionTiles;
    std::optional<imaging::Image> quickSelectionPainted;
    MaskBoundsScan::Samples quickSelectionSamples;
    // Counts magic-wand clicks: a flood still running when a newer click came is dropped.
    quint64 wandClick = 0;

public:
    void resetForNewPhoto(PhotoChange change) override;
};
