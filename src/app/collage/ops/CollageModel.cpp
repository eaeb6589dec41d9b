#include "app/collage/ops/CollageModel.h"

#include "app/collage/ops/CollageRenderer.h"
#include "app/core/MemoryBudget.h"
#include "app/core/ShellRequests.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/editor/session/ResultIntake.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>

CollageModel::CollageModel(ImageEditorViewModel& editor, ShellRequests& shell, WorkExecutor* executor, QObject* parent)
    : ObservableObject(parent), editor_(editor), shell_(shell), executor_(executor ? *executor : WorkExecutor::standard()) {}

void CollageModel::choosePhotos(const QList<QUrl>& chosen) {
    if (chosen.isEmpty()) return;
    urls = chosen;
    regenerate();
}

void CollageModel::chooseLayout(CollageLayout l) {
    layout = l;
    regenerate();
}

void CollageModel::regenerate() {
    if (urls.get().isEmpty()) return;
    if (!MemoryBudget::fits(canvasSide, canvasSide)) {
        message = QStringLiteral("Collage not made \u2014 ") + MemoryBudget::refusalText(canvasSide, canvasSide);
        return;
    }
    const quint64 generation = ++generation_;
    isRendering = true;
    QPointer<CollageModel> self(this);
    executor_.run(this, [self, generation, files = urls.get(), layout = layout.get(), spacing = spacing.get(),
                         margin = margin.get(), roundness = roundness.get()]() -> WorkExecutor::Delivery {
        std::vector<imaging::Image> decoded;
        const RAWImportManager decoder;
        for (const QUrl& u : files)
            if (std::optional<imaging::Image> image = decoder.loadImage(u)) decoded.push_back(*image);
        RenderedPicture picture;
        if (const std::optional<imaging::Image> collage =
                CollageRenderer::render(decoded, layout, canvasSide, canvasSide, spacing, margin, roundness)) {
            const imaging::RenderContext context;
            picture = RenderedPicture::from(context.render(*collage, collage->extent().integral()));
        }
        const int cells = std::min<int>(CollageLayouts::slotCount(layout), int(decoded.size()));
        return [self, generation, picture, layout, cells] {
            if (!self || generation != self->generation_) return;
            self->isRendering = false;
            if (picture.isNull()) {
                self->message = QStringLiteral("Could not render collage.");
                return;
            }
            self->preview = picture;
            self->message = title(layout) + QStringLiteral(" \u00b7 %1 cells").arg(cells);
        };
    });
}

void CollageModel::sendToEditor() {
    const RenderedPicture picture = preview.get();
    if (picture.isNull()) return;
    ResultIntake::takeImage(editor_, imaging::Image::fromPixels(*picture.pixels));
    shell_.showModule(AppModule::editor);
}
