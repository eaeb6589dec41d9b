// End-to-end runs of the program with its launch flags, headless: no display
// variables at all, so the program picks the off-screen platform itself.
#include "app/automation/DeliveryDemoRunner.h"
#include "app/automation/UIAuditRunner.h"
#include "app/core/AppSettings.h"
#include "app/automation/UISmokeTest.h"
#include "TestPaths.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/system/UserDefaults.h"
#include "support/OutsideFiles.h"
#include "support/SyntheticPhoto.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct Launch {
    int exitCode = -1;
    bool finished = false;
    QString stderrText;
};

// A private home with its own config, cache and data folders for each run.
class LaunchRig {
public:
    LaunchRig() {
        for (const char* sub : {"home", "config", "cache", "data", "pics"}) QDir().mkpath(root.filePath(sub));
    }

    QString path(const QString& sub) const { return root.filePath(sub); }

    QString writeSample(int width, int height) {
        const QString file = path("pics/sample.png");
        const auto bytes = codecs::encodeImage(testsupport::makeSyntheticPhoto(width, height), codecs::ImageFormat::PNG);
        std::ofstream(QFile::encodeName(file).constData(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }

    Launch run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(v));
        env.insert("HOME", path("home"));
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("XDG_CACHE_HOME", path("cache"));
        env.insert("XDG_DATA_HOME", path("data"));
        // These runs are checked for what they report, not for what the screen showed.
        env.insert("QUILMAR_AUTOMATION_PACE", "0");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(path("pics"));
        p.start(TestPaths::buildDir() + "/quilmar-studio", args);
        Launch out;
        // A run that never ends (a window left waiting) fails here instead of hanging the suite.
        // The demonstration takes about a minute on a quiet machine and its jobs yield
        // to other programs, so a busy test machine gets a generous limit.
        // The address sanitizer makes the program several times slower.
#ifdef __SANITIZE_ADDRESS__
        constexpr int slowdown = 5;
#else
        constexpr int slowdown = 1;
#endif
        out.finished = p.waitForFinished(360000 * slowdown);
        if (!out.finished) {
            p.kill();
            p.waitForFinished();
        }
        out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        out.stderrText = QString::fromLocal8Bit(p.readAllStandardError());
        return out;
    }

    QTemporaryDir root;
};

QString readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "UI_SMOKE_… key=value …" as verdict plus fields; bare words map to themselves.
QMap<QString, QString> fieldsOf(const QString& line) {
    QMap<QString, QString> out;
    const QStringList words = line.trimmed().split(' ', Qt::SkipEmptyParts);
    if (!words.isEmpty()) out["verdict"] = words.first();
    for (const QString& w : words.mid(1)) {
        const qsizetype eq = w.indexOf('=');
        if (eq < 0)
            out[w] = w;
        else
            out[w.left(eq)] = w.mid(eq + 1);
    }
    return out;
}

// Every path under a folder, with links shown by their target: what a run
// wrote anywhere in the rig shows up as a difference.
QStringList treeOf(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        out << QDir(root).relativeFilePath(path) + (info.isSymLink() ? " -> " + info.symLinkTarget() : QString());
    }
    out.sort();
    return out;
}

// The lines the program printed for the user (Qt's own platform notes aside).
QStringList ownLines(const QString& stderrText) {
    QStringList out;
    for (const QString& l : stderrText.split('\n', Qt::SkipEmptyParts))
        if (l.startsWith("quilmar-studio:") || l.startsWith("UI_") || l.startsWith("DELIVERY")) out << l;
    return out;
}

}  // namespace

