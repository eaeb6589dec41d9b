#pragma once
// Photo details for the text tool, the image information line and the
// clipboard: operations on the editor, reporting through its statusText.

#include "app/editor/layers/ExifInsertField.h"

#include <QString>
#include <QUrl>

#include <optional>

class ImageEditorViewModel;

// Appends a space and the field's token to the text being edited (the
// active text layer, else the live text): "Inserted Model: [M]"; the token
// is "—" when the photo's file does not say.
void insertExifField(ImageEditorViewModel& editor, ExifInsertField field);
// Appends `token` as it is ("Inserted <token>").
void insertMetadataToken(ImageEditorViewModel& editor, const QString& token);
// The token of one field, read from the photo's file now.
QString readExifValue(const ImageEditorViewModel& editor, ExifInsertField field);
// The colour space previews and outputs are rendered in; "sRGB (estimate)" without a photo.
QString estimatedColorSpaceName(const ImageEditorViewModel& editor);
// Name, pixel size and colour space on three lines, of the file when it can
// be read, else of the open photo.
QString imageInfoSummary(const ImageEditorViewModel& editor, const std::optional<QUrl>& file);
// "<name> · <W>×<H> · <colour space>" in the status.
void showImageInfo(ImageEditorViewModel& editor);
// The preview, as shown, to the clipboard ("Copied to clipboard").
void copyImageToClipboard(ImageEditorViewModel& editor);
// True when the clipboard holds a picture Paste would open.
bool clipboardHasPicture();
// Opens the clipboard's picture as a new photo ("Pasted from clipboard").
void pasteImageFromClipboard(ImageEditorViewModel& editor);
