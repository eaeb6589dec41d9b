#include "app/editor/session/ResultIntake.h"

#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageDocument.h"
#include "app/editor/session/ImageEditorViewModel.h"

void ResultIntake::takeImage(ImageEditorViewModel& editor, const imaging::Image& image) {
    if (editor.hasImage()) {
        // One undo step over the photo, rendered on a worker and queued after earlier commits.
        CommitJob job;
        job.name = QStringLiteral("Open Result");
        job.recipe = [image](const imaging::Image&) { return std::optional<imaging::Image>(image); };
        CommitJobs::start(editor, std::move(job));
        return;
    }
    editor.replaceDocument(std::make_shared<ImageDocument>(image), true);
}
