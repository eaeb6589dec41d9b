#pragma once
#include "app/editor/session/EditorPart.h"
#include "platform/imaging/TiledImage.h"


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

public:
    void resetForNewPhoto(PhotoChange change) override;
};
