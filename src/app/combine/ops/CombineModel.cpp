/*
 * Drives the combine feature: it holds the chosen files, mode and fit, runs each combine on a
 * worker through WorkExecutor, and hands the result to the editor. combine stamps each run with a
 * generation; the worker decodes photos only as large as needed, refuses an oversized result,
 * renders the recipe and returns a closure that applies only while its generation is still the
 * latest, so a later run supersedes an earlier one.
 */
#include "app/combine/ops/CombineModel.h"

#include "app/combine/ops/CombineBlender.h"
#include "app/core/MemoryBudget.h"
#include "app/core/ShellRequests.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/session/PhotoSetDecoder.h"
#include "app/editor/session/ResultIntake.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>

#include <map>

namespace {

// Why a result of that size is not made; empty when it may be.
QString refusal(const imaging::Rect& e) {
    // The side limit is checked first, then the memory budget; sizes are reported as whole
    // numbers.
    if (e.width > ImageProcessingManager::maxSide || e.height > ImageProcessingManager::maxSide)
        return QStringLiteral("Combine not made \u2014 %1 \u00d7 %2 pixels is over 30000 pixels on a side")
            .arg(qlonglong(e.width))
            .arg(qlonglong(e.height));
    if (!MemoryBudget::fits(e.width, e.height))
        return QStringLiteral("Combine not made \u2014 ") + MemoryBudget::refusalText(e.width, e.height);
    return {};
}

// Decodes the photos that decode, in order, each no larger than the result
// needs it. When every header gives the size, an oversized result is
// refused (the returned text) before any photo is decoded. A photo that
// fails drops out and the sizes are worked out again without it.
QString decodeAtNeededSizes(const PhotoSetDecoder& photos, CombineMode mode, CombineFitMode fit,
                            std::vector<imaging::Image>& decoded, std::vector<imaging::Rect>& fullSizes,
                            std::vector<bool>& opaque) {
    // Only photos the set reports readable are tried; indexes stay those of the whole set.
    std::vector<int> candidates;
    for (int i = 0; i < photos.count(); ++i)
        if (photos.readable(i)) candidates.push_back(i);
    for (;;) {
        decoded.clear();
        fullSizes.clear();
        opaque.clear();
        // Fewer than two returns no text; combine then reports the shortage itself.
        if (candidates.size() < 2) return {};
        std::vector<imaging::Rect> headers;
        for (int i : candidates)
            if (const std::optional<imaging::Rect> h = photos.headerSize(i)) headers.push_back(*h);
        std::map<int, double> scaleOf;  // none known: every photo in full
        // Scales are used only when every candidate has a header size, since the arithmetic is
        // relative to the first photo; with at least two headers here, stitchedExtent has a value.
        if (headers.size() == candidates.size()) {
            if (QString text = refusal(CombineBlender::stitchedExtent(headers, mode, fit)->integral()); !text.isEmpty())
                return text;
            const std::vector<double> scales = CombineBlender::neededScales(headers, mode, fit);
            for (std::size_t k = 0; k < candidates.size(); ++k) scaleOf[candidates[k]] = scales[k];
        }
        // Maps each set index to its needed scale, 1 when none was worked out.
        const auto results = photos.decode(candidates, [&](int index, const imaging::Rect&) {
            const auto s = scaleOf.find(index);
            return s == scaleOf.end() ? 1.0 : s->second;
        });
        std::vector<int> kept;
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (results[k]) {
                kept.push_back(candidates[k]);
                decoded.push_back(results[k]->image);
                fullSizes.push_back(results[k]->fullSize);
                opaque.push_back(results[k]->opaque);
            }
        // All decoded: done. Otherwise the loop repeats with the survivors; the list shrinks each
        // time, so it ends by here or at fewer than two.
        if (kept.size() == candidates.size()) return {};
        candidates = kept;  // the first photo may have changed, and with it every size
    }
}

}  // namespace

const std::vector<CombineMode>& CombineModel::stitchModes() {
    static const std::vector<CombineMode> modes{CombineMode::vertical, CombineMode::horizontal, CombineMode::tile};
    return modes;
}

CombineModel::CombineModel(ImageEditorViewModel& editor, ShellRequests& shell, WorkExecutor* executor, QObject* parent)
    : ObservableObject(parent), editor_(editor), shell_(shell), executor_(executor ? *executor : WorkExecutor::standard()) {}

// An empty list leaves the current files.
void CombineModel::choosePhotos(const QList<QUrl>& chosen) {
    if (!chosen.isEmpty()) urls = chosen;
}

void CombineModel::combine() {
    if (!canCombine()) return;
    // Each run takes a new generation, so results from any earlier run are dropped on delivery.
    const quint64 generation = ++generation_;
    isRendering = true;
    message = QStringLiteral("Combining") + QChar(0x2026);
    QPointer<CombineModel> self(this);
    // Files, mode and fit are copied into the task, so model edits during a run do not reach it.
    executor_.run(this, [self, generation, files = urls.get(), mode = mode.get(),
                         fit = fitMode.get()]() -> WorkExecutor::Delivery {
        const PhotoSetDecoder photos(files);
        std::vector<imaging::Image> decoded;
        std::vector<imaging::Rect> fullSizes;
        std::vector<bool> opaque;
        QString text = decodeAtNeededSizes(photos, mode, fit, decoded, fullSizes, opaque);
        if (text.isEmpty() && decoded.size() < 2) text = QStringLiteral("Need at least two photos.");
        if (text.isEmpty())
            text = refusal(CombineBlender::stitchedExtent(decoded, mode, fit, fullSizes).value_or(imaging::Rect()).integral());
        RenderedPicture picture;
        if (text.isEmpty()) {
            if (const std::optional<imaging::Image> result = CombineBlender::stitch(decoded, mode, fit, fullSizes, opaque)) {
                const imaging::RenderContext context;
                // Rendered over the result's extent rounded to whole pixels.
                picture = RenderedPicture::from(context.render(*result, result->extent().integral()));
            }
            if (picture.isNull()) text = QStringLiteral("Could not stitch images.");
        }
        const int n = int(decoded.size());
        return [self, generation, picture, text, mode, fit, n] {
            // Nothing is applied once the model is gone or a newer run has started, leaving that
            // run's rendering state in place.
            if (!self || generation != self->generation_) return;
            self->isRendering = false;
            if (!text.isEmpty()) {
                self->message = text;
                return;
            }
            self->preview = picture;
            // Success names the mode, the fit and how many photos were combined.
            self->message = title(mode) + QStringLiteral(" \u00b7 ") + title(fit) + QStringLiteral(" \u00b7 %1 photos").arg(n);
        };
    });
}

void CombineModel::sendToEditor() {
    const RenderedPicture picture = preview.get();
    if (picture.isNull()) return;
    // A new photo takes the open one's place: its unsaved edits are asked about first.
    shell_.leaveCurrentPhotoThen([this, picture] {
        // The preview's pixels become the editor's new image.
        ResultIntake::takeImage(editor_, imaging::Image::fromPixels(*picture.pixels),
                                  QStringLiteral("Combined image sent to Editor"));
        shell_.showModule(AppModule::editor);
    });
}
