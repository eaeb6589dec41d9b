#pragma once
#include "app/editor/session/EditorPart.h"
#include "platform/imaging/TiledImage.h"

#include <optional>


// The editor's part for the masks that limit the live adjustments to painted areas.
class MasksPart : public EditorPart {
public:
    Published<OptionalImage> filmMaskCIImage{this};
    Published<OptionalImage> colorMaskCIImage{this};
    Published<bool> filmMaskEnabled{this, false};
    Published<bool> colorMaskEnabled{this, false};
    Published<bool> showBrushMask{this, false};
    // The painted masks' storage: a dab rewrites only the tiles it touches.
    // Used while the mask above is still `image`, the picture of these tiles.
    struct PaintedTiles {
        imaging::TiledImage tiles;
        imaging::Image image;
    };
    PaintedTiles filmMaskTiles;
    PaintedTiles colorMaskTiles;

    enum class Kind { film, color };
    // Switches painting onto the film or the colour mask (the other one off),
    // shows the mask, and starts an empty (black) one over `extent` when none exists.
    void startPainting(Kind kind, const std::optional<imaging::Rect>& extent);

public:
    void resetForNewPhoto(PhotoChange change) override;
};
