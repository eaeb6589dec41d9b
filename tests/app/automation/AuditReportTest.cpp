#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditReport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

using namespace UIAuditRunner;

namespace {

ResultItem row(const char* category, const char* name, const char* status, const char* detail = "d",
               std::optional<QString> shot = std::nullopt) {
    return {QStringLiteral("id.") + QString::fromUtf8(name), QString::fromUtf8(category), QString::fromUtf8(name),
            QString::fromUtf8(status), QString::fromUtf8(detail), shot};
}

Report reportOf(std::vector<ResultItem> results) {
    Report r{QStringLiteral("2026-12-13T00:08:22Z"), QStringLiteral("2026-12-13T00:09:00Z"), QStringLiteral("/p/s.png"),
             countStatuses(results), std::move(results)};
    return r;
}

}  // namespace

TEST(AuditReport, CountsOnlyTheStatusesThatOccurAndTheStatusLineShowsTheRestAsZero) {
    const std::vector<ResultItem> rows = {row("A", "a", "pass"), row("A", "b", "fail"), row("A", "c", "pass"),
                                          row("A", "d", "weird")};
    const StatusCounts counts = countStatuses(rows);
    EXPECT_EQ(counts, (StatusCounts{{"fail", 1}, {"pass", 2}, {"weird", 1}}));
    EXPECT_EQ(statusLine(counts), QStringLiteral("Deep UI audit done \u00B7 pass=2 fail=1 blocked=0 partial=0"));
    EXPECT_EQ(summaryText(counts), QStringLiteral("[\"fail\": 1, \"pass\": 2, \"weird\": 1]"));
    EXPECT_FALSE(isClean(counts));
    // An unknown status alone leaves the verdict clean; so does an empty run.
    EXPECT_TRUE(isClean(countStatuses({row("A", "a", "pass"), row("A", "b", "weird")})));
    EXPECT_TRUE(isClean({}));
    for (const char* s : {"fail", "blocked", "partial"}) EXPECT_FALSE(isClean(countStatuses({row("A", "a", s)}))) << s;
}

TEST(AuditReport, JsonHasSortedKeysEscapedSlashesAndLeavesOutAMissingScreenshot) {
    const Report r = reportOf({row("File", "Open", "pass", "size=640x480 \u00B7 ok \u2192 yes", QStringLiteral("screenshots/01-open.png")),
                               row("File", "Other", "fail")});
    const QString json = QString::fromUtf8(reportJSON(r));
    // Report keys in ascending order.
    const QStringList order = {"finishedAt", "results", "sampleImage", "startedAt", "summary"};
    qsizetype last = -1;
    for (const QString& key : order) {
        const qsizetype at = json.indexOf(QLatin1Char('"') + key + QStringLiteral("\" : "));
        ASSERT_GT(at, last) << key.toStdString();
        last = at;
    }
    EXPECT_TRUE(json.contains(QStringLiteral("\"screenshot\" : \"screenshots\\/01-open.png\"")));
    EXPECT_EQ(json.count(QStringLiteral("\"screenshot\"")), 1) << "a row without one has no key";
    EXPECT_TRUE(json.contains(QStringLiteral("size=640x480 \u00B7 ok \u2192 yes"))) << "written as UTF-8, not escaped";
    EXPECT_TRUE(json.contains(QStringLiteral("\"sampleImage\" : \"\\/p\\/s.png\"")));
    EXPECT_TRUE(json.startsWith(QStringLiteral("{\n  \"finishedAt\" : ")));
    // Each result's keys in order, two spaces per level.
    EXPECT_TRUE(json.contains(QStringLiteral("    {\n      \"category\" : \"File\",\n      \"detail\" : ")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"summary\" : {\n    \"fail\" : 1,\n    \"pass\" : 1\n  }\n}")));
}

TEST(AuditReport, AnEmptyRunHasAnEmptySummaryAndNoResultLines) {
    const Report r = reportOf({});
    EXPECT_EQ(reportMarkdown(r), QStringLiteral("# Quilmar Studio Deep UI Audit\n\nSummary: [:]\n\n"));
    const QString json = QString::fromUtf8(reportJSON(r));
    EXPECT_TRUE(json.contains(QRegularExpression(QStringLiteral("\"results\" : \\[\\s*\\]"))));
    EXPECT_TRUE(json.contains(QRegularExpression(QStringLiteral("\"summary\" : \\{\\s*\\}"))));
}

