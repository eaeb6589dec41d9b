#include "platform/system/FileOps.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FileOps {

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        file.cancelWriting();
        if (error) *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Couldn't write “%1”: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    if (!write(file))
        return fail(QStringLiteral("Couldn't write “%1”: %2")
                        .arg(QFileInfo(path).fileName(),
                             file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("write abandoned")));
    if (!file.commit()) {
        if (error) *error = QStringLiteral("Couldn't write “%1”: %2").arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    return writeFileAtomically(
        path, [&](QIODevice& dev) { return dev.write(data) == data.size(); }, error);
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
                                .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName(),
                                     QString::fromLocal8Bit(std::strerror(err)))};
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

}  // namespace FileOps
