/*
 * Reads and writes project packages: a folder holding a JSON record and PNG assets, plus the older
 * single-file projects that point at a photo. A save builds the whole package in a hidden staging
 * folder beside the target, writes the JSON last, flushes the folders and then swaps the stage
 * into place, so an earlier package stays whole if anything fails. An open parses the record,
 * refuses newer versions, and decodes the working image, image layers and masks under a shared
 * pixel budget. Items that fail to load are skipped but remembered in the kept items, and the next
 * save copies them back unchanged.
 */
#include "app/editor/project/ProjectPackage.h"

#include "app/editor/project/PackageFiles.h"
#include "app/editor/project/ProjectCarryOver.h"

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
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace ProjectPackage {

using files::Fd;
using files::ReadOutcome;
using files::readAnywhere;
using files::readBeneath;

namespace {

// Wraps a name in typographic double quotes for messages.
QString quoted(const QString& s) { return QStringLiteral("\u201C%1\u201D").arg(s); }

// ---- images

// The pixel size an image file declares in its header, when it can be told
// without decoding: PNG (the package format) is read here directly, other
// formats through the header readers of the image I/O plugins.
std::optional<std::pair<qint64, qint64>> declaredSize(const QByteArray& bytes) {
    // A PNG starts with its fixed signature, then the IHDR chunk whose width and height are
    // big-endian 32-bit values at offsets 16 and 20.
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(pngSignature)) {
        if (bytes.size() < 24 || bytes.mid(12, 4) != "IHDR") return std::nullopt;
        // Assembles four bytes most significant first; bytes 00 00 01 00 give 256.
        auto be32 = [&](int at) {
            return (qint64(uchar(bytes[at])) << 24) | (qint64(uchar(bytes[at + 1])) << 16) |
                   (qint64(uchar(bytes[at + 2])) << 8) | qint64(uchar(bytes[at + 3]));
        };
        return std::pair(be32(16), be32(20));
    }
    // Other formats go through QImageReader, whose size() reads only the header; an unknown or
    // headerless format gives an invalid size and so no answer.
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
    // Only a declared size can be refused here; data whose size cannot be told from its header
    // passes and is checked again after decoding.
    const auto size = declaredSize(bytes);
    if (size && size->first * size->second > kMaxImagePixels)
        return QStringLiteral("declares %1 \u00D7 %2 pixels, more than a project image may have")
            .arg(size->first)
            .arg(size->second);
    return {};
}

// The default budget and limit, meaning no budget applies beyond the per-image maximum.
constexpr qint64 kNoBudget = std::numeric_limits<qint64>::max();

QString overBudget(qint64 limit) {
    // The limit is shown in whole millions; a limit of 250,000,000 reads as 250 million.
    return QStringLiteral("would take the project over %1 million pixels in all").arg(limit / 1000000);
}

// Decodes image file data (camera RAW by its name, else by content), refusing
// images whose declared size is beyond what a project may hold, or beyond the
// pixels `budget` has left for this open (`limit` is the whole budget).
std::optional<imaging::Image> decodeImageData(const QByteArray& bytes, const QString& name, QString* failure,
                                              qint64 budget = kNoBudget, qint64 limit = kNoBudget) {
    // The checks run from cheapest to dearest: the header against the per-image maximum, then the
    // header against the remaining budget, and only then a full decode.
    if (const QString refusal = refusalBeforeDecoding(bytes); !refusal.isEmpty()) {
        *failure = refusal;
        return std::nullopt;
    }
    if (const auto size = declaredSize(bytes); size && size->first * size->second > budget) {
        *failure = overBudget(limit);
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t length = std::size_t(bytes.size());
    codecs::DecodeResult result;
    // Camera RAW is chosen by file extension alone; when the full RAW decode fails its embedded
    // preview is tried, and when both fail the generic decoder gets a turn.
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
    // The decoded size is checked again because many files declare no size that declaredSize can
    // read.
    if (qint64(result.pixels.width) * qint64(result.pixels.height) > kMaxImagePixels) {
        *failure = QStringLiteral("is larger than a project image may be");
        return std::nullopt;
    }
    if (qint64(result.pixels.width) * qint64(result.pixels.height) > budget) {
        *failure = overBudget(limit);
        return std::nullopt;
    }
    return imaging::Image::fromPixels(std::move(result.pixels));
}

// An image inside the package, or none with the reason in *failure.
std::optional<imaging::Image> loadPackageImage(const QString& root, const QString& relative, QString* failure,
                                              qint64 budget = kNoBudget, qint64 limit = kNoBudget) {
    // The read is capped at kMaxAssetBytes and resolves the path beneath the package root, so a
    // failure here is a read failure, not a decode failure.
    ReadOutcome read = readBeneath(root, relative, kMaxAssetBytes);
    if (!read.ok()) {
        *failure = read.failure;
        return std::nullopt;
    }
    return decodeImageData(read.bytes, relative, failure, budget, limit);
}

// An infinite extent counts as zero pixels, so it never takes from the budget.
qint64 pixelCount(const imaging::Image& image) {
    const imaging::Rect e = image.extent();
    return e.isFinite() ? qint64(e.width) * qint64(e.height) : 0;
}

// What an open decodes for image layers, and how much more it may decode.
class LayerLoader {
public:
    LayerLoader(QString root, qint64 budget, qint64 limit) : root_(std::move(root)), budget_(budget), limit_(limit) {}

    // A layer's pixels, materialised into tiles, or none with the reason in
    // *failure. Layers naming one file (by any name) share one set of tiles
    // and count against the budget once.
    std::optional<imaging::TiledImage> load(const QString& relative, QString* failure) {
        // The file is opened first, so its device and inode identify it before any bytes are read.
        files::Opened opened = files::openFile(root_, relative);
        if (!opened.ok()) {
            *failure = opened.failure;
            return std::nullopt;
        }
        const auto identity = files::identity(opened.fd);
        // When the identity cannot be had, nothing is cached and the file is decoded and charged
        // again on each use.
        if (identity) {
            // A cached failure is returned too, so a second layer naming a bad file gets the same
            // reason without another read.
            if (const auto it = loaded_.find(*identity); it != loaded_.end()) {
                *failure = it->second.failure;
                return it->second.pixels;
            }
        }
        Loaded result;
        const ReadOutcome read = files::readOpened(opened.fd, kMaxAssetBytes);
        if (!read.ok())
            result.failure = read.failure;
        else
            result.pixels = materialise(decodeImageData(read.bytes, relative, &result.failure, budget_, limit_), &result.failure);
        // Only a successful load is charged; a failure leaves the budget as it was.
        if (result.pixels) budget_ -= qint64(result.pixels->extent().width) * qint64(result.pixels->extent().height);
        if (identity) loaded_[*identity] = result;
        *failure = result.failure;
        return result.pixels;
    }

    qint64 budget() const { return budget_; }
    // Charges pixels decoded outside load, as the masks are.
    void spend(qint64 pixels) { budget_ -= pixels; }

private:
    struct Loaded {
        std::optional<imaging::TiledImage> pixels;
        QString failure;
    };

    // Turns a decoded image into tiles and converts an empty result or a failed allocation into a
    // reason, instead of letting the exception end the whole open.
    static std::optional<imaging::TiledImage> materialise(const std::optional<imaging::Image>& image, QString* failure) {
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

    QString root_;
    qint64 budget_;
    qint64 limit_;
    // Keyed by device and inode, so hard links and different relative names for one file share a
    // single entry.
    std::map<std::pair<dev_t, ino_t>, Loaded> loaded_;
};

// ---- writing

// Removes a file or a whole folder without following any link inside it.
void removeTree(const QString& path) {
    ::nftw(
        QFile::encodeName(path).constData(),
        [](const char* p, const struct stat*, int, struct FTW*) {
            ::remove(p);  // what cannot go stays behind; the walk goes on
            // FTW_DEPTH visits each folder's contents before the folder, so folders are already
            // empty when removed, and FTW_PHYS removes links themselves instead of following them;
            // 16 is the most descriptors the walk may hold open.
            return 0;
        },
        16,
        FTW_DEPTH | FTW_PHYS);
}

// A new empty folder beside `target`, hidden, with the usual permissions.
QString makeStagingFolder(const QString& parent, const QString& name, const char* role) {
    // Each try uses a new random base-36 suffix, giving names such as
    // ".Trip.zantprj.saving-k3x9q"; only an existing name leads to another try, and after 16
    // clashes the save fails.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = parent + QStringLiteral("/.") + name + QLatin1Char('.') + QLatin1String(role) +
                             QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return path;  // the umask applies
        if (errno != EEXIST)
            throw ProjectSaveError(QStringLiteral("Couldn't create a folder in %1: %2").arg(quoted(parent), errnoText(errno)).toStdString());
    }
    throw ProjectSaveError(QStringLiteral("Couldn't create a folder in %1.").arg(quoted(parent)).toStdString());
}

// An fsync on the folder makes its new or renamed entries lasting; a folder that cannot be opened
// is left unsynced without failing the save.
void syncFolder(const QString& path) {
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

// A target that may not be replaced never gets a kind: inspectTarget throws instead.
enum class TargetKind { absent, replaceable };

// What is at the target decides whether a save may replace it.
TargetKind inspectTarget(const QString& path) {
    // lstat describes a link itself and not what it points at, so a link at the target is refused
    // rather than followed.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT) return TargetKind::absent;
        throw ProjectSaveError(QStringLiteral("Couldn't look at %1: %2").arg(quoted(path), errnoText(errno)).toStdString());
    }
    const QString name = QFileInfo(path).fileName();
    if (S_ISLNK(st.st_mode))
        throw ProjectSaveError(QStringLiteral("%1 is a link; save the project under another name.").arg(quoted(name)).toStdString());
    // A plain file can be replaced, as when a legacy single-file project sits at the target.
    if (S_ISREG(st.st_mode)) return TargetKind::replaceable;
    // A folder is replaceable only when it already holds a regular project file or is completely
    // empty, hidden entries included.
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

// writeFileAtomically reports failure through its error text, which becomes the save error
// unchanged.
void writeFile(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!FileOps::writeFileAtomically(path, bytes, &error)) throw ProjectSaveError(error.toStdString());
}

// Moves the complete package from `stage` to `target` and drops what was there.
void swapIntoPlace(const QString& stage, const QString& target, TargetKind kind) {
    // With nothing at the target, a rename that refuses to replace moves the stage in; if
    // something has appeared there, it is inspected, which throws unless it is replaceable, and
    // the save goes on to the swap.
    if (kind == TargetKind::absent) {
        const FileOps::RenameResult r = FileOps::renameNoReplace(stage, target);
        if (r.ok()) return;
        if (r.outcome != FileOps::RenameOutcome::targetExists) throw ProjectSaveError(r.error.toStdString());
        // Something appeared there meanwhile: it gets the same scrutiny as before.
        inspectTarget(target);
    }
    bool unsupported = false;
    // exchange swaps the stage and the target, so afterwards the stage path holds the previous
    // package and is removed.
    const FileOps::RenameResult swapped = FileOps::exchange(stage, target, &unsupported);
    if (swapped.ok()) {
        removeTree(stage);  // now the previous package
        return;
    }
    // Any failure other than a file system that cannot swap ends the save; the old package has not
    // been touched yet.
    if (!unsupported) throw ProjectSaveError(swapped.error.toStdString());

    // No atomic swap on this file system: move the old item aside, then the new one in.
    const QFileInfo info(target);
    // A fresh unique name is made as a folder and removed again, leaving a free name to rename the
    // old item onto.
    const QString aside = makeStagingFolder(info.absolutePath(), info.fileName(), "previous");
    ::rmdir(QFile::encodeName(aside).constData());
    if (::rename(QFile::encodeName(target).constData(), QFile::encodeName(aside).constData()) != 0)
        throw ProjectSaveError(QStringLiteral("Couldn't move %1 aside: %2").arg(quoted(info.fileName()), errnoText(errno)).toStdString());
    const FileOps::RenameResult moved = FileOps::renameNoReplace(stage, target);
    // If the new package cannot be moved in, the old item is renamed back before the error is
    // raised.
    if (!moved.ok()) {
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(target).constData());
        throw ProjectSaveError(moved.error.toStdString());
    }
    removeTree(aside);
}

}  // namespace

