/*
 * Tests the store for user stickers, which keeps PNG files in one folder and records the main
 * sticker's id in UserDefaults. It covers how imports are named and converted to PNG, how
 * undecodable sources are refused, the listing order, how the stored main id picks and marks the
 * main sticker, how set-main and delete update that id, the open-panel import through a
 * replaceable runner, thumbnail fitting, and the caching of decoded pictures. The store is created
 * only on first use, so a test can place files before the store first reads the folder. TearDown
 * clears the static panel runner so that one test's fake dialog never reaches another.
 */
#include "app/library/ContentLibrary.h"

#include "platform/codecs/ImageEncoder.h"
#include "platform/system/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A sticker folder and a defaults file of their own, and sources beside them.
class StickerStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A nested path that does not exist yet, so the store must work with a folder it has not
        // seen created.
        folder = dir.filePath(QStringLiteral("data/QuilmarStudio/UserStickers"));
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        QDir().mkpath(dir.filePath(QStringLiteral("sources")));
    }
    void TearDown() override { UserStickerStore::setPanelRunner({}); }

    UserStickerStore& store() {
        // Created once per test and then reused, so later cases in a loop reload the same store.
        if (!store_) store_ = std::make_unique<UserStickerStore>(folder, *defaults);
        return *store_;
    }
    static QByteArray encoded(int w, int h, codecs::ImageFormat format, QColor colour = QColor(200, 40, 30)) {
        PixelBuffer pixels = PixelBuffer::allocate(w, h, PixelBuffer::Format::RGBA8);
        // Four bytes per pixel in RGBA order, all opaque in one colour.
        for (std::size_t i = 0; i < pixels.data.size(); i += 4) {
            pixels.data[i] = std::uint8_t(colour.red());
            pixels.data[i + 1] = std::uint8_t(colour.green());
            pixels.data[i + 2] = std::uint8_t(colour.blue());
            pixels.data[i + 3] = 255;
        }
        const std::vector<std::uint8_t> bytes = codecs::encodeImage(pixels, format);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // An ASSERT in a void helper ends only this helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A PNG placed in the sticker folder by hand.
    void putSticker(const QString& name, int w = 8, int h = 8) {
        write(QDir(folder).filePath(name), encoded(w, h, codecs::ImageFormat::PNG));
    }
    QUrl source(const QString& name, codecs::ImageFormat format = codecs::ImageFormat::PNG, int w = 8, int h = 8) {
        const QString path = dir.filePath(QStringLiteral("sources/") + name);
        write(path, encoded(w, h, format));
        return QUrl::fromLocalFile(path);
    }
    QStringList ids() {
        QStringList out;
        for (const UserSticker& s : store().stickers.get()) out << s.id;
        return out;
    }
    QStringList marked() {
        QStringList out;
        for (const UserSticker& s : store().stickers.get())
            if (s.isMain) out << s.id;
        return out;
    }
    // Reads the key straight from the defaults, showing what the store saved rather than what it
    // reports.
    std::optional<QString> storedMain() { return defaults->string(QString::fromLatin1(UserStickerStore::mainIDKey)); }
    const UserSticker& sticker(const QString& id) {
        for (const UserSticker& s : store().stickers.get())
            if (s.id == id) return s;
        // An uncaught exception is reported by gtest as a failure of the running test.
        throw std::runtime_error("no such sticker");
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserStickerStore> store_;
};

}  // namespace

