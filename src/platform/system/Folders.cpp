#include "platform/system/Folders.h"

#include "platform/system/ErrnoText.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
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
