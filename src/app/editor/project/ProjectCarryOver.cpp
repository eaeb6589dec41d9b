/*
 * Decides which kept files of an earlier package go into the new one and under which names, then
 * places them in the staging folder. plan starts from the kept items and drops masks that the new
 * contents replace. It then walks kept.files in order against the paths the writer writes itself:
 * a clash either renames the file to a fresh "assets/kept-n-name" or drops it, and records naming
 * a renamed file are updated to match. carry walks plan.copies, opens each source's folder through
 * the link-refusing walk, tries a hard link and falls back to copyItem; failures throw
 * ProjectSaveError through fail.
 */
#include "app/editor/project/ProjectCarryOver.h"

#include "app/editor/project/PackageFiles.h"
#include "app/editor/project/ProjectPackage.h"
#include "platform/system/ErrnoText.h"
#include "platform/system/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ProjectPackage::carry {

QString cleanPath(const QString& relative) {
    QString why;
    const std::optional<QStringList> parts = files::components(relative, &why);
    return parts ? parts->join(QLatin1Char('/')) : QString();
}

Plan plan(const ProjectKeptItems& kept, const QSet<QString>& written, bool filmMaskWritten, bool colorMaskWritten) {
    Plan out;
    out.kept = kept;
    if (filmMaskWritten) out.kept.filmMaskAsset.reset();
    if (colorMaskWritten) out.kept.colorMaskAsset.reset();

    QSet<QString> referenced;
    // Plain forms are compared because kept.files holds plain paths while record assets may
    // contain "//" or "./".
    for (const ProjectKeptLayer& layer : out.kept.layers) referenced << cleanPath(layer.record.asset);
    for (const auto& mask : {out.kept.filmMaskAsset, out.kept.colorMaskAsset})
        if (mask) referenced << cleanPath(*mask);

    // taken grows with each destination chosen, so two kept files never land on one name.
    QSet<QString> taken = written;
    QMap<QString, QString> renamed;
    out.kept.files.clear();
    for (const QString& file : kept.files) {
        QString destination = file;
        if (taken.contains(destination)) {
            // A clashing file that no record names is dropped, and the written content wins.
            if (!referenced.contains(file)) continue;
            // n counts up until the name is free both in taken and in the original kept.files, so
            // a rename never takes a name that a later kept file keeps. Example: if
            // "assets/kept-1-a.png" is already kept, "assets/a.png" becomes "assets/kept-2-a.png".
            for (int n = 1; taken.contains(destination) || kept.files.contains(destination); ++n)
                destination = QStringLiteral("assets/kept-%1-%2").arg(n).arg(QFileInfo(file).fileName());
            renamed.insert(file, destination);
        }
        taken << destination;
        out.kept.files << destination;
        out.copies.emplace_back(file, destination);
    }

    // Lookup uses the plain form; a renamed asset is replaced by its destination, while an
    // unrenamed one keeps its spelling as written.
    auto follow = [&](QString& asset) {
        const auto it = renamed.constFind(cleanPath(asset));
        if (it != renamed.constEnd()) asset = *it;
    };
    for (ProjectKeptLayer& layer : out.kept.layers) follow(layer.record.asset);
    for (std::optional<QString>* mask : {&out.kept.filmMaskAsset, &out.kept.colorMaskAsset})
        if (*mask) follow(**mask);
    return out;
}

namespace {

[[noreturn]] void fail(const QString& file, const QString& why) {
    throw ProjectSaveError(
        QStringLiteral("Couldn't keep \u201C%1\u201D of the earlier project: %2").arg(file, why).toStdString());
}

// A copy of one item for file systems without hard links. False when there
// is nothing to copy.
bool copyItem(int folder, const QString& leaf, const QString& source, const QString& target) {
    const QByteArray name = QFile::encodeName(leaf);
    // O_NONBLOCK keeps a FIFO from blocking the open, and O_NOFOLLOW turns a link into ELOOP
    // instead of following it.
    files::Fd fd(::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) {
        if (errno == ENOENT) return false;
        if (errno != ELOOP) fail(source, errnoText(errno));
        // A link is kept as the link it was, never followed.
        char buffer[4096];
        const ssize_t n = ::readlinkat(folder, name.constData(), buffer, sizeof buffer);
        // A result that fills the buffer may be cut short, so it is refused as too long;
        // QByteArray(buffer, n) supplies the terminator that readlinkat does not write.
        if (n < 0 || n == ssize_t(sizeof buffer)) fail(source, errnoText(n < 0 ? errno : ENAMETOOLONG));
        if (::symlink(QByteArray(buffer, n).constData(), QFile::encodeName(target).constData()) != 0)
            fail(source, errnoText(errno));
        return true;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(source, errnoText(errno));
    if (!S_ISREG(st.st_mode)) return false;  // a pipe or a device holds nothing to keep
    const files::ReadOutcome read = files::readOpened(fd, kMaxAssetBytes);
    // Read failures read "is …"; dropping "is " makes "is missing" read as "…: missing" after the
    // file name.
    if (!read.ok()) fail(source, read.failure.startsWith(QLatin1String("is ")) ? read.failure.mid(3) : read.failure);
    QString error;
    // This error is thrown as it is, without the file name in front.
    if (!FileOps::writeFileAtomically(target, read.bytes, &error)) throw ProjectSaveError(error.toStdString());
    return true;
}

}  // namespace

void carry(const QString& sourceRoot, const Plan& plan, const QString& stage,
           const std::function<void(const QString&)>& before) {
    for (const auto& [source, destination] : plan.copies) {
        // before runs ahead of every check, including for items that are skipped later.
        if (before) before(destination);
        QString why;
        const std::optional<QStringList> parts = files::components(source, &why);
        if (!parts) continue;
        const files::Opened folder = files::openParent(sourceRoot, *parts);
        if (!folder.ok()) {
            if (folder.missing) continue;  // nothing left to keep
            fail(source, folder.failure.startsWith(QLatin1String("is ")) ? folder.failure.mid(3) : folder.failure);
        }
        const QString target = stage + QLatin1Char('/') + destination;
        // Intermediate folders are made for nested destinations such as "assets/kept-1-a.png".
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) fail(source, QStringLiteral("its folder could not be made"));
        // The same file under a second name: nothing is copied, and the
        // earlier package's removal after the swap leaves it in the new one.
        const QByteArray leaf = QFile::encodeName(parts->last());
        // With flags 0 a link at the leaf is not followed, so a link is linked as a link.
        if (::linkat(folder.fd.get(), leaf.constData(), AT_FDCWD, QFile::encodeName(target).constData(), 0) == 0) continue;
        // ENOENT here is taken to mean the source has gone since the folder was opened.
        if (errno == ENOENT) continue;
        // Any other linkat error falls back to a copy; a false return from copyItem leaves the
        // item out.
        copyItem(folder.fd.get(), parts->last(), source, target);
    }
}

}  // namespace ProjectPackage::carry