TEST_F(StickerStore, ImportsAreWrittenAsPNGUnderTheFirstFreeName) {
    const struct {
        QStringList existing;
        const char* sourceName;
        codecs::ImageFormat format;
        const char* written;
    } cases[] = {
        {{"photo.png", "photo-2.png"}, "photo.jpg", codecs::ImageFormat::JPEG, "photo-3.png"},
        {{}, "logo.tiff", codecs::ImageFormat::TIFF, "logo.png"},
        {{"logo.png"}, "logo.png", codecs::ImageFormat::PNG, "logo-2.png"},
        {{}, ".png", codecs::ImageFormat::PNG, "sticker.png"},
        {{"sticker.png"}, ".png", codecs::ImageFormat::PNG, "sticker-2.png"},
        // Never a hidden name, which the listing would skip.
        {{}, ".hidden.png", codecs::ImageFormat::PNG, "hidden.png"},
        {{}, "..png", codecs::ImageFormat::PNG, "sticker.png"},
        {{}, "Summer Trip.v2.webp", codecs::ImageFormat::WebP, "Summer Trip.v2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sourceName);
        // Each case starts from an empty folder while reusing the same store.
        QDir(folder).removeRecursively();
        for (const QString& name : c.existing) putSticker(name, 4, 4);
        // The bytes of the first existing file are kept so that the test can prove the import
        // wrote under a new name.
        const QByteArray before = c.existing.isEmpty() ? QByteArray() : [&] {
            QFile f(QDir(folder).filePath(c.existing.first()));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        // 30 × 20 sources, unlike the 4 × 4 existing files, so the size check identifies the
        // imported picture.
        const std::optional<UserSticker> made = store().importFile(source(QString::fromLatin1(c.sourceName), c.format, 30, 20));
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->id, QString::fromLatin1(c.written));
        EXPECT_EQ(made->title(), QFileInfo(QString::fromLatin1(c.written)).completeBaseName());
        EXPECT_TRUE(ids().contains(made->id)) << "the store reloaded";
        QFile written(made->fileURL.toLocalFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Whatever the source format, the written file starts with the PNG signature.
        EXPECT_TRUE(written.read(8).startsWith("\x89PNG")) << "always PNG";
        EXPECT_EQ(store().image(*made).size(), QSize(30, 20));
        if (!c.existing.isEmpty()) {
            QFile first(QDir(folder).filePath(c.existing.first()));
            first.open(QIODevice::ReadOnly);
            EXPECT_EQ(first.readAll(), before) << "an existing sticker is never replaced";
        }
        // No file name containing ".part" may remain after the import.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".part")).isEmpty());
    }
}

TEST_F(StickerStore, ASourceThatDoesNotDecodeImportsNothing) {
    const QString path = dir.filePath(QStringLiteral("sources/notes.png"));
    write(path, "just some text, not a picture");
    // Text that does not decode, a missing file and a non-local URL each give no sticker and leave
    // nothing behind.
    EXPECT_FALSE(store().importFile(QUrl::fromLocalFile(path)).has_value());
    EXPECT_FALSE(store().importFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("sources/missing.png")))).has_value());
    EXPECT_FALSE(store().importFile(QUrl(QStringLiteral("https://example.com/a.png"))).has_value());
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing left behind";
}

TEST_F(StickerStore, ListsPNGFilesInCodePointOrderOfTheirNames) {
    // Among these only .png names count, with the extension case-insensitive; hidden files, a text
    // file and a folder named like a PNG are skipped.
    for (const QString& name : {QStringLiteral("b.png"), QStringLiteral("A.png"), QStringLiteral("a.png"),
                                QStringLiteral("Cat.PNG"), QStringLiteral("s-10.png"), QStringLiteral("s-2.png"),
                                QStringLiteral(".hidden.png"), QStringLiteral("\U0001F600.png"), QStringLiteral("\uFB01.png"),
                                QStringLiteral("e\u0301.png"), QStringLiteral("f.png")})
        putSticker(name);
    write(QDir(folder).filePath(QStringLiteral("notes.txt")), "notes");
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("folder.png")));
    store().reload();
    // By code point of the composed names: é (U+00E9) after f; the ligature
    // U+FB01 before the emoji U+1F600, which UTF-16 units would put first.
    EXPECT_EQ(ids(), (QStringList{"A.png", "Cat.PNG", "a.png", "b.png", "f.png", "s-10.png", "s-2.png",
                                  QStringLiteral("e\u0301.png"), QStringLiteral("\uFB01.png"),
                                  QStringLiteral("\U0001F600.png")}));
    EXPECT_EQ(sticker(QStringLiteral("Cat.PNG")).title(), QStringLiteral("Cat"));
    EXPECT_EQ(sticker(QStringLiteral("Cat.PNG")).fileURL, QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Cat.PNG"))));
}

