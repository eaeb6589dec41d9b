/*
 * Opens and reads files beneath a project root one path component at a time, so that nothing
 * outside the root or behind a link is reached. components splits and checks the relative path.
 * openParent then walks each folder component with openat and O_NOFOLLOW, starting from a
 * descriptor on the root, and openFile opens the last component inside that folder. Failures come
 * back as sentence endings in Opened or ReadOutcome rather than as exceptions, and Fd closes each
 * descriptor when it is replaced or leaves scope. readBeneath chains openFile with readOpened,
 * while readAnywhere hands a full path straight to SafeFileRead.
 */
#include "app/editor/project/PackageFiles.h"

#include "platform/system/ErrnoText.h"
#include "platform/system/SafeFileRead.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ProjectPackage::files {

Fd& Fd::operator=(Fd&& o) noexcept {
    // Without this check a self-move would close the descriptor in reset and then take back -1
    // from itself.
    if (this != &o) {
        reset();
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace {

const QString kLink = QStringLiteral("is a link, not a file of the project");

QString unreadable(int err) { return QStringLiteral("could not be read: ") + errnoText(err); }

Opened failed(const QString& why, bool missing = false) {
    Opened o;
    o.failure = why;
    o.missing = missing;
    return o;
}

// Why opening one component failed.
Opened componentFailure(int dirFd, const QString& name, int err) {
    // ENOENT sets missing, so callers such as carry can skip the item instead of failing.
    if (err == ENOENT) return failed(QStringLiteral("is missing"), true);
    if (err == ELOOP) return failed(kLink);
    if (err == ENOTDIR) {
        // O_DIRECTORY with O_NOFOLLOW reports a link to a folder this way too.
        struct stat st {};
        // The name is examined without following it: a link is refused as a link, and anything
        // else where a folder was expected counts as missing.
        if (::fstatat(dirFd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return failed(kLink);
        return failed(QStringLiteral("is missing"), true);
    }
    return failed(unreadable(err));
}

}  // namespace

// failure must point somewhere, as it is written on every rejection. Example: "assets//./a.png"
// gives ["assets", "a.png"], while "a/../b" is refused even though it would stay inside.
std::optional<QStringList> components(const QString& relative, QString* failure) {
    if (relative.isEmpty()) {
        *failure = QStringLiteral("is empty");
        return std::nullopt;
    }
    // A NUL would cut the encoded name short at the openat call.
    if (relative.startsWith(QLatin1Char('/')) || relative.contains(QChar(0))) {
        *failure = QStringLiteral("leads outside the project");
        return std::nullopt;
    }
    QStringList parts;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            *failure = QStringLiteral("leads outside the project");
            return std::nullopt;
        }
        parts << part;
    }
    // A path of only "." and empty parts, such as "./.", ends up here.
    if (parts.isEmpty()) {
        *failure = QStringLiteral("names no file");
        return std::nullopt;
    }
    return parts;
}

Opened openParent(const QString& root, const QStringList& parts) {
    // The root itself is opened with ordinary lookup; only components below it are refused when
    // they are links.
    Fd dir(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return failed(unreadable(errno), errno == ENOENT);
    // The loop stops before the last part: for ["a", "b", "c.png"] it opens a and then b, leaving
    // c.png to the caller. With a single part, the root's descriptor is returned.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        Fd next(::openat(dir.get(), QFile::encodeName(parts[i]).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return componentFailure(dir.get(), parts[i], errno);
        // The move assignment closes the folder opened one step earlier.
        dir = std::move(next);
    }
    Opened out;
    out.fd = std::move(dir);
    return out;
}

Opened openFile(const QString& root, const QString& relative) {
    QString why;
    const std::optional<QStringList> parts = components(relative, &why);
    if (!parts) return failed(why);
    Opened parent = openParent(root, *parts);
    if (!parent.ok()) return parent;
    // O_NOFOLLOW makes a final link fail with ELOOP, which componentFailure turns into kLink.
    Fd file(::openat(parent.fd.get(), QFile::encodeName(parts->last()).constData(), SafeFileRead::openFlags() | O_NOFOLLOW));
    if (!file) return componentFailure(parent.fd.get(), parts->last(), errno);
    Opened out;
    out.fd = std::move(file);
    return out;
}

namespace {

// maxBytes is used only for the message; the unreadable case falls through to the final return and
// appends SafeFileRead's reason.
ReadOutcome outcomeOf(SafeFileRead::Result read, qint64 maxBytes) {
    switch (read.problem) {
    case SafeFileRead::Problem::none: return {std::move(read.bytes), {}};
    case SafeFileRead::Problem::notAFile: return {{}, QStringLiteral("is not a file")};
    case SafeFileRead::Problem::tooLarge: return {{}, QStringLiteral("is larger than ") + SafeFileRead::sizeText(maxBytes)};
    case SafeFileRead::Problem::missing: return {{}, QStringLiteral("is missing")};
    case SafeFileRead::Problem::link: return {{}, kLink};
    case SafeFileRead::Problem::unreadable: break;
    }
    return {{}, QStringLiteral("could not be read: ") + read.reason};
}

}  // namespace

ReadOutcome readOpened(const Fd& fd, qint64 maxBytes) { return outcomeOf(SafeFileRead::readOpened(fd.get(), maxBytes), maxBytes); }

ReadOutcome readBeneath(const QString& root, const QString& relative, qint64 maxBytes) {
    const Opened opened = openFile(root, relative);
    if (!opened.ok()) return {{}, opened.failure};
    return readOpened(opened.fd, maxBytes);
}

ReadOutcome readAnywhere(const QString& path, qint64 maxBytes) {
    return outcomeOf(SafeFileRead::readFile(path, maxBytes), maxBytes);
}

// Two descriptors with an equal pair name the same file, for example through a hard link.
std::optional<std::pair<dev_t, ino_t>> identity(const Fd& fd) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return std::nullopt;
    return std::pair(st.st_dev, st.st_ino);
}

}  // namespace ProjectPackage::files
