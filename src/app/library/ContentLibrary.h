#pragma once
// The content library: eleven built-in packs of generated patterns and
// stickers, the drawing of their items, and the user's own sticker files.
// Nothing of the built-in packs is stored on disk; a pack is one row of a
// constant table and its items are drawn on demand. This is the library's
// one public header: other features reach the library only through it.

#include "platform/observation/Published.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QFileDialog;
class UserDefaults;

struct ContentPack {
    enum class Kind { pattern, sticker };

    QString id;
    QString title;
    Kind kind = Kind::sticker;
    qint64 itemCount = 0;
    QString systemImage;
    quint64 seed = 0;

    bool operator==(const ContentPack&) const = default;

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(const QString& raw);  // exact, case-sensitive
};

// One generated item: "<pack id>-<index>", titled "<pack title> <index + 1>".
struct ContentItem {
    QString id;
    QString packID;
    qint64 index = 0;
    QString title;

    bool operator==(const ContentItem&) const = default;
};

namespace ContentLibraryCatalog {

// The eleven packs in catalogue order; made once, the same list on every read.
const std::vector<ContentPack>& packs();
// The sum of itemCount over packs().
qint64 totalItems();

}  // namespace ContentLibraryCatalog

namespace ContentAssetFactory {

// The pack's itemCount items in index order (none for a count of 0 or less).
std::vector<ContentItem> items(const ContentPack& pack);

// The item's picture, drawn afresh: a square of `size` pixels (at least 1).
// Sticker packs give a badge on a transparent ground with the item's number;
// the pattern pack a grid of shapes on an opaque ground. The drawing follows
// the pack passed in, not the item's own packID.
QImage previewImage(const ContentItem& item, const ContentPack& pack, double size = 72);

// The same picture drawn once for the run: grids ask here while scrolling.
// The oldest pictures go first past a few screens' worth of bytes.
const QImage& cachedPreviewImage(const ContentItem& item, const ContentPack& pack, int size);
// How many pictures the cache has drawn so far.
qint64 cachedPreviewsDrawn();
}  // namespace ContentAssetFactory

// One PNG file of the user's sticker folder; `id` is its file name.
struct UserSticker {
    QString id;
    QUrl fileURL;
    bool isMain = false;

    // The file name without its extension ("cat-2.png" gives "cat-2").
    QString title() const;
    bool operator==(const UserSticker&) const = default;
};

// The user's own stickers: one PNG file each in the sticker folder, one of
// them the main sticker (its file name under "ravu.userStickers.mainID").
// Main thread only. Failures are silent: a file that cannot be read or
// written only leaves the list shorter or a thumbnail blank.
class UserStickerStore : public ObservableObject {
    Q_OBJECT
public:
    // The program's store over <application support>/QuilmarStudio/UserStickers
    // and the standard user defaults; made (and reloaded) on first use.
    static UserStickerStore& shared();
    static QString standardDirectory();

    // A store over another folder and defaults (tests); reloads at once.
    UserStickerStore(QString directory, UserDefaults& defaults);
    ~UserStickerStore() override;

    static constexpr const char* mainIDKey = "ravu.userStickers.mainID";

    // The stickers in file-name order (code points of the NFC names).
    Published<std::vector<UserSticker>> stickers{this, {}};

    QString directory() const { return directory_; }

    // Creates the folder, re-reads it and marks the main sticker. A stored
    // main id that names no current file is replaced by the first sticker's.
    void reload();
    // Decodes the file and writes it as a new PNG into the folder, under its
    // own base name or the first free "<name>-<n>.png"; the new sticker, or
    // none when the file does not decode or cannot be written.
    std::optional<UserSticker> importFile(const QUrl& from);
    // Asks for PNG and TIFF files and imports each; how many were imported
    // (0 when the panel is cancelled, which leaves the list as it is).
    int importPNGsViaOpenPanel();
    void setMain(const UserSticker& sticker);
    // The first sticker marked main, else the first sticker, else none.
    std::optional<UserSticker> mainSticker() const;
    // Removes the file (a failure is ignored) and, when the sticker was the
    // main one, the stored main id.
    void deleteSticker(const UserSticker& sticker);

    // The sticker's picture; null when the file does not decode. Pictures
    // and thumbnails are kept per file and modification time, so asking
    // again for an unchanged file reads nothing.
    QImage image(const UserSticker& sticker) const;
    // A size × size picture with the sticker fitted and centred on a
    // transparent ground; blank when the file does not decode.
    QImage thumbnail(const UserSticker& sticker, double size = 128) const;

    // Replaces how the import panel runs: tests look at the dialog and answer
    // for the user (the URLs chosen, or none for Cancel). Empty: the modal dialog.
    using PanelRunner = std::function<std::optional<QList<QUrl>>(QFileDialog& panel)>;
    static void setPanelRunner(PanelRunner runner);

private:
    void reloadOnce(bool mayRepair);

    QString directory_;
    UserDefaults& defaults_;
    // Decoded pictures and thumbnails by path and side (0: the picture
    // itself), valid while the file keeps its modification time and length.
    // Full-size pictures are few (the last ones asked for); thumbnails are small.
    struct Cached {
        qint64 modified = 0;
        qint64 bytes = 0;
        QImage image;
    };
    const Cached* cached(const QString& path, int side, qint64 modified, qint64 bytes) const;
    void keep(const QString& path, int side, Cached entry) const;
    mutable std::map<std::pair<QString, int>, Cached> pictures_;
    mutable std::vector<QString> recentPictures_;
};