// Gives "assets/layer-<id>.png", so each layer's file name follows from its id alone.
QString layerAsset(const QUuid& id) {
    return QStringLiteral("assets/layer-") + JsonFields::uuidText(id) + QStringLiteral(".png");
}

// A package is a folder whose name ends in the project extension and that holds a regular project
// file.
bool isProjectPackage(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.fileName().endsWith(QLatin1Char('.') + kExtension) &&
           QFileInfo(QDir(path).filePath(kProjectFileName)).isFile();
}

// Trailing slashes are dropped before the extension is added, so "/a/Trip/" becomes
// "/a/Trip.zantprj"; a lone "/" is kept as it is.
QString withPackageExtension(const QString& path) {
    if (QFileInfo(path).fileName().endsWith(QLatin1Char('.') + kExtension)) return path;
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p + QLatin1Char('.') + kExtension;
}

// Renders the image over its safe extent into 8-bit RGBA without caching intermediate results,
// then encodes it as PNG; render and codec failures both become ProjectSaveError.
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

namespace {

// The record for the contents, with the kept items as they will be in the
// new package. A kept layer goes right above the first layer that was
// beneath it at the open and is still saved, with that layer's z (the
// reader keeps the file's order for equal z), else at the bottom.
QuilmarProjectFile recordWith(const ProjectPackageContents& c, const std::vector<bool>& layerSaved,
                              const ProjectKeptItems& kept) {
    QuilmarProjectFile record;
    record.version = kProjectVersion;
    record.imagePath = kWorkingAsset;
    record.fileName = c.fileName;
    record.adjustments = FavoriteSnapshot(c.adjustments);
    record.textLayers = c.textLayers;

    // Only layers whose index is marked saved can be anchors; a layerSaved shorter than the layer
    // list counts the rest as unsaved.
    QSet<QUuid> savedIDs;
    for (std::size_t i = 0; i < c.imageLayers.size(); ++i)
        if (i < layerSaved.size() && layerSaved[i]) savedIDs.insert(c.imageLayers[i].id);
    // Each kept layer's below list runs nearest first, so the first saved id found is the closest
    // surviving neighbour. With below = [X, A] and only A saved, the anchor is A.
    std::vector<std::optional<QUuid>> anchors;
    for (const ProjectKeptLayer& k : kept.layers) {
        const auto it = std::find_if(k.below.begin(), k.below.end(), [&](const QUuid& id) { return savedIDs.contains(id); });
        anchors.push_back(it == k.below.end() ? std::nullopt : std::optional(*it));
    }
    std::vector<bool> placed(kept.layers.size(), false);
    // Places every kept layer with this anchor, at the given z, right after the layer just added;
    // the placed flags keep each kept layer from being added twice.
    auto placeKept = [&](const std::optional<QUuid>& anchor, std::int64_t z) {
        for (std::size_t k = 0; k < kept.layers.size(); ++k) {
            if (placed[k] || anchors[k] != anchor) continue;
            placed[k] = true;
            ProjectImageLayerRecord r = kept.layers[k].record;
            r.z = z;
            record.imageLayers.push_back(r);
        }
    };
    // Kept layers with no surviving anchor go first at z 0, below every saved layer.
    placeKept(std::nullopt, 0);
    for (std::size_t i = 0; i < c.imageLayers.size(); ++i) {
        if (i < layerSaved.size() && layerSaved[i]) {
            // z is the layer's index, so an unsaved layer leaves a gap. With A, B, C where only A
            // and C are saved and K anchored to A, the record lists K? no: it lists A (0), K (0),
            // C (2).
            record.imageLayers.emplace_back(c.imageLayers[i], layerAsset(c.imageLayers[i].id), std::int64_t(i));
            placeKept(c.imageLayers[i].id, std::int64_t(i));
        }
    }
    record.figureStrokes = c.figureStrokes;
    // A mask written now names the standard asset; otherwise the path of a mask that failed at the
    // open is carried, or none when there was none.
    if (c.filmMask)
        record.filmMaskAsset = kFilmMaskAsset;
    else
        record.filmMaskAsset = kept.filmMaskAsset;
    if (c.colorMask)
        record.colorMaskAsset = kColorMaskAsset;
    else
        record.colorMaskAsset = kept.colorMaskAsset;
    return record;
}

}  // namespace

