/*
 * Tests the UserDefaults store, which keeps typed values for keys and saves them to a JSON file at
 * the path it is built with. Most tests write through one store and then open a second store on
 * the same path to see what reached disk. Between them they cover a round trip of every value
 * type, typed lookups that refuse inexact conversions, and writes that fail without damaging the
 * file. They also check that anything unreadable at the path is set aside at the first write, that
 * entries the store cannot parse are written back unchanged, and that a dangling link is mended.
 */
#include "platform/system/UserDefaults.h"

#include "SystemTestSupport.h"

#include "support/FileSizeLimit.h"
#include "support/OutsideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {
using testsupport::FileSizeLimit;

}  // namespace

TEST(UserDefaults, StandardStoreLivesUnderXdgConfigHome) {
    // The expected path is joined onto whatever XDG_CONFIG_HOME holds in the test environment.
    EXPECT_EQ(UserDefaults::standardFilePath(),
              QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath("QuilmarStudio/user-defaults.json"));
}

TEST(UserDefaults, EveryTypeSurvivesAReload) {
    QTemporaryDir dir;
    // "nested" does not exist yet, so the first set must create the folder.
    const QString path = dir.filePath("nested/prefs.json");
    const QVariantMap dict{{"name", "Warm"}, {"amount", 0.3}, {"steps", 4}, {"on", true}};
    {
        // The writing store lives in its own block so it is gone before r reads the same file.
        UserDefaults s(path);
        EXPECT_TRUE(s.setBool("b", true));
        EXPECT_TRUE(s.setInteger("i", std::numeric_limits<qint64>::max()));
        EXPECT_TRUE(s.setInteger("neg", -42));
        EXPECT_TRUE(s.setDouble("d", 0.1 + 0.2));
        EXPECT_TRUE(s.setDouble("whole", 2.0));
        EXPECT_TRUE(s.setString("s", QStringLiteral("Zürich “quoted” …")));
        EXPECT_TRUE(s.setString("empty", QString()));
        // The blob holds a zero byte and 0xff, so it must come back byte for byte, not as text.
        EXPECT_TRUE(s.setData("blob", QByteArray("\x00\x01\xff", 3)));
        EXPECT_TRUE(s.setStringList("list", {"Impact", "Georgia"}));
        EXPECT_TRUE(s.setObject("dict", dict));
        EXPECT_TRUE(s.setObject("mixed", QVariantList{1, "two", 3.5}));
    }
    UserDefaults r(path);
    EXPECT_EQ(r.object("b"), QVariant(true));
    EXPECT_EQ(r.object("b").typeId(), QMetaType::Bool);
    EXPECT_EQ(r.object("i"), QVariant(qlonglong(std::numeric_limits<qint64>::max())));
    EXPECT_EQ(r.integerValue("neg"), -42);
    EXPECT_EQ(r.object("d").toDouble(), 0.1 + 0.2);  // bit for bit
    EXPECT_EQ(r.object("whole").typeId(), QMetaType::Double);
    EXPECT_EQ(r.string("s"), QStringLiteral("Zürich “quoted” …"));
    EXPECT_EQ(r.string("empty"), QString(""));
    EXPECT_EQ(r.data("blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(r.stringList("list"), QStringList({"Impact", "Georgia"}));
    const QVariant d = r.object("dict");
    EXPECT_EQ(d.typeId(), QMetaType::QVariantMap);
    // The plain int 4 inside the map comes back as LongLong.
    EXPECT_EQ(d.toMap().value("steps").typeId(), QMetaType::LongLong);
    EXPECT_EQ(d.toMap().value("amount").toDouble(), 0.3);
    EXPECT_EQ(d.toMap().value("on").typeId(), QMetaType::Bool);
    EXPECT_EQ(r.object("mixed").toList().at(1), QVariant("two"));
    // Eleven distinct keys were set above.
    EXPECT_EQ(r.keys().size(), 11);
}

TEST(UserDefaults, LookupsAreTypedAndConversionsExact) {
    QTemporaryDir dir;
    UserDefaults s(dir.filePath("p.json"));
    s.setInteger("int", 1);
    s.setInteger("seven", 7);
    s.setDouble("frac", 2.5);
    s.setDouble("whole", 40.0);
    s.setString("text", "40");
    s.setBool("flag", true);

    // Typed lookups give no value for the wrong kind instead of converting it.
    EXPECT_FALSE(s.string("int").has_value());  // no string lookup of numbers
    EXPECT_FALSE(s.data("text").has_value());
    EXPECT_FALSE(s.stringList("text").has_value());
    EXPECT_FALSE(s.object("absent").isValid());

    // The integer 1 reads as a bool, but 7 does not.
    EXPECT_EQ(s.boolValue("int"), true);
    EXPECT_FALSE(s.boolValue("seven").has_value());
    EXPECT_FALSE(s.boolValue("text").has_value());
    // A whole double such as 40.0 reads as an integer; 2.5 and the string "40" do not.
    EXPECT_EQ(s.integerValue("whole"), 40);
    EXPECT_FALSE(s.integerValue("frac").has_value());
    EXPECT_FALSE(s.integerValue("text").has_value());
    EXPECT_FALSE(s.integerValue("flag").has_value());
    EXPECT_EQ(s.doubleValue("seven"), 7.0);
    EXPECT_FALSE(s.doubleValue("flag").has_value());
    EXPECT_FALSE(s.doubleValue("absent").has_value());
}

TEST(UserDefaults, RemovalAndRefusedValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    UserDefaults s(path);
    s.setString("a", "x");
    s.setInteger("b", 5);
    EXPECT_TRUE(s.remove("a"));
    // Setting an invalid QVariant removes the key instead of storing a null.
    EXPECT_TRUE(s.setObject("b", QVariant()));  // storing nothing removes
    EXPECT_FALSE(s.contains("a"));
    EXPECT_FALSE(s.contains("b"));

    s.setDouble("q", 0.5);
    // NaN, infinity and a QSize are refused with false and leave the earlier 0.5 in place.
    EXPECT_FALSE(s.setDouble("q", std::nan("")));
    EXPECT_FALSE(s.setDouble("q", INFINITY));
    EXPECT_FALSE(s.setObject("q", QVariant::fromValue(QSize(1, 2))));
    EXPECT_EQ(s.doubleValue("q"), 0.5);
    // A fresh store finds only q, so none of the refused sets reached the file.
    EXPECT_TRUE(UserDefaults(path).keys() == QStringList{"q"});
}

TEST(UserDefaults, WritesAreAtomicAndLeaveNoTemporaryFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    UserDefaults s(path);
    for (int i = 0; i < 50; ++i) s.setInteger(QStringLiteral("k%1").arg(i), i);
    // QDir::Hidden is included so that dot-named temporary files would also show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.json"});
    EXPECT_FALSE(QJsonDocument::fromJson(systemtest::readAll(path)).isNull());

    // A write that runs out of space half way: the call says so, the file on
    // disk keeps the last good content.
    const QByteArray before = systemtest::readAll(path);
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(s.setString("k0", QString(4000, QLatin1Char('x'))));
    }
    EXPECT_FALSE(s.lastError().isEmpty());
    // The failed save still updates the value held in memory.
    EXPECT_EQ(s.string("k0")->size(), 4000);  // still held for this run
    EXPECT_EQ(systemtest::readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.json"});
    EXPECT_TRUE(s.setInteger("k1", 1));
    EXPECT_EQ(UserDefaults(path).string("k0")->size(), 4000);
}

TEST(UserDefaults, UnreadableFileIsSetAsideNotOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Not JSON, so the store has to start empty.
        f.write("{ not json");
    }
    UserDefaults s(path);
    EXPECT_TRUE(s.keys().isEmpty());
    EXPECT_TRUE(s.setBool("b", false));
    // At the first write the broken file's bytes are kept at path + ".unreadable", and the new
    // content goes to the path.
    EXPECT_EQ(systemtest::readAll(path + ".unreadable"), QByteArray("{ not json"));
    EXPECT_EQ(UserDefaults(path).boolValue("b"), false);
}

TEST(UserDefaults, MalformedEntriesAreSkippedOthersKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three bad entries: an int holding 3.5, an unknown type and a bool holding a string. Only
        // "good" should load.
        f.write(R"({"format":1,"values":{
            "good":{"type":"int","value":3},
            "halfInt":{"type":"int","value":3.5},
            "badType":{"type":"colour","value":"red"},
            "mismatch":{"type":"bool","value":"yes"}}})");
    }
    UserDefaults s(path);
    EXPECT_EQ(s.keys(), QStringList{"good"});
    EXPECT_EQ(s.integerValue("good"), 3);
}

