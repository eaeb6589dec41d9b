/*
 * Checks the AppSettings getters and setters against the shared UserDefaults store, which each
 * test reaches through the store member to plant raw values and to inspect what the setters wrote.
 * Every test starts and ends with no keys under the ravu.settings. prefix, so a value left by one
 * test never shapes the next. The accessor table pairs each key with its getter and its default,
 * letting one loop cover the empty-store and wrong-type cases. Setters clamp on write, while
 * getters clamp only the undo depth, preview quality and brush hardness. The projects and grab
 * folders add folder creation and bookmark-then-path resolution.
 */
#include "app/core/AppSettings.h"

#include "platform/system/Folders.h"
#include "platform/system/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a Key constant, which is a C string, into the QString that the store calls take.
QString key(const char* k) { return QString::fromLatin1(k); }

// Every test starts from a store without settings keys.
class AppSettingsTest : public ::testing::Test {
protected:
    // Clearing before each test removes keys left by anything outside the suite.
    void SetUp() override { clear(); }
    // Clearing again afterwards keeps a failing test from leaving values behind for the next one.
    void TearDown() override { clear(); }
    // Removes only keys with the settings prefix, so other entries in the store survive the test
    // run.
    static void clear() {
        UserDefaults& s = UserDefaults::standard();
        for (const QString& k : s.keys())
            if (k.startsWith(QLatin1String("ravu.settings."))) s.remove(k);
    }
    // The tests write raw values here and expect the AppSettings getters to see them, so this must
    // be the same store the getters read.
    UserDefaults& store = UserDefaults::standard();
};

// Joins a relative path onto the home folder and normalises it, so "Studio Projects" compares
// equal to the getter's result without doubled or trailing separators.
QString home(const char* rel) { return QDir::cleanPath(QDir(Folders::home()).filePath(QString::fromUtf8(rel))); }

// One setting per row: the key it is stored under, its getter wrapped in a QVariant, and the value
// that getter must give when the key is missing or unusable.
struct Accessor {
    const char* key;
    std::function<QVariant()> read;
    QVariant fallback;
};

// Built once and shared by both loops. The projects folder getter returns a URL, so its row reads
// the local path so that it compares with the QString default.
const std::vector<Accessor>& accessors() {
    using namespace AppSettings;
    static const std::vector<Accessor> rows = {
        {Key::defaultOpenFolder, [] { return QVariant(defaultOpenFolderPath()); }, QString()},
        {Key::defaultGrabFolderPath, [] { return QVariant(defaultGrabFolderPath()); }, QString()},
        {Key::autoSaveProjects, [] { return QVariant(autoSaveProjects()); }, true},
        {Key::showRulersDefault, [] { return QVariant(showRulersDefault()); }, false},
        {Key::languageDisplay, [] { return QVariant(languageDisplay()); }, QStringLiteral("English")},
        {Key::defaultBrushHardness, [] { return QVariant(defaultBrushHardness()); }, 100.0},
        {Key::confirmBeforeFlatten, [] { return QVariant(confirmBeforeFlatten()); }, true},
        {Key::defaultExportFormat, [] { return QVariant(defaultExportFormat()); }, QStringLiteral("jpeg")},
        {Key::defaultExportQuality, [] { return QVariant(defaultExportQuality()); }, 0.92},
        {Key::previewQuality, [] { return QVariant(previewQuality()); }, 0.85},
        {Key::maxUndoSteps, [] { return QVariant(maxUndoSteps()); }, 40},
        {Key::studioProjectsFolder, [] { return QVariant(studioProjectsFolderURL().toLocalFile()); },
         home("Studio Projects")},
        {Key::lastExportFolder, [] { return QVariant(lastExportFolderPath()); }, QString()},
        {Key::lastProjectURL, [] { return QVariant(lastProjectURLPath()); }, QString()},
    };
    return rows;
}

}  // namespace

TEST_F(AppSettingsTest, EmptyStoreGivesEveryDefault) {
    // Streaming the key into the failure message names the row that broke.
    for (const Accessor& a : accessors()) EXPECT_EQ(a.read(), a.fallback) << a.key;
    // With no stored path, the grab folder falls back to a fixed subfolder of the Pictures folder.
    EXPECT_EQ(AppSettings::resolvedDefaultGrabFolder().toLocalFile(), QDir::cleanPath(Folders::pictures() + "/QuilmarStudio/Grabs"));
    EXPECT_EQ(AppSettings::fallbackGrabFolderURL(), AppSettings::resolvedDefaultGrabFolder());
    // The default export format "jpeg" maps to the content type "image/jpeg".
    EXPECT_EQ(AppSettings::defaultExportUTType(), "image/jpeg");
}