// The record as a save would write it with the contents' own kept items.
QuilmarProjectFile recordFor(const ProjectPackageContents& c, const std::vector<bool>& layerSaved) {
    return recordWith(c, layerSaved, c.kept);
}

// Returns the kept items as they now stand in the new package, so the next save carries from the
// new package and not from the old one.
ProjectKeptItems write(const ProjectPackageContents& c, const QString& packagePath, const WriteProbe& probe) {
    const QFileInfo info(packagePath);
    const QString name = info.fileName();
    // Relative paths and names such as "." or ".." are refused before anything is inspected or
    // created.
    if (!info.isAbsolute() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw ProjectSaveError(QStringLiteral("%1 is not a place to save a project.").arg(quoted(packagePath)).toStdString());
    const QString parent = info.absolutePath();
    const QString target = parent + QLatin1Char('/') + name;

    // The target is inspected before any writing, so an unreplaceable target fails the save with
    // nothing created.
    const TargetKind kind = inspectTarget(target);
    const QString unchanged = kind == TargetKind::absent
                                  ? QString()
                                  : QStringLiteral(" The earlier %1 is unchanged.").arg(quoted(name));
    // Every failure ends with a full stop and, when something was at the target, a note that it is
    // unchanged.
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
    // Any exception from here on removes the staging folder before being rethrown as a save error.
    try {
        if (::mkdir(QFile::encodeName(stage + QStringLiteral("/assets")).constData(), 0777) != 0)
            throw ProjectSaveError((QStringLiteral("Couldn't create the assets folder: ") + errnoText(errno)).toStdString());
        // probe, when set, is called with each relative path just before that file is written.
        auto put = [&](const QString& relative, const QByteArray& bytes) {
            if (probe) probe(relative);
            writeFile(stage + QLatin1Char('/') + relative, bytes);
        };

        // Starts with the project file name so carrying over kept files never copies an old
        // project file into the stage.
        QSet<QString> written{kProjectFileName};
        auto putImage = [&](const QString& relative, const imaging::Image& image) {
            put(relative, encodeProjectPNG(image));
            written << relative;
        };

        putImage(kWorkingAsset, c.workingImage);

        std::vector<bool> saved(c.imageLayers.size(), false);
        for (std::size_t i = 0; i < c.imageLayers.size(); ++i) {
            const CanvasImageLayer& layer = c.imageLayers[i];
            // A layer without pixels is left out; its index stays used.
            if (layer.pixels.isEmpty()) continue;
            putImage(layerAsset(layer.id), layer.pixels.image());
            saved[i] = true;
        }
        if (c.filmMask) putImage(kFilmMaskAsset, *c.filmMask);
        if (c.colorMask) putImage(kColorMaskAsset, *c.colorMask);

        // What the open of this project left out goes back in unchanged.
        const carry::Plan plan = carry::plan(c.kept, written, c.filmMask.has_value(), c.colorMask.has_value());
        carry::carry(c.kept.sourceRoot, plan, stage, probe);

        QByteArray json;
        try {
            // The record uses the plan's kept items, which reflect what carry::carry copied into
            // the stage.
            json = recordWith(c, saved, plan.kept).toPrettyJson();
        } catch (const JsonRecordError& e) {
            throw ProjectSaveError((QStringLiteral("Couldn't write the project file: ") + QString::fromUtf8(e.what()) +
                                    QLatin1Char('.'))
                                       .toStdString());
        }
        // The project file is written last, after every asset it names.
        put(kProjectFileName, json);
        // Every folder that received files is flushed, including subfolders of carried-over files,
        // before the swap makes the package visible.
        QSet<QString> folders{stage + QStringLiteral("/assets"), stage};
        for (const QString& file : plan.kept.files) folders << QFileInfo(stage + QLatin1Char('/') + file).absolutePath();
        for (const QString& folder : folders) syncFolder(folder);

        swapIntoPlace(stage, target, kind);
        // Flushing the parent makes the swap itself lasting.
        syncFolder(parent);

        ProjectKeptItems now = plan.kept;
        now.sourceRoot = target;
        return now;
    } catch (const std::exception& e) {
        removeTree(stage);
        throw failed(QString::fromUtf8(e.what()));
    }
}

// A folder is a package with its project file inside; a file named like the project file is a
// package rooted at its folder; any other file is a legacy project.
Location locate(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return {Form::package, QDir(path).filePath(kProjectFileName), info.absoluteFilePath()};
    if (info.fileName() == kProjectFileName) return {Form::package, info.absoluteFilePath(), info.absolutePath()};
    return {Form::legacy, info.absoluteFilePath(), info.absolutePath()};
}

QString newerVersionText(std::int64_t version) {
    return QStringLiteral("This project was saved by a newer version of the program (project version %1); this "
                          "version opens project versions up to %2.")
        .arg(version)
        .arg(kProjectVersion);
}

namespace {
// A newer writer may mean its values differently: nothing of it is restored.
void refuseNewer(const QuilmarProjectFile& record) {
    // The version check runs right after parsing, before any image is read.
    if (record.version > kProjectVersion) throw ProjectOpenError(newerVersionText(record.version).toStdString());
}
}  // namespace

OpenedProjectPackage readPackage(const Location& location, const ReadLimits& limits) {
    OpenedProjectPackage out;
    out.root = location.root;
    // The project file is read beneath the root with its own size cap; a read failure and a parse
    // failure give the same message.
    const ReadOutcome json = readBeneath(location.root, kProjectFileName, kMaxProjectFileBytes);
    if (!json.ok()) throw ProjectOpenError("Invalid project.json");
    try {
        out.record = QuilmarProjectFile::fromJsonBytes(json.bytes);
    } catch (const JsonRecordError&) {
        throw ProjectOpenError("Invalid project.json");
    }
    refuseNewer(out.record);
    auto skip = [&](const QString& what, const QString& path, const QString& why) {
        out.skipped << QStringLiteral("%1 %2 %3").arg(what, quoted(path), why);
    };
    // What is skipped stays in the package: later saves carry it over.
    ProjectKeptItems& kept = out.kept;
    // Kept items remember this root, so the next save knows where to copy skipped files from.
    kept.sourceRoot = location.root;
    auto keepFile = [&](const QString& relative) {
        // Paths that clean to nothing, and duplicates, are not added.
        const QString clean = carry::cleanPath(relative);
        if (!clean.isEmpty() && !kept.files.contains(clean)) kept.files << clean;
    };

    // The working image: the recorded path, else the standard one.
    QString why;
    std::optional<imaging::Image> working;
    const QString& imagePath = out.record.imagePath;
    // A recorded path that fails and is not the standard one is skipped and kept; the standard
    // asset is then tried. An empty recorded path goes straight to the standard asset.
    if (!imagePath.isEmpty()) {
        working = loadPackageImage(location.root, imagePath, &why);
        if (!working && imagePath != kWorkingAsset) {
            skip(QStringLiteral("image"), imagePath, why);
            keepFile(imagePath);
        }
    }
    if (!working && imagePath != kWorkingAsset) working = loadPackageImage(location.root, kWorkingAsset, &why);
    if (!working) throw ProjectOpenError("Project missing working image");
    out.workingImage = *working;
    // The working image is decoded with no budget; whatever it uses comes off the shared limit, so
    // with a limit of 300 million and a 24-million-pixel working image, layers and masks may use
    // 276 million.
    LayerLoader loader(location.root, limits.maxTotalPixels - pixelCount(*working), limits.maxTotalPixels);

    // Image layers bottom to top; equal z keeps the file's order.
    std::vector<ProjectImageLayerRecord> layers = out.record.imageLayers;
    // stable_sort keeps file order for equal z, matching how saves place kept layers.
    std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
    std::vector<QUuid> below;  // loaded so far, nearest last
    // Progress counts the working image, each layer and both mask slots: with two layers the calls
    // report 1/5, 2/5, 3/5, 4/5 and 5/5.
    const double images = double(layers.size() + 3);
    double read = 1;
    auto tell = [&] {
        if (limits.progress) limits.progress(read / images);
        ++read;
    };
    tell();
    for (const ProjectImageLayerRecord& layer : layers) {
        tell();
        QString failure;
        const std::optional<imaging::TiledImage> pixels = loader.load(layer.asset, &failure);
        if (!pixels) {
            skip(QStringLiteral("image layer"), layer.asset, failure);
            // A failed layer is kept with the ids of the layers loaded beneath it, nearest first,
            // which is the order recordWith searches for its anchor.
            kept.layers.push_back({layer, std::vector<QUuid>(below.rbegin(), below.rend())});
            keepFile(layer.asset);
            continue;
        }
        out.imageLayers.push_back(layer.toLayer(*pixels));
        below.push_back(layer.id);
    }

    auto loadMask = [&](const std::optional<QString>& path, const QString& what,
                        std::optional<QString>& keptPath) -> std::optional<imaging::Image> {
        // tell runs even when there is no mask, so progress always reaches the end.
        tell();
        if (!path) return std::nullopt;
        QString failure;
        // Masks draw on the same remaining budget as the layers; loadPackageImage does not charge
        // it, so spend does.
        std::optional<imaging::Image> mask =
            loadPackageImage(location.root, *path, &failure, loader.budget(), limits.maxTotalPixels);
        if (mask) {
            loader.spend(pixelCount(*mask));
        } else {
            skip(what, *path, failure);
            keptPath = *path;
            keepFile(*path);
        }
        return mask;
    };
    out.filmMask = loadMask(out.record.filmMaskAsset, QStringLiteral("film mask"), kept.filmMaskAsset);
    out.colorMask = loadMask(out.record.colorMaskAsset, QStringLiteral("colour mask"), kept.colorMaskAsset);

    // Recorded separately, so a package whose folder lacks the extension is told apart from a real
    // project package.
    out.isProjectPackage = isProjectPackage(location.root);
    return out;
}

OpenedLegacyProject readLegacy(const Location& location) {
    OpenedLegacyProject out;
    // The legacy project file is read wherever it lies; read and parse failures give one message.
    const ReadOutcome json = readAnywhere(location.projectFile, kMaxProjectFileBytes);
    if (!json.ok()) throw ProjectOpenError("Could not read project");
    try {
        out.record = QuilmarProjectFile::fromJsonBytes(json.bytes);
    } catch (const JsonRecordError&) {
        throw ProjectOpenError("Could not read project");
    }
    refuseNewer(out.record);
    const QString imagePath = out.record.imagePath;
    if (imagePath.isEmpty()) throw ProjectOpenError("Legacy project image path missing");

    // A full path names the photo wherever it is; a relative one is taken
    // inside the folder of the project file, never above it.
    const ReadOutcome photo = QDir::isAbsolutePath(imagePath) ? readAnywhere(imagePath, kMaxAssetBytes)
                                                               : readBeneath(location.root, imagePath, kMaxAssetBytes);
    // Read, decode and missing-path failures all report the same message.
    if (!photo.ok()) throw ProjectOpenError("Legacy project image path missing");
    QString why;
    std::optional<imaging::Image> image = decodeImageData(photo.bytes, imagePath, &why);
    if (!image) throw ProjectOpenError("Legacy project image path missing");
    out.workingImage = *image;
    // photoPath is the cleaned absolute path, or the relative path joined to the project file's
    // folder.
    out.photoPath = QDir::isAbsolutePath(imagePath) ? QDir::cleanPath(imagePath) : QDir(location.root).filePath(imagePath);

    // The document works on a private copy, as an opened photo does, so a
    // later save of the document cannot overwrite the user's original.
    const QString folder = FileHandlingManager::importFolderPath();
    // If there is no import folder or the copy cannot be written, privateCopyURL stays unset and
    // the open still succeeds.
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        // A fresh UUID prefix keeps copies of photos with the same name apart.
        const QString copy = QDir(folder).filePath(JsonFields::uuidText(QUuid::createUuid()) + QLatin1Char('-') +
                                                   QFileInfo(out.photoPath).fileName());
        if (FileOps::writeFileAtomically(copy, photo.bytes)) out.privateCopyURL = QUrl::fromLocalFile(copy);
    }
    return out;
}

}  // namespace ProjectPackage