// Whatever sits where the defaults file should be, the store starts at once
// on the defaults (nothing blocks, nothing is read without bound) and sets
// the item aside, untouched, at the first write.
TEST(UserDefaults, AnythingButADefaultsFileIsSetAsideAndTheDefaultsUsed) {
    constexpr qint64 limit = 16ll << 20;
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        // Checks that the item set aside is still what it was: the same kind, link target or
        // bytes.
        std::function<bool(const QFileInfo&)> asideIsIntact;
    };
    using testsupport::OutsideKind;
    const Case cases[] = {
        {"a pipe", [](const QString& p) { return testsupport::makeOutsideItem(OutsideKind::fifo, p, limit); },
         [](const QFileInfo& i) {
             // lstat inspects the FIFO without opening it, which could block with no writer.
             struct stat st {};
             return ::lstat(QFile::encodeName(i.filePath()).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"a link to an endless device", [](const QString& p) { return testsupport::makeOutsideItem(OutsideKind::deviceLink, p, limit); },
         [](const QFileInfo& i) { return i.isSymLink() && i.symLinkTarget() == "/dev/zero"; }},
        {"a folder", [](const QString& p) { return testsupport::makeOutsideItem(OutsideKind::folder, p, limit); },
         [](const QFileInfo& i) { return i.isDir(); }},
        {"a file over 16 MB", [](const QString& p) { return testsupport::makeOutsideItem(OutsideKind::overLimit, p, limit); },
         [](const QFileInfo& i) { return i.isFile() && i.size() == limit + 1; }},
        {"JSON that is no defaults file", [](const QString& p) {
             QFile f(p);
             // "[1, 2]" is six bytes of valid JSON, but an array, not the object a defaults file
             // holds.
             return f.open(QIODevice::WriteOnly) && f.write("[1, 2]") == 6;
         },
         [](const QFileInfo& i) { return systemtest::readAll(i.filePath()) == "[1, 2]"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps each case's ".unreadable" name free.
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        ASSERT_TRUE(c.make(path));
        UserDefaults s(path);
        EXPECT_TRUE(s.keys().isEmpty());
        EXPECT_FALSE(s.boolValue("b").has_value()) << "the caller's default applies";
        EXPECT_TRUE(s.setBool("b", false)) << s.lastError().toStdString();
        EXPECT_TRUE(c.asideIsIntact(QFileInfo(path + ".unreadable")));
        EXPECT_EQ(UserDefaults(path).boolValue("b"), false);
    }
}

// Each run leaves a new broken file. These must land at ".unreadable", ".unreadable-2" and
// ".unreadable-3", never overwriting one another.
TEST(UserDefaults, EveryUnreadableFileIsSetAsideUnderANameOfItsOwn) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    for (int run = 1; run <= 3; ++run) {
        {
            QFile f(path);
            // Truncate is needed because the previous run's write left valid JSON at the path.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("{ broken ") + QByteArray::number(run));
        }
        UserDefaults s(path);
        ASSERT_TRUE(s.setInteger("run", run));
    }
    EXPECT_EQ(systemtest::readAll(path + ".unreadable"), "{ broken 1");
    EXPECT_EQ(systemtest::readAll(path + ".unreadable-2"), "{ broken 2");
    EXPECT_EQ(systemtest::readAll(path + ".unreadable-3"), "{ broken 3");
    EXPECT_EQ(UserDefaults(path).integerValue("run"), 3);
}

// Entries this version cannot read are never dropped, never turned into a
// neighbouring value, and go back into the file exactly as they were.
TEST(UserDefaults, EntriesItCannotReadSurviveLaterWritesByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    struct Entry {
        const char* key;
        const char* raw;  // as the file holds it
    };
    // Cases the store cannot read: an unknown type, a bool holding a string, an integer beyond
    // 9223372036854775807, an array with one bad item, and a key with an escape holding a number
    // as a string.
    const Entry unreadable[] = {
        {"newerType", R"({"type": "colour", "value": {"r": 1, "g": 0.50}})"},
        {"yesAsBool", R"({"type":"bool","value":"yes"})"},
        {"hugeInt", R"({"type":"int","value":99999999999999999999})"},
        {"badItem", R"({"type":"array","value":[{"type":"int","value":1},{"type":"when","value":"soon"}]})"},
        {"escaped \u00e9 key", R"({"type":"string","value":7})"},
    };
    // The unknown top-level "future" key and the trailing zero in 2.50 check that unread text is
    // kept as written, not re-encoded from parsed numbers.
    QByteArray text = R"({"format": 1, "future": {"keep": [1, 2.50]}, "values": {"good": {"type":"int","value":3})";
    for (const Entry& e : unreadable) text += QByteArray(",\n  \"") + e.key + "\":   " + e.raw;
    text += "}}";
    // A check that the hand-built text really parses as an object.
    ASSERT_EQ(QJsonDocument::fromJson(text).isObject(), true);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    UserDefaults s(path);
    EXPECT_EQ(s.keys(), QStringList{"good"});
    EXPECT_FALSE(s.integerValue("hugeInt").has_value()) << "never read as 0";
    EXPECT_FALSE(s.boolValue("yesAsBool").has_value());
    ASSERT_TRUE(s.setInteger("other", 5));
    // The first pass checks the file written by s. The second checks the file written by again, a
    // store that only loaded these entries.
    for (int pass = 0; pass < 2; ++pass) {
        const QByteArray written = systemtest::readAll(path);
        for (const Entry& e : unreadable) {
            // Compact JSON of a one-string array, minus its brackets, gives the key quoted and
            // escaped as JSON writes it: ["newerType"] becomes "newerType". The written file must
            // hold that, then ": ", then the raw text.
            const QByteArray line = QJsonDocument(QJsonArray{QString::fromUtf8(e.key)}).toJson(QJsonDocument::Compact).mid(1);
            EXPECT_TRUE(written.contains(line.chopped(1) + ": " + e.raw)) << e.key << "\n" << written.toStdString();
        }
        EXPECT_TRUE(written.contains(R"("future": {"keep": [1, 2.50]})")) << written.toStdString();
        EXPECT_EQ(UserDefaults(path).integerValue("other"), 5);
        UserDefaults again(path);  // a second store writes them back again
        ASSERT_TRUE(again.setBool("flag", true));
    }

    // Setting or removing such a key replaces what was kept.
    UserDefaults last(path);
    // Setting a kept key replaces its raw entry, and removing one drops it; newerType stays
    // untouched.
    ASSERT_TRUE(last.setInteger("hugeInt", 7));
    ASSERT_TRUE(last.remove("yesAsBool"));
    const QByteArray written = systemtest::readAll(path);
    EXPECT_FALSE(written.contains("99999999999999999999"));
    EXPECT_FALSE(written.contains("yesAsBool"));
    EXPECT_EQ(UserDefaults(path).integerValue("hugeInt"), 7);
    EXPECT_TRUE(written.contains("newerType"));
}

// A dotfiles link whose target folder is gone: said once, and changes are
// kept where the next start finds them.
TEST(UserDefaults, ALinkToAPlaceThatIsGoneIsMendedAtTheFirstWrite) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString target;      // where the link points
        bool keepsTheLink;   // written through the link, else beside it
    };
    // A regular file where a folder is needed, so "not-a-folder/quilmar" can never be created.
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Case cases[] = {
        {"target folder can be made again", dir.filePath("dotfiles/quilmar/prefs.json"), true},
        {"target folder cannot be made", dir.filePath("not-a-folder/quilmar/prefs.json"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ++n gives config-1 and config-2, one fresh folder per case.
        const QString path = dir.filePath(QStringLiteral("config-%1/prefs.json").arg(++n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(QFile::link(c.target, path));
        // The link must dangle for the case to mean anything.
        ASSERT_FALSE(QFileInfo::exists(c.target));
        {
            UserDefaults s(path);
            // The notice names the file and is handed out only once.
            const QString notice = s.takeNotice();
            EXPECT_TRUE(notice.contains("prefs.json")) << notice.toStdString();
            EXPECT_TRUE(s.takeNotice().isEmpty()) << "said once";
            EXPECT_TRUE(s.setBool("rulers", true)) << s.lastError().toStdString();
            EXPECT_TRUE(s.setInteger("undo", 40));
        }
        // Case one writes through the link after making its target folder. Case two leaves a
        // regular file at the path and keeps the link as ".unreadable".
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.keepsTheLink);
        if (c.keepsTheLink) EXPECT_TRUE(QFileInfo(c.target).isFile());
        else EXPECT_TRUE(QFileInfo(path + ".unreadable").isSymLink()) << "the link is kept aside";
        UserDefaults again(path);
        EXPECT_EQ(again.boolValue("rulers"), true);
        EXPECT_EQ(again.integerValue("undo"), 40);
        // A start on a mended path has nothing to report.
        EXPECT_TRUE(again.takeNotice().isEmpty());
    }
}