TEST_F(AppSettingsTest, WrongTypedValueReadsAsDefault) {
    for (const Accessor& a : accessors()) {
        // Chooses a value of the wrong kind from the fallback's type: text settings get the
        // integer 7 and all others get the text "abc". A list follows, which matches no setting's
        // type.
        const bool isText = a.fallback.typeId() == QMetaType::QString;
        // A number where text belongs, text where a number or a flag belongs.
        store.setObject(key(a.key), isText ? QVariant(7) : QVariant(QStringLiteral("abc")));
        EXPECT_EQ(a.read(), a.fallback) << a.key;
        store.setObject(key(a.key), QVariantList{1, 2});
        EXPECT_EQ(a.read(), a.fallback) << a.key;
    }
    // Numbers of the other kind: a fractional double is no integer, a flag is no number.
    store.setDouble(key(AppSettings::Key::maxUndoSteps), 12.5);
    EXPECT_EQ(AppSettings::maxUndoSteps(), 40);
    // A flag stored for a quality is refused and reads as the default 0.85 instead of converting
    // to 1.
    store.setBool(key(AppSettings::Key::previewQuality), true);
    EXPECT_EQ(AppSettings::previewQuality(), 0.85);
    // An integer stored for a flag still reads as true.
    store.setInteger(key(AppSettings::Key::autoSaveProjects), 7);
    EXPECT_TRUE(AppSettings::autoSaveProjects());
}

// Each setter is followed by its getter, and then the stored QVariant's type shows which typed
// writer the setter used.
TEST_F(AppSettingsTest, ValuesRoundTripWithTheirTypes) {
    using namespace AppSettings;
    setAutoSaveProjects(false);
    setShowRulersDefault(true);
    setConfirmBeforeFlatten(false);
    setLanguageDisplay("System");
    setDefaultExportFormat("png");
    setDefaultOpenFolderPath("/photos/in");
    setLastExportFolderPath("/photos/out");
    setLastProjectURLPath("/photos/p.zantprj");
    setDefaultGrabFolderPath("/photos/grabs");
    setMaxUndoSteps(17);
    setDefaultExportQuality(0.5);
    EXPECT_FALSE(autoSaveProjects());
    EXPECT_TRUE(showRulersDefault());
    EXPECT_FALSE(confirmBeforeFlatten());
    EXPECT_EQ(languageDisplay(), "System");
    EXPECT_EQ(defaultExportFormat(), "png");
    EXPECT_EQ(defaultOpenFolderPath(), "/photos/in");
    EXPECT_EQ(lastExportFolderPath(), "/photos/out");
    EXPECT_EQ(lastProjectURLPath(), "/photos/p.zantprj");
    EXPECT_EQ(defaultGrabFolderPath(), "/photos/grabs");
    EXPECT_EQ(maxUndoSteps(), 17);
    EXPECT_EQ(defaultExportQuality(), 0.5);
    // Stored with the writer of their type.
    EXPECT_EQ(store.object(key(Key::autoSaveProjects)).typeId(), QMetaType::Bool);
    // Integers are stored as 64-bit LongLong, not int.
    EXPECT_EQ(store.object(key(Key::maxUndoSteps)).typeId(), QMetaType::LongLong);
    EXPECT_EQ(store.object(key(Key::defaultExportQuality)).typeId(), QMetaType::Double);
    EXPECT_EQ(store.object(key(Key::defaultOpenFolder)).typeId(), QMetaType::QString);
}

