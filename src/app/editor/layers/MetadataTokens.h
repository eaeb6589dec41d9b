#pragma once
// Photo details as the short tokens the text tool appends: words and whole
// numbers in [brackets], camera exposure values in (parentheses), and "—"
// for a value that cannot be read.

#include "app/editor/layers/ExifInsertField.h"
#include "platform/codecs/ImageFileProperties.h"

#include <QSizeF>
#include <QString>

#include <optional>

struct MetadataTokenSource {
    // The properties of the file the photo was opened from, when readable.
    std::optional<codecs::ImageFileProperties> file;
    // The document's name; none without a document.
    std::optional<QString> documentName;
    // The photo's pixel size in the editor.
    QSizeF imagePixelSize;
};

QString metadataTokenValue(ExifInsertField field, const MetadataTokenSource& source);
