/*
 * Reads and writes each setting through the standard UserDefaults store, falling back to a coded
 * default when the store returns no value. Numeric settings are clamped on write, and most also on
 * read. The grab folder is stored twice: as a plain path and as a bookmark holding its canonical
 * path. resolvedDefaultGrabFolder prefers the bookmark and refreshes both keys when the canonical
 * path has moved, then falls back to the plain path, then to a folder under Pictures.
 */
#include "app/core/AppSettings.h"

#include "platform/system/Folders.h"
#include "platform/system/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <optional>

namespace AppSettings {

namespace {

// Every getter and setter goes to the store directly, so a value written elsewhere is seen on the
// next read.
UserDefaults& store() { return UserDefaults::standard(); }

QString readString(const char* key, const QString& fallback) {
    return store().string(QLatin1String(key)).value_or(fallback);
}

bool readBool(const char* key, bool fallback) { return store().boolValue(QLatin1String(key)).value_or(fallback); }

double readDouble(const char* key, double fallback) {
    return store().doubleValue(QLatin1String(key)).value_or(fallback);
}

// Lower bound first, then upper; a NaN ends at the lower bound.
double clampTo(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

// cleanPath drops "." and ".." parts and doubled separators, so "/a/b/../c/" becomes "/a/c".
QUrl folderUrl(const QString& path) { return QUrl::fromLocalFile(QDir::cleanPath(path)); }

// A non-file URL contributes only its path part; its scheme and host are dropped.
QString pathOf(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.path(); }

// The bookmark of a folder: its canonical absolute path; none for a folder that isn't there.
std::optional<QByteArray> makeBookmark(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
    const QFileInfo info(path);
    if (!info.isDir()) return std::nullopt;
    // canonicalFilePath resolves symlinks and "..", and it is empty for a path that does not
    // exist.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    return canonical.toUtf8();
}

struct ResolvedBookmark {
    QString path;
    bool stale = false;
};

std::optional<ResolvedBookmark> resolveBookmark(const QByteArray& data) {
    const QString stored = QString::fromUtf8(data);
    if (stored.isEmpty() || !QDir::isAbsolutePath(stored)) return std::nullopt;
    const QFileInfo info(stored);
    if (!info.isDir()) return std::nullopt;
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) return std::nullopt;
    // Stale means the stored text no longer is its own canonical form. For example, if the stored
    // path is "/a/b" and /a is now a symlink to /c, the result is "/c/b" with stale set.
    return ResolvedBookmark{canonical, canonical != stored};
}

void storeBookmark(const QString& path) {
    // A path that is not an existing absolute folder removes the bookmark, so no bookmark for an
    // older folder is left behind.
    if (auto bookmark = makeBookmark(path))
        store().setData(QLatin1String(Key::defaultGrabFolderBookmark), *bookmark);
    else
        store().remove(QLatin1String(Key::defaultGrabFolderBookmark));
}

}  // namespace

QString defaultOpenFolderPath() { return readString(Key::defaultOpenFolder, QString()); }
void setDefaultOpenFolderPath(const QString& path) { store().setString(QLatin1String(Key::defaultOpenFolder), path); }

QString defaultGrabFolderPath() { return readString(Key::defaultGrabFolderPath, QString()); }
void setDefaultGrabFolderPath(const QString& path) {
    store().setString(QLatin1String(Key::defaultGrabFolderPath), path);
}

bool autoSaveProjects() { return readBool(Key::autoSaveProjects, true); }
void setAutoSaveProjects(bool on) { store().setBool(QLatin1String(Key::autoSaveProjects), on); }

bool showRulersDefault() { return readBool(Key::showRulersDefault, false); }
void setShowRulersDefault(bool on) { store().setBool(QLatin1String(Key::showRulersDefault), on); }

QString languageDisplay() { return readString(Key::languageDisplay, QStringLiteral("English")); }
void setLanguageDisplay(const QString& language) {
    store().setString(QLatin1String(Key::languageDisplay), language);
}

// Clamped on read as well, so a stored 150 reads as 100.
double defaultBrushHardness() { return clampTo(readDouble(Key::defaultBrushHardness, 100.0), 0.0, 100.0); }
void setDefaultBrushHardness(double hardness) {
    store().setDouble(QLatin1String(Key::defaultBrushHardness), clampTo(hardness, 0.0, 100.0));
}

bool confirmBeforeFlatten() { return readBool(Key::confirmBeforeFlatten, true); }
void setConfirmBeforeFlatten(bool on) { store().setBool(QLatin1String(Key::confirmBeforeFlatten), on); }

QString defaultExportFormat() { return readString(Key::defaultExportFormat, QStringLiteral("jpeg")); }
void setDefaultExportFormat(const QString& format) {
    store().setString(QLatin1String(Key::defaultExportFormat), format);
}

double defaultExportQuality() { return readDouble(Key::defaultExportQuality, 0.92); }
void setDefaultExportQuality(double quality) {
    store().setDouble(QLatin1String(Key::defaultExportQuality), clampTo(quality, 0.1, 1.0));
}

// Clamped on read too: a stored 2.0 reads as 1.0, giving a preview long edge of 1024 + 3072 =
// 4096.
double previewQuality() { return clampTo(readDouble(Key::previewQuality, 0.85), 0.25, 1.0); }
void setPreviewQuality(double quality) {
    store().setDouble(QLatin1String(Key::previewQuality), clampTo(quality, 0.25, 1.0));
}

int grabMaxImages() {
    // The value is clamped while still 64-bit, before narrowing to int. A stored 5000000000
    // therefore reads as 100000 instead of wrapping.
    return int(std::clamp<qint64>(store().integerValue(QLatin1String(Key::grabMaxImages)).value_or(500), 1, 100000));
}

void setGrabMaxImages(int count) {
    store().setInteger(QLatin1String(Key::grabMaxImages), std::clamp(count, 1, 100000));
}

int outsidePictureMegapixels() {
    const qint64 stored = store().integerValue(QLatin1String(Key::outsidePictureMegapixels)).value_or(100);
    return int(std::clamp<qint64>(stored, 1, 1000));
}

void setOutsidePictureMegapixels(int megapixels) {
    store().setInteger(QLatin1String(Key::outsidePictureMegapixels), std::clamp(megapixels, 1, 1000));
}

int maxUndoSteps() {
    const qint64 steps = store().integerValue(QLatin1String(Key::maxUndoSteps)).value_or(40);
    // INT_MAX is only there to keep the narrowing in range, so 500 stored by other means reads
    // back as 500.
    return int(std::clamp<qint64>(steps, 5, INT_MAX));
}
void setMaxUndoSteps(int steps) {
    // The setter keeps the range 5…200: 0 is stored as 5, and 1000 as 200.
    store().setInteger(QLatin1String(Key::maxUndoSteps), std::min(200, std::max(5, steps)));
}

QUrl studioProjectsFolderURL() {
    const QString stored = readString(Key::studioProjectsFolder, QString());
    // A stored empty string counts as unset and falls through to the home-folder default.
    if (!stored.isEmpty()) return folderUrl(stored);
    return folderUrl(QDir(Folders::home()).filePath(QStringLiteral("Studio Projects")));
}

void setStudioProjectsFolderURL(const QUrl& folder) {
    const QString path = pathOf(folder);
    store().setString(QLatin1String(Key::studioProjectsFolder), path);
    // mkpath creates any missing parents, and its failure is ignored; an empty path is still
    // stored.
    if (!path.isEmpty()) QDir().mkpath(path);
}

QUrl ensureStudioProjectsFolder() {
    const QUrl folder = studioProjectsFolderURL();
    QDir().mkpath(folder.toLocalFile());
    return folder;
}

QString lastExportFolderPath() { return readString(Key::lastExportFolder, QString()); }
void setLastExportFolderPath(const QString& path) { store().setString(QLatin1String(Key::lastExportFolder), path); }

QString lastProjectURLPath() { return readString(Key::lastProjectURL, QString()); }
void setLastProjectURLPath(const QString& path) { store().setString(QLatin1String(Key::lastProjectURL), path); }

QUrl fallbackGrabFolderURL() {
    return folderUrl(QDir(Folders::pictures()).filePath(QStringLiteral("QuilmarStudio/Grabs")));
}

void setDefaultGrabFolder(const QUrl& folder) {
    const QString path = pathOf(folder);
    // The plain path is written even when no bookmark can be made, so resolving still falls back
    // to it.
    store().setString(QLatin1String(Key::defaultGrabFolderPath), path);
    storeBookmark(path);
}

QUrl resolvedDefaultGrabFolder() {
    // The order is bookmark, then plain path, then the fallback under Pictures.
    if (auto data = store().data(QLatin1String(Key::defaultGrabFolderBookmark))) {
        if (auto resolved = resolveBookmark(*data)) {
            if (resolved->stale) {
                // Both keys are rewritten to the canonical path, so the next resolve finds the
                // bookmark no longer stale.
                store().setString(QLatin1String(Key::defaultGrabFolderPath), resolved->path);
                storeBookmark(resolved->path);
            }
            return folderUrl(resolved->path);
        }
        // An unusable bookmark stays stored; the path below takes over.
    }
    const QString path = defaultGrabFolderPath();
    if (!path.isEmpty()) return folderUrl(path);
    return fallbackGrabFolderURL();
}

QString defaultExportUTType() {
    // Lower-casing lets "PNG" or "Png" match; any unknown format, and the default "jpeg", gives
    // image/jpeg.
    const QString format = defaultExportFormat().toLower();
    if (format == QLatin1String("png")) return QStringLiteral("image/png");
    if (format == QLatin1String("tiff")) return QStringLiteral("image/tiff");
    if (format == QLatin1String("heic")) return QStringLiteral("image/heic");
    if (format == QLatin1String("webp")) return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

}  // namespace AppSettings
