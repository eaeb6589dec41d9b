#include "platform/system/SafeFileRead.h"

#include "platform/system/ErrnoText.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileRead {

namespace {

Result failure(Problem problem, const QString& reason, int error = 0) {
    Result r;
    r.problem = problem;
    r.reason = reason;
    r.error = error;
    return r;
}

Result fromErrno(int err, Links links) {
    if (err == ENOENT || err == ENOTDIR) return failure(Problem::missing, errnoText(err), err);
    if (err == ELOOP && links == Links::refuse) return failure(Problem::link, QStringLiteral("a link, not a file"), err);
    return failure(Problem::unreadable, errnoText(err), err);
}

// Whether what stat reported may be read, and why not.
Result judge(const struct stat& st, qint64 maxBytes) {
    if (S_ISLNK(st.st_mode)) return failure(Problem::link, QStringLiteral("a link, not a file"));
    if (!S_ISREG(st.st_mode)) {
        QString what = QStringLiteral("not a regular file");
        if (S_ISDIR(st.st_mode))
            what = QStringLiteral("a folder, not a file");
        else if (S_ISFIFO(st.st_mode))
            what = QStringLiteral("a pipe, not a file");
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            what = QStringLiteral("a device, not a file");
        else if (S_ISSOCK(st.st_mode))
            what = QStringLiteral("a socket, not a file");
        return failure(Problem::notAFile, what);
    }
    if (qint64(st.st_size) > maxBytes) return failure(Problem::tooLarge, QStringLiteral("larger than ") + sizeText(maxBytes));
    return {};
}

Result look(const QByteArray& path, qint64 maxBytes, Links links) {
    if (path.isEmpty()) return failure(Problem::missing, errnoText(ENOENT), ENOENT);
    struct stat st {};
    const int rc = links == Links::follow ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st);
    if (rc != 0) return fromErrno(errno, links);
    return judge(st, maxBytes);
}

}  // namespace

int openFlags() { return O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK; }

Result readOpened(int fd, qint64 maxBytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fromErrno(errno, Links::follow);
    if (Result verdict = judge(st, maxBytes); !verdict.ok()) return verdict;
    // Non-blocking was for the open only; a regular file reads normally.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    Result out;
    try {
        // The size stat gave, then whatever the file grew by, up to the limit.
        out.bytes.resize(qsizetype(st.st_size));
        qint64 done = 0;
        for (;;) {
            if (done == out.bytes.size()) {
                if (done >= maxBytes + 1) break;
                out.bytes.resize(qsizetype(std::min<qint64>(done + (1 << 16), maxBytes + 1)));
            }
            const ssize_t n = ::read(fd, out.bytes.data() + done, size_t(out.bytes.size() - done));
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                return fromErrno(errno, Links::follow);
            }
            done += n;
        }
        if (done > maxBytes) return failure(Problem::tooLarge, QStringLiteral("larger than ") + sizeText(maxBytes));
        out.bytes.resize(qsizetype(done));
    } catch (const std::bad_alloc&) {
        return failure(Problem::unreadable, errnoText(ENOMEM), ENOMEM);
    }
    return out;
}

Result readFile(const QString& path, qint64 maxBytes, Links links) {
    const QByteArray encoded = QFile::encodeName(path);
    // A look first: a pipe or a device is refused without being opened at all.
    if (Result verdict = look(encoded, maxBytes, links); !verdict.ok()) return verdict;
    // The open re-checks what is there now; the look was only a courtesy.
    const int fd = ::open(encoded.constData(), openFlags() | (links == Links::refuse ? O_NOFOLLOW : 0));
    if (fd < 0) return fromErrno(errno, links);
    Result r = readOpened(fd, maxBytes);
    ::close(fd);
    return r;
}

Result check(const QString& path, qint64 maxBytes, Links links) { return look(QFile::encodeName(path), maxBytes, links); }

QString sizeText(qint64 bytes) {
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const bool whole = value == double(qint64(value));
    return QString::number(value, 'f', whole ? 0 : 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

}  // namespace SafeFileRead
