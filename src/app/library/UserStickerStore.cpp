// The user sticker folder: listing, import as PNG, the main sticker, deletion
// and thumbnails. Every failure is silent by design; see the header.
#include "app/library/ContentLibrary.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/system/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// One runner serves every store; it stays empty until setPanelRunner fills it, and an empty runner
// means the modal dialog runs.
UserStickerStore::PanelRunner& panelRunner() {
    static UserStickerStore::PanelRunner runner;
    return runner;
}

// Plain order: the code points of the canonically composed names, one by one.
bool codePointLess(const QString& a, const QString& b) {
    // After composing, "é" typed as e plus a combining accent sorts where the single code point é
    // does; the comparison ignores locale and case.
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

QImage toQImage(const PixelBuffer& decoded) {
    const PixelBuffer rgba = codecs::toRGBA8(decoded);
    if (rgba.isNull()) return {};
    // The QImage only wraps rgba's buffer; converting it makes an independent copy before rgba is
    // destroyed at return.
    const QImage view(rgba.data.data(), rgba.width, rgba.height, qsizetype(rgba.bytesPerRow()), QImage::Format_RGBA8888);
    return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// For example, 127.6 gives 128, while NaN, infinities and anything under 1 give 1.
int sideInPixels(double size) { return std::isfinite(size) && size >= 1 ? int(std::lround(size)) : 1; }

}  // namespace

// Only the last suffix is dropped, so "a.b.png" gives "a.b".
QString UserSticker::title() const { return QFileInfo(fileURL.toLocalFile()).completeBaseName(); }

UserStickerStore& UserStickerStore::shared() {
    // Never destroyed: a QObject torn down after the application object would be unsafe.
    static UserStickerStore* store = new UserStickerStore(standardDirectory(), UserDefaults::standard());
    return *store;
}

QString UserStickerStore::standardDirectory() {
    QString base = Folders::applicationSupport();
    if (base.isEmpty()) base = Folders::temporaryRoot();
    return QDir(base).filePath(QStringLiteral("QuilmarStudio/UserStickers"));
}

UserStickerStore::UserStickerStore(QString directory, UserDefaults& defaults)
    : directory_(std::move(directory)), defaults_(defaults) {
    // Reloading here fills stickers before the first read and may repair the stored main id.
    reload();
}

UserStickerStore::~UserStickerStore() = default;

void UserStickerStore::setPanelRunner(PanelRunner runner) { panelRunner() = std::move(runner); }

void UserStickerStore::reload() { reloadOnce(true); }

void UserStickerStore::reloadOnce(bool mayRepair) {
    // The folder is created on every reload, so a folder removed while the program runs comes back
    // empty.
    QDir().mkpath(directory_);
    const QString key = QString::fromLatin1(mainIDKey);
    const std::optional<QString> mainID = defaults_.string(key);

    // Files only, hidden ones never; an unreadable folder lists nothing.
    QFileInfoList entries = QDir(directory_).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    // Only the last suffix counts, and it is compared in lower case: "A.PNG" is kept, while
    // "a.png.bak" is not.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QFileInfo& f) { return f.suffix().toLower() != QLatin1String("png"); }),
                  entries.end());
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return codePointLess(a.fileName(), b.fileName()); });

    std::vector<UserSticker> list;
    list.reserve(std::size_t(entries.size()));
    for (const QFileInfo& f : entries)
        list.push_back({f.fileName(), QUrl::fromLocalFile(f.absoluteFilePath()), mainID && *mainID == f.fileName()});
    stickers = list;

    // No repair happens when no id is stored (mainSticker then falls back to the first sticker),
    // when the folder is empty, or on the repeat pass.
    if (!mainID || list.empty() || !mayRepair) return;
    if (std::any_of(list.begin(), list.end(), [](const UserSticker& s) { return s.isMain; })) return;
    // The stored main sticker is gone: the first one takes its place.
    defaults_.setString(key, list.front().id);
    // The second pass re-reads the folder and marks the new main sticker but cannot repair again,
    // so the recursion stops after one level.
    reloadOnce(false);
}

