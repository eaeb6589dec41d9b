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
