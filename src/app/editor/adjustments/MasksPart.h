#pragma once
#include "app/editor/session/EditorPart.h"


// The editor's part for the masks that limit the live adjustments to painted areas.
class MasksPart : public EditorPart {
public:
    Published<OptionalImage> filmMaskCIImage{this};
    Published<OptionalImage> colorMaskCIImage{this};
    Published<bool> filmMaskEnabled{this, false};
    Published<bool> colorMaskEnabled{this, false};
    Published<bool> showBrushMask{this, false};

public:
    void resetForNewPhoto(PhotoChange change) override;
};