std::optional<UserSticker> UserStickerStore::importFile(const QUrl& from) {
    if (!from.isLocalFile()) return std::nullopt;
    const QString source = from.toLocalFile();
    const codecs::DecodeResult decoded = codecs::decodeImageFile(source);
    if (!decoded.ok()) return std::nullopt;
    std::vector<std::uint8_t> png;
    try {
        png = codecs::encodeImage(decoded.pixels, codecs::ImageFormat::PNG);
    } catch (const codecs::CodecError&) {
        return std::nullopt;
    }
    // An encoder exception and empty output both give none, and in either case nothing is written.
    if (png.empty()) return std::nullopt;

    QDir().mkpath(directory_);
    // A leading dot would make the new file hidden, and hidden files are
    // never listed: the sticker would be written but never seen.
    QString base = QFileInfo(source).completeBaseName();
    while (base.startsWith(QLatin1Char('.'))) base.remove(0, 1);
    // A name made only of dots ends up empty and becomes "sticker"; for example, "..cat.tif" gives
    // "cat".
    if (base.isEmpty()) base = QStringLiteral("sticker");
    const QDir folder(directory_);

    // Written whole under a hidden name first, then given the first free
    // name in one step, so an existing sticker is never replaced.
    const QString part =
        folder.filePath(QStringLiteral(".import-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part"));
    // The random UUID in the part name keeps two imports from writing the same temporary file.
    if (!FileOps::writeFileAtomically(part, QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()))))
        return std::nullopt;
    QString written;
    // The loop tries "cat.png", then "cat-2.png", "cat-3.png" and so on up to n = 99999, so with
    // the first two taken the sticker lands as "cat-3.png". A name that appears between the exists
    // check and the rename reports targetExists and the loop moves on; any other rename failure
    // stops it.
    for (int n = 1; n < 100000 && written.isEmpty(); ++n) {
        const QString name = n == 1 ? base + QStringLiteral(".png") : base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".png");
        const QString candidate = folder.filePath(name);
        if (QFileInfo::exists(candidate)) continue;
        const FileOps::RenameResult moved = FileOps::renameNoReplace(part, candidate);
        if (moved.ok()) written = candidate;
        else if (moved.outcome != FileOps::RenameOutcome::targetExists) break;
    }
    if (written.isEmpty()) {
        // When there is no free name or the rename fails, the hidden part file is removed so it
        // does not linger in the folder.
        QFile::remove(part);
        return std::nullopt;
    }

    // The sticker is looked up again after reloading so that the returned value carries its listed
    // id and isMain flag.
    reload();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(written).absoluteFilePath());
    for (const UserSticker& s : stickers.get())
        if (s.fileURL == url) return s;
    return std::nullopt;
}

