#include "app/editor/text/TextTemplateStore.h"

#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/system/SafeFileRead.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A text style is a few hundred bytes; this leaves room for any real one.
constexpr qint64 kMaxTemplateBytes = 1ll << 20;

QString supportRoot() {
    QString base = Folders::applicationSupport();
    if (base.isEmpty()) base = Folders::temporaryRoot();
    return base;
}

[[noreturn]] void throwInvalidName() {
    throw TextTemplateError("The template name can\u2019t be used as a file name.");
}

}  // namespace

QString TextTemplateStore::directory() {
    const QString dir = QDir(supportRoot()).filePath(QStringLiteral("QuilmarEditor/TextTemplates"));
    QDir().mkpath(dir);  // a failure shows up as the error of the following read or write
    return dir;
}

QString TextTemplateStore::sanitize(const QString& name) {
    static const QString forbidden = QStringLiteral("/:\\?%*|\"<>");
    QString out = name.trimmed();
    for (QChar& c : out) {
        if (forbidden.contains(c)) c = QLatin1Char('-');
    }
    return out;
}

QString TextTemplateStore::fileFor(const QString& name) {
    const QString base = sanitize(name);
    if (base.isEmpty() || base.contains(QChar(0))) throwInvalidName();
    const QString dir = directory();
    const QString path = QDir(dir).filePath(base + QStringLiteral(".json"));
    // Cleaning removes every separator; keep the guarantee explicit anyway.
    if (QFileInfo(path).absolutePath() != QFileInfo(dir).absoluteFilePath()) throwInvalidName();
    return path;
}

void TextTemplateStore::save(const QString& name, const TextOverlaySettings& settings) {
    const QString path = fileFor(name);
    QString error;
    if (!FileOps::writeFileAtomically(path, settings.toJsonBytes(), &error)) {
        throw TextTemplateError(QStringLiteral("The template \u201C%1\u201D couldn\u2019t be saved: %2")
                                    .arg(name.trimmed(), error)
                                    .toStdString());
    }
}

QStringList TextTemplateStore::listNames() {
    QStringList names;
    const QFileInfoList entries =
        QDir(directory()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        const QString fileName = info.fileName();
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || fileName.mid(dot + 1).toLower() != QLatin1String("json")) continue;
        names << fileName.left(dot);
    }
    std::sort(names.begin(), names.end());  // by UTF-16 code unit: capitals before small letters
    return names;
}

TextOverlaySettings TextTemplateStore::load(const QString& name) {
    const QString path = fileFor(name);
    // Read without blocking and within a bound: the folder is the user's, and
    // anything may have been put there under a template's name.
    const SafeFileRead::Result read = SafeFileRead::readFile(path, kMaxTemplateBytes);
    if (!read.ok()) {
        QString reason = QStringLiteral("it is ") + read.reason;
        if (read.problem == SafeFileRead::Problem::missing)
            reason = QStringLiteral("there is no such file");
        else if (read.problem == SafeFileRead::Problem::unreadable)
            reason = read.reason;
        throw TextTemplateError(QStringLiteral("The template \u201C%1\u201D couldn\u2019t be opened because %2.")
                                    .arg(name, reason)
                                    .toStdString());
    }
    return TextOverlaySettings::fromJsonBytes(read.bytes);
}
