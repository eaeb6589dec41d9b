#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

// The photo open in the editor. One instance is shared by every holder
// (hold it through ImageDocumentRef); it is not observable itself: the
// editor publishes its changes through its own fields.
class ImageDocument {
public:
    ImageDocument(QUuid id, std::optional<QUrl> fileURL, QString fileName, imaging::Image originalCIImage,
                  ColorAdjustments adjustments = ColorAdjustments::defaultValue());
    // A new identity, no file, "Untitled" and default adjustments.
    explicit ImageDocument(imaging::Image originalCIImage);

    static inline const QString kUntitled = QStringLiteral("Untitled");

    // Identity of this opening of a photo.
    const QUuid id;
    // The file the pixels were read from (the private import copy when one was made).
    std::optional<QUrl> fileURL;
    // Display name: the picked file's own name.
    QString fileName;
    // The user's own file the photo was opened from; none for blank canvases,
    // projects, pastes and captures. Saving in place writes here, never to
    // fileURL (a private copy, or a project package).
    std::optional<QUrl> pickedFileURL;
    // The current committed image; follows the editor's working image.
    imaging::Image originalCIImage;
    // The image exactly as opened; never changes.
    const imaging::Image pristineCIImage;
    // Mirror of the editor's live adjustments.
    ColorAdjustments adjustments;
};

using ImageDocumentRef = std::shared_ptr<ImageDocument>;
