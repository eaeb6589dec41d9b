/*
 * Runs the file panels for opening, saving, exporting and projects, and turns dropped or pasted
 * items into local file URLs. It copies opened files into a temporary import folder and renders
 * and encodes images for export. Every panel goes through runPanel, which refuses a second panel
 * while one runs and lets a runner set by setPanelRunner answer in the dialog's place. Save and
 * export picks go into lastPicked, and a folder becomes the last export folder only once the file
 * is seen there. Export is renderForExport (bitmap) then exportPixels (encode, atomic write,
 * ExportError codes).
 */
#include "app/editor/output/FileHandlingManager.h"

#include "app/editor/output/ExportRender.h"

#include "app/editor/session/RAWImportManager.h"
#include "app/editor/project/ProjectPackage.h"
#include "app/core/AppSettings.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageFormat.h"
#include "platform/codecs/ImageMetadata.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/system/SafeFileRead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace FileHandlingManager {
namespace {

// Empty unless setPanelRunner stored one; runPanel then falls back to the dialog's own exec.
PanelRunner& panelRunner() {
    static PanelRunner runner;
    return runner;
}

std::optional<QList<QUrl>> runPanel(QFileDialog& panel) {
    // One panel at a time: a shortcut pressed again while a panel's own event
    // loop runs (or queued while the program was busy) must not stack a second
    // one; it counts as cancelled.
    static bool running = false;
    if (running) return std::nullopt;
    running = true;
    // The guard clears the flag on every way out, including an exception from the runner, so a
    // failed panel never blocks all later ones.
    const auto done = qScopeGuard([] { running = false; });
    // A set runner replaces exec entirely, and its result is returned as it is.
    if (const PanelRunner& runner = panelRunner()) return runner(panel);
    if (panel.exec() != QDialog::Accepted) return std::nullopt;
    return panel.selectedUrls();
}

// A "dyn." type becomes one glob of its suffix, e.g. "dyn.cr3" gives "*.cr3". A MIME name uses the
// database's patterns, and a pattern already added for an earlier type is not added again.
QStringList globsFor(const QStringList& types) {
    QMimeDatabase db;
    QStringList globs;
    for (const QString& type : types) {
        if (type.startsWith(QLatin1String("dyn."))) {
            globs << QStringLiteral("*.") + type.mid(4);
            continue;
        }
        for (const QString& g : db.mimeTypeForName(type).globPatterns())
            if (!globs.contains(g)) globs << g;
    }
    return globs;
}

// Same convention as globsFor: "dyn.cr3" gives "cr3"; other names take the MIME database's
// preferred suffix.
QString preferredSuffix(const QString& type) {
    if (type.startsWith(QLatin1String("dyn."))) return type.mid(4);
    return QMimeDatabase().mimeTypeForName(type).preferredSuffix();
}

void configureTypes(QFileDialog& panel, const QStringList& types) {
    const QStringList globs = globsFor(types);
    // With no globs no filter is set, so the panel lists every file instead of none.
    if (!globs.isEmpty()) panel.setNameFilter(globs.join(QLatin1Char(' ')));
}

// A panel never opens where listing could block or read a device (a folder
// under /proc remembered from an earlier run): it opens in Pictures instead.
void setStartFolder(QFileDialog& panel, const QString& path) {
    // An empty path leaves the panel in its own starting folder. If Pictures is not ordinary
    // either, the home folder is used.
    if (path.isEmpty()) return;
    if (Folders::isOrdinaryFolder(path)) return panel.setDirectory(path);
    const QString pictures = Folders::pictures();
    panel.setDirectory(Folders::isOrdinaryFolder(pictures) ? pictures : Folders::home());
}

QString parentFolderPath(const QUrl& url) { return QFileInfo(url.toLocalFile()).absolutePath(); }

// The file a save or export panel last chose. Its folder becomes the last
// export folder only once that file has been written there, so a save that
// failed (an unwritable or special folder) is never where the next panel opens.
struct PickedTarget {
    QString path;
    QDateTime pickedAt;
};
std::optional<PickedTarget>& lastPicked() {
    static std::optional<PickedTarget> picked;
    return picked;
}

// Judges the pending pick once: its folder is stored only if the file exists, changed no earlier
// than a second before the pick, and sits in an ordinary folder. The pick is cleared either way.
void rememberFolderIfWritten() {
    std::optional<PickedTarget>& picked = lastPicked();
    if (!picked) return;
    const QFileInfo written(picked->path);
    // A write replaces the file by a rename, which stamps its change time even
    // when the modification date is kept from the source; a second of slack
    // for the file system's coarser clock.
    if (written.isFile() && written.metadataChangeTime() >= picked->pickedAt.addSecs(-1) &&
        Folders::isOrdinaryFolder(written.absolutePath()))
        AppSettings::setLastExportFolderPath(written.absolutePath());
    picked.reset();
}

// The previous pick is settled first, so a new pick never discards an earlier one that was written
// but not yet judged.
void noteSaveTarget(const QUrl& url) {
    rememberFolderIfWritten();
    lastPicked() = PickedTarget{url.toLocalFile(), QDateTime::currentDateTime()};
    // A save that was the last thing done before quitting still counts.
    static bool hooked = false;
    // The quit hook is connected only once, and only when an application object exists to connect
    // to.
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { rememberFolderIfWritten(); });
    }
}

