#include "app/editor/project/ProjectPackage.h"

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/core/JsonFields.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/TiledImage.h"
#include "platform/system/ErrnoText.h"
#include "platform/system/FileOps.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ProjectPackage {

namespace {

QString quoted(const QString& s) { return QStringLiteral("\u201C%1\u201D").arg(s); }

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// ---- reading files without leaving the package

struct ReadOutcome {
    QByteArray bytes;
    QString failure;  // why nothing was read, as the end of a sentence
    bool ok() const { return failure.isEmpty(); }
};

// Reads all of an open descriptor when it is a regular file within the size limit.
ReadOutcome readOpened(const Fd& fd, qint64 maxBytes) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return {{}, QStringLiteral("could not be read: ") + errnoText(errno)};
    if (!S_ISREG(st.st_mode)) return {{}, QStringLiteral("is not a file")};
    if (st.st_size > maxBytes) return {{}, QStringLiteral("is too large (%1 bytes)").arg(qint64(st.st_size))};
    // Non-blocking was only for the open (a pipe must not hang it).
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    ReadOutcome out;
    out.bytes.reserve(qsizetype(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return {{}, QStringLiteral("could not be read: ") + errnoText(errno)};
        }
        if (out.bytes.size() + n > maxBytes) return {{}, QStringLiteral("is too large")};
        out.bytes.append(chunk, qsizetype(n));
    }
    return out;
}

constexpr int kOpenFileFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Opens `relative` inside the folder `root`. Only plain components are walked,
// none of them may be a link, so nothing outside the folder can be reached:
// "..", absolute paths and links (wherever they lead) are refused.
ReadOutcome readBeneath(const QString& root, const QString& relative, qint64 maxBytes) {
    if (relative.isEmpty()) return {{}, QStringLiteral("is empty")};
    if (relative.startsWith(QLatin1Char('/')) || relative.contains(QChar(0)))
        return {{}, QStringLiteral("leads outside the project")};
    QStringList parts;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) return {{}, QStringLiteral("leads outside the project")};
        parts << part;
    }
    if (parts.isEmpty()) return {{}, QStringLiteral("names no file")};

    Fd dir(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return {{}, QStringLiteral("could not be read: ") + errnoText(errno)};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const int flags = last ? kOpenFileFlags | O_NOFOLLOW : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        Fd next(::openat(dir.get(), QFile::encodeName(parts[i]).constData(), flags));
        if (!next) {
            const int err = errno;
            if (err == ENOENT) return {{}, QStringLiteral("is missing")};
            if (err == ELOOP) return {{}, QStringLiteral("is a link, not a file of the project")};
            if (err == ENOTDIR) {
                // O_DIRECTORY with O_NOFOLLOW reports a link to a folder this way too.
                struct stat st {};
                if (::fstatat(dir.get(), QFile::encodeName(parts[i]).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(st.st_mode))
                    return {{}, QStringLiteral("is a link, not a file of the project")};
                return {{}, QStringLiteral("is missing")};
            }
            return {{}, QStringLiteral("could not be read: ") + errnoText(err)};
        }
        if (last) return readOpened(next, maxBytes);
        dir = std::move(next);
    }
    return {{}, QStringLiteral("names no file")};
}

// Opens a file the user's legacy project names by full path.
ReadOutcome readAnywhere(const QString& path, qint64 maxBytes) {
    Fd fd(::open(QFile::encodeName(path).constData(), kOpenFileFlags));
    if (!fd) return {{}, errno == ENOENT ? QStringLiteral("is missing") : QStringLiteral("could not be read: ") + errnoText(errno)};
    return readOpened(fd, maxBytes);
}

// ---- images

// The pixel size an image file declares in its header, when it can be told
// without decoding: PNG (the package format) is read here directly, other
// formats through the header readers of the image I/O plugins.
std::optional<std::pair<qint64, qint64>> declaredSize(const QByteArray& bytes) {
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(pngSignature)) {
        if (bytes.size() < 24 || bytes.mid(12, 4) != "IHDR") return std::nullopt;
        auto be32 = [&](int at) {
            return (qint64(uchar(bytes[at])) << 24) | (qint64(uchar(bytes[at + 1])) << 16) |
                   (qint64(uchar(bytes[at + 2])) << 8) | qint64(uchar(bytes[at + 3]));
        };
        return std::pair(be32(16), be32(20));
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) return std::nullopt;
    return std::pair(qint64(size.width()), qint64(size.height()));
}