// The rule shown by the cases: with no stored id, the first sticker is the main one but is neither
// marked nor saved. A stored id that names a file marks that file. A stored id that names none is
// replaced by the first sticker's id. With no files, the stored id stays as it is.
TEST_F(StickerStore, TheStoredMainIdDecidesWhichStickerIsMain) {
    const struct {
        const char* name;
        std::optional<QString> stored;
        QStringList files;
        QStringList marked;
        std::optional<QString> main;
        std::optional<QString> storedAfter;
    } cases[] = {
        {"absent", std::nullopt, {"a.png", "b.png"}, {}, "a.png", std::nullopt},
        {"absent, empty", std::nullopt, {}, {}, std::nullopt, std::nullopt},
        {"names a sticker", "b.png", {"a.png", "b.png"}, {"b.png"}, "b.png", "b.png"},
        {"names none", "gone.png", {"a.png", "b.png"}, {"a.png"}, "a.png", "a.png"},
        {"present, empty", "gone.png", {}, {}, std::nullopt, "gone.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        for (const QString& f : c.files) putSticker(f);
        // Each case sets or clears the key before reloading, because a previous case may have
        // rewritten it.
        if (c.stored)
            defaults->setString(QString::fromLatin1(UserStickerStore::mainIDKey), *c.stored);
        else
            defaults->remove(QString::fromLatin1(UserStickerStore::mainIDKey));
        store().reload();
        EXPECT_EQ(marked(), c.marked);
        const std::optional<UserSticker> main = store().mainSticker();
        EXPECT_EQ(main ? std::optional<QString>(main->id) : std::nullopt, c.main);
        EXPECT_EQ(storedMain(), c.storedAfter);
    }
}

TEST_F(StickerStore, SetMainAndDeleteKeepTheMainIdInStep) {
    putSticker(QStringLiteral("a.png"));
    putSticker(QStringLiteral("b.png"));
    // setMain both saves the id and marks the sticker.
    store().setMain(sticker(QStringLiteral("b.png")));
    EXPECT_EQ(storedMain(), QStringLiteral("b.png"));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("b.png")});

    // Deleting a sticker that is not the main one leaves the key.
    putSticker(QStringLiteral("c.png"));
    store().reload();
    store().deleteSticker(sticker(QStringLiteral("c.png")));
    EXPECT_EQ(storedMain(), QStringLiteral("b.png"));

    // A copy, because the reference from `sticker` refers to the list that deleteSticker changes.
    const UserSticker b = sticker(QStringLiteral("b.png"));
    store().deleteSticker(b);
    EXPECT_FALSE(QFile::exists(b.fileURL.toLocalFile()));
    EXPECT_FALSE(storedMain().has_value()) << "the main sticker's key goes with it";
    EXPECT_TRUE(marked().isEmpty());
    // Once the key is gone, the first sticker becomes the main one again.
    EXPECT_EQ(store().mainSticker()->id, QStringLiteral("a.png"));

    // A value whose file is already gone: the failure is ignored, the main rule still runs.
    UserSticker ghost = b;
    ghost.isMain = true;
    defaults->setString(QString::fromLatin1(UserStickerStore::mainIDKey), QStringLiteral("a.png"));
    // The file is already gone, yet the key is removed because the value passed has isMain set,
    // even though the key named a.png.
    store().deleteSticker(ghost);
    EXPECT_FALSE(storedMain().has_value()) << "the flag of the value passed decides";
    EXPECT_EQ(ids(), QStringList{QStringLiteral("a.png")});
}

TEST_F(StickerStore, ThePanelImportCountsWhatDecodedAndACancelChangesNothing) {
    const QList<QUrl> picked = {source(QStringLiteral("one.png")), source(QStringLiteral("two.tif"), codecs::ImageFormat::TIFF),
                                QUrl::fromLocalFile(dir.filePath(QStringLiteral("sources/nothing.png")))};
    QString title;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    // The runner stands in for showing the dialog: it receives the configured panel and returns
    // the picked URLs, or nullopt for a cancel.
    UserStickerStore::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
        title = panel.windowTitle();
        mode = panel.fileMode();
        return picked;
    });
    // Of three picks, the missing file fails, so two are imported; the TIFF is saved as two.png.
    EXPECT_EQ(store().importPNGsViaOpenPanel(), 2);
    EXPECT_EQ(title, QStringLiteral("Choose PNG or TIFF stickers (saved as PNG)"));
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(ids(), (QStringList{"one.png", "two.png"}));

    putSticker(QStringLiteral("later.png"));
    // After a cancel, a file written to the folder meanwhile stays unlisted because nothing is
    // reloaded.
    UserStickerStore::setPanelRunner([](QFileDialog&) -> std::optional<QList<QUrl>> { return std::nullopt; });
    EXPECT_EQ(store().importPNGsViaOpenPanel(), 0);
    EXPECT_EQ(ids(), (QStringList{"one.png", "two.png"})) << "a cancelled panel does not reload";
}

