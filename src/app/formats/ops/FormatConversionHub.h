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

#include <functional>

// A snapshot of the work, cheap to hand to a worker.
struct FormatInputs {
    Studio3DDocument scene;
    VectorDocument design;
    std::optional<QImage> preview;  // none while no photo is open
    // The photo at full size, rendered when called (on the writing worker);
    // empty where only the preview is at hand.
    std::function<QImage()> fullPhoto;
};

namespace FormatConversionHub {

// True when `kind` is written from the photo while one is open.
bool writesPhoto(StudioFormatKind kind);
// The largest side a kind's writer takes (WebP's 16383), or 0 for no limit below the editor's own.
int maxPhotoSide(StudioFormatKind kind);
// Renders the full-size photo into `inputs.preview` for a kind written from
// the photo, scaled down only as far as the kind's limit asks. Returns the
// status note for that case ("written at 16383 × 1536 px, WebP's limit is
// 16383 pixels a side"); empty when the photo is written at full size or
// not at all. Call it on the worker that writes.
QString useFullPhoto(FormatInputs& inputs, StudioFormatKind kind);

void write(StudioFormatKind kind, const FormatInputs& inputs, const QString& path, PrintDimensionMode dimension);

}  // namespace FormatConversionHub