// Why image data must not be decoded at all, or empty when it may be tried.
QString refusalBeforeDecoding(const QByteArray& bytes) {
    const auto size = declaredSize(bytes);
    if (size && size->first * size->second > kMaxImagePixels)
        return QStringLiteral("declares %1 \u00D7 %2 pixels, more than a project image may have")
            .arg(size->first)
            .arg(size->second);
    return {};
}

// Decodes image file data (camera RAW by its name, else by content), refusing
// images whose declared size is beyond what a project may hold.
std::optional<imaging::Image> decodeImageData(const QByteArray& bytes, const QString& name, QString* failure) {
    if (const QString refusal = refusalBeforeDecoding(bytes); !refusal.isEmpty()) {
        *failure = refusal;
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t length = std::size_t(bytes.size());
    codecs::DecodeResult result;
    if (RAWImportManager::rawExtensions().contains(QFileInfo(name).suffix().toLower())) {
        result = codecs::decodeRawImage(data, length);
        if (!result.ok()) result = codecs::decodeRawEmbeddedPreview(data, length);
    }
    if (!result.ok()) result = codecs::decodeImage(data, length);
    if (!result.ok()) {
        *failure = result.failure == codecs::DecodeFailure::TooLarge ? QStringLiteral("is too large: ") + result.message
                                                                      : QStringLiteral("is not a readable image");
        return std::nullopt;
    }
    if (qint64(result.pixels.width) * qint64(result.pixels.height) > kMaxImagePixels) {
        *failure = QStringLiteral("is larger than a project image may be");
        return std::nullopt;
    }
    return imaging::Image::fromPixels(std::move(result.pixels));
}

// An image inside the package, or none with the reason in *failure.
std::optional<imaging::Image> loadPackageImage(const QString& root, const QString& relative, QString* failure) {
    ReadOutcome read = readBeneath(root, relative, kMaxAssetBytes);
    if (!read.ok()) {
        *failure = read.failure;
        return std::nullopt;
    }
    return decodeImageData(read.bytes, relative, failure);
}

// A layer's pixels from an image inside the package, materialised into
// tiles, or none with the reason in *failure.
std::optional<imaging::TiledImage> loadLayerPixels(const QString& root, const QString& relative, QString* failure) {
    const std::optional<imaging::Image> image = loadPackageImage(root, relative, failure);
    if (!image) return std::nullopt;
    try {
        imaging::TiledImage pixels = imaging::TiledImage::materialize(*image);
        if (!pixels.isEmpty()) return pixels;
        *failure = QStringLiteral("is an empty image");
    } catch (const std::bad_alloc&) {
        *failure = QStringLiteral("is too large for the memory left");
    }
    return std::nullopt;
}

// ---- writing

// Removes a file or a whole folder without following any link inside it.
void removeTree(const QString& path) {
    ::nftw(
        QFile::encodeName(path).constData(),
        [](const char* p, const struct stat*, int, struct FTW*) {
            ::remove(p);  // what cannot go stays behind; the walk goes on
            return 0;
        },
        16,
        FTW_DEPTH | FTW_PHYS);
}

// A new empty folder beside `target`, hidden, with the usual permissions.
QString makeStagingFolder(const QString& parent, const QString& name, const char* role) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = parent + QStringLiteral("/.") + name + QLatin1Char('.') + QLatin1String(role) +
                             QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return path;  // the umask applies
        if (errno != EEXIST)
            throw ProjectSaveError(QStringLiteral("Couldn't create a folder in %1: %2").arg(quoted(parent), errnoText(errno)).toStdString());
    }
    throw ProjectSaveError(QStringLiteral("Couldn't create a folder in %1.").arg(quoted(parent)).toStdString());
}