TEST_F(StickerStore, ThumbnailsFitAndCentreTheSticker) {
    putSticker(QStringLiteral("wide.png"), 1000, 500);
    write(QDir(folder).filePath(QStringLiteral("broken.png")), "not a png");
    store().reload();
    const QImage thumb = store().thumbnail(sticker(QStringLiteral("wide.png")), 64);
    ASSERT_EQ(thumb.size(), QSize(64, 64));
    // Drawn 64 × 32 from (0, 16).
    for (int x : {0, 31, 63}) {
        EXPECT_EQ(thumb.pixelColor(x, 15).alpha(), 0) << x;
        EXPECT_EQ(thumb.pixelColor(x, 16).alpha(), 255) << x;
        EXPECT_EQ(thumb.pixelColor(x, 47).alpha(), 255) << x;
        EXPECT_EQ(thumb.pixelColor(x, 48).alpha(), 0) << x;
    }
    EXPECT_NEAR(thumb.pixelColor(32, 32).red(), 200, 2);

    // A file that does not decode still yields a thumbnail of the requested size, fully
    // transparent, while its full image is null.
    const QImage blank = store().thumbnail(sticker(QStringLiteral("broken.png")), 64);
    ASSERT_EQ(blank.size(), QSize(64, 64));
    bool clear = true;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) clear &= blank.pixelColor(x, y).alpha() == 0;
    EXPECT_TRUE(clear);
    EXPECT_TRUE(store().image(sticker(QStringLiteral("broken.png"))).isNull());
}

TEST_F(StickerStore, PicturesAreReadAgainOnlyWhenTheFileChanges) {
    putSticker(QStringLiteral("cat.png"), 10, 10);
    store().reload();
    const UserSticker cat = sticker(QStringLiteral("cat.png"));
    const QImage first = store().image(cat);
    const QImage thumb = store().thumbnail(cat, 52);
    // An equal cacheKey shows the same QImage data came back, not a new decode.
    EXPECT_EQ(store().image(cat).cacheKey(), first.cacheKey()) << "an unchanged file is not decoded again";
    EXPECT_EQ(store().thumbnail(cat, 52).cacheKey(), thumb.cacheKey());

    // Another picture under the same name (a different length, whatever the clock's resolution).
    write(cat.fileURL.toLocalFile(), encoded(20, 12, codecs::ImageFormat::PNG, QColor(0, 0, 255)));
    EXPECT_EQ(store().image(cat).size(), QSize(20, 12));
    // 20 × 12 fitted into 52 is about 52 × 31 and is centred, so pixel (26, 26) lies inside it.
    EXPECT_EQ(store().thumbnail(cat, 52).pixelColor(26, 26), QColor(0, 0, 255));
}

TEST_F(StickerStore, OnlyTheLastFewFullPicturesAreKept) {
    for (int i = 0; i < 6; ++i) putSticker(QStringLiteral("s%1.png").arg(i), 300, 300);
    store().reload();
    std::vector<qint64> keys;
    // Loading six 300 × 300 pictures in turn fills the cache of full images past its limit.
    for (int i = 0; i < 6; ++i) keys.push_back(store().image(sticker(QStringLiteral("s%1.png").arg(i))).cacheKey());
    EXPECT_EQ(store().image(sticker(QStringLiteral("s5.png"))).cacheKey(), keys[5]) << "a recent one is kept";
    // s0 was loaded first, so it has been dropped and is decoded again with a new key.
    EXPECT_NE(store().image(sticker(QStringLiteral("s0.png"))).cacheKey(), keys[0]) << "an old one was let go";
    // Thumbnails stay, however many.
    const QImage thumb = store().thumbnail(sticker(QStringLiteral("s1.png")), 52);
    // Loading all six full pictures again turns over the cache of full images, yet the thumbnail
    // of s1 keeps its key.
    for (int i = 0; i < 6; ++i) store().image(sticker(QStringLiteral("s%1.png").arg(i)));
    EXPECT_EQ(store().thumbnail(sticker(QStringLiteral("s1.png")), 52).cacheKey(), thumb.cacheKey());
}
