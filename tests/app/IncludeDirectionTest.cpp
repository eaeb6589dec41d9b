#include "TestPaths.h"
#include "platform/system/BuildPaths.h"
#include "support/IncludeRules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

IncludeRules::Dependencies declaredDependencies() {
    QFile f(TestPaths::buildDir() + QStringLiteral("/library-dependencies.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return IncludeRules::parse(QString::fromUtf8(f.readAll()));
}

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

TEST(IncludeDirection, EveryFileIncludesOnlyDeclaredLibraries) {
    const auto deps = declaredDependencies();
    ASSERT_TRUE(deps.contains(QStringLiteral("core")));
    ASSERT_TRUE(deps.contains(QStringLiteral("editor")));
    ASSERT_TRUE(deps.contains(QStringLiteral("shell")));
    const QStringList bad = IncludeRules::violations(BuildPaths::sourceDirectory() + QStringLiteral("/src"), deps);
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
}

TEST(IncludeDirection, PlantedIncludesAgainstTheDirectionAreFound) {
    const auto deps = declaredDependencies();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.path();
    writeFile(src + "/app/editor/session/Ok.cpp", "#include \"app/core/AppModule.h\"\n#include <QString>\n");
    writeFile(src + "/app/editor/canvas/Up.cpp", "#include \"app/shell/ContentView.h\"\n");
    writeFile(src + "/app/core/Sideways.h", "  #  include \"app/editor/session/ImageDocument.h\"\n");
    writeFile(src + "/app/grabber/Across.cpp", "#include \"app/editor/brush/PaintToolModels.h\"\n");
    writeFile(src + "/app/design/Across.cpp", "#include \"app/gif/model/GIFTiming.h\"\n");
    writeFile(src + "/platform/imaging/Knows.cpp", "#include \"app/core/KVTheme.h\"\n");
    writeFile(src + "/app/unknown/Stray.cpp", "#include \"platform/imaging/Image.h\"\n");
    const QStringList bad = IncludeRules::violations(src, deps);
    EXPECT_EQ(bad, (QStringList{
                       QStringLiteral("app/core/Sideways.h: app/editor/session/ImageDocument.h"),
                       QStringLiteral("app/design/Across.cpp: app/gif/model/GIFTiming.h"),
                       QStringLiteral("app/editor/canvas/Up.cpp: app/shell/ContentView.h"),
                       QStringLiteral("app/grabber/Across.cpp: app/editor/brush/PaintToolModels.h"),
                       QStringLiteral("app/unknown/Stray.cpp: platform/imaging/Image.h"),
                       QStringLiteral("platform/imaging/Knows.cpp: app/core/KVTheme.h"),
                   }));
}

TEST(IncludeDirection, ModuleFoldersPointOneWayAndHeadlessOnesHoldNoWidget) {
    const QStringList bad = IncludeRules::innerViolations(BuildPaths::sourceDirectory() + QStringLiteral("/src"));
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
}

TEST(IncludeDirection, PlantedInnerBackEdgesAndWidgetsAreFound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.path();
    writeFile(src + "/app/design/model/Fine.h", "#include \"app/core/AppModule.h\"\n#include <QString>\n");
    writeFile(src + "/app/design/model/Up.cpp", "#include \"app/design/ops/DesignViewModel.h\"\n");
    writeFile(src + "/app/design/ops/Widget.cpp", "#include <QWidget>\n#include \"app/design/model/Fine.h\"\n");
    writeFile(src + "/app/design/export/Kit.cpp", "#include \"app/core/widgets/PanelFrame.h\"\n");
    writeFile(src + "/app/design/tools/Draws.cpp", "#include \"app/design/view/Artboard.h\"\n");
    writeFile(src + "/app/design/view/Fine.cpp", "#include <QPushButton>\n#include \"app/design/tools/Tool.h\"\n");
    writeFile(src + "/app/studio3d/scene/Across.cpp", "#include \"app/design/view/Artboard.h\"\n");
    // A kind folder inside another folder is judged as that kind.
    writeFile(src + "/app/design/view/circuit/Plot.h", "#include <QWidget>\n");
    EXPECT_EQ(IncludeRules::innerViolations(src), (QStringList{
                                                      QStringLiteral("app/design/export/Kit.cpp: app/core/widgets/PanelFrame.h"),
                                                      QStringLiteral("app/design/model/Up.cpp: app/design/ops/DesignViewModel.h"),
                                                      QStringLiteral("app/design/ops/Widget.cpp: QWidget"),
                                                      QStringLiteral("app/design/tools/Draws.cpp: app/design/view/Artboard.h"),
                                                      QStringLiteral("app/design/view/circuit/Plot.h: QWidget"),
                                                  }));
}
