#pragma once
// Writes the user's work in any of the 25 kinds: picks the writer for the
// kind and hands it what it reads of the 3D scene, the design page and the
// photo preview. One file at exactly the given path; errors throw FormatHubError.

#include "app/design/model/VectorDocument.h"
#include "app/formats/model/StudioFormats.h"
#include "app/studio3d/model/Studio3DDocument.h"

#include <QImage>
#include <QString>

#include <optional>

// A snapshot of the work, cheap to hand to a worker.
struct FormatInputs {
    Studio3DDocument scene;
    VectorDocument design;
    std::optional<QImage> preview;  // none while no photo is open
};

namespace FormatConversionHub {

void write(StudioFormatKind kind, const FormatInputs& inputs, const QString& path, PrintDimensionMode dimension);

}  // namespace FormatConversionHub
