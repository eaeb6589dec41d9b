#pragma once
#include "app/editor/geometry/CropAspectPreset.h"
#include "app/editor/geometry/TransformEditSession.h"
#include "app/editor/session/EditorPart.h"

#include <QRectF>

#include <optional>

// The editor's part for crop frame, straightening and the perspective and
// warp edit.
class CropPart : public EditorPart {
public:
    Published<bool> isCropping{this, false};
    Published<QRectF> cropNormalized{this, QRectF(0.1, 0.1, 0.8, 0.8)};
    // The ratio chip last chosen; kept from photo to photo.
    Published<CropAspectPreset> cropAspectPreset{this, CropAspectPreset::free};
    Published<double> cropAspectWidth{this, 1.0};
    Published<double> cropAspectHeight{this, 1.0};
    Published<bool> showStraightenSheet{this, false};
    Published<double> straightenDraftDegrees{this, 0.0};
    Published<double> straightenDegrees{this, 0.0};
    // The open perspective or warp edit; none when no edit is open.
    Published<std::optional<TransformEditSession>> transformSession{this, std::nullopt};

public:
    void resetForNewPhoto(PhotoChange change) override;
};
