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

// Inside a module the kinds of code point one way: model/ <- circuit/, scene/
// <- ops/, export/ <- tools/ <- view/. The rank of a module's inner folder,
// or -1 for a folder outside that shape.
inline int innerRank(const QString& folder) {
    static const QHash<QString, int> ranks = {
        {QStringLiteral("model"), 0}, {QStringLiteral("circuit"), 1}, {QStringLiteral("scene"), 1},
        {QStringLiteral("ops"), 2},   {QStringLiteral("export"), 2},  {QStringLiteral("tools"), 3},
        {QStringLiteral("view"), 4},
    };
    return ranks.value(folder, -1);
}

// The kind folder of a path split at '/' (app/<module>/<folders…>/<file>):
// the innermost folder that names a kind, so view/circuit/ counts as circuit/.
// Empty when no folder does.
inline QString kindFolder(const QStringList& parts) {
    for (qsizetype i = parts.size() - 2; i >= 2; --i)
        if (innerRank(parts[i]) >= 0) return parts[i];
    return {};
}

// The folders that never hold a widget, so they are tested without a window.
inline bool isHeadless(const QString& folder) {
    const int rank = innerRank(folder);
    return rank >= 0 && rank <= 2;
}

// "file: include" for every include against a module's inner direction: a
// headless folder (model/, ops/, circuit/, export/, scene/, at any depth) that includes a
// widget, or any inner folder that includes one above it in the same module.
inline QStringList innerViolations(const QString& srcRoot) {
    QStringList out;
    const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s+([<"])([^">]+)[">])re"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpression widgetHeader(QStringLiteral(
        R"re(^(QtWidgets/.*|Q(Widget|Dialog|PushButton|ToolButton|AbstractButton|Label|LineEdit|TextEdit|ComboBox|CheckBox|RadioButton|Slider|SpinBox|DoubleSpinBox|ScrollArea|Frame|Splitter|StackedWidget|TabWidget|ListWidget|TableWidget|TreeWidget|GraphicsView|OpenGLWidget|FileDialog|MessageBox|ColorDialog|Menu|MenuBar|ToolBar|MainWindow|Application|Layout|BoxLayout|VBoxLayout|HBoxLayout|GridLayout|FormLayout|SizePolicy|Style|StatusBar|ProgressBar|ButtonGroup))$)re"));
    const QDir root(srcRoot);
    QDirIterator it(srcRoot + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const QStringList parts = rel.split(QLatin1Char('/'));  // app/<module>/<inner>/…
        if (parts.size() < 4) continue;
        const QString module = parts[1];
        const QString kind = kindFolder(parts);
        const int rank = innerRank(kind);
        if (rank < 0) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            out << rel + QStringLiteral(": unreadable");
            continue;
        }
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = includeLine.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const QString include = match.captured(2);
            const bool angled = match.captured(1) == QLatin1String("<");
            bool bad = false;
            if (isHeadless(kind)) {
                bad = (angled && widgetHeader.match(include).hasMatch()) ||
                      include.startsWith(QLatin1String("app/core/widgets/"));
            }
            const QStringList target = include.split(QLatin1Char('/'));
            if (!angled && target.size() >= 4 && target[0] == QLatin1String("app") && target[1] == module &&
                innerRank(kindFolder(target)) > rank)
                bad = true;
            if (bad) out << rel + QStringLiteral(": ") + include;
        }
    }
    out.sort();
    return out;
}

}  // namespace IncludeRules