// Settles any pending pick first, so a file written since the last panel already counts.
QString lastExportFolder() {
    rememberFolderIfWritten();
    return AppSettings::lastExportFolderPath();
}

// The one URL a single-choice panel returns; none when it was cancelled or chose nothing.
std::optional<QUrl> runForOne(QFileDialog& panel) {
    const std::optional<QList<QUrl>> picked = runPanel(panel);
    // An empty list from the panel or runner counts as cancelled too.
    if (!picked || picked->isEmpty()) return std::nullopt;
    return picked->first();
}

// A save panel for one content type, opening in `folder` with `suggestedName` filled in.
std::optional<QUrl> runSavePanel(const QString& title, const QString& type, const QString& folder,
                                 const QString& suggestedName) {
    QFileDialog panel;
    panel.setWindowTitle(title);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    configureTypes(panel, {type});
    panel.setDefaultSuffix(preferredSuffix(type));
    setStartFolder(panel, folder);
    // The suggested name is selected after the start folder is set, so it is filled in within that
    // folder.
    panel.selectFile(suggestedName);
    return runForOne(panel);
}

}  // namespace

// The order matters: export filters are listed in it, and typeOfNameFilter maps a filter back by
// its index here.
const QStringList& supportedTypes() {
    static const QStringList types = {QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/heif"),
                                      QStringLiteral("image/tiff"), QStringLiteral("image/gif"), QStringLiteral("image/webp"),
                                      QStringLiteral("image/bmp")};
    return types;
}

// Matches on the extension alone, through a dummy "x." name. An extension the database doesn't
// know, or only knows as its default type, becomes "dyn." plus the lowercased extension, e.g.
// "CR3" gives "dyn.cr3".
QString typeForFilenameExtension(const QString& extension) {
    if (extension.isEmpty()) return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault()) return type.name();
    return QStringLiteral("dyn.") + extension.toLower();
}

namespace {

// A dot at position 0 counts as no extension, so ".profile" yields none. "a.tar.png" yields "png",
// from the last dot.
QString fileNameExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

// RAW and Unknown give an empty string, which callers read as "no type this program writes".
QString contentTypeOf(codecs::ImageFormat format) {
    switch (format) {
    case codecs::ImageFormat::JPEG: return QStringLiteral("image/jpeg");
    case codecs::ImageFormat::PNG: return QStringLiteral("image/png");
    case codecs::ImageFormat::HEIC: return QStringLiteral("image/heif");
    case codecs::ImageFormat::TIFF: return QStringLiteral("image/tiff");
    case codecs::ImageFormat::GIF: return QStringLiteral("image/gif");
    case codecs::ImageFormat::WebP: return QStringLiteral("image/webp");
    case codecs::ImageFormat::BMP: return QStringLiteral("image/bmp");
    case codecs::ImageFormat::RAW:
    case codecs::ImageFormat::Unknown: break;
    }
    return {};
}

}  // namespace

