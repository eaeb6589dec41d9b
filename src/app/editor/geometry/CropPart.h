#pragma once
#include "app/editor/session/EditorPart.h"

#include <QRectF>

// The editor's part for crop frame and straightening.
class CropPart : public EditorPart {
public:
    Published<bool> isCropping{this, false};
    Published<QRectF> cropNormalized{this, QRectF(0.1, 0.1, 0.8, 0.8)};
    Published<double> cropAspectWidth{this, 1.0};
    Published<double> cropAspectHeight{this, 1.0};
    Published<bool> showStraightenSheet{this, false};
    Published<double> straightenDraftDegrees{this, 0.0};
    Published<double> straightenDegrees{this, 0.0};

public:
    void resetForNewPhoto(PhotoChange change) override;
};