TEST(LaunchSmokeRun, SmokeTestOpensThePreviewAndReportsEveryFieldItMeasured) {
    LaunchRig rig;
    const QString sample = rig.writeSample(640, 480);
    const Launch run = rig.run({"--ui-smoke", "sample.png"});  // relative to the working folder
    ASSERT_TRUE(run.finished);

    const QString line = readAll(rig.path("pics/ravu-ui-smoke-result.txt"));
    ASSERT_TRUE(line.endsWith('\n')) << line.toStdString();
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_EQ(readAll(rig.path("cache/QuilmarStudio/ravu-ui-smoke-result.txt")), line) << "the same line in the cache folder";
    EXPECT_TRUE(run.stderrText.contains(line)) << "and in the log";
    const QMap<QString, QString> f = fieldsOf(line);

    // What works already.
    EXPECT_EQ(f["opened"], "sample.png");
    EXPECT_EQ(f["preview"], "true");
    EXPECT_EQ(f["size"], "640x480");
    EXPECT_EQ(f["paletteClosed"], "true");
    EXPECT_EQ(f["toolsProbed"], "12/42");
    EXPECT_EQ(f["zoom"], "12");
    EXPECT_EQ(f["studioProjects"], "true");
    EXPECT_TRUE(QFileInfo(rig.path("home/Studio Projects")).isDir());
    EXPECT_EQ(f["grok"], "true");
    EXPECT_EQ(f["printAPI"], "true");
    EXPECT_EQ(f["paintStroke"], "1");
    EXPECT_EQ(f["toolsUnchanged"], "");
    EXPECT_EQ(f["expand"], "true") << "the layer right of the photo grows the canvas";
    EXPECT_EQ(f["textImpact"], "true") << "the placed layer keeps \"Impact\", drawn by its stand-in";

    // Every field passes now, and the exit status says so.
    EXPECT_EQ(f["verdict"], "UI_SMOKE_PASS");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(LaunchSmokeRun, UsageErrorsEndAtOnceWithOneLineAndStatusTwo) {
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {"smoke without its sample", {"--ui-smoke"}, "quilmar-studio: --ui-smoke needs a sample image"},
        {"audit without its sample", {"--ui-audit"}, "quilmar-studio: --ui-audit needs a sample image"},
        {"smoke with a missing file", {"--ui-smoke", "missing.png"}, "quilmar-studio: --ui-smoke: sample image not found: "},
        {"audit with a missing file", {"--ui-audit", "/no/such/dir/x.png"},
         "quilmar-studio: --ui-audit: sample image not found: /no/such/dir/x.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchRig rig;
        const Launch run = rig.run(c.args);
        ASSERT_TRUE(run.finished) << "no window is left waiting";
        EXPECT_EQ(run.exitCode, 2);
        const QStringList lines = ownLines(run.stderrText);
        ASSERT_FALSE(lines.isEmpty()) << run.stderrText.toStdString();
        EXPECT_TRUE(lines.last().startsWith(QLatin1String(c.message))) << lines.last().toStdString();
    }
}

TEST(LaunchSmokeRun, MissingSampleStillLeavesTheOpenFailureLine) {
    LaunchRig rig;
    const Launch run = rig.run({"--ui-smoke", "missing.png"});
    EXPECT_EQ(run.exitCode, 2);
    const QString line = readAll(rig.path("pics/ravu-ui-smoke-result.txt"));
    EXPECT_EQ(line, "UI_SMOKE_FAIL opened=false preview=false path=" + rig.path("pics/missing.png") +
                        " status=Could not open missing.png\n");
}

// The ids of the rows a JSON audit report does not mark passed, sorted.
static QStringList launchRowsNotPassed(const QString& json) {
    QStringList ids;
    for (const QJsonValue& row : QJsonDocument::fromJson(json.toUtf8()).object().value("results").toArray())
        if (row.toObject().value("status").toString() != QLatin1String("pass"))
            ids << row.toObject().value("id").toString();
    ids.sort();
    return ids;
}

// Offscreen, the live 3D view's rows cannot pass: they need a display.
static const QStringList launchRowsNeedingADisplay = {"studio3d.liveClickPick", "studio3d.ui"};

// Rows judged by their own kind of change may fail where the small synthetic photo gives their
// feature nothing to act on: no red pupil for red eye, no edge near the lasso's corners, no
// subject apart from the backdrop, too few pixels under a retouch or clone stroke. The rows
// needing a display always fail; every row outside these lists passes.
static void expectOnlyRowsWithNothingToActOnFail(const QStringList& notPassed, int width) {
    QStringList mayFail = {"studioTool.magneticLasso", "studioTool.objectSelect", "studioTool.redEye", "brush.clone"};
    if (width < 100)
        mayFail << "brush.healingAI" << "studioTool.colorReplacement" << "studioTool.mosaic" << "studioTool.patch"
                << "studioTool.removeTool";
    for (const QString& row : launchRowsNeedingADisplay)
        EXPECT_TRUE(notPassed.contains(row)) << row.toStdString() << " needs a display";
    for (const QString& row : notPassed)
        EXPECT_TRUE(launchRowsNeedingADisplay.contains(row) || mayFail.contains(row))
            << row.toStdString() << " fails on a " << width << " px wide photo";
}

TEST(LaunchSmokeRun, DemonstrationAndAuditReportWhatTheyCouldRun) {
    LaunchRig rig;
    const QString sample = rig.writeSample(320, 240);

    Launch run = rig.run({"--demo-delivery"});
    EXPECT_EQ(run.exitCode, 1);
    const QString demoDir = rig.path("home/Sync/Projects/QuilmarEditor/UIAuditFixtures/delivery-live");
    const QString report = readAll(demoDir + "/" + DeliveryDemoRunner::reportFileName);
    EXPECT_TRUE(report.startsWith("Quilmar Studio \u2014 LIVE DELIVERY ")) << report.left(200).toStdString();
    EXPECT_TRUE(report.endsWith("\nDELIVERY_PARTIAL")) << "the steps this build lacks fail";
    EXPECT_TRUE(run.stderrText.contains("DELIVERY_BIN ")) << "logged before the run";

    run = rig.run({"--ui-audit", "sample.png"});
    // The live 3D view's rows need a display: without one they fail, never pass.
    EXPECT_EQ(run.exitCode, 1) << run.stderrText.right(2000).toStdString();
    const QString auditDir = rig.path("pics/ui-audit-out");
    const QString json = readAll(auditDir + "/" + UIAuditRunner::jsonReportFileName);
    EXPECT_TRUE(json.contains("\"id\" : \"open.image\"")) << json.left(400).toStdString();
    expectOnlyRowsWithNothingToActOnFail(launchRowsNotPassed(json), 320);
    EXPECT_TRUE(readAll(auditDir + "/" + UIAuditRunner::markdownReportFileName).startsWith("# Quilmar Studio Deep UI Audit\n\nSummary: ["));
    EXPECT_TRUE(run.stderrText.contains("UI_AUDIT_NOT_CLEAN"));

    // The demonstration wins over the smoke test: no smoke result appears.
    run = rig.run({"--ui-smoke", "sample.png", "--demo-delivery", rig.path("demo")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QFileInfo::exists(rig.path("demo/") + DeliveryDemoRunner::reportFileName));
    EXPECT_FALSE(QFileInfo::exists(rig.path("pics/ravu-ui-smoke-result.txt")));
}

TEST(LaunchSmokeRun, AutomatedRunsNeverTouchTheUsersSettings) {
    LaunchRig rig;
    rig.writeSample(64, 48);
    const QString settingsFile = rig.path("config/QuilmarStudio/user-defaults.json");
    {
        // The user keeps projects elsewhere; a run that read these settings would create that folder.
        UserDefaults user(settingsFile);
        ASSERT_TRUE(user.setString(AppSettings::Key::studioProjectsFolder, rig.path("userProjects")));
        ASSERT_TRUE(user.setBool(AppSettings::Key::confirmBeforeFlatten, true));
    }
    const QByteArray stored = readAll(settingsFile).toUtf8();
    ASSERT_FALSE(stored.isEmpty());

    EXPECT_EQ(rig.run({"--ui-smoke", "sample.png"}).exitCode, 0);
    EXPECT_EQ(rig.run({"--demo-delivery", rig.path("demo")}).exitCode, 1);
    EXPECT_EQ(rig.run({"--ui-audit", "sample.png"}).exitCode, 1) << "the live 3D rows need a display";
    expectOnlyRowsWithNothingToActOnFail(
        launchRowsNotPassed(readAll(rig.path("pics/ui-audit-out/") + UIAuditRunner::jsonReportFileName)), 64);

    EXPECT_EQ(readAll(settingsFile).toUtf8(), stored);
    EXPECT_EQ(QDir(rig.path("config/QuilmarStudio")).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{"user-defaults.json"});
    EXPECT_FALSE(QFileInfo::exists(rig.path("userProjects"))) << "the run used its own settings";
    EXPECT_TRUE(QFileInfo(rig.path("home/Studio Projects")).isDir()) << "the default projects folder";
    EXPECT_TRUE(QFileInfo(rig.path("demo/settings/QuilmarStudio")).isDir()) << "kept beside the run's output";
}

// An operand that is a pipe, a device, a folder or an over-large file where a
// sample is meant (or something other than a folder where an output folder
// is meant) ends the run before anything starts: status 2, one line, and
// nothing written anywhere, not even beside the operand.
TEST(LaunchSmokeRun, OperandsThatAreNoFilesEndTheRunWithNothingWritten) {
    for (const testsupport::OutsideCase& c : testsupport::outsideCases()) {
        LaunchRig rig;
        const QString sample = rig.writeSample(64, 48);
        const QString item = rig.path("pics/item.png");
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, item, codecs::kMaxImageFileBytes));
        struct Run {
            QStringList args;
            const char* line;  // how the last line starts
        };
        std::vector<Run> runs = {
            {{"--ui-smoke", item}, "quilmar-studio: --ui-smoke: sample is "},
            {{"--ui-audit", item}, "quilmar-studio: --ui-audit: sample is "},
        };
        if (c.kind != testsupport::OutsideKind::folder) {
            runs.push_back({{"--ui-audit", sample, item}, "quilmar-studio: --ui-audit: output is not a folder: "});
            runs.push_back({{"--demo-delivery", item}, "quilmar-studio: --demo-delivery: output is not a folder: "});
        }
        const QStringList before = treeOf(rig.path(""));
        for (const Run& r : runs) {
            SCOPED_TRACE(std::string(c.name) + ": " + r.args.join(' ').toStdString());
            const Launch run = rig.run(r.args);
            ASSERT_TRUE(run.finished) << "nothing waits on the operand";
            EXPECT_EQ(run.exitCode, 2);
            const QStringList lines = ownLines(run.stderrText);
            ASSERT_FALSE(lines.isEmpty()) << run.stderrText.toStdString();
            EXPECT_TRUE(lines.last().startsWith(QLatin1String(r.line))) << lines.last().toStdString();
            EXPECT_EQ(treeOf(rig.path("")), before) << "nothing was written anywhere";
        }
    }
}