// No extension means JPEG. A RAW extension, or one the MIME database types as another image type,
// gives none, because those bytes would be JPEG under a misleading name. Any other unknown
// extension, such as one typed as text, falls back to JPEG.
std::optional<QString> exportTypeForFileName(const QString& fileName) {
    const QString extension = fileNameExtension(fileName);
    if (extension.isEmpty()) return QStringLiteral("image/jpeg");
    const codecs::ImageFormat format = codecs::imageFormatForExtension(extension);
    if (format == codecs::ImageFormat::RAW) return std::nullopt;
    if (const QString type = contentTypeOf(format); !type.isEmpty()) return type;
    // Another image type (JPEG 2000, AVIF…) would get bytes its readers reject.
    if (typeForFilenameExtension(extension).startsWith(QLatin1String("image/"))) return std::nullopt;
    return QStringLiteral("image/jpeg");
}

// Three types get fixed extensions, including "heic" for both HEIF spellings. A "dyn." type gives
// its own suffix. Anything else takes the database's suffix, or "png" when it has none.
QString preferredExtension(const QString& contentType) {
    const QString t = contentType.toLower();
    if (t == QLatin1String("image/jpeg")) return QStringLiteral("jpg");
    if (t == QLatin1String("image/heif") || t == QLatin1String("image/heic")) return QStringLiteral("heic");
    if (t == QLatin1String("image/tiff")) return QStringLiteral("tif");
    if (t.startsWith(QLatin1String("dyn."))) return t.mid(4);
    const QString suffix = QMimeDatabase().mimeTypeForName(contentType).preferredSuffix();
    return suffix.isEmpty() ? QStringLiteral("png") : suffix;
}

void setPanelRunner(PanelRunner runner) { panelRunner() = std::move(runner); }