void syncFolder(const QString& path) {
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

enum class TargetKind { absent, replaceable };

// What is at the target decides whether a save may replace it.
TargetKind inspectTarget(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT) return TargetKind::absent;
        throw ProjectSaveError(QStringLiteral("Couldn't look at %1: %2").arg(quoted(path), errnoText(errno)).toStdString());
    }
    const QString name = QFileInfo(path).fileName();
    if (S_ISLNK(st.st_mode))
        throw ProjectSaveError(QStringLiteral("%1 is a link; save the project under another name.").arg(quoted(name)).toStdString());
    if (S_ISREG(st.st_mode)) return TargetKind::replaceable;
    if (S_ISDIR(st.st_mode)) {
        struct stat pj {};
        const QString projectFile = path + QLatin1Char('/') + kProjectFileName;
        if (::lstat(QFile::encodeName(projectFile).constData(), &pj) == 0 && S_ISREG(pj.st_mode))
            return TargetKind::replaceable;
        if (QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            return TargetKind::replaceable;
        // Never swap away a folder of the user's own files.
        throw ProjectSaveError(
            QStringLiteral("%1 is a folder that is not a project; save the project under another name.").arg(quoted(name)).toStdString());
    }
    throw ProjectSaveError(QStringLiteral("%1 is not a file or folder that a project can replace.").arg(quoted(name)).toStdString());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!FileOps::writeFileAtomically(path, bytes, &error)) throw ProjectSaveError(error.toStdString());
}

// Moves the complete package from `stage` to `target` and drops what was there.
void swapIntoPlace(const QString& stage, const QString& target, TargetKind kind) {
    if (kind == TargetKind::absent) {
        const FileOps::RenameResult r = FileOps::renameNoReplace(stage, target);
        if (r.ok()) return;
        if (r.outcome != FileOps::RenameOutcome::targetExists) throw ProjectSaveError(r.error.toStdString());
        // Something appeared there meanwhile: it gets the same scrutiny as before.
        inspectTarget(target);
    }
    bool unsupported = false;
    const FileOps::RenameResult swapped = FileOps::exchange(stage, target, &unsupported);
    if (swapped.ok()) {
        removeTree(stage);  // now the previous package
        return;
    }
    if (!unsupported) throw ProjectSaveError(swapped.error.toStdString());

    // No atomic swap on this file system: move the old item aside, then the new one in.
    const QFileInfo info(target);
    const QString aside = makeStagingFolder(info.absolutePath(), info.fileName(), "previous");
    ::rmdir(QFile::encodeName(aside).constData());
    if (::rename(QFile::encodeName(target).constData(), QFile::encodeName(aside).constData()) != 0)
        throw ProjectSaveError(QStringLiteral("Couldn't move %1 aside: %2").arg(quoted(info.fileName()), errnoText(errno)).toStdString());
    const FileOps::RenameResult moved = FileOps::renameNoReplace(stage, target);
    if (!moved.ok()) {
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(target).constData());
        throw ProjectSaveError(moved.error.toStdString());
    }
    removeTree(aside);
}

}  // namespace

QString layerAsset(const QUuid& id) {
    return QStringLiteral("assets/layer-") + JsonFields::uuidText(id) + QStringLiteral(".png");
}

bool isProjectPackage(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.fileName().endsWith(QLatin1Char('.') + kExtension) &&
           QFileInfo(QDir(path).filePath(kProjectFileName)).isFile();
}

QString withPackageExtension(const QString& path) {
    if (QFileInfo(path).fileName().endsWith(QLatin1Char('.') + kExtension)) return path;
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p + QLatin1Char('.') + kExtension;
}

QByteArray encodeProjectPNG(const imaging::Image& image) {
    const imaging::Rect rect = ImageProcessingManager::safeExtent(image);
    imaging::RenderContext context(imaging::RenderOptions{.cacheIntermediates = false});
    const PixelBuffer pixels = context.render(image.cropped(rect), rect, PixelBuffer::Format::RGBA8, false);
    if (pixels.isNull()) throw ProjectSaveError("Couldn't render an image of the project.");
    try {
        const std::vector<std::uint8_t> png = codecs::encodeImage(pixels, codecs::ImageFormat::PNG);
        return QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
    } catch (const codecs::CodecError& e) {
        throw ProjectSaveError(e.what());
    }
}

