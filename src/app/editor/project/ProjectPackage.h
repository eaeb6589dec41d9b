#pragma once
// Project packages on disk: a folder "<name>.zantprj" holding "project.json"
// and "assets/" with PNG files, and the older single-file JSON form.
//
// The writer builds the new package in a hidden folder beside the target and
// swaps it into place only when it is complete, so a failed save leaves the
// previous package as it was. The reader resolves every path a project names
// inside the package folder and refuses anything else.

#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/project/ProjectKeptItems.h"
#include "app/editor/project/ProjectRecords.h"
#include "platform/imaging/Image.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// A save that did not happen. The message is the text the user sees.
class ProjectSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open that restored nothing. The message is the status text.
class ProjectOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a save writes: the editor's state at that moment. Every image in it is
// an immutable recipe or tile set, so a copy is cheap and may be written on
// another thread while the editor goes on.
struct ProjectPackageContents {
    imaging::Image workingImage;  // without adjustments, layers or figures
    ColorAdjustments adjustments;
    QString fileName = QStringLiteral("Untitled");
    std::vector<CanvasTextLayer> textLayers;
    std::vector<CanvasImageLayer> imageLayers;
    std::vector<CanvasFigureStroke> figureStrokes;
    std::optional<imaging::Image> filmMask;
    std::optional<imaging::Image> colorMask;
    // What the open of this project left out: written back unchanged.
    ProjectKeptItems kept;
};

// A package as read back: the record and everything it points at that could
// be loaded. Image layers are in ascending z with their pixels decoded into
// tiles; the package itself is never referenced afterwards.
struct OpenedProjectPackage {
    QString root;  // the package folder
    QuilmarProjectFile record;
    imaging::Image workingImage;
    std::vector<CanvasImageLayer> imageLayers;
    std::optional<imaging::Image> filmMask;
    std::optional<imaging::Image> colorMask;
    // True only for a real package (a "*.zantprj" folder with "project.json"):
    // only such a folder may become the target of later saves.
    bool isProjectPackage = false;
    // One short line per item left out, e.g. the path it named and why.
    QStringList skipped;
    // The same items, for later saves to carry over.
    ProjectKeptItems kept;
};

// A legacy single-file project as read back.
struct OpenedLegacyProject {
    QuilmarProjectFile record;
    imaging::Image workingImage;
    QString photoPath;                  // the picture "imagePath" named, resolved
    std::optional<QUrl> privateCopyURL; // a copy of it in the import folder, when one could be made
};

namespace ProjectPackage {

inline const QString kExtension = QStringLiteral("zantprj");
inline const QString kProjectFileName = QStringLiteral("project.json");
inline const QString kWorkingAsset = QStringLiteral("assets/working.png");
inline const QString kFilmMaskAsset = QStringLiteral("assets/film-mask.png");
inline const QString kColorMaskAsset = QStringLiteral("assets/color-mask.png");
QString layerAsset(const QUuid& id);  // "assets/layer-<ID>.png"

// Limits on what a project may make the program read or allocate.
inline constexpr qint64 kMaxProjectFileBytes = 64ll << 20;
inline constexpr qint64 kMaxAssetBytes = 1ll << 30;
inline constexpr qint64 kMaxImagePixels = (1ll << 30) / 4;  // 1 GiB as 8-bit RGBA
// All the images one open decodes together (each file counted once).
inline constexpr qint64 kMaxOpenPixels = 2 * kMaxImagePixels;

struct ReadLimits {
    qint64 maxTotalPixels = kMaxOpenPixels;
    // Told the fraction of the images read so far, between images; may
    // throw to stop the read.
    std::function<void(double fraction)> progress;
};

// A folder whose name ends in ".zantprj" and that holds a "project.json" file.
bool isProjectPackage(const QString& path);
// The package path with ".zantprj" added when the name lacks it.
QString withPackageExtension(const QString& path);

// Where the writer is told to stop, for tests that make a save fail half-way.
// It is called with the package-relative path of each file just before it is
// written; throwing from it fails the save there.
using WriteProbe = std::function<void(const QString& relativePath)>;

// Writes the package at `packagePath` (an absolute path), replacing what is
// there only when the new package is complete. Every PNG, the image layers'
// included, is encoded here from the contents; the only files read are the
// kept items' own, carried over from their package byte for byte. Replaces
// an earlier package, an empty folder or a file; refuses a folder that is not
// a package and a link. Throws ProjectSaveError; nothing at the target changes
// then. Returns the kept items as they now are in the new package.
ProjectKeptItems write(const ProjectPackageContents& contents, const QString& packagePath, const WriteProbe& probe = {});

// The record the writer puts into "project.json" for these contents, with
// image-layer records only for the layers that have pixels (z = index), and
// the kept layers and masks among them. Exposed for tests; the writer is the one user.
QuilmarProjectFile recordFor(const ProjectPackageContents& contents, const std::vector<bool>& layerSaved);

// The PNG form of every image the writer renders: the image cropped to its
// safe extent (1 × 1 when it has none), 8-bit RGBA, sRGB. Throws ProjectSaveError.
QByteArray encodeProjectPNG(const imaging::Image& image);

enum class Form { package, legacy };
struct Location {
    Form form = Form::legacy;
    QString projectFile;  // the JSON file to read
    QString root;         // package folder, or the folder holding a legacy file
};
// An existing folder is a package; a file named exactly "project.json" is the
// file of the package around it; anything else is a legacy file.
Location locate(const QString& path);

// The project version this program writes, and the newest it opens.
inline constexpr std::int64_t kProjectVersion = 2;
// "This project was saved by a newer version of the program (project version
// 99999); this version opens project versions up to 2."
QString newerVersionText(std::int64_t version);

// Reads a package. Throws ProjectOpenError with "Invalid project.json",
// newerVersionText for a newer version, or
// "Project missing working image"; every other problem skips its item (and
// keeps it for later saves). Layers naming one file share one set of tiles;
// past `limits`, further images are skipped.
OpenedProjectPackage readPackage(const Location& location, const ReadLimits& limits = {});

// Reads a legacy file. Throws ProjectOpenError with "Could not read project",
// newerVersionText or "Legacy project image path missing".
OpenedLegacyProject readLegacy(const Location& location);

}  // namespace ProjectPackage
