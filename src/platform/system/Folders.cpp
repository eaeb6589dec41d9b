#include "platform/system/Folders.h"

#include "platform/system/ErrnoText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace Folders {

namespace {

QString standardOrHome(QStandardPaths::StandardLocation location, const char* fallback) {
    QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) path = QDir::home().filePath(QString::fromLatin1(fallback));
    return QDir::cleanPath(path);
}

// Made once per process, removed when static objects are destroyed at exit.
class TemporaryRoot {
public:
    TemporaryRoot() {
        QByteArray pattern = QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("quilmar-studio-XXXXXX")));
        if (::mkdtemp(pattern.data())) {
            ::chmod(pattern.constData(), 0700);
            path_ = QFile::decodeName(pattern);
        }
    }
    ~TemporaryRoot() {
        if (path_.isEmpty()) return;
        std::error_code ec;  // remove_all does not follow symbolic links
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path_).toStdString()), ec);
    }
    const QString& path() const { return path_; }

private:
    QString path_;
};

bool isPlainName(const QString& part) {
    return !part.contains(QLatin1Char('/')) && !part.contains(QChar(0));
}

}  // namespace

QString home() { return QDir::homePath(); }

bool isOrdinaryFolder(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
    for (const char* special : {"/proc", "/sys", "/dev"}) {
        const QString root = QString::fromLatin1(special);
        if (real == root || real.startsWith(root + QLatin1Char('/'))) return false;
    }
    // The same file systems mounted elsewhere.
    struct statfs fs {};
    if (::statfs(QFile::encodeName(real).constData(), &fs) != 0) return false;
    constexpr unsigned long kPseudo[] = {
        0x9fa0,      // proc
        0x62656572,  // sysfs
        0x1cd1,      // devpts
        0x64626720,  // debugfs
        0x74726163,  // tracefs
        0x27e0eb,    // cgroup
        0x63677270,  // cgroup2
        0x73636673,  // securityfs
        0x62656570,  // configfs
        0xcafe4a11,  // bpf
        0x6165676c,  // pstore
        0xde5e81e4,  // efivarfs
        0x65735543,  // fusectl
        0x42494e4d,  // binfmt_misc
    };
    const auto type = static_cast<unsigned long>(fs.f_type);
    for (unsigned long pseudo : kPseudo)
        if (type == pseudo) return false;
    return true;
}
QString pictures() { return standardOrHome(QStandardPaths::PicturesLocation, "Pictures"); }
QString downloads() { return standardOrHome(QStandardPaths::DownloadLocation, "Downloads"); }
QString applicationSupport() { return standardOrHome(QStandardPaths::GenericDataLocation, ".local/share"); }

QString temporaryRoot() {
    static TemporaryRoot root;
    return root.path();
}

QString makeTemporaryFile(const QString& prefix, const QString& suffix, QString* error) {
    const QString root = temporaryRoot();
    if (root.isEmpty() || !isPlainName(prefix) || !isPlainName(suffix)) {
        if (error) *error = root.isEmpty() ? QStringLiteral("The temporary folder is not available") : QStringLiteral("Invalid temporary file name");
        return {};
    }
    QByteArray pattern = QFile::encodeName(root + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX") + suffix);
    const int fd = ::mkstemps(pattern.data(), int(QFile::encodeName(suffix).size()));
    if (fd < 0) {
        if (error) *error = errnoText(errno);
        return {};
    }
    ::close(fd);
    return QFile::decodeName(pattern);
}

QString makeTemporaryFolder(const QString& prefix, QString* error) {
    const QString root = temporaryRoot();
    if (root.isEmpty() || !isPlainName(prefix)) {
        if (error) *error = root.isEmpty() ? QStringLiteral("The temporary folder is not available") : QStringLiteral("Invalid temporary folder name");
        return {};
    }
    QByteArray pattern = QFile::encodeName(root + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = errnoText(errno);
        return {};
    }
    return QFile::decodeName(pattern);
}

namespace {

// A real folder of this user's, not a link, made 0700; made when missing.
bool ensurePrivateFolder(const QByteArray& path, QString* error) {
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (error) *error = errnoText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        if (error) *error = QStringLiteral("%1 is not a folder of this user").arg(QFile::decodeName(path));
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        if (error) *error = errnoText(errno);
        return false;
    }
    return true;
}

}  // namespace

QString privateCacheFolder(const QString& name, QString* error) {
    if (name.isEmpty() || !isPlainName(name) || name == QLatin1String(".") || name == QLatin1String("..")) {
        if (error) *error = QStringLiteral("Invalid folder name");
        return {};
    }
    const QString cache = standardOrHome(QStandardPaths::GenericCacheLocation, ".cache");
    if (!QDir().mkpath(cache)) {
        if (error) *error = QStringLiteral("The cache folder is not available");
        return {};
    }
    const QString program = QDir(cache).filePath(QStringLiteral("QuilmarStudio"));
    if (!ensurePrivateFolder(QFile::encodeName(program), error)) return {};
    const QString folder = QDir(program).filePath(name);
    if (!ensurePrivateFolder(QFile::encodeName(folder), error)) return {};
    return folder;
}

}  // namespace Folders