QuilmarProjectFile recordFor(const ProjectPackageContents& c, const std::vector<bool>& layerSaved) {
    QuilmarProjectFile record;
    record.version = 2;
    record.imagePath = kWorkingAsset;
    record.fileName = c.fileName;
    record.adjustments = FavoriteSnapshot(c.adjustments);
    record.textLayers = c.textLayers;
    for (std::size_t i = 0; i < c.imageLayers.size(); ++i) {
        if (i < layerSaved.size() && layerSaved[i])
            record.imageLayers.emplace_back(c.imageLayers[i], layerAsset(c.imageLayers[i].id), std::int64_t(i));
    }
    record.figureStrokes = c.figureStrokes;
    if (c.filmMask) record.filmMaskAsset = kFilmMaskAsset;
    if (c.colorMask) record.colorMaskAsset = kColorMaskAsset;
    return record;
}

void write(const ProjectPackageContents& c, const QString& packagePath, const WriteProbe& probe) {
    const QFileInfo info(packagePath);
    const QString name = info.fileName();
    if (!info.isAbsolute() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw ProjectSaveError(QStringLiteral("%1 is not a place to save a project.").arg(quoted(packagePath)).toStdString());
    const QString parent = info.absolutePath();
    const QString target = parent + QLatin1Char('/') + name;

    const TargetKind kind = inspectTarget(target);
    const QString unchanged = kind == TargetKind::absent
                                  ? QString()
                                  : QStringLiteral(" The earlier %1 is unchanged.").arg(quoted(name));
    auto failed = [&](QString why) {
        if (!why.endsWith(QLatin1Char('.'))) why += QLatin1Char('.');
        return ProjectSaveError((why + unchanged).toStdString());
    };

    if (!QDir().mkpath(parent)) throw failed(QStringLiteral("Couldn't create the folder %1.").arg(quoted(parent)));
    QString stage;
    try {
        stage = makeStagingFolder(parent, name, "saving");
    } catch (const ProjectSaveError& e) {
        throw failed(QString::fromUtf8(e.what()));
    }
    try {
        if (::mkdir(QFile::encodeName(stage + QStringLiteral("/assets")).constData(), 0777) != 0)
            throw ProjectSaveError((QStringLiteral("Couldn't create the assets folder: ") + errnoText(errno)).toStdString());
        auto put = [&](const QString& relative, const QByteArray& bytes) {
            if (probe) probe(relative);
            writeFile(stage + QLatin1Char('/') + relative, bytes);
        };

        put(kWorkingAsset, encodeProjectPNG(c.workingImage));

        std::vector<bool> saved(c.imageLayers.size(), false);
        for (std::size_t i = 0; i < c.imageLayers.size(); ++i) {
            const CanvasImageLayer& layer = c.imageLayers[i];
            // A layer without pixels is left out; its index stays used.
            if (layer.pixels.isEmpty()) continue;
            put(layerAsset(layer.id), encodeProjectPNG(layer.pixels.image()));
            saved[i] = true;
        }
        if (c.filmMask) put(kFilmMaskAsset, encodeProjectPNG(*c.filmMask));
        if (c.colorMask) put(kColorMaskAsset, encodeProjectPNG(*c.colorMask));

        QByteArray json;
        try {
            json = recordFor(c, saved).toPrettyJson();
        } catch (const JsonRecordError& e) {
            throw ProjectSaveError((QStringLiteral("Couldn't write the project file: ") + QString::fromUtf8(e.what()) +
                                    QLatin1Char('.'))
                                       .toStdString());
        }
        put(kProjectFileName, json);
        syncFolder(stage + QStringLiteral("/assets"));
        syncFolder(stage);

        swapIntoPlace(stage, target, kind);
        syncFolder(parent);
    } catch (const std::exception& e) {
        removeTree(stage);
        throw failed(QString::fromUtf8(e.what()));
    }
}

Location locate(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return {Form::package, QDir(path).filePath(kProjectFileName), info.absoluteFilePath()};
    if (info.fileName() == kProjectFileName) return {Form::package, info.absoluteFilePath(), info.absolutePath()};
    return {Form::legacy, info.absoluteFilePath(), info.absolutePath()};
}

OpenedProjectPackage readPackage(const Location& location) {
    OpenedProjectPackage out;
    out.root = location.root;
    const ReadOutcome json = readBeneath(location.root, kProjectFileName, kMaxProjectFileBytes);
    if (!json.ok()) throw ProjectOpenError("Invalid project.json");
    try {
        out.record = QuilmarProjectFile::fromJsonBytes(json.bytes);
    } catch (const JsonRecordError&) {
        throw ProjectOpenError("Invalid project.json");
    }
    auto skip = [&](const QString& what, const QString& path, const QString& why) {
        out.skipped << QStringLiteral("%1 %2 %3").arg(what, quoted(path), why);
    };

    // The working image: the recorded path, else the standard one.
    QString why;
    std::optional<imaging::Image> working;
    const QString& imagePath = out.record.imagePath;
    if (!imagePath.isEmpty()) {
        working = loadPackageImage(location.root, imagePath, &why);
        if (!working && imagePath != kWorkingAsset) skip(QStringLiteral("image"), imagePath, why);
    }
    if (!working && imagePath != kWorkingAsset) working = loadPackageImage(location.root, kWorkingAsset, &why);
    if (!working) throw ProjectOpenError("Project missing working image");
    out.workingImage = *working;

    // Image layers bottom to top; equal z keeps the file's order.
    std::vector<ProjectImageLayerRecord> layers = out.record.imageLayers;
    std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
    for (const ProjectImageLayerRecord& layer : layers) {
        QString failure;
        const std::optional<imaging::TiledImage> pixels = loadLayerPixels(location.root, layer.asset, &failure);
        if (!pixels) {
            skip(QStringLiteral("image layer"), layer.asset, failure);
            continue;
        }
        out.imageLayers.push_back(layer.toLayer(*pixels));
    }

    auto loadMask = [&](const std::optional<QString>& path, const QString& what) -> std::optional<imaging::Image> {
        if (!path) return std::nullopt;
        QString failure;
        std::optional<imaging::Image> mask = loadPackageImage(location.root, *path, &failure);
        if (!mask) skip(what, *path, failure);
        return mask;
    };
    out.filmMask = loadMask(out.record.filmMaskAsset, QStringLiteral("film mask"));
    out.colorMask = loadMask(out.record.colorMaskAsset, QStringLiteral("colour mask"));

    out.isProjectPackage = isProjectPackage(location.root);
    return out;
}

OpenedLegacyProject readLegacy(const Location& location) {
    OpenedLegacyProject out;
    const ReadOutcome json = readAnywhere(location.projectFile, kMaxProjectFileBytes);
    if (!json.ok()) throw ProjectOpenError("Could not read project");
    try {
        out.record = QuilmarProjectFile::fromJsonBytes(json.bytes);
    } catch (const JsonRecordError&) {
        throw ProjectOpenError("Could not read project");
    }
    const QString imagePath = out.record.imagePath;
    if (imagePath.isEmpty()) throw ProjectOpenError("Legacy project image path missing");

    // A full path names the photo wherever it is; a relative one is taken
    // inside the folder of the project file, never above it.
    const ReadOutcome photo = QDir::isAbsolutePath(imagePath) ? readAnywhere(imagePath, kMaxAssetBytes)
                                                               : readBeneath(location.root, imagePath, kMaxAssetBytes);
    if (!photo.ok()) throw ProjectOpenError("Legacy project image path missing");
    QString why;
    std::optional<imaging::Image> image = decodeImageData(photo.bytes, imagePath, &why);
    if (!image) throw ProjectOpenError("Legacy project image path missing");
    out.workingImage = *image;
    out.photoPath = QDir::isAbsolutePath(imagePath) ? QDir::cleanPath(imagePath) : QDir(location.root).filePath(imagePath);

    // The document works on a private copy, as an opened photo does, so a
    // later save of the document cannot overwrite the user's original.
    const QString folder = FileHandlingManager::importFolderPath();
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        const QString copy = QDir(folder).filePath(JsonFields::uuidText(QUuid::createUuid()) + QLatin1Char('-') +
                                                   QFileInfo(out.photoPath).fileName());
        if (FileOps::writeFileAtomically(copy, photo.bytes)) out.privateCopyURL = QUrl::fromLocalFile(copy);
    }
    return out;
}

}  // namespace ProjectPackage