TEST(AuditReport, MarkdownSortsByCategoryThenNameByScalarValuesAndKeepsRunOrderForTies) {
    const Report r = reportOf({
        row("EditorTabs", "b", "pass", "1"),
        row("Edit", "z", "pass", "2"),
        row("edit", "a", "pass", "3"),
        row("Edit", "Z", "fail", "4"),
        row("Edit", "z", "pass", "5"),
        row("Edit", "z2", "weird", "6"),
    });
    const QStringList lines = reportMarkdown(r).split(QLatin1Char('\n'));
    const QStringList expected = {
        "- [FAIL] Edit \u00B7 Z \u2014 4",   "- [PASS] Edit \u00B7 z \u2014 2",      "- [PASS] Edit \u00B7 z \u2014 5",
        "- [WEIRD] Edit \u00B7 z2 \u2014 6", "- [PASS] EditorTabs \u00B7 b \u2014 1", "- [PASS] edit \u00B7 a \u2014 3",
    };
    ASSERT_EQ(lines.size(), 4 + expected.size() + 1);
    EXPECT_EQ(lines.mid(4, expected.size()), expected);
    EXPECT_EQ(lines.last(), QString()) << "every line ends in a line feed";
}

TEST(AuditCapture, FingerprintsAreStableEmptyForNothingAndChangeWithThePixels) {
    EXPECT_EQ(previewFingerprint(QImage()), QString());
    QImage a(8, 8, QImage::Format_ARGB32);
    a.fill(Qt::red);
    const QString first = previewFingerprint(a);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(previewFingerprint(a), first);
    EXPECT_FALSE(first.startsWith(QLatin1Char('0')));
    a.setPixel(3, 3, qRgb(0, 0, 255));
    EXPECT_NE(previewFingerprint(a), first);
    // FNV-1a's published values.
    EXPECT_EQ(fnv1a64(QByteArray()), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64(QByteArray("a")), 0xaf63dc4c8601ec8cULL);
}

TEST(AuditReport, TimestampsAreTwentyCharactersInUtc) {
    const QString now = isoTimestampNow();
    EXPECT_EQ(now.size(), 20);
    EXPECT_TRUE(now.contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))));
}


#include "app/automation/AutomationTarget.h"
#include "app/automation/audit/AuditRun.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "platform/tasks/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace {

class AuditRunOutput : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QUILMAR_AUTOMATION_PACE", "0");
        QImage sample(64, 48, QImage::Format_RGB32);
        sample.fill(QColor(90, 140, 200));
        ASSERT_TRUE(sample.save(dir.filePath(QStringLiteral("sample.png"))));
    }
    void TearDown() override { qunsetenv("QUILMAR_AUTOMATION_PACE"); }

    // The run's verdict, or none when it did not end within a minute.
    std::optional<bool> runInto(const QString& output, std::vector<UIAuditRunner::AuditRun::Phase> phases) {
        const AutomationTarget target{app.editorScreen(), app, app.registries(), *app.design, *app.studio3D, app.grok};
        std::optional<bool> verdict;
        UIAuditRunner::AuditRun run(target, dir.filePath(QStringLiteral("sample.png")), output, clock, std::move(phases),
                                    [&verdict](bool clean) { verdict = clean; });
        run.start();
        QElapsedTimer waited;
        waited.start();
        while (!verdict && waited.elapsed() < 60000) {
            clock.advance(10);
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return verdict;
    }

    QTemporaryDir dir;
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
};

// Moves the output folder aside and leaves a file in its place, so the
// reports have nowhere to go.
void blockTheOutput(UIAuditRunner::AuditRun& run, UIAuditRunner::AuditRun::Next next) {
    QDir().rename(run.outputDir, run.outputDir + QStringLiteral("-moved"));
    QFile blocker(run.outputDir);
    if (blocker.open(QIODevice::WriteOnly)) blocker.write("x");
    next();
}

void auditPhaseDoingNothing(UIAuditRunner::AuditRun&, UIAuditRunner::AuditRun::Next next) { next(); }

}  // namespace

// A folder the reports cannot reach ends the run at once, saying why; one
// that goes away during the run ends it failed, saying the report was not
// written; a writable one gets its reports.
TEST_F(AuditRunOutput, AnOutputFolderThatCannotTakeTheReportFailsTheRunAndSaysWhy) {
    QFile file(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        const char* what;
        QString output;
        UIAuditRunner::AuditRun::Phase phase;
        bool clean;
        const char* status;
    } cases[] = {
        {"under a file", dir.filePath(QStringLiteral("a-file/out")), auditPhaseDoingNothing, false, "Cannot create the output folder"},
        {"taken away", dir.filePath(QStringLiteral("gone")), blockTheOutput, false, "The report could not be written"},
        {"writable", dir.filePath(QStringLiteral("out")), auditPhaseDoingNothing, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<bool> verdict = runInto(c.output, {c.phase});
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(*verdict, c.clean);
        const QString status = app.editorScreen().editor->statusText();
        EXPECT_TRUE(status.startsWith(QString::fromUtf8(c.status))) << status.toStdString();
        EXPECT_EQ(QFile::exists(QDir(c.output).filePath(QStringLiteral("ui-audit-report.json"))), c.clean);
    }
}