// Checks the value actually written, so these ranges are enforced on write: undo 5 to 200, export
// quality 0.1 to 1.0, preview quality 0.25 to 1.0, and hardness 0 to 100.
TEST_F(AppSettingsTest, SettersClamp) {
    using namespace AppSettings;
    struct Row {
        std::function<void()> set;
        const char* key;
        QVariant stored;
    };
    // For example, setMaxUndoSteps(500) stores 200 and setMaxUndoSteps(-1) stores 5. A NaN preview
    // quality is stored as the lower end, 0.25, because it compares inside no range.
    const Row rows[] = {
        {[] { setMaxUndoSteps(3); }, Key::maxUndoSteps, qlonglong(5)},
        {[] { setMaxUndoSteps(500); }, Key::maxUndoSteps, qlonglong(200)},
        {[] { setMaxUndoSteps(-1); }, Key::maxUndoSteps, qlonglong(5)},
        {[] { setMaxUndoSteps(120); }, Key::maxUndoSteps, qlonglong(120)},
        {[] { setDefaultExportQuality(0.05); }, Key::defaultExportQuality, 0.1},
        {[] { setDefaultExportQuality(1.5); }, Key::defaultExportQuality, 1.0},
        {[] { setPreviewQuality(0.1); }, Key::previewQuality, 0.25},
        {[] { setPreviewQuality(2.0); }, Key::previewQuality, 1.0},
        {[] { setPreviewQuality(std::nan("")); }, Key::previewQuality, 0.25},
        {[] { setDefaultBrushHardness(-5); }, Key::defaultBrushHardness, 0.0},
        {[] { setDefaultBrushHardness(150); }, Key::defaultBrushHardness, 100.0},
        {[] { setDefaultBrushHardness(37.5); }, Key::defaultBrushHardness, 37.5},
    };
    for (const Row& r : rows) {
        r.set();
        // Reads the store, not the getter, so a clamp applied only on read would fail here.
        EXPECT_EQ(store.object(key(r.key)), r.stored) << r.key << " " << qPrintable(r.stored.toString());
    }
}

// Getters return what was stored, except where the value would break the
// editor: the undo depth never reads below 5, preview quality and brush
// hardness stay in their ranges.
TEST_F(AppSettingsTest, ReadsUnclampedExceptWhereTheEditorWouldBreak) {
    using namespace AppSettings;
    struct Row {
        const char* key;
        QVariant stored;
        std::function<QVariant()> read;
        QVariant expected;
    };
    auto undo = [] { return QVariant(maxUndoSteps()); };
    auto preview = [] { return QVariant(previewQuality()); };
    auto hardness = [] { return QVariant(defaultBrushHardness()); };
    auto exportQuality = [] { return QVariant(defaultExportQuality()); };
    // The undo depth has a floor of 5 but no ceiling of 200 on read: 1000 reads as 1000, and 2^40
    // saturates to INT_MAX. A whole double such as 50.0 reads as 50. Export quality passes through
    // unclamped, so 7.0 reads as 7.0 even though its setter would cap it at 1.0.
    const Row rows[] = {
        {Key::maxUndoSteps, 1000, undo, 1000},
        {Key::maxUndoSteps, 3, undo, 5},
        {Key::maxUndoSteps, 0, undo, 5},
        {Key::maxUndoSteps, -20, undo, 5},
        {Key::maxUndoSteps, 50.0, undo, 50},
        {Key::maxUndoSteps, qlonglong(1) << 40, undo, INT_MAX},
        {Key::previewQuality, 1e9, preview, 1.0},
        {Key::previewQuality, -2.0, preview, 0.25},
        {Key::previewQuality, 0.5, preview, 0.5},
        {Key::previewQuality, 1, preview, 1.0},
        {Key::defaultBrushHardness, 1e9, hardness, 100.0},
        {Key::defaultBrushHardness, -5.0, hardness, 0.0},
        {Key::defaultExportQuality, 7.0, exportQuality, 7.0},
        {Key::defaultExportQuality, 0.01, exportQuality, 0.01},
    };
    for (const Row& r : rows) {
        // setObject bypasses the setters, so the getter sees the raw value and its own clamping is
        // what gets checked.
        store.setObject(key(r.key), r.stored);
        EXPECT_EQ(r.read(), r.expected) << r.key << " " << qPrintable(r.stored.toString());
    }
}

TEST_F(AppSettingsTest, ProjectsFolder) {
    using namespace AppSettings;
    QTemporaryDir dir;
    // An empty stored string counts as unset and gives the default folder under home.
    store.setString(key(Key::studioProjectsFolder), "");
    EXPECT_EQ(studioProjectsFolderURL().toLocalFile(), home("Studio Projects"));

    const QString target = dir.filePath("deep/er/Projects");
    // The setter stores the plain local path and creates every missing parent of the folder.
    setStudioProjectsFolderURL(QUrl::fromLocalFile(target));
    EXPECT_EQ(store.string(key(Key::studioProjectsFolder)), target);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(studioProjectsFolderURL().toLocalFile(), target);

    const QString later = dir.filePath("later/Projects");
    store.setString(key(Key::studioProjectsFolder), later);
    // A path written directly to the store is not created on write. It is created only when
    // ensureStudioProjectsFolder runs.
    EXPECT_FALSE(QFileInfo::exists(later));
    EXPECT_EQ(ensureStudioProjectsFolder().toLocalFile(), later);
    EXPECT_TRUE(QFileInfo(later).isDir());

    // A file in the way: the URL comes back all the same.
    const QString blocked = dir.filePath("file");
    // Opening for writing creates an empty regular file. The temporary QFile closes it when it is
    // destroyed.
    QFile(blocked).open(QIODevice::WriteOnly);
    store.setString(key(Key::studioProjectsFolder), blocked + "/Projects");
    // The folder cannot be made under a file, yet the stored location is still returned.
    EXPECT_EQ(ensureStudioProjectsFolder().toLocalFile(), blocked + "/Projects");
}

