#include "platform/system/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <limits>

namespace {
// Makes writes past `bytes` fail with EFBIG instead of killing the process.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(UserDefaults, StandardStoreLivesUnderXdgConfigHome) {
    EXPECT_EQ(UserDefaults::standardFilePath(),
              QDir(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))).filePath("QuilmarStudio/user-defaults.json"));
}

TEST(UserDefaults, EveryTypeSurvivesAReload) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/prefs.json");
    const QVariantMap dict{{"name", "Warm"}, {"amount", 0.3}, {"steps", 4}, {"on", true}};
    {
        UserDefaults s(path);
        EXPECT_TRUE(s.setBool("b", true));
        EXPECT_TRUE(s.setInteger("i", std::numeric_limits<qint64>::max()));
        EXPECT_TRUE(s.setInteger("neg", -42));
        EXPECT_TRUE(s.setDouble("d", 0.1 + 0.2));
        EXPECT_TRUE(s.setDouble("whole", 2.0));
        EXPECT_TRUE(s.setString("s", QStringLiteral("Zürich “quoted” …")));
        EXPECT_TRUE(s.setString("empty", QString()));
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
    EXPECT_EQ(d.toMap().value("steps").typeId(), QMetaType::LongLong);
    EXPECT_EQ(d.toMap().value("amount").toDouble(), 0.3);
    EXPECT_EQ(d.toMap().value("on").typeId(), QMetaType::Bool);
    EXPECT_EQ(r.object("mixed").toList().at(1), QVariant("two"));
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

    EXPECT_FALSE(s.string("int").has_value());  // no string lookup of numbers
    EXPECT_FALSE(s.data("text").has_value());
    EXPECT_FALSE(s.stringList("text").has_value());
    EXPECT_FALSE(s.object("absent").isValid());

    EXPECT_EQ(s.boolValue("int"), true);
    EXPECT_FALSE(s.boolValue("seven").has_value());
    EXPECT_FALSE(s.boolValue("text").has_value());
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
    EXPECT_TRUE(s.setObject("b", QVariant()));  // storing nothing removes
    EXPECT_FALSE(s.contains("a"));
    EXPECT_FALSE(s.contains("b"));

    s.setDouble("q", 0.5);
    EXPECT_FALSE(s.setDouble("q", std::nan("")));
    EXPECT_FALSE(s.setDouble("q", INFINITY));
    EXPECT_FALSE(s.setObject("q", QVariant::fromValue(QSize(1, 2))));
    EXPECT_EQ(s.doubleValue("q"), 0.5);
    EXPECT_TRUE(UserDefaults(path).keys() == QStringList{"q"});
}

TEST(UserDefaults, WritesAreAtomicAndLeaveNoTemporaryFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    UserDefaults s(path);
    for (int i = 0; i < 50; ++i) s.setInteger(QStringLiteral("k%1").arg(i), i);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.json"});
    EXPECT_FALSE(QJsonDocument::fromJson(readAll(path)).isNull());

    // A write that runs out of space half way: the call says so, the file on
    // disk keeps the last good content.
    const QByteArray before = readAll(path);
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(s.setString("k0", QString(4000, QLatin1Char('x'))));
    }
    EXPECT_FALSE(s.lastError().isEmpty());
    EXPECT_EQ(s.string("k0")->size(), 4000);  // still held for this run
    EXPECT_EQ(readAll(path), before);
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
        f.write("{ not json");
    }
    UserDefaults s(path);
    EXPECT_TRUE(s.keys().isEmpty());
    EXPECT_TRUE(s.setBool("b", false));
    EXPECT_EQ(readAll(path + ".unreadable"), QByteArray("{ not json"));
    EXPECT_EQ(UserDefaults(path).boolValue("b"), false);
}

TEST(UserDefaults, MalformedEntriesAreSkippedOthersKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.json");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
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
