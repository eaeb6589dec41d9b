/*
 * Holds the collage screen's settings and renders collages off the calling thread. regenerate
 * copies the current settings into a job on the executor, which works out pixel cells, decodes
 * each photo at the scale its cell needs, composes and renders; the delivery the job returns
 * applies its result only if no later regenerate has raised generation_. sendToEditor hands the
 * finished preview to the editor once the shell has dealt with the open photo.
 */
#include "app/collage/ops/CollageModel.h"

#include "app/collage/ops/CollageRenderer.h"
#include "app/core/MemoryBudget.h"
#include "app/core/ShellRequests.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/session/PhotoSetDecoder.h"
#include "app/editor/session/ResultIntake.h"
#include "platform/imaging/RenderContext.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>

#include <algorithm>
#include <map>

namespace {

// A cell too small to draw still takes its photo; the least decode will do.
constexpr double kHiddenCellScale = 1.0 / 64;

// The photos of the cells in order, each decoded at the size its cell needs.
// A photo that does not decode gives its cell to the next one, which is then
// decoded for that cell.
std::vector<PhotoSetDecoder::Photo> decodeForCells(const PhotoSetDecoder& photos,
                                                   const std::vector<std::optional<imaging::Rect>>& rects) {
    // Readable photos in chosen order; the first rects.size() of them take the cells.
    std::vector<int> candidates;
    for (int i = 0; i < photos.count(); ++i)
        if (photos.readable(i)) candidates.push_back(i);
    std::map<int, PhotoSetDecoder::Photo> decoded;
    std::map<int, std::size_t> cellOf;
    // The scale follows the cell a photo holds in the current pass, so it changes when a failure
    // moves photos forward; a hidden cell asks for the least decode.
    auto scaleFor = [&](int index, const imaging::Rect& full) {
        const std::optional<imaging::Rect>& r = rects[cellOf.at(index)];
        return r ? CollageRenderer::neededScale(full, *r) : kHiddenCellScale;
    };
    // Each pass gives the first cells to the first candidates and decodes those never decoded or
    // decoded too small for their current cell. A failure drops its photo, shifting later ones
    // forward, so another pass runs: with three cells and photo 1 failing, pass two places 0, 2
    // and 3, keeps 0, re-decodes 2 if its size does not cover cell 1, and decodes 3. Each failing
    // pass removes at least one candidate, so the loop ends.
    for (;;) {
        cellOf.clear();
        std::vector<int> wanted;
        for (std::size_t k = 0; k < std::min(candidates.size(), rects.size()); ++k) {
            const int index = candidates[k];
            cellOf[index] = k;
            const auto got = decoded.find(index);
            if (got == decoded.end() || !got->second.covers(scaleFor(index, got->second.fullSize)))
                wanted.push_back(index);
        }
        if (wanted.empty()) break;
        const std::vector<std::optional<PhotoSetDecoder::Photo>> results = photos.decode(wanted, scaleFor);
        bool failed = false;
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            if (results[k]) {
                decoded.insert_or_assign(wanted[k], *results[k]);
            } else {
                candidates.erase(std::find(candidates.begin(), candidates.end(), wanted[k]));
                failed = true;
            }
        }
        if (!failed) break;  // every cell has its photo at the size asked for
    }
    std::vector<PhotoSetDecoder::Photo> placed;
    for (std::size_t k = 0; k < std::min(candidates.size(), rects.size()); ++k)
        placed.push_back(decoded.at(candidates[k]));
    return placed;
}

}  // namespace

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
    // The canvas is checked against the memory budget before any work; a refusal sets the message
    // and leaves isRendering untouched.
    if (!MemoryBudget::fits(canvasSide, canvasSide)) {
        message = QStringLiteral("Collage not made \u2014 ") + MemoryBudget::refusalText(canvasSide, canvasSide);
        return;
    }
    const quint64 generation = ++generation_;
    isRendering = true;
    QPointer<CollageModel> self(this);
    // The job captures copies of the settings, so edits made during a render do not change it.
    executor_.run(this, [self, generation, files = urls.get(), layout = layout.get(), spacing = spacing.get(),
                         margin = margin.get(), roundness = roundness.get()]() -> WorkExecutor::Delivery {
        const auto rects = CollageRenderer::cellRects(layout, canvasSide, canvasSide, spacing, margin);
        const std::vector<PhotoSetDecoder::Photo> placed = decodeForCells(PhotoSetDecoder(files), rects);
        std::vector<imaging::Image> decoded;
        std::vector<imaging::Rect> fullSizes;
        for (const PhotoSetDecoder::Photo& p : placed) {
            decoded.push_back(p.image);
            fullSizes.push_back(p.fullSize);
        }
        RenderedPicture picture;
        if (const std::optional<imaging::Image> collage = CollageRenderer::render(
                decoded, layout, canvasSide, canvasSide, spacing, margin, roundness, fullSizes)) {
            const imaging::RenderContext context;
            picture = RenderedPicture::from(context.render(*collage, collage->extent().integral()));
        }
        // The message counts cells filled: the slot count, or fewer when fewer photos decoded.
        const int cells = std::min<int>(CollageLayouts::slotCount(layout), int(decoded.size()));
        return [self, generation, picture, layout, cells] {
            // A mismatched generation means a newer request is running, so isRendering stays true
            // for it.
            if (!self || generation != self->generation_) return;
            self->isRendering = false;
            // A failed render keeps the previous preview.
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
    // A new photo takes the open one's place: its unsaved edits are asked about first.
    shell_.leaveCurrentPhotoThen([this, picture] {
        ResultIntake::takeImage(editor_, imaging::Image::fromPixels(*picture.pixels),
                                  QStringLiteral("Collage sent to Editor"));
        shell_.showModule(AppModule::editor);
    });
}
