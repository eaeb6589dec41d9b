/*
 * Checks that every symbol name the program can ask for has an icon behind it. Names come from two
 * places: the systemImage of every case of six enums, gathered by collect, and a text scan of the
 * .cpp and .h files under the source tree's src folder. The scan is first checked for three known
 * names, so a scan that finds nothing fails instead of passing on an empty set. Every name in the
 * union must then resolve through SymbolIcons.
 */
#include "app/core/AppModule.h"
#include "app/design/model/DesignTools.h"
#include "platform/system/BuildPaths.h"
#include "platform/ui/SymbolIcons.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Adds the symbol name of each case allCases gives for E; the set merges names that several cases
// share.
template <typename E>
void collect(QSet<QString>& out) {
    for (E e : allCases<E>()) out << systemImage(e);
}

// Symbol names written in the sources: the fourth column of enum tables, and
// lower-case literals handed to the symbol widgets and painters.
QSet<QString> symbolsInSources() {
    QSet<QString> out;
    // Matches a brace holding a scoped enum value and three quoted strings and keeps only the
    // third string, so {X::y, "A", "B", "c.d"} yields c.d.
    const QRegularExpression tableRow(
        QStringLiteral(R"re(\{\s*\w+::\w+,\s*"[^"]*",\s*"[^"]*",\s*"([^"]+)"\s*\})re"));
    // Captures everything after the opening parenthesis up to the next semicolon, so literals in
    // any argument, even across lines, are seen.
    const QRegularExpression call(QStringLiteral(R"re((?:SymbolButton|addBarButton|SymbolIcons::\w+)\s*\(([^;]*))re"));
    // Only lower-case, dot-joined words such as books.vertical count, which keeps titles with
    // capitals or spaces out.
    const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("([a-z0-9]+(?:\.[a-z0-9]+)*)"\))re"));
    QDirIterator it(BuildPaths::sourceDirectory() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is skipped and adds no names.
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = tableRow.globalMatch(text); m.hasNext();) out << m.next().captured(1);
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QString args = m.next().captured(1);
            for (auto l = literal.globalMatch(args); l.hasNext();) out << l.next().captured(1);
        }
    }
    return out;
}

}  // namespace

TEST(SymbolNames, EverySymbolTheProgramNamesResolvesToARealIcon) {
    QSet<QString> names;
    collect<AppModule>(names);
    collect<EditorCategory>(names);
    collect<StudioTool>(names);
    collect<EditorBrushTool>(names);
    collect<CircuitKind>(names);
    collect<DraxelToolboxTool>(names);
    const QSet<QString> fromSources = symbolsInSources();
    EXPECT_TRUE(fromSources.contains("gearshape")) << "the source scan finds the bar symbols";
    EXPECT_TRUE(fromSources.contains("memorychip"));
    EXPECT_TRUE(fromSources.contains("books.vertical")) << "the source scan finds enum tables";
    names += fromSources;
    for (const QString& n : names) EXPECT_TRUE(SymbolIcons::resolves(n)) << "no icon for \"" << n.toStdString() << '"';
}