// Resolution tries the stored bookmark first, then the stored path, then the fallback. In these
// tests a bookmark is the folder's path as UTF-8 bytes.
TEST_F(AppSettingsTest, GrabFolderResolution) {
    using namespace AppSettings;
    QTemporaryDir dir;
    // The canonical path is used because resolving through a link yields the canonical folder, and
    // the expected values must match it exactly.
    const QString real = QFileInfo(dir.path()).canonicalFilePath() + "/grabs";
    QDir().mkpath(real);

    // Remembered by path only.
    store.setString(key(Key::defaultGrabFolderPath), "/somewhere/else");
    // With no bookmark, a stored path is returned as is, even for a folder that does not exist.
    EXPECT_EQ(resolvedDefaultGrabFolder().toLocalFile(), "/somewhere/else");

    // Chosen folder: path and bookmark.
    setDefaultGrabFolder(QUrl::fromLocalFile(real));
    EXPECT_EQ(store.string(key(Key::defaultGrabFolderPath)), real);
    EXPECT_EQ(store.data(key(Key::defaultGrabFolderBookmark)), real.toUtf8());
    EXPECT_EQ(resolvedDefaultGrabFolder().toLocalFile(), real);

    // A folder that can't be bookmarked: path kept, bookmark removed.
    setDefaultGrabFolder(QUrl::fromLocalFile(dir.filePath("missing")));
    EXPECT_EQ(store.string(key(Key::defaultGrabFolderPath)), dir.filePath("missing"));
    EXPECT_FALSE(store.contains(key(Key::defaultGrabFolderBookmark)));
    EXPECT_EQ(resolvedDefaultGrabFolder().toLocalFile(), dir.filePath("missing"));

    // A bookmark that no longer resolves is skipped for the path and stays stored.
    store.setData(key(Key::defaultGrabFolderBookmark), QByteArray("/gone/folder"));
    store.setString(key(Key::defaultGrabFolderPath), real);
    EXPECT_EQ(resolvedDefaultGrabFolder().toLocalFile(), real);
    EXPECT_EQ(store.data(key(Key::defaultGrabFolderBookmark)), QByteArray("/gone/folder"));

    // A stale bookmark (the folder now reached another way) is refreshed with the resolved folder.
    ASSERT_TRUE(QFile::link(real, dir.filePath("link")));
    // The bookmark points at the symlink and the stored path is outdated. Resolution follows the
    // link to the real folder and rewrites both the path and the bookmark to it.
    store.setData(key(Key::defaultGrabFolderBookmark), dir.filePath("link").toUtf8());
    store.setString(key(Key::defaultGrabFolderPath), "/old/path");
    EXPECT_EQ(resolvedDefaultGrabFolder().toLocalFile(), real);
    EXPECT_EQ(store.string(key(Key::defaultGrabFolderPath)), real);
    EXPECT_EQ(store.data(key(Key::defaultGrabFolderBookmark)), real.toUtf8());

    // Nothing usable at all: the fallback, not created.
    store.remove(key(Key::defaultGrabFolderBookmark));
    store.setString(key(Key::defaultGrabFolderPath), "");
    // With no bookmark and an empty path, the result equals the fallback URL.
    EXPECT_EQ(resolvedDefaultGrabFolder(), fallbackGrabFolderURL());
}

// Format names match in any case. Names outside the known set, such as gif and bmp, fall back to
// image/jpeg.
TEST_F(AppSettingsTest, ExportContentTypeIgnoresCase) {
    const std::pair<const char*, const char*> rows[] = {
        {"png", "image/png"}, {"PNG", "image/png"},   {"tiff", "image/tiff"}, {"HEIC", "image/heic"},
        {"webp", "image/webp"}, {"jpeg", "image/jpeg"}, {"gif", "image/jpeg"},  {"bmp", "image/jpeg"},
    };
    for (const auto& [format, type] : rows) {
        AppSettings::setDefaultExportFormat(QString::fromLatin1(format));
        EXPECT_EQ(AppSettings::defaultExportUTType(), type) << format;
    }
}
