/*
 * Turns the audit's result rows into its two reports and short status texts. countStatuses tallies
 * rows into a map sorted by status. reportJSON writes pretty JSON by hand, with alphabetical keys
 * and results in run order. reportMarkdown lists the rows sorted by category, then name. Because
 * appendObject and appendEscaped build the bytes directly, every caller must pass members already
 * in key order. statusLine and isClean read only the four known statuses; any other status shows
 * up only in the summaries.
 */
#include "app/automation/audit/AuditReport.h"

#include <QDateTime>
#include <QVector>

#include <algorithm>

namespace UIAuditRunner {

namespace {

// A status that never occurred has no key in the map and counts as 0.
qint64 countOf(const StatusCounts& summary, const char* status) {
    const auto it = summary.find(QString::fromLatin1(status));
    return it == summary.end() ? 0 : it->second;
}

// Works on the UTF-8 bytes. Bytes of 0x80 and above, which belong to multi-byte characters, pass
// through unchanged, and '/' is written as "\/".
void appendEscaped(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

// Two spaces per level, so level 2 is four spaces.
QByteArray indent(int level) { return QByteArray(2 * level, ' '); }

// One object's members, already in key order: key, then the value's own text.
void appendObject(QByteArray& out, const std::vector<std::pair<QString, QByteArray>>& members, int level) {
    // An empty object still spans three lines: "{", a blank line, then "}" at the object's own
    // indent.
    if (members.empty()) {
        out += "{\n\n" + indent(level) + "}";
        return;
    }
    out += "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out += indent(level + 1);
        appendEscaped(out, members[i].first);
        // The value is appended as it stands, so callers pass text that is already valid JSON,
        // such as a quoted string or a bare number.
        out += " : " + members[i].second;
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    out += indent(level) + "}";
}

QByteArray stringValue(const QString& s) {
    QByteArray out;
    appendEscaped(out, s);
    return out;
}

// Keys are listed alphabetically. The screenshot key is left out entirely when there is none, and
// when present it sits between name and status so the order still holds.
QByteArray resultJSON(const ResultItem& r, int level) {
    std::vector<std::pair<QString, QByteArray>> members = {
        {QStringLiteral("category"), stringValue(r.category)},
        {QStringLiteral("detail"), stringValue(r.detail)},
        {QStringLiteral("id"), stringValue(r.id)},
        {QStringLiteral("name"), stringValue(r.name)},
    };
    if (r.screenshot) members.push_back({QStringLiteral("screenshot"), stringValue(*r.screenshot)});
    members.push_back({QStringLiteral("status"), stringValue(r.status)});
    QByteArray out;
    appendObject(out, members, level);
    return out;
}

// Unicode scalar values of the canonical form, compared in order.
QVector<uint> scalars(const QString& s) { return s.normalized(QString::NormalizationForm_C).toUcs4(); }

}  // namespace

// std::map keeps its keys sorted, so every summary lists statuses alphabetically, with "fail"
// before "pass".
StatusCounts countStatuses(const std::vector<ResultItem>& results) {
    StatusCounts counts;
    for (const ResultItem& r : results) ++counts[r.status];
    return counts;
}

// For example, two fails and five passes give ["fail": 2, "pass": 5].
QString summaryText(const StatusCounts& summary) {
    if (summary.empty()) return QStringLiteral("[:]");
    QStringList parts;
    for (const auto& [status, count] : summary) parts << QLatin1Char('"') + status + QStringLiteral("\": ") + QString::number(count);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Each result is written at level 2 inside an array that belongs to a level-1 key. An empty result
// list becomes "[", a blank line, then "  ]". The top-level keys are in alphabetical order:
// finishedAt, results, sampleImage, startedAt, summary.
QByteArray reportJSON(const Report& report) {
    QByteArray results;
    if (report.results.empty()) {
        results = "[\n\n  ]";
    } else {
        results = "[\n";
        for (std::size_t i = 0; i < report.results.size(); ++i) {
            results += indent(2) + resultJSON(report.results[i], 2);
            results += i + 1 < report.results.size() ? ",\n" : "\n";
        }
        results += indent(1) + "]";
    }
    std::vector<std::pair<QString, QByteArray>> summary;
    // Counts are written as bare JSON numbers.
    for (const auto& [status, count] : report.summary) summary.push_back({status, QByteArray::number(count)});
    QByteArray summaryObject;
    appendObject(summaryObject, summary, 1);
    QByteArray out;
    appendObject(out,
                 {{QStringLiteral("finishedAt"), stringValue(report.finishedAt)},
                  {QStringLiteral("results"), results},
                  {QStringLiteral("sampleImage"), stringValue(report.sampleImage)},
                  {QStringLiteral("startedAt"), stringValue(report.startedAt)},
                  {QStringLiteral("summary"), summaryObject}},
                 0);
    return out;
}

// Sorts pointers into the report's own rows, which stay valid because the report is not changed.
// Comparison is by code points after NFC, so it is case-sensitive: "Modules" comes before
// "editor". stable_sort keeps run order among rows with equal category and name.
QString reportMarkdown(const Report& report) {
    std::vector<const ResultItem*> sorted;
    sorted.reserve(report.results.size());
    for (const ResultItem& r : report.results) sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(), [](const ResultItem* a, const ResultItem* b) {
        const QVector<uint> ca = scalars(a->category), cb = scalars(b->category);
        if (ca != cb) return ca < cb;
        return scalars(a->name) < scalars(b->name);
    });
    QString out = QStringLiteral("# Quilmar Studio Deep UI Audit\n\nSummary: ") + summaryText(report.summary) +
                  QStringLiteral("\n\n");
    for (const ResultItem* r : sorted)
        out += QStringLiteral("- [") + r->status.toUpper() + QStringLiteral("] ") + r->category + QStringLiteral(" \u00B7 ") +
               r->name + QStringLiteral(" \u2014 ") + r->detail + QLatin1Char('\n');
    return out;
}

QString statusLine(const StatusCounts& summary) {
    return QStringLiteral("Deep UI audit done \u00B7 pass=%1 fail=%2 blocked=%3 partial=%4")
        .arg(countOf(summary, "pass"))
        .arg(countOf(summary, "fail"))
        .arg(countOf(summary, "blocked"))
        .arg(countOf(summary, "partial"));
}

// Also true for an empty summary, and statuses other than the four are ignored. A run with no rows
// at all is therefore clean.
bool isClean(const StatusCounts& summary) {
    return countOf(summary, "fail") == 0 && countOf(summary, "blocked") == 0 && countOf(summary, "partial") == 0;
}

// UTC to the second, with a literal Z suffix.
QString isoTimestampNow() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

}  // namespace UIAuditRunner
