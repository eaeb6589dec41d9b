#include "app/combine/ops/CombineModel.h"

#include "app/combine/ops/CombineBlender.h"
#include "app/core/MemoryBudget.h"
#include "app/core/ShellRequests.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/editor/session/ResultIntake.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>

const std::vector<CombineMode>& CombineModel::stitchModes() {
    static const std::vector<CombineMode> modes{CombineMode::vertical, CombineMode::horizontal, CombineMode::tile};
    return modes;
}

CombineModel::CombineModel(ImageEditorViewModel& editor, ShellRequests& shell, WorkExecutor* executor, QObject* parent)
    : ObservableObject(parent), editor_(editor), shell_(shell), executor_(executor ? *executor : WorkExecutor::standard()) {}

void CombineModel::choosePhotos(const QList<QUrl>& chosen) {
    if (!chosen.isEmpty()) urls = chosen;
}

void CombineModel::combine() {
    if (!canCombine()) return;
    const quint64 generation = ++generation_;
    isRendering = true;
    message = QStringLiteral("Combining") + QChar(0x2026);
    QPointer<CombineModel> self(this);
    executor_.run(this, [self, generation, files = urls.get(), mode = mode.get(),
                         fit = fitMode.get()]() -> WorkExecutor::Delivery {
        std::vector<imaging::Image> decoded;
        const RAWImportManager decoder;
        for (const QUrl& u : files)
            if (std::optional<imaging::Image> image = decoder.loadImage(u)) decoded.push_back(*image);
        QString text;
        RenderedPicture picture;
        if (decoded.size() < 2) {
            text = QStringLiteral("Need at least two photos.");
        } else {
            const imaging::Rect e = CombineBlender::stitchedExtent(decoded, mode, fit).value_or(imaging::Rect()).integral();
            if (e.width > ImageProcessingManager::maxSide || e.height > ImageProcessingManager::maxSide) {
                text = QStringLiteral("Combine not made \u2014 %1 \u00d7 %2 pixels is over 30000 pixels on a side")
                           .arg(qlonglong(e.width))
                           .arg(qlonglong(e.height));
            } else if (!MemoryBudget::fits(e.width, e.height)) {
                text = QStringLiteral("Combine not made \u2014 ") + MemoryBudget::refusalText(e.width, e.height);
            } else if (const std::optional<imaging::Image> result = CombineBlender::stitch(decoded, mode, fit)) {
                const imaging::RenderContext context;
                picture = RenderedPicture::from(context.render(*result, result->extent().integral()));
            }
            if (text.isEmpty() && picture.isNull()) text = QStringLiteral("Could not stitch images.");
        }
        const int n = int(decoded.size());
        return [self, generation, picture, text, mode, fit, n] {
            if (!self || generation != self->generation_) return;
            self->isRendering = false;
            if (!text.isEmpty()) {
                self->message = text;
                return;
            }
            self->preview = picture;
            self->message = title(mode) + QStringLiteral(" \u00b7 ") + title(fit) + QStringLiteral(" \u00b7 %1 photos").arg(n);
        };
    });
}

void CombineModel::sendToEditor() {
    const RenderedPicture picture = preview.get();
    if (picture.isNull()) return;
    ResultIntake::takeImage(editor_, imaging::Image::fromPixels(*picture.pixels));
    shell_.showModule(AppModule::editor);
}
