#pragma once
// The self-audit's records and the two reports made from them: one result
// per check, counted by status, written as JSON in run order and as
// Markdown sorted by category and name.

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace UIAuditRunner {

struct ResultItem {
    QString id;
    QString category;
    QString name;
    QString status;  // "pass", "fail", "blocked" or "partial" (others are counted as they are)
    QString detail;
    std::optional<QString> screenshot;  // relative to the output folder
};

using StatusCounts = std::map<QString, qint64>;

struct Report {
    QString startedAt;
    QString finishedAt;
    QString sampleImage;
    StatusCounts summary;
    std::vector<ResultItem> results;
};

// Only statuses that occur become keys.
StatusCounts countStatuses(const std::vector<ResultItem>& results);
// ["fail": 9, "pass": 412]; [:] when empty.
QString summaryText(const StatusCounts& summary);
// Pretty-printed with sorted keys, two spaces per level, " : " between key
// and value, UTF-8 text and escaped forward slashes.
QByteArray reportJSON(const Report& report);
QString reportMarkdown(const Report& report);
// "Deep UI audit done · pass=… fail=… blocked=… partial=…"
QString statusLine(const StatusCounts& summary);
// No "fail", "blocked" or "partial" result.
bool isClean(const StatusCounts& summary);
// The current time as "2026-12-13T00:08:22Z".
QString isoTimestampNow();

}  // namespace UIAuditRunner
