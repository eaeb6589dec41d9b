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
    // Not observed. The edit's preview renders on a worker, one render at a
    // time; handles moved meanwhile render once it lands. The serial counts
    // edits opened and closed, so a render lands only in the edit it was for.
    quint64 transformSessionSerial = 0;
    bool transformPreviewRendering = false;
    std::optional<double> transformPreviewAskedAgain;

public:
    void resetForNewPhoto(PhotoChange change) override;
};
