/*
 * Turns one generation result into editor state. run asks the client for an image from its prompt
 * draft; on success it switches the shell to the editor. It then either adds the image as a layer
 * on the open photo or, with no photo open, writes a temporary PNG on a worker and asks the shell
 * to open it. On failure the error stays on the client and the sheet stays open. The client and
 * the editor are held through QPointer, so a result that arrives after either is gone does nothing
 * to it.
 */
#include "app/generation/ops/GenerateAndPlace.h"

#include "app/core/ShellRequests.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/generation/ops/GrokImagineAPI.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include <QBuffer>
#include <QDir>
#include <QPointer>
#include <QUrl>
#include <QUuid>

namespace GenerateAndPlace {

namespace {

const QString kPlaced = QStringLiteral("Grok Imagine placed on canvas");

// No photo open: the picture becomes one, from a PNG written on a worker.
void openAsNewPhoto(const QImage& image, ImageEditorViewModel& editor, ShellRequests& shell, WorkExecutor& executor) {
    QPointer<ImageEditorViewModel> target(&editor);
    // The PNG encoding and the atomic write run on the worker; the returned Delivery runs
    // afterwards and opens the file only if the editor still exists. A missing temporary root, a
    // failed encode or a failed write each return an empty action, so nothing is opened.
    executor.run(&editor, [image, target, &shell]() -> WorkExecutor::Delivery {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        const QString root = Folders::temporaryRoot();
        if (root.isEmpty() || !image.save(&buffer, "PNG")) return [] {};
        const QString path = QDir(root).filePath(
            QStringLiteral("grok-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"));
        if (!FileOps::writeFileAtomically(path, png)) return [] {};
        return [target, &shell, path] {
            if (!target) return;
            shell.openImage(QUrl::fromLocalFile(path));
            target->statusText = kPlaced;
        };
    });
}

}  // namespace

void run(GrokImagineAPI& grok, ImageEditorViewModel& editor, ShellRequests& shell, std::function<void()> closeSheet,
         WorkExecutor* executor) {
    WorkExecutor& work = executor ? *executor : WorkExecutor::standard();
    QPointer<GrokImagineAPI> client(&grok);
    QPointer<ImageEditorViewModel> target(&editor);
    grok.generateImage(grok.promptDraft.get(), GrokImagineAPI::defaultModel(),
                       [client, target, &shell, &work, closeSheet = std::move(closeSheet)](const QImage& image,
                                                                                           const QString& error) {
                           if (image.isNull()) {
                               // Every failure ends here, including the synchronous ones for a
                               // missing key or an empty prompt. The error text and "Generate
                               // failed" are set on the client even where generateImage set
                               // neither.
                               if (client) {
                                   client->lastError = error;
                                   client->statusText = QStringLiteral("Generate failed");
                               }
                               return;
                           }
                           if (!target) return;
                           if (shell.currentModule() != AppModule::editor) shell.showModule(AppModule::editor);
                           if (target->hasImage()) {
                               LayerOps::addImageLayer(*target, image, QPointF(0.5, 0.5), 0.22);
                               target->statusText = kPlaced;
                           } else {
                               openAsNewPhoto(image, *target, shell, work);
                               target->statusText = kPlaced;
                           }
                           if (closeSheet) closeSheet();
                       });
}

}  // namespace GenerateAndPlace
