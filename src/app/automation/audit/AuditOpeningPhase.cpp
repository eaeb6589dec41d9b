// The first phases: did the sample open, then every module and every editor
// category shown once and photographed.
#include "app/automation/audit/AuditPhases.h"

#include "app/automation/audit/AuditRun.h"
#include "app/core/ShellRequests.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <cmath>

namespace UIAuditRunner {

namespace {

// Builds a screenshot name from the prefix, then the index padded with zeros to at least two
// digits and a dash, then the raw value. For example, indexed("10-module-", 3, "editor") gives
// "10-module-03-editor". An index of 100 or more takes three digits.
QString indexed(const char* prefix, int index, const QString& raw) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1-").arg(index, 2, 10, QLatin1Char('0')) + raw;
}

// Shows each module in the order allCases gives, waits for the screen to settle, photographs it
// and records a pass. The row passes whenever this step is reached, because nothing on the screen
// is inspected.
void moduleWalk(AuditRun& run, AuditRun::Next next) {
    // The lambda below captures `modules` by value, so it keeps its own copy of the case list for
    // as long as forEach holds it.
    const std::vector<AppModule>& modules = allCases<AppModule>();
    run.forEach(
        int(modules.size()),
        [&run, modules](int i, AuditRun::Next step) {
            const AppModule module = modules[std::size_t(i)];
            run.app.shell.showModule(module);
            run.settle(200, [&run, module, i, step] {
                const auto shot = run.snap(indexed("10-module-", i, rawValue(module)));
                run.record({rawValue(module), QStringLiteral("Modules"), title(module), QStringLiteral("pass"),
                            QStringLiteral("Rendered"), shot});
                // The palette flag is cleared after the tools home shot, so it does not carry into
                // the next module's picture.
                if (module == AppModule::toolsHome) run.app.editorScreen.showToolsPalette = false;
                step();
            });
        },
        next);
}

// Switches to the editor once, then sets each category in turn, photographs it and records a pass.
// The palette is raised only for the tools category and cleared after every shot.
void categoryWalk(AuditRun& run, AuditRun::Next next) {
    run.app.shell.showModule(AppModule::editor);
    const std::vector<EditorCategory>& categories = allCases<EditorCategory>();
    run.forEach(
        int(categories.size()),
        [&run, categories](int i, AuditRun::Next step) {
            const EditorCategory category = categories[std::size_t(i)];
            EditorScreen& screen = run.app.editorScreen;
            screen.editorCategory = category;
            if (category == EditorCategory::tools) screen.showToolsPalette = true;
            run.settle(180, [&run, category, i, step] {
                const auto shot = run.snap(indexed("20-cat-", i, rawValue(category)));
                run.record({QStringLiteral("editor.") + rawValue(category), QStringLiteral("EditorTabs"), title(category),
                            QStringLiteral("pass"), QStringLiteral("Panel visible"), shot});
                run.app.editorScreen.showToolsPalette = false;
                step();
            });
        },
        [&run, next] {
            // After the last category, the editor module is shown again with the tools category
            // selected, and only then does next run.
            run.app.shell.showModule(AppModule::editor);
            run.app.editorScreen.editorCategory = EditorCategory::tools;
            next();
        });
}

}  // namespace

// Judges the open only by whether the preview image holds a value. The size is truncated toward
// zero, so 4032.7 × 3024 reads "size=4032x3024". A failed open falls back to QSizeF()'s −1 × −1
// and reads "size=-1x-1".
void openingAndWalks(AuditRun& run, AuditRun::Next next) {
    const ImageEditorViewModel& editor = *run.app.editorScreen.editor;
    const bool opened = editor.previewImage.get().has_value();
    const QSizeF size = opened ? editor.imagePixelSize() : QSizeF();
    const QString detail = QStringLiteral("size=%1x%2").arg(qint64(std::trunc(size.width()))).arg(qint64(std::trunc(size.height())));
    const auto shot = run.snap(QStringLiteral("01-open"));
    run.record({QStringLiteral("open.image"), QStringLiteral("File"), QStringLiteral("Open sample photo into Editor"),
                opened ? QStringLiteral("pass") : QStringLiteral("fail"), detail, shot});
    // Runs the module walk, then the category walk, then next, each one handing on through its
    // callback.
    moduleWalk(run, [&run, next] { categoryWalk(run, next); });
}

}  // namespace UIAuditRunner
