#pragma once
// The program's one place for talking to the file system on the user's behalf:
// the open, save, folder and project panels with their remembered folders, the
// ordinary image types, dropped items, private import copies, image loading and
// image export. Content types are MIME names ("image/jpeg"); an extension the
// MIME database does not know gets the dynamic name "dyn.<extension>".

#include "platform/imaging/PixelBuffer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>

class QFileDialog;
namespace imaging {
class Image;
class RenderContext;
}  // namespace imaging

// A failed image export: domain "Export" with the codes and texts of the
// export, or the domain of the layer that failed (e.g. "Codec") with its message.
class ExportError : public std::runtime_error {
public:
    ExportError(const QString& domain, int code, const QString& description)
        : std::runtime_error(description.toStdString()), domain_(domain), code_(code), description_(description) {}
    const QString& domain() const { return domain_; }
    int code() const { return code_; }
    const QString& localizedDescription() const { return description_; }

private:
    QString domain_;
    int code_;
    QString description_;
};

namespace FileHandlingManager {

// JPEG, PNG, HEIC, TIFF, GIF, WebP, BMP (as MIME names, in that order).
const QStringList& supportedTypes();

// MIME name for a file-name extension, or "dyn.<ext>" when none is known; empty for an empty extension.
QString typeForFilenameExtension(const QString& extension);

// The type a photo is written in under this file name: the one its extension
// names (png, jpg/jpeg, webp, heic/heif, tif/tiff, gif, bmp), JPEG for a name
// without an extension or with one that names no image type, and none for an
// image type the program cannot write (camera RAW and the like).
std::optional<QString> exportTypeForFileName(const QString& fileName);
// The usual file-name extension of a content type ("jpg" for JPEG); "png" when none is known.
QString preferredExtension(const QString& contentType);

// Where an export goes and in which type its bytes are written.
struct ExportTarget {
    QUrl url;
    QString contentType;
};

// Modal panels. Each runs a QFileDialog whose title is the panel's message line.
// Only one runs at a time: asking for another while one is open gives a cancel.
// A remembered folder the panel cannot list safely (one under /proc, /sys or
// /dev) is passed over for Pictures. The save and export panels remember the
// chosen folder as the last export folder once the chosen file has been
// written, never for a save that failed.
QList<QUrl> presentOpenPanel(bool allowsMultiple);
// The save panel's title says what is saved ("Export design page as SVG (laser)").
std::optional<QUrl> presentSavePanel(const QString& suggestedName, const QString& contentType = QStringLiteral("image/jpeg"),
                                     const std::optional<QUrl>& directoryURL = std::nullopt,
                                     const QString& message = QStringLiteral("Export edited photo"));
// The export panel: every type the program writes, `contentType` chosen at
// first. The type written is the one the chosen name's extension names; a
// name whose extension names none gets the chosen type's extension. Starts in
// the last export folder.
std::optional<ExportTarget> presentExportPanel(const QString& suggestedName, const QString& contentType);
std::optional<QUrl> presentFolderPanel();
std::optional<QUrl> presentProjectSavePanel(const QString& suggestedName);
// One project: a "*.zantprj" package, picked as one item (opening or choosing
// it chooses the package rather than showing what is inside), or a legacy
// JSON file. Starts in the projects folder, creating it.
std::optional<QUrl> presentProjectOpenPanel();

// What a panel run gives back: the chosen URLs, or nothing when cancelled.
using PanelRunner = std::function<std::optional<QList<QUrl>>(QFileDialog& panel)>;
// Replaces how panels are run (tests inspect the configured dialog and answer for the user);
// an empty function restores the modal dialog.
void setPanelRunner(PanelRunner runner);

// A local file URL for a dropped item (a QUrl, dropped bytes or a string), or none.
// Only local files are accepted: file URLs of this machine and absolute paths.
std::optional<QUrl> url(const QVariant& fromDropItem);

// A private copy of the picked file in the import folder of the program's temporary
// root, named "<UUID>-<file name>". None when the file cannot be read (also a pipe,
// a device, a folder or a file over codecs::kMaxImageFileBytes: refused unread and
// uncopied); the picked URL itself when the copy cannot be made.
std::optional<QUrl> prepareAccessibleCopy(const QUrl& of);
// The folder those copies go into.
QString importFolderPath();

// Decodes the file (RAW or ordinary) into an image; none when it cannot be decoded.
std::optional<imaging::Image> loadCIImage(const QUrl& from);

// Writes one image file. The image is cropped to its whole-pixel extent (the unit
// square when that is infinite, null, empty or over 30000 pixels on a side) and
// rendered through `context`. Throws ExportError.
void exportImage(const imaging::Image& ciImage, const QUrl& to, const imaging::RenderContext& context,
                 const QString& utType = QStringLiteral("image/jpeg"), double compressionQuality = 0.92,
                 const std::optional<QUrl>& sourceURL = std::nullopt, bool keepMetadata = false,
                 bool preserveDate = false, std::optional<double> dpi = std::nullopt);

// JPEG data of the image at `quality` clamped to 0.01…1, or none.
std::optional<QByteArray> jpegPreviewData(const imaging::Image& ciImage, const imaging::RenderContext& context,
                                          double quality);

// The export behind exportImage, from an already rendered bitmap; a null bitmap
// stands for a render that failed.
void exportPixels(const PixelBuffer& rendered, const QUrl& to, const QString& utType = QStringLiteral("image/jpeg"),
                  double compressionQuality = 0.92, const std::optional<QUrl>& sourceURL = std::nullopt,
                  bool keepMetadata = false, bool preserveDate = false, std::optional<double> dpi = std::nullopt);
std::optional<QByteArray> jpegPreviewData(const PixelBuffer& rendered, double quality);

}  // namespace FileHandlingManager
