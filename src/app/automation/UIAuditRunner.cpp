#include "app/automation/UIAuditRunner.h"

#include "platform/system/FileOps.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace UIAuditRunner {

bool run(const AutomationTarget& /*app*/, const QString& sampleImagePath, const QString& outputDir) {
    // The audit itself is not part of this build. Both reports say plainly
    // that nothing ran, and the run counts as failed.
    const QString reason = QStringLiteral("The user-interface audit is not available in this build of Quilmar Studio.");
    const QJsonObject json{
        {QStringLiteral("verdict"), QStringLiteral("FAIL")},
        {QStringLiteral("ran"), false},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("sample"), sampleImagePath},
        {QStringLiteral("checks"), 0},
        {QStringLiteral("screenshots"), 0},
    };
    const QString markdown = QStringLiteral("# UI audit\n\n**FAIL — nothing ran.** %1\n\nSample: `%2`\n\nNo screen was opened, "
                                            "no check was made and no screenshot was taken.\n")
                                 .arg(reason, sampleImagePath);
    const QDir dir(outputDir);
    bool written = QDir().mkpath(outputDir);
    QString error;
    written = written && FileOps::writeFileAtomically(dir.filePath(QLatin1String(jsonReportFileName)),
                                                      QJsonDocument(json).toJson(QJsonDocument::Indented), &error);
    written = written && FileOps::writeFileAtomically(dir.filePath(QLatin1String(markdownReportFileName)), markdown.toUtf8(), &error);
    if (!written)
        std::fprintf(stderr, "quilmar-studio: could not write the audit reports in %s%s%s\n", outputDir.toLocal8Bit().constData(),
                     error.isEmpty() ? "" : ": ", error.toLocal8Bit().constData());
    std::fprintf(stderr, "UI_AUDIT_FAIL nothing ran: the audit is not available in this build\n");
    return false;
}

}  // namespace UIAuditRunner
