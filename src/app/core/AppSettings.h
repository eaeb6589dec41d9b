#pragma once
// Typed access to the user settings ("ravu.settings." keys in the standard
// user-defaults store). Nothing is cached: getters read the store, setters
// write it at once. An absent or wrong-typed value reads as the coded default;
// setters clamp numbers to their ranges.

#include <QString>
#include <QUrl>

namespace AppSettings {

namespace Key {
inline constexpr char defaultOpenFolder[] = "ravu.settings.defaultOpenFolder";
inline constexpr char defaultGrabFolderPath[] = "ravu.settings.defaultGrabFolderPath";
inline constexpr char defaultGrabFolderBookmark[] = "ravu.settings.defaultGrabFolderBookmark";
inline constexpr char autoSaveProjects[] = "ravu.settings.autoSaveProjects";
inline constexpr char showRulersDefault[] = "ravu.settings.showRulersDefault";
inline constexpr char languageDisplay[] = "ravu.settings.languageDisplay";
inline constexpr char defaultBrushHardness[] = "ravu.settings.defaultBrushHardness";
inline constexpr char confirmBeforeFlatten[] = "ravu.settings.confirmBeforeFlatten";
inline constexpr char defaultExportFormat[] = "ravu.settings.defaultExportFormat";
inline constexpr char defaultExportQuality[] = "ravu.settings.defaultExportQuality";
inline constexpr char previewQuality[] = "ravu.settings.previewQuality";
inline constexpr char maxUndoSteps[] = "ravu.settings.maxUndoSteps";
inline constexpr char studioProjectsFolder[] = "ravu.settings.studioProjectsFolder";
inline constexpr char lastExportFolder[] = "ravu.settings.lastExportFolder";
inline constexpr char lastProjectURL[] = "ravu.settings.lastProjectURL";
inline constexpr char grabMaxImages[] = "ravu.settings.grabMaxImages";
inline constexpr char outsidePictureMegapixels[] = "ravu.settings.outsidePictureMegapixels";
}  // namespace Key

QString defaultOpenFolderPath();
void setDefaultOpenFolderPath(const QString& path);

QString defaultGrabFolderPath();
void setDefaultGrabFolderPath(const QString& path);

bool autoSaveProjects();  // true until stored false
void setAutoSaveProjects(bool on);

bool showRulersDefault();
void setShowRulersDefault(bool on);

QString languageDisplay();  // "English" or "System"
void setLanguageDisplay(const QString& language);

// 0…100. Reads are kept in range too: the editor's brush takes this at start-up.
double defaultBrushHardness();
void setDefaultBrushHardness(double hardness);

bool confirmBeforeFlatten();
void setConfirmBeforeFlatten(bool on);

QString defaultExportFormat();  // lower-case format name, "jpeg" by default
void setDefaultExportFormat(const QString& format);

double defaultExportQuality();  // setter clamps to 0.1…1.0; read as stored
void setDefaultExportQuality(double quality);

// 0.25…1.0; the preview's long edge is 1024 + 3072 × this. Reads are kept in range.
double previewQuality();
void setPreviewQuality(double quality);

// Undo history depth; the setter clamps to 5…200. A read never goes below 5
// (an empty or negative history breaks the editor), but a larger value
// stored by other means reads back as stored.
int maxUndoSteps();
void setMaxUndoSteps(int steps);

// The folder for project packages: the stored non-empty path, else
// "Studio Projects" in the home folder. Setting it also creates the folder.
QUrl studioProjectsFolderURL();
void setStudioProjectsFolderURL(const QUrl& folder);
// The projects folder, created if missing (a failure is ignored).
QUrl ensureStudioProjectsFolder();

QString lastExportFolderPath();
void setLastExportFolderPath(const QString& path);

// The most images one grab of Grab Photos fetches: 500 unless stored; reads
// and the setter keep it within 1…100000.
int grabMaxImages();
void setGrabMaxImages(int count);

// The largest picture from outside (grabbed, generated, linked from a reply)
// that is decoded, in megapixels: 100 unless stored; reads and the setter
// keep it within 1…1000.
int outsidePictureMegapixels();
void setOutsidePictureMegapixels(int megapixels);

QString lastProjectURLPath();  // a file path, not a URL text
void setLastProjectURLPath(const QString& path);

// Grab folder. Its bookmark is the folder's canonical absolute path: a
// bookmark that no longer leads to an existing folder fails to resolve, and
// one whose canonical path has changed is stale and gets refreshed.
QUrl fallbackGrabFolderURL();  // ~/Pictures/QuilmarStudio/Grabs (not created)
void setDefaultGrabFolder(const QUrl& folder);
QUrl resolvedDefaultGrabFolder();

// MIME type of the default export format: image/png, image/tiff, image/heic,
// image/webp, and image/jpeg for anything else. Case-insensitive.
QString defaultExportUTType();

}  // namespace AppSettings
