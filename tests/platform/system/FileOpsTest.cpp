#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"

#include "SystemTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
}  // namespace

TEST(FileOps, RenameNoReplaceMovesOnlyOntoAFreeName) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg"), c = dir.filePath("c.jpg");
    writeFile(a, "A");
    writeFile(b, "B");

    FileOps::RenameResult r = FileOps::renameNoReplace(a, b);
    EXPECT_EQ(r.outcome, FileOps::RenameOutcome::targetExists);
    EXPECT_TRUE(r.error.contains("b.jpg")) << qPrintable(r.error);
    EXPECT_EQ(systemtest::readAll(a), "A");
    EXPECT_EQ(systemtest::readAll(b), "B");

    EXPECT_EQ(FileOps::renameNoReplace(a, a).outcome, FileOps::RenameOutcome::targetExists);

    r = FileOps::renameNoReplace(a, c);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(systemtest::readAll(c), "A");

    r = FileOps::renameNoReplace(dir.filePath("missing"), dir.filePath("d"));
    EXPECT_EQ(r.outcome, FileOps::RenameOutcome::failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("d")));
}

TEST(FileOps, AtomicWriteReplacesWholeFileOrNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    rlimit saved{};
    writeFile(path, "old content");
    EXPECT_TRUE(FileOps::writeFileAtomically(path, QByteArray("new")));
    EXPECT_EQ(systemtest::readAll(path), "new");

    // A writer that gives up leaves the old file as it was and no stray file behind.
    QString error;
    EXPECT_FALSE(FileOps::writeFileAtomically(
        path, [](QIODevice& d) { d.write("partial"); return false; }, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(systemtest::readAll(path), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});

    EXPECT_FALSE(FileOps::writeFileAtomically(dir.filePath("no/such/folder/x"), QByteArray("x"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A write cut short (file size limit, full disk) fails instead of leaving a truncated file.
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved;
        lim.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const bool ok = FileOps::writeFileAtomically(path, QByteArray(4000, 'x'), &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(systemtest::readAll(path), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

TEST(FileOps, AtomicWriteKeepsModeAndLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.json");
    writeFile(path, "1");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(path, dir.filePath("link.json")));
    EXPECT_TRUE(FileOps::writeFileAtomically(dir.filePath("link.json"), QByteArray("2")));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.json")).isSymLink());
    EXPECT_EQ(systemtest::readAll(path), "2");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(Folders, StandardFoldersFollowTheEnvironment) {
    EXPECT_EQ(Folders::home(), QDir::cleanPath(QString::fromLocal8Bit(qgetenv("HOME"))));
    EXPECT_EQ(Folders::applicationSupport(), QDir::cleanPath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
    EXPECT_FALSE(Folders::pictures().isEmpty());
    EXPECT_FALSE(Folders::downloads().isEmpty());
}

TEST(Folders, TemporaryRootIsPrivateAndHoldsUniqueItems) {
    const QString root = Folders::temporaryRoot();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(Folders::temporaryRoot(), root);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    const QString f1 = Folders::makeTemporaryFile("ravu-layer-", ".png");
    const QString f2 = Folders::makeTemporaryFile("ravu-layer-", ".png");
    ASSERT_FALSE(f1.isEmpty());
    EXPECT_NE(f1, f2);
    EXPECT_EQ(QFileInfo(f1).absolutePath(), root);
    EXPECT_TRUE(QFileInfo(f1).fileName().startsWith("ravu-layer-"));
    EXPECT_TRUE(f1.endsWith(".png"));
    EXPECT_EQ(QFileInfo(f1).size(), 0);

    const QString folder = Folders::makeTemporaryFolder("ZANT-GIF-");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), root);

    QString error;
    EXPECT_TRUE(Folders::makeTemporaryFile("../escape-", {}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Folders::makeTemporaryFolder("a/b", &error).isEmpty());
}

// Run in a child process by the test below: makes the root, fills it and says where it is.
TEST(Folders, ChildMakesTemporaryRoot) {
    if (qgetenv("QUILMAR_TEMP_ROOT_CHILD") != "1") GTEST_SKIP() << "only run as a child process";
    const QString root = Folders::temporaryRoot();
    Folders::makeTemporaryFile("x-");
    QDir(Folders::makeTemporaryFolder("sub-")).mkpath("deeper/still");
    printf("ROOT=%s\n", qPrintable(root));
    fflush(stdout);
}

TEST(Folders, TemporaryRootIsRemovedAtExit) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILMAR_TEMP_ROOT_CHILD", "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Folders.ChildMakesTemporaryRoot"});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const qsizetype at = out.indexOf("ROOT=");
    ASSERT_GE(at, 0) << qPrintable(out);
    const QString root = out.mid(at + 5).section('\n', 0, 0).trimmed();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root)) << qPrintable(root);
}
