#pragma once
// Export, save in place, share and print. Rendering, encoding and writing run
// on a worker; the status reads "Exporting <name>…" or "Saving <name>…"
// meanwhile. A result that arrives after another photo replaced this one
// changes nothing of the editor.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ImageEditorViewModel;

namespace OutputOps {

// How a write ended: true when the file was written.
using WriteDone = std::function<void(bool written)>;
// How a write to a named file ended: none when written, else what failed.
using WriteOutcome = std::function<void(std::optional<QString> failure)>;

// The export panel (every type the program writes, `contentType` first),
// then the composed image written in the chosen type at `quality`, with
// the photo's own metadata. Status "Exported <name>"; a failure is shown
// in a modal alert and in the status ("Export failed: <reason>").
void exportCurrentImage(ImageEditorViewModel& editor, const QString& contentType = QStringLiteral("image/png"),
                        double quality = 0.92, WriteDone done = {});
// Writes the composed image to `url`; status "Exported <name>". On a
// failure ("No image", at once, when nothing is open) the status goes back
// to what it was and `done` gets the reason.
void exportToURL(ImageEditorViewModel& editor, const QUrl& url, const QString& contentType, double quality,
                 bool keepMetadata, bool preserveDate, std::optional<double> dpi, WriteOutcome done = {});
// Writes the composed image over the user's file the photo was opened
// from, in the type its name gives, at quality 0.92 (status "Saved"); the
// export panel when there is no such file or its type cannot be written.
void saveInPlace(ImageEditorViewModel& editor, WriteDone done = {});
// Writes the preview as a PNG into the program's share folder and shows it
// in the file manager ("Share file ready in temp").
void sharePreviewImage(ImageEditorViewModel& editor);
// Prints the preview through the print dialog, fitted and centred inside
// 36-point margins; the dialog runs here, the job on a worker.
void printImageWithSystemPanel(ImageEditorViewModel& editor);
// Saves the open photo's edits where they belong before it is left: its
// project when it has one, else in place (asking for a file when needed).
// `done` gets true once nothing of the photo is left unsaved.
void saveEditsBeforeLeaving(ImageEditorViewModel& editor, WriteDone done);
// The file whose metadata and date an export may carry over: the
// document's file, else the photo last asked for in its folder.
std::optional<QUrl> metadataSourceURL(const ImageEditorViewModel& editor);
// What a save to a flat picture file would leave out of the open photo
// ("2 text layers and 1 image layer"); empty when it keeps everything or a
// project holds the photo.
QString flatSaveLeavesOut(const ImageEditorViewModel& editor);

}  // namespace OutputOps
