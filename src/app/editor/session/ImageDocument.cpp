/*
 * Builds the shared photo record, keeping the opened image both as the committed image that edits
 * replace and as the pristine copy that stays fixed.
 */
#include "app/editor/session/ImageDocument.h"

// The copy into originalCIImage happens before the move into pristineCIImage only because
// originalCIImage is declared first; reordering those members would leave originalCIImage holding
// a moved-from image.
ImageDocument::ImageDocument(QUuid id, std::optional<QUrl> fileURL, QString fileName, imaging::Image originalCIImage,
                             ColorAdjustments adjustments)
    : id(id),
      fileURL(std::move(fileURL)),
      fileName(std::move(fileName)),
      originalCIImage(originalCIImage),
      pristineCIImage(std::move(originalCIImage)),
      adjustments(std::move(adjustments)) {}

ImageDocument::ImageDocument(imaging::Image originalCIImage)
    : ImageDocument(QUuid::createUuid(), std::nullopt, kUntitled, std::move(originalCIImage)) {}
