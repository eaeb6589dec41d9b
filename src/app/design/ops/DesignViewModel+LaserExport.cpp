// The page written as a laser, CAD or preview file.
#include "app/design/ops/DesignViewModel.h"
#include "platform/tasks/WorkExecutor.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Builds the tool-action tag from the format's raw enum case name; both the background export and
// the audit export use it, so both report the same tag.
QString actionTag(LaserExportManager::Format format) {
    return QStringLiteral("export:") + QLatin1String(enumCase(format).raw);
}

}  // namespace

// The default name is "design." followed by the format's own extension.
QString DesignViewModel::suggestedLaserFileName(LaserExportManager::Format format) {
    return QStringLiteral("design.") + LaserExportManager::fileExtension(format);
}

void DesignViewModel::exportLaser(LaserExportManager::Format format, const QString& path) {
    // Each call increments the generation before any work starts. The completion closure compares
    // against it, so only the most recent export may write the status line.
    const std::uint64_t generation = ++laserExportGeneration_;
    const QString title = QString::fromUtf8(enumCase(format).title);
    statusText = QStringLiteral("Exporting ") + title + QStringLiteral("\u2026");
    // The QPointer becomes null if the model is destroyed while the work runs, and the completion
    // checks it before touching any member.
    QPointer<DesignViewModel> model(this);
    // The document is init-captured by value, so edits made after this call do not reach the
    // written file.
    WorkExecutor::standard().run(this, [document = document(), format, path, title, generation, model] {
        QString failure, past;
        try {
            LaserExportManager::exportDocument(document, format, path);
            past = LaserExportManager::pastPageNote(LaserExportManager::objectsPastPage(document));
        } catch (const LaserExportError& e) {
            // A LaserExportError with an empty description and any other std::exception both show
            // the generic "Export failed". Other exception types are not caught here.
            failure = e.description().isEmpty() ? QStringLiteral("Export failed") : e.description();
        } catch (const std::exception&) {
            failure = QStringLiteral("Export failed");
        }
        // The work hands back this closure to be applied afterwards. It holds only copied values
        // plus the guarded model pointer.
        return [model, failure, past, format, path, title, generation] {
            // A later export owns the status line now.
            if (!model || model->laserExportGeneration_ != generation) return;
            if (!failure.isEmpty()) {
                model->statusText = failure;
                return;
            }
            model->statusText = QStringLiteral("Exported ") + title + QStringLiteral(" \u2192 ") + QFileInfo(path).fileName() + past;
            model->lastToolAction = actionTag(format);
        };
    });
}

// This is the synchronous variant: it has no generation, status text or catch, so an export error
// propagates to the caller. The action tag is set only when the export succeeds.
void DesignViewModel::exportLaserForAudit(LaserExportManager::Format format, const QString& path) {
    LaserExportManager::exportDocument(document(), format, path);
    lastToolAction = actionTag(format);
}
