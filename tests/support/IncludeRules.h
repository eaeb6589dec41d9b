#pragma once
// Which folder of src/ may include which: the libraries and the dependencies
// the build declares (library-dependencies.txt in the build folder), checked
// against the #include lines of a source tree.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace IncludeRules {

using Dependencies = QHash<QString, QSet<QString>>;

// "name: dep dep…" per line.
inline Dependencies parse(const QString& text) {
    Dependencies out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        const QString name = line.left(colon).trimmed();
        QSet<QString>& deps = out[name];
        deps << name;
        for (const QString& d : line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) deps << d;
    }
    return out;
}

// The library a file under `srcRoot` belongs to: "platform", or the top-level folder of app/.
inline QString libraryOf(const QString& relativePath) {
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    if (parts.size() >= 2 && parts[0] == QLatin1String("platform")) return QStringLiteral("platform");
    if (parts.size() >= 3 && parts[0] == QLatin1String("app")) return parts[1];
    return QString();
}

// The library an include path names ("app/editor/…" → editor), empty for
// includes outside src/.
inline QString libraryOfInclude(const QString& include) {
    if (include.startsWith(QLatin1String("platform/"))) return QStringLiteral("platform");
    if (include.startsWith(QLatin1String("app/"))) return include.section(QLatin1Char('/'), 1, 1);
    return QString();
}

// "file: include" for every include of a folder its library does not declare.
inline QStringList violations(const QString& srcRoot, const Dependencies& deps) {
    QStringList out;
    const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                         QRegularExpression::MultilineOption);
    const QDir root(srcRoot);
    QDirIterator it(srcRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.inc")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const QString lib = libraryOf(rel);
        if (lib.isEmpty()) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            out << rel + QStringLiteral(": unreadable");
            continue;
        }
        const QString text = QString::fromUtf8(f.readAll());
        const auto allowed = deps.constFind(lib);
        for (auto m = includeLine.globalMatch(text); m.hasNext();) {
            const QString include = m.next().captured(1);
            const QString target = libraryOfInclude(include);
            if (target.isEmpty()) continue;
            if (allowed == deps.constEnd() || !allowed->contains(target)) out << rel + QStringLiteral(": ") + include;
        }
    }
    out.sort();
    return out;
}

}  // namespace IncludeRules
