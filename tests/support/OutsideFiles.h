#pragma once
// Things a careless or hostile user can put where the program expects a
// file: a pipe nobody writes to, a link to an endless device, a folder, and
// a sparse file over a size limit (free to make, huge to read). Each reader
// of outside files is tested against all of them; none may block or read
// without bound.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace testsupport {

enum class OutsideKind { fifo, deviceLink, folder, overLimit };

struct OutsideCase {
    OutsideKind kind;
    const char* name;
};

inline const std::vector<OutsideCase>& outsideCases() {
    static const std::vector<OutsideCase> cases = {
        {OutsideKind::fifo, "a pipe nobody writes to"},
        {OutsideKind::deviceLink, "a link to /dev/zero"},
        {OutsideKind::folder, "a folder"},
        {OutsideKind::overLimit, "a sparse file one byte over the limit"},
    };
    return cases;
}

// Makes one such item at `path` (its folder must exist). `limit` is the
// size limit of the reader under test. False when it could not be made.
inline bool makeOutsideItem(OutsideKind kind, const QString& path, qint64 limit, const char* device = "/dev/zero") {
    const QByteArray p = QFile::encodeName(path);
    switch (kind) {
    case OutsideKind::fifo:
        return ::mkfifo(p.constData(), 0600) == 0;
    case OutsideKind::deviceLink:
        return ::symlink(device, p.constData()) == 0;
    case OutsideKind::folder:
        return QDir().mkpath(path);
    case OutsideKind::overLimit: {
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const bool ok = ::ftruncate(fd, off_t(limit + 1)) == 0;
        ::close(fd);
        return ok;
    }
    }
    return false;
}

}  // namespace testsupport
