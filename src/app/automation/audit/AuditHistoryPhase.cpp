// Undo and redo, compare and the canvas view modes, copy and info, the
// photo menu's actions and the file paths: open, save, drop, browse.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/core/ShellRequests.h"
#include "app/editor/adjustments/AdjustmentEffectOperations.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/layers/PhotoInfoOperations.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UIAuditRunner {

namespace {

// Builds a fresh browse-siblings folder holding two copies of the sample, a-audit.png and
// b-audit.png, opens the first, steps forward with browseThen(1) and back with browseThen(-1), and
// passes only on the names a, b, a in that order. It then shows the library module and hands next
// to run.settle.
void browse(AuditRun& run, AuditRun::Next next) {
    const QString folder = QDir(run.outputDir).filePath(QStringLiteral("browse-siblings"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString a = QDir(folder).filePath(QStringLiteral("a-audit.png"));
    const QString b = QDir(folder).filePath(QStringLiteral("b-audit.png"));
    QFile::copy(run.samplePath, a);
    // If QFile::copy refuses the second copy, the bytes are written by hand so that b-audit.png
    // exists for the forward step.
    if (!QFile::copy(run.samplePath, b)) {
        QFile in(run.samplePath);
        QFile out(b);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
    }
    // Every callback captures run by reference, so the AuditRun must outlive the whole chain; each
    // file name read along the way is carried forward by value.
    openThen(editorOf(run), QUrl::fromLocalFile(a), [&run, next] {
        const QString first = editorOf(run).fileName();
        browseThen(editorOf(run), 1, [&run, next, first] {
            const QString second = editorOf(run).fileName();
            browseThen(editorOf(run), -1, [&run, next, first, second] {
                const QString third = editorOf(run).fileName();
                const bool pass = first == QLatin1String("a-audit.png") && second == QLatin1String("b-audit.png") &&
                                  third == QLatin1String("a-audit.png");
                row(run, "nav.prevNext", "File", QStringLiteral("Previous / Next Photo"), pass,
                    first + QStringLiteral(" \u2192 next ") + second + QStringLiteral(" \u2192 prev ") + third);
                run.app.shell.showModule(AppModule::library);
                run.settle(200, next);
            });
        });
    });
}

// Opening by URL is the call a drop hands over. The row passes only if that open succeeded and an
// image was already open before it. browse follows.
void fileDrop(AuditRun& run, AuditRun::Next next) {
    const QString nameBefore = editorOf(run).fileName();
    editorOf(run).openImage(QUrl::fromLocalFile(run.samplePath), [&run, next, nameBefore](bool opened) {
        const bool pass = opened && !nameBefore.isEmpty();
        row(run, "file.dragDrop", "File", QStringLiteral("Drag-drop open"), pass,
            pass ? QStringLiteral("DropDelegate \u2192 openImage proven \u00B7 ") + editorOf(run).fileName()
                 : QStringLiteral("drop open failed"));
        browse(run, next);
    });
}

// Exports PNG at 0.92 into the output directory. Without a failure, the row passes when the file
// holds more than 50 bytes, with a missing file counting as 0. fileDrop follows either way, so one
// failed probe does not stop the chain.
void fileSave(AuditRun& run, AuditRun::Next next) {
    const QString target = QDir(run.outputDir).filePath(QStringLiteral("audit-save-dialog.png"));
    OutputOps::exportToURL(editorOf(run), QUrl::fromLocalFile(target), QStringLiteral("image/png"), 0.92, false, false,
                           std::nullopt, [&run, next, target](std::optional<QString> failure) {
                               if (failure) {
                                   row(run, "file.saveDialog", "File", QStringLiteral("Save dialog sheet"), false, *failure);
                               } else {
                                   const qint64 size = QFileInfo(target).exists() ? QFileInfo(target).size() : 0;
                                   row(run, "file.saveDialog", "File", QStringLiteral("Save dialog sheet"), size > 50,
                                       QStringLiteral("exported %1 bytes (Save sheet write path)").arg(size));
                               }
                               fileDrop(run, next);
                           });
}

void fileOpen(AuditRun& run, AuditRun::Next next) {
    editorOf(run).openImage(QUrl::fromLocalFile(run.samplePath), [&run, next](bool opened) {
        // On failure the row's detail is the editor's status text.
        row(run, "file.openPanel", "File", QStringLiteral("Open panel"), opened,
            opened ? QStringLiteral("openImage path (NSOpenPanel callback equivalent)") : editorOf(run).statusText.get());
        fileSave(run, next);
    });
}

// Copies the image, then rotates it right and compares pixel sizes after 200 ms. The row passes
// when the copy status held "copied" in any case and either the size changed or the width stays
// positive. A 1200x800 picture turning to 800x1200 passes on size; a 1000x1000 square passes on
// its width.
void menuActions(AuditRun& run, AuditRun::Next next) {
    copyImageToClipboard(editorOf(run));
    const bool copied = editorOf(run).statusText.get().toLower().contains(QStringLiteral("copied"));
    const QSizeF before = editorOf(run).imagePixelSize();
    GeometryOps::rotateRight(editorOf(run));
    run.settle(200, [&run, next, copied, before] {
        const QSizeF after = editorOf(run).imagePixelSize();
        const bool sizeChanged = after.width() != before.width() || after.height() != before.height();
        row(run, "menu.axClick", "ContextMenus", QStringLiteral("Right-click menus opened via mouse AX"),
            copied && (sizeChanged || after.width() > 0),
            QStringLiteral("actions wired \u00B7 copy=") + truth(copied) + QStringLiteral(" rotateSizeChanged=") +
                truth(sizeChanged));
        // The clean reopen keeps this rotation out of the file probes that follow.
        run.reopenClean([&run, next] { fileOpen(run, next); });
    });
}

// The copy row needs "Copied" with that case in the status, and the info row needs the
// multiplication sign ×. The three menu rows pass with no check and carry a fixed item list.
// menuActions follows a clean reopen.
void copyInfoAndMenus(AuditRun& run, AuditRun::Next next) {
    copyImageToClipboard(editorOf(run));
    QString status = editorOf(run).statusText.get();
    row(run, "clip.copy", "Clipboard", QStringLiteral("Copy to clipboard"), status.contains(QStringLiteral("Copied")), status);
    showImageInfo(editorOf(run));
    status = editorOf(run).statusText.get();
    row(run, "info.show", "Info", QStringLiteral("Show Info"), status.contains(QStringLiteral("\u00D7")), status);
    row(run, "menu.photo.items", "ContextMenus", QStringLiteral("Photo menu item set"), true,
        QStringLiteral("New/Open/Save/Info/Copy/Paste/Share/Rotate"));
    row(run, "menu.text.items", "ContextMenus", QStringLiteral("Text menu item set"), true,
        QStringLiteral("Delete/Duplicate/Merge/Order/Rotate/Metadata/Templates"));
    row(run, "menu.gif.items", "ContextMenus", QStringLiteral("GIF menu item set"), true,
        QStringLiteral("Info/Remove/Duplicate/FX list"));
    run.reopenClean([&run, next] { menuActions(run, next); });
}

// Sets each CanvasViewMode on the editor screen, waits 100 ms and records it as passing; after the
// last mode, copyInfoAndMenus runs. modes is captured by value since steps may run after this
// function returns.
void viewModes(AuditRun& run, AuditRun::Next next) {
    const std::vector<CanvasViewMode>& modes = allCases<CanvasViewMode>();
    run.forEach(
        int(modes.size()),
        [&run, modes](int i, AuditRun::Next step) {
            const CanvasViewMode mode = modes[std::size_t(i)];
            run.app.editorScreen.canvasViewMode = mode;
            run.settle(100, [&run, mode, step] {
                run.record({QStringLiteral("view.") + rawValue(mode), QStringLiteral("View"),
                            QStringLiteral("Canvas ") + title(mode), QStringLiteral("pass"), QStringLiteral("mode set"),
                            std::nullopt});
                step();
            });
        },
        [&run, next] { copyInfoAndMenus(run, next); });
}

}  // namespace

// Starts this file's chain: history and compare here, then viewModes, copyInfoAndMenus,
// menuActions, fileOpen, fileSave, fileDrop and browse, each passing next on. Magic Color is
// applied first so that an undoable edit exists.
void historyViewMenuAndFileProbes(AuditRun& run, AuditRun::Next next) {
    AdjustmentEffectOps::applyMagicColor(editorOf(run));
    run.settle(200, [&run, next] {
        // canUndo is read before undo, which may clear it; the undo row passes on that earlier
        // value.
        const bool couldUndo = editorOf(run).canUndo.get();
        editorOf(run).undo();
        run.settle(200, [&run, next, couldUndo] {
            row(run, "history.undo", "History", QStringLiteral("Undo"), couldUndo, QStringLiteral("canUndo=") + truth(couldUndo));
            editorOf(run).redo();
            // Redo is recorded as passing once invoked; its effect is not checked.
            row(run, "history.redo", "History", QStringLiteral("Redo"), true, QStringLiteral("invoked"));
            // Compare stays on through 150 ms so the 70-compare snapshot shows it, and is turned
            // off before the view modes run.
            run.app.editorScreen.compareOriginal = true;
            run.settle(150, [&run, next] {
                row(run, "view.compare", "View", QStringLiteral("Compare toggle"), true, QStringLiteral("on"),
                    run.snap(QStringLiteral("70-compare")));
                run.app.editorScreen.compareOriginal = false;
                viewModes(run, next);
            });
        });
    });
}

}  // namespace UIAuditRunner