int UserStickerStore::importPNGsViaOpenPanel() {
    QFileDialog panel;
    panel.setWindowTitle(QStringLiteral("Choose PNG or TIFF stickers (saved as PNG)"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setNameFilter(QStringLiteral("PNG or TIFF (*.png *.PNG *.tif *.TIF *.tiff *.TIFF)"));
    std::optional<QList<QUrl>> picked;
    // A set runner answers in place of the dialog; Cancel in either case leaves picked empty, so
    // nothing is imported or reloaded.
    if (const PanelRunner& runner = panelRunner())
        picked = runner(panel);
    else if (panel.exec() == QDialog::Accepted)
        picked = panel.selectedUrls();
    if (!picked) return 0;
    int count = 0;
    // The count is of successful imports only, and each import also reloads on its own.
    for (const QUrl& url : *picked)
        if (importFile(url)) ++count;
    reload();
    return count;
}

void UserStickerStore::setMain(const UserSticker& sticker) {
    // If the id names no current file, this reload replaces it with the first sticker's id.
    defaults_.setString(QString::fromLatin1(mainIDKey), sticker.id);
    reload();
}

std::optional<UserSticker> UserStickerStore::mainSticker() const {
    const std::vector<UserSticker>& list = stickers.get();
    for (const UserSticker& s : list)
        if (s.isMain) return s;
    if (!list.empty()) return list.front();
    return std::nullopt;
}

void UserStickerStore::deleteSticker(const UserSticker& sticker) {
    // A non-local URL skips the removal but still clears the main id and reloads.
    if (sticker.fileURL.isLocalFile()) QFile::remove(sticker.fileURL.toLocalFile());
    // With the key gone, the reload marks no sticker as main and does not repair, so mainSticker
    // falls back to the first sticker.
    if (sticker.isMain) defaults_.remove(QString::fromLatin1(mainIDKey));
    reload();
}

namespace {

// Full-size pictures kept at once: the main sticker and the last few placed.
constexpr std::size_t kRecentPictures = 4;

struct FileStamp {
    QString path;
    qint64 modified = 0;
    qint64 bytes = 0;
};

std::optional<FileStamp> stampOf(const UserSticker& sticker) {
    if (!sticker.fileURL.isLocalFile()) return std::nullopt;
    const QString path = sticker.fileURL.toLocalFile();
    const QFileInfo info(path);
    if (!info.isFile()) return std::nullopt;
    // The stamp is the modification time in milliseconds since the epoch plus the size, so a
    // change to either makes every cached entry for the path stale.
    return FileStamp{path, info.lastModified().toMSecsSinceEpoch(), info.size()};
}

QImage decodePicture(const QString& path) {
    const codecs::DecodeResult decoded = codecs::decodeImageFile(path);
    return decoded.ok() ? toQImage(decoded.pixels) : QImage();
}

}  // namespace

const UserStickerStore::Cached* UserStickerStore::cached(const QString& path, int side, qint64 modified,
                                                         qint64 bytes) const {
    const auto it = pictures_.find({path, side});
    if (it == pictures_.end()) return nullptr;
    if (it->second.modified == modified && it->second.bytes == bytes) return &it->second;
    pictures_.erase(it);  // the file changed since
    return nullptr;
}

// Thumbnails (side not 0) are kept without limit, while full pictures are kept for the last four
// paths only. A repeated path moves to the back, so a fifth distinct path drops the oldest full
// picture.
void UserStickerStore::keep(const QString& path, int side, Cached entry) const {
    pictures_[{path, side}] = std::move(entry);
    if (side != 0) return;
    recentPictures_.erase(std::remove(recentPictures_.begin(), recentPictures_.end(), path), recentPictures_.end());
    recentPictures_.push_back(path);
    if (recentPictures_.size() > kRecentPictures) {
        pictures_.erase({recentPictures_.front(), 0});
        recentPictures_.erase(recentPictures_.begin());
    }
}

QImage UserStickerStore::image(const UserSticker& sticker) const {
    const std::optional<FileStamp> stamp = stampOf(sticker);
    if (!stamp) return {};
    // QImage is implicitly shared, so returning the cached image copies no pixels.
    if (const Cached* hit = cached(stamp->path, 0, stamp->modified, stamp->bytes)) return hit->image;
    // A failed decode is kept too, as a null image, so an unchanged file that cannot be read is
    // not decoded again.
    Cached entry{stamp->modified, stamp->bytes, decodePicture(stamp->path)};
    const QImage picture = entry.image;
    keep(stamp->path, 0, std::move(entry));
    return picture;
}

QImage UserStickerStore::thumbnail(const UserSticker& sticker, double size) const {
    const int side = sideInPixels(size);
    QImage thumb(side, side, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    const std::optional<FileStamp> stamp = stampOf(sticker);
    if (!stamp) return thumb;
    // Thumbnails are keyed by the rounded side, so sizes 127.6 and 128 share one entry.
    if (const Cached* hit = cached(stamp->path, side, stamp->modified, stamp->bytes)) return hit->image;

    // The full picture only when it is kept already: a thumbnail alone does
    // not hold on to a large file's pixels.
    const Cached* full = cached(stamp->path, 0, stamp->modified, stamp->bytes);
    // A picture decoded here is used once and not kept.
    const QImage picture = full ? full->image : decodePicture(stamp->path);
    if (!picture.isNull()) {
        const double w = picture.width(), h = picture.height();
        // The picture is fitted inside the square: a 400 × 200 picture at side 128 scales by
        // min(0.32, 0.64) = 0.32 to 128 × 64, which leaves 32 pixels above and below it.
        const double scale = std::min(side / std::max(w, 1.0), side / std::max(h, 1.0));
        const QRectF target((side - w * scale) / 2, (side - h * scale) / 2, w * scale, h * scale);
        QPainter p(&thumb);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaled down in one smooth pass first: drawing a large picture straight
        // into a few dozen pixels would alias.
        p.drawImage(target, picture.scaled(std::max(1, int(std::lround(target.width()))),
                                           std::max(1, int(std::lround(target.height()))), Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation));
    }
    // The blank thumbnail of a file that does not decode is cached as well, under the same stamp.
    keep(stamp->path, side, {stamp->modified, stamp->bytes, thumb});
    return thumb;
}