// Starts in the remembered open folder, else the last export folder. Cancelling returns an empty
// list, the same as choosing nothing. The open folder is remembered only when at least one file
// was chosen, from the first file's parent.
QList<QUrl> presentOpenPanel(bool allowsMultiple) {
    QFileDialog panel;
    panel.setWindowTitle(QStringLiteral("Choose a photo or RAW file"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    configureTypes(panel, supportedTypes() + RAWImportManager::rawTypes());
    const QString openFolder = AppSettings::defaultOpenFolderPath();
    setStartFolder(panel, !openFolder.isEmpty() ? openFolder : lastExportFolder());
    const std::optional<QList<QUrl>> picked = runPanel(panel);
    if (!picked) return {};
    if (!picked->isEmpty()) AppSettings::setDefaultOpenFolderPath(parentFolderPath(picked->first()));
    return *picked;
}

// A given directory overrides the remembered export folder, and message becomes the window title.
// Only an actual pick is noted for the folder check.
std::optional<QUrl> presentSavePanel(const QString& suggestedName, const QString& contentType,
                                     const std::optional<QUrl>& directoryURL, const QString& message) {
    const std::optional<QUrl> picked =
        runSavePanel(message, contentType,
                     directoryURL ? directoryURL->toLocalFile() : lastExportFolder(), suggestedName);
    if (picked) noteSaveTarget(*picked);
    return picked;
}

namespace {

// Two fixed titles; otherwise the part after the slash in capitals, e.g. "image/jpeg" gives
// "JPEG".
QString typeTitle(const QString& type) {
    const QString t = type.toLower();
    if (t == QLatin1String("image/heif")) return QStringLiteral("HEIC");
    if (t == QLatin1String("image/webp")) return QStringLiteral("WebP");
    return t.mid(t.indexOf(QLatin1Char('/')) + 1).toUpper();
}

// "JPEG (*.jpg *.jpeg …)", one per writable type, in supportedTypes() order.
QStringList exportNameFilters() {
    QStringList filters;
    for (const QString& type : supportedTypes())
        filters << typeTitle(type) + QStringLiteral(" (") + globsFor({type}).join(QLatin1Char(' ')) + QLatin1Char(')');
    return filters;
}

// Because exportNameFilters is built in supportedTypes order, a filter's index is its type's
// index. A filter matching none gives an empty string.
QString typeOfNameFilter(const QString& filter) {
    const qsizetype index = exportNameFilters().indexOf(filter);
    return index >= 0 ? supportedTypes().at(index) : QString();
}

// The name with its extension replaced by (or, without one that names an image type, given) `extension`.
QString withExtension(const QString& name, const QString& extension) {
    const QString current = fileNameExtension(name);
    if (!current.isEmpty() && codecs::imageFormatForExtension(current) != codecs::ImageFormat::Unknown)
        return name.left(name.size() - current.size()) + extension;
    return name + QLatin1Char('.') + extension;
}

}  // namespace

std::optional<ExportTarget> presentExportPanel(const QString& suggestedName, const QString& contentType) {
    QFileDialog panel;
    panel.setWindowTitle(QStringLiteral("Export edited photo"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = exportNameFilters();
    panel.setNameFilters(filters);
    // "image/heic" is folded into "image/heif", the only spelling supportedTypes lists. A type not
    // in the list falls back to the PNG filter.
    qsizetype first = supportedTypes().indexOf(contentType.toLower() == QLatin1String("image/heic")
                                                   ? QStringLiteral("image/heif") : contentType.toLower());
    if (first < 0) first = supportedTypes().indexOf(QStringLiteral("image/png"));
    panel.selectNameFilter(filters.at(first));
    panel.setDefaultSuffix(preferredExtension(supportedTypes().at(first)));
    // Choosing another type renames the file to match it.
    QObject::connect(&panel, &QFileDialog::filterSelected, &panel, [&panel](const QString& filter) {
        const QString type = typeOfNameFilter(filter);
        if (type.isEmpty()) return;
        panel.setDefaultSuffix(preferredExtension(type));
        const QStringList files = panel.selectedFiles();
        // Renaming is done only when exactly one file is selected, and only to a file name that
        // isn't empty.
        if (files.size() != 1) return;
        const QString name = QFileInfo(files.first()).fileName();
        if (!name.isEmpty()) panel.selectFile(withExtension(name, preferredExtension(type)));
    });
    setStartFolder(panel, lastExportFolder());
    panel.selectFile(suggestedName);
    const std::optional<QUrl> picked = runForOne(panel);
    if (!picked) return std::nullopt;

    // A filter that maps to no type leaves the type empty, and the starting type is used instead.
    ExportTarget target{*picked, typeOfNameFilter(panel.selectedNameFilter())};
    if (target.contentType.isEmpty()) target.contentType = supportedTypes().at(first);
    const QString name = picked->fileName();
    const QString extension = fileNameExtension(name);
    const codecs::ImageFormat named = codecs::imageFormatForExtension(extension);
    // The typed extension outranks the filter: "a.png" chosen under the JPEG filter is written as
    // PNG. Without a writable extension the filter's suffix is appended, e.g. "a" under JPEG
    // becomes "a.jpg" and "a.txt" becomes "a.txt.jpg".
    if (const QString type = contentTypeOf(named); !type.isEmpty()) {
        target.contentType = type;  // the name says what the file is; the bytes follow it
    } else {
        const QString path = picked->toLocalFile();
        target.url = QUrl::fromLocalFile(path + QLatin1Char('.') + preferredExtension(target.contentType));
    }
    // Noted after the possible rename, so the folder check later looks for the file that is
    // actually written.
    noteSaveTarget(target.url);
    return target;
}

std::optional<QUrl> presentFolderPanel() {
    QFileDialog panel;
    panel.setWindowTitle(QStringLiteral("Choose a folder to browse"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    return runForOne(panel);
}

namespace {
// The content type of project packages, from their extension; JSON when none is known.
QString projectContentType() {
    // If the MIME database doesn't know the extension, typeForFilenameExtension returns a "dyn."
    // type rather than an empty one.
    const QString type = typeForFilenameExtension(QStringLiteral("zantprj"));
    return type.isEmpty() ? QStringLiteral("application/json") : type;
}
}  // namespace

std::optional<QUrl> presentProjectSavePanel(const QString& suggestedName) {
    const std::optional<QUrl> picked =
        runSavePanel(QStringLiteral("Save Quilmar Studio project"), projectContentType(),
                     AppSettings::ensureStudioProjectsFolder().toLocalFile(), suggestedName);
    // The project path is remembered as soon as it is picked, not after anything is written there.
    if (picked) AppSettings::setLastProjectURLPath(picked->toLocalFile());
    return picked;
}

namespace {

// A file panel in which a project package is one item: choosing it, or
// opening it as a folder, picks the package instead of showing its inside.
class ProjectOpenPanel : public QFileDialog {
public:
    // Entering a folder that is a package picks it and closes the panel, so its inside is never
    // shown.
    ProjectOpenPanel() {
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { pickIfPackage(folder); });
    }
    const std::optional<QUrl>& pickedPackage() const { return package_; }

    void accept() override {
        const QStringList files = selectedFiles();
        // Only a single selected package is picked here; anything else is accepted as usual.
        if (files.size() == 1 && pickIfPackage(files.first())) return;
        QFileDialog::accept();
    }

private:
    bool pickIfPackage(const QString& path) {
        // Once a package is picked, later calls return false, so the panel never ends twice.
        // done() ends the panel's loop as accepted.
        if (package_ || !ProjectPackage::isProjectPackage(path)) return false;
        package_ = QUrl::fromLocalFile(QDir::cleanPath(path));
        done(QDialog::Accepted);
        return true;
    }

    std::optional<QUrl> package_;
};

}  // namespace

std::optional<QUrl> presentProjectOpenPanel() {
    const QString type = projectContentType();
    ProjectOpenPanel panel;
    // Our own panel: a desktop's native one would open packages as folders.
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setWindowTitle(QStringLiteral("Open Quilmar Studio project"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    configureTypes(panel, {type, QStringLiteral("application/json")});
    setStartFolder(panel, AppSettings::ensureStudioProjectsFolder().toLocalFile());
    const std::optional<QUrl> picked = runForOne(panel);
    // A package pick wins over whatever runForOne returned.
    if (panel.pickedPackage()) return panel.pickedPackage();
    return picked;
}

namespace {

// A file URL of this machine (no remote host), with a non-empty absolute path.
std::optional<QUrl> localFileUrl(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
    return url;
}

// "file:" text is parsed in strict mode and checked like any URL. A bare absolute path is taken as
// it is unless it holds a NUL character. Relative paths and other schemes give none.
std::optional<QUrl> fromText(const QString& text) {
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return localFileUrl(QUrl(text, QUrl::StrictMode));
    if (text.startsWith(QLatin1Char('/')) && !text.contains(QChar(0))) return QUrl::fromLocalFile(text);
    return std::nullopt;
}

}  // namespace

// Accepts a URL, a string or UTF-8 bytes. Bytes are trimmed before parsing, strings are not, and
// any other type gives none.
std::optional<QUrl> url(const QVariant& item) {
    if (!item.isValid() || item.isNull()) return std::nullopt;
    switch (item.typeId()) {
    case QMetaType::QUrl: return localFileUrl(item.toUrl());
    case QMetaType::QByteArray: {
        const QByteArray bytes = item.toByteArray();
        // The decoder is stateless, so hasError reports this one decode only; any invalid UTF-8
        // refuses the whole item.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (utf8.hasError()) return std::nullopt;
        return fromText(text.trimmed());
    }
    case QMetaType::QString: return fromText(item.toString());
    default: return std::nullopt;
    }
}

// Empty when there is no temporary root, in which case prepareAccessibleCopy hands back the
// original URL.
QString importFolderPath() {
    const QString root = Folders::temporaryRoot();
    if (root.isEmpty()) return {};
    return QDir(root).filePath(QStringLiteral("QuilmarStudioImports"));
}

// A refused read gives none. Otherwise the copy is named with an uppercase UUID, a dash and the
// source's file name. Without an import folder, on eight taken names, or on a failed write, the
// original URL is returned.
std::optional<QUrl> prepareAccessibleCopy(const QUrl& of) {
    const QString source = of.toLocalFile();
    if (source.isEmpty()) return std::nullopt;
    // One bounded, non-blocking read: a pipe, a device, a folder or a file over
    // the photo limit is refused here, before anything lands in the import folder.
    const SafeFileRead::Result read = SafeFileRead::readFile(source, codecs::kMaxImageFileBytes);
    if (!read.ok()) return std::nullopt;
    const QString folder = importFolderPath();
    if (folder.isEmpty()) return of;
    QDir().mkpath(folder);
    // A name that already exists is skipped for a fresh UUID, while a failed write stops the loop
    // at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') +
                             QFileInfo(source).fileName();
        const QString destination = QDir(folder).filePath(name);
        if (QFileInfo::exists(destination)) continue;
        if (FileOps::writeFileAtomically(destination, read.bytes)) return QUrl::fromLocalFile(destination);
        break;
    }
    return of;
}

// A fresh import manager is made for each load; none is kept between calls.
std::optional<imaging::Image> loadCIImage(const QUrl& from) { return RAWImportManager().loadImage(from); }

// ---- export

namespace {

// Anything unlisted, including an empty or "dyn." type, is encoded as JPEG.
codecs::ImageFormat formatForType(const QString& utType) {
    const QString t = utType.toLower();
    if (t == QLatin1String("image/png")) return codecs::ImageFormat::PNG;
    if (t == QLatin1String("image/heic") || t == QLatin1String("image/heif")) return codecs::ImageFormat::HEIC;
    if (t == QLatin1String("image/tiff")) return codecs::ImageFormat::TIFF;
    if (t == QLatin1String("image/bmp")) return codecs::ImageFormat::BMP;
    if (t == QLatin1String("image/gif")) return codecs::ImageFormat::GIF;
    if (t == QLatin1String("image/webp")) return codecs::ImageFormat::WebP;
    return codecs::ImageFormat::JPEG;
}

[[noreturn]] void fail(int code, const char* text) { throw ExportError(QStringLiteral("Export"), code, QString::fromUtf8(text)); }

// Error codes here: 4 for GIF, otherwise 5 for a missing or invalid destination and 6 for a failed
// write.
void writeOut(const QString& path, const std::vector<std::uint8_t>& bytes, bool gif) {
    // The folder must exist: nothing is created on the user's behalf, and nothing is left behind.
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (path.isEmpty() || !folder.isDir() || target.isDir()) {
        if (gif) fail(4, "GIF destination failed");
        fail(5, "Destination failed");
    }
    QString reason;
    // The encoded bytes are viewed as a byte array for the atomic write.
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    if (!FileOps::writeFileAtomically(path, data, nullptr, &reason)) {
        // The export's own text, then the system's reason.
        const QString why = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
        if (gif) throw ExportError(QStringLiteral("Export"), 4, QStringLiteral("GIF finalize failed") + why);
        throw ExportError(QStringLiteral("Export"), 6, QStringLiteral("Finalize failed") + why);
    }
}

}  // namespace

// Source date and metadata are read first, then the bitmap is encoded either with dpi and metadata
// or per format, written atomically, and the source date is stamped last.
void exportPixels(const PixelBuffer& rendered, const QUrl& to, const QString& utType, double compressionQuality,
                  const std::optional<QUrl>& sourceURL, bool keepMetadata, bool preserveDate, std::optional<double> dpi) {
    const QString path = to.toLocalFile();
    const codecs::ImageFormat format = formatForType(utType);

    // Read from the source before anything is written: it may be the target itself.
    QDateTime sourceDate;
    if (preserveDate && sourceURL) {
        const QFileInfo info(sourceURL->toLocalFile());
        if (info.exists()) sourceDate = info.lastModified();
    }
    std::optional<codecs::ImageMetadata> metadata;
    if (keepMetadata && sourceURL) metadata = codecs::ImageMetadata::readFromFile(sourceURL->toLocalFile());

    // A dpi of 0 or less still takes the first path when given, but no resolution is written.
    const bool withDpi = dpi && *dpi > 0;
    std::vector<std::uint8_t> bytes;
    bool written = false;
    // A null bitmap skips this path and reaches the per-format check below, which throws that
    // format's render error.
    if ((dpi || metadata) && !rendered.isNull()) {
        // One writer that carries the resolution and the source's tags, whatever the format.
        codecs::EncodeOptions options;
        options.quality = compressionQuality;
        if (withDpi) options.dpi = dpi;
        options.metadata = metadata ? &*metadata : nullptr;
        try {
            bytes = codecs::encodeImage(rendered, format, options);
        } catch (const codecs::CodecError&) {
            fail(5, "Destination failed");
        }
        writeOut(path, bytes, false);
        written = true;
    }
    if (!written) {
        codecs::EncodeOptions options;
        options.quality = compressionQuality;
        switch (format) {
        case codecs::ImageFormat::TIFF:
            if (rendered.isNull()) fail(2, "TIFF render failed");
            if (withDpi) options.dpi = dpi;
            break;
        case codecs::ImageFormat::BMP:
            if (rendered.isNull()) fail(3, "BMP render failed");
            // BMP always gets quality 1.0, whatever was asked for.
            options.quality = 1.0;
            if (withDpi) options.dpi = dpi;
            break;
        case codecs::ImageFormat::GIF:
            if (rendered.isNull()) fail(4, "GIF render failed");
            break;
        case codecs::ImageFormat::WebP:
            if (rendered.isNull()) fail(7, "WebP render failed");
            break;
        default:
            // JPEG, PNG and HEIC share the "Codec" domain with code 1.
            if (rendered.isNull()) throw ExportError(QStringLiteral("Codec"), 1, QStringLiteral("Render failed"));
            break;
        }
        try {
            bytes = codecs::encodeImage(rendered, format, options);
        } catch (const codecs::CodecError& e) {
            // Encode failures map to GIF 4, TIFF and BMP 6, and other formats "Codec" 2 with the
            // codec's own text. WebP alone falls back to JPEG.
            if (format == codecs::ImageFormat::GIF) fail(4, "GIF finalize failed");
            if (format == codecs::ImageFormat::TIFF || format == codecs::ImageFormat::BMP) fail(6, "Finalize failed");
            if (format != codecs::ImageFormat::WebP) throw ExportError(QStringLiteral("Codec"), 2, QString::fromUtf8(e.what()));
            // WebP that cannot be encoded (too large a side) is written as JPEG under the chosen name.
            try {
                bytes = codecs::encodeImage(rendered, codecs::ImageFormat::JPEG, options);
            } catch (const codecs::CodecError& j) {
                throw ExportError(QStringLiteral("Codec"), 2, QString::fromUtf8(j.what()));
            }
        }
        // The JPEG fallback is written to the chosen path as well, so a ".webp" name can hold JPEG
        // bytes.
        writeOut(path, bytes, format == codecs::ImageFormat::GIF);
    }

    // Opened in append mode so the contents stay untouched while the modification time is set.
    if (preserveDate && sourceDate.isValid()) {
        QFile out(path);
        if (out.open(QIODevice::ReadWrite | QIODevice::Append)) out.setFileTime(sourceDate, QFileDevice::FileModificationTime);
    }
}

namespace {

// The whole-pixel extent, or the unit square for anything that cannot be rendered as it is.
imaging::Rect exportRect(const imaging::Image& image) {
    // E.g. an extent from (0.4, 0.2) to (10.7, 5.7) floors to (0, 0) and ceils to (11, 6), giving
    // 11 × 6. Null, infinite, empty or non-finite extents fall back to the unit square, as do
    // sides under 1 or over the codec limit.
    const imaging::Rect e = image.extent();
    const imaging::Rect unit(0, 0, 1, 1);
    if (e.isNull() || e.isInfinite() || e.isEmpty() || !e.isFinite()) return unit;
    const double x0 = std::floor(e.minX()), y0 = std::floor(e.minY());
    const double w = std::ceil(e.maxX()) - x0, h = std::ceil(e.maxY()) - y0;
    // !(w >= 1) also catches NaN, which a plain w < 1 would let through.
    if (!(w >= 1) || !(h >= 1) || w > codecs::kMaxImageSide || h > codecs::kMaxImageSide) return unit;
    return imaging::Rect(x0, y0, w, h);
}

}  // namespace

PixelBuffer renderForExport(const imaging::Image& image, const imaging::RenderContext& context) {
    const imaging::Rect rect = exportRect(image);
    try {
        return context.render(image.cropped(rect), rect, PixelBuffer::Format::RGBA8, false);
    } catch (const std::exception&) {
        return {};
    }
}

void exportImage(const imaging::Image& ciImage, const QUrl& to, const imaging::RenderContext& context, const QString& utType,
                 double compressionQuality, const std::optional<QUrl>& sourceURL, bool keepMetadata, bool preserveDate,
                 std::optional<double> dpi) {
    exportPixels(renderForExport(ciImage, context), to, utType, compressionQuality, sourceURL, keepMetadata, preserveDate, dpi);
}

std::optional<QByteArray> jpegPreviewData(const imaging::Image& ciImage, const imaging::RenderContext& context, double quality) {
    // Renders exactly as export does, then encodes that bitmap.
    return jpegPreviewData(renderForExport(ciImage, context), quality);
}

std::optional<QByteArray> jpegPreviewData(const PixelBuffer& rendered, double quality) {
    if (rendered.isNull()) return std::nullopt;
    // NaN becomes 0.01; other values are clamped, e.g. 1.5 gives 1.0 and −3 gives 0.01.
    const double q = std::isnan(quality) ? 0.01 : std::clamp(quality, 0.01, 1.0);
    try {
        codecs::EncodeOptions options;
        options.quality = q;
        const std::vector<std::uint8_t> bytes = codecs::encodeImage(rendered, codecs::ImageFormat::JPEG, options);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    } catch (const codecs::CodecError&) {
        return std::nullopt;
    }
}

}  // namespace FileHandlingManager
