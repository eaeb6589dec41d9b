#include "platform/system/FileOps.h"

#include "platform/system/ErrnoText.h"

#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {

namespace {

// A file device over a raw descriptor that treats every short write as a
// failure. (QFile/QSaveFile can report success after a short write, for
// example when a file size limit is hit, leaving a truncated file behind.)
class CheckedFileDevice : public QIODevice {
public:
    explicit CheckedFileDevice(int fd) : fd_(fd) { QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    ~CheckedFileDevice() override { QIODevice::close(); }

    bool isSequential() const override { return false; }
    qint64 size() const override {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0;
    }
    bool seek(qint64 pos) override {
        if (!QIODevice::seek(pos)) return false;
        if (::lseek(fd_, off_t(pos), SEEK_SET) < 0) return fail(errno);
        return true;
    }
    int failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (;;) {
            const ssize_t n = ::read(fd_, data, size_t(maxSize));
            if (n >= 0) return n;
            if (errno != EINTR) return fail(errno), -1;
        }
    }
    qint64 writeData(const char* data, qint64 len) override {
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::write(fd_, data + done, size_t(len - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                fail(n < 0 ? errno : EIO);
                return -1;
            }
        }
        return len;
    }

private:
    bool fail(int err) {
        if (!failure_) failure_ = err;
        setErrorString(errnoText(err));
        return false;
    }
    int fd_;
    int failure_ = 0;
};

}  // namespace

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error,
                         QString* reason) {
    // Replace the file a symbolic link points to, not the link itself.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) target = info.symLinkTarget();
    const QString name = QFileInfo(target).fileName();
    const QString folder = QFileInfo(target).absolutePath();
    auto report = [&](const QString& why) {
        if (error) *error = QStringLiteral("Couldn't write “%1”: %2").arg(name, why);
        if (reason) *reason = why;
        return false;
    };

    // The temporary file sits next to the target so the final rename stays on one file system.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(folder + QStringLiteral("/.") + name + QLatin1Char('.') +
                                 QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp"));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // the umask applies
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return report(errnoText(errno));

    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    int err = 0;
    {
        CheckedFileDevice device(fd);
        const bool accepted = write(device);
        if (device.failure())
            err = device.failure();
        else if (!accepted)
            err = -1;
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) err = errno;
    if (err) {
        ::unlink(temp.constData());
        return report(err == -1 ? QStringLiteral("the content could not be produced") : errnoText(err));
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, QString* reason) {
    return writeFileAtomically(
        path, [&](QIODevice& dev) { return dev.write(data) == data.size(); }, error, reason);
}

RenameResult renameNoReplace(const QString& from, const QString& to) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    auto existsMessage = [&] {
        return QStringLiteral("Couldn't rename “%1”: an item named “%2” already exists.")
            .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName());
    };
    auto failure = [&](int err) {
        return RenameResult{RenameOutcome::failed,
                            QStringLiteral("Couldn't rename “%1” to “%2”: %3")
                                .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName(), errnoText(err))};
    };

    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return {RenameOutcome::renamed, {}};
    int err = errno;
    if (err == EEXIST) return {RenameOutcome::targetExists, existsMessage()};
    if (err != EINVAL && err != ENOSYS) return failure(err);

    // File systems without the no-replace flag: a hard link also refuses an
    // existing name; only then is the old name dropped. Folders can't be linked.
    if (::link(src.constData(), dst.constData()) != 0) {
        err = errno;
        if (err == EEXIST) return {RenameOutcome::targetExists, existsMessage()};
        return failure(err);
    }
    if (::unlink(src.constData()) != 0) {
        err = errno;
        ::unlink(dst.constData());
        return failure(err);
    }
    return {RenameOutcome::renamed, {}};
}

RenameResult exchange(const QString& a, const QString& b, bool* unsupported) {
    if (unsupported) *unsupported = false;
    if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                    RENAME_EXCHANGE) == 0)
        return {RenameOutcome::renamed, {}};
    const int err = errno;
    if (unsupported && (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP)) *unsupported = true;
    return {RenameOutcome::failed, QStringLiteral("Couldn't swap “%1” and “%2”: %3")
                                       .arg(QFileInfo(a).fileName(), QFileInfo(b).fileName(), errnoText(err))};
}

}  // namespace FileOps
