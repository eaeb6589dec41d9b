/*
 * Registers the design module with the app: a status text read from the design state and a factory
 * that builds the design screen with its services. The services are callbacks linking the screen
 * to the editor screen, the shell and the save panels, so the view calls out without holding those
 * objects. The PCB AutoCAD export runs in order: make the board current, ask for a file, confirm
 * replacing the other board files, then export.
 */
#include "app/design/DesignModule.h"
#include "app/core/OutsideText.h"

#include "app/core/ShellRequests.h"
#include "app/core/registry/AppRegistries.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/DesignPhotoCache.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/WorkExecutor.h"

#include <QFileInfo>
#include <QMessageBox>

void registerDesignModule(AppRegistries& registries, DesignViewModel& design, EditorScreen& editor,
                          ShellRequests& shell, std::function<std::optional<QUrl>()> choosePhoto) {
    // The pictures outlive the screen with the state they show.
    auto* photos = new DesignPhotoCache(WorkExecutor::standard(), &design);
    registries.modules.registerStatus(AppModule::design, &design, [&design] { return design.statusText(); });
    // The factory captures design, editor and shell by reference, so they must outlive every view
    // it builds.
    registries.modules.registerView(AppModule::design, [&design, &editor, &shell, photos, choosePhoto](QWidget* parent) {
        DesignModuleView::Services services;
        services.backdrop = &editor;
        services.photos = photos;
        services.choosePhoto = choosePhoto;
        // A cancelled panel or a non-local URL gives no path.
        services.chooseLaserFile = [](LaserExportManager::Format format) -> std::optional<QString> {
            const std::optional<QUrl> url = FileHandlingManager::presentSavePanel(
                DesignViewModel::suggestedLaserFileName(format), LaserExportManager::contentType(format), std::nullopt,
                QStringLiteral("Export design page as ") + title(format));
            if (!url || !url->isLocalFile()) return std::nullopt;
            return url->toLocalFile();
        };
        // True only when the editor screen holds an editor with a document open.
        services.workbench.photoOpen = [&editor] { return editor.editor && editor.editor->hasDocument(); };
        services.workbench.stampOntoPhoto = [&design, &editor] { return design.stampCircuitOntoPhoto(editor); };
        services.workbench.showEditor = [&shell] { shell.showModule(AppModule::editor); };
        services.workbench.buildCompactPCB = [&design] { design.startCompactPCBBuild(); };
        services.workbench.exportPCBAutoCAD = [&design] {
            const auto askAndExport = [&design] {
                const std::optional<QUrl> url = FileHandlingManager::presentSavePanel(
                    QStringLiteral("circuit-board.dxf"), LaserExportManager::contentType(LaserExportManager::Format::dxf),
                    std::nullopt, QStringLiteral("Export circuit board as DXF"));
                if (!url || !url->isLocalFile()) return;
                // The board is three files side by side. The panel has asked about the
                // chosen one; one question covers the others already there.
                const QString chosen = QFileInfo(url->toLocalFile()).absoluteFilePath();
                // Paths are compared in absolute form, so the chosen file is skipped even when the
                // list spells it differently.
                QStringList existing;
                for (const QString& f : DesignViewModel::pcbExportFiles(url->toLocalFile()))
                    if (QFileInfo(f).absoluteFilePath() != chosen && QFileInfo::exists(f))
                        existing << QFileInfo(f).fileName();
                QMessageBox replace(QMessageBox::Question, QStringLiteral("Replace files?"), QString(),
                                    QMessageBox::Yes | QMessageBox::Cancel);
                replace.setTextFormat(Qt::PlainText);  // file names
                replace.setText(QStringLiteral("Replace %1?").arg(OutsideText::cut(existing.join(QStringLiteral(", ")))));
                // The box is shown only when another board file exists; Cancel returns before
                // exporting and says so in the status.
                if (!existing.isEmpty() && replace.exec() != QMessageBox::Yes) {
                    design.statusText = QStringLiteral("PCB export cancelled");
                    return;
                }
                design.exportPCBAutoCAD(url->toLocalFile());
            };
            // The board the files will hold exists (and shows its line) before
            // the panel asks for a name; the panel waits for its build, not
            // inside the queue's delivery.
            if (design.pcbBoardIsCurrent())
                askAndExport();
            else
                design.startCompactPCBBuild([&design, askAndExport] {
                    // askAndExport is copied into this callback so it outlives the current call;
                    // the queued invoke runs it from the event loop on the design object's thread
                    // after the build callback has returned.
                    QMetaObject::invokeMethod(&design, askAndExport, Qt::QueuedConnection);
                });
        };
        return new DesignModuleView(design, std::move(services), parent);
    });
}
