/*
 * Applies a batch's enabled operations to each input file and writes each result under a name that
 * replaces no file. process turns the checklist into a list of operations, checks the long edge
 * and the folder, then works through the files one by one. For each file it decodes, runs apply,
 * renders for export, writes a hidden temporary into the output folder, and moves it with a
 * no-replace rename to a name from BatchOutputNames. The naming rows only set flags that apply
 * reports back, so the format and prefix are fixed after all operations run and the last convert
 * row wins. The shared RenderContext's caches are cleared between files.
 */
#include "app/batch/ops/BatchProcessor.h"

#include "app/batch/model/BatchOutputNames.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/looks/FilmLooks.h"
#include "app/editor/output/ExportRender.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersTone.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/FileOps.h"
#include "platform/system/ProcessAllocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Starting from defaults makes this step render only the overlay. The amount is raised to at least
// 0.45, so 0.2 becomes 0.45 while 0.8 stays 0.8.
ColorAdjustments lightOverlayRecord(const ColorAdjustments& from) {
    ColorAdjustments a = ColorAdjustments::defaultValue();
    a.lightOverlayAmount = std::max(from.lightOverlayAmount, 0.45);
    a.lightOverlayHue = from.lightOverlayHue;
    a.lightOverlayScale = from.lightOverlayScale;
    a.lightOverlayStyle = from.lightOverlayStyle;
    return a;
}

// When a film look is chosen in the editor, the whole record is used, other adjustments included.
// Otherwise "Cinema" is used with filmAmount set to 100.
ColorAdjustments filmLookRecord(const ColorAdjustments& from) {
    if (!from.filmLookKey.isEmpty() && from.filmLookKey != QLatin1String("None")) return from;
    ColorAdjustments a = FilmLookCatalog::adjustments(QStringLiteral("Cinema"), 0);
    a.filmAmount = 100;
    return a;
}

// Each file is rendered once: intermediates kept for a second render would
// only hold a photo's worth of tiles while the file is written. Half-size
// tiles keep each worker's share small beside the decoded photo.
imaging::RenderOptions batchOptions() {
    imaging::RenderOptions o;
    o.cacheIntermediates = false;
    o.tileSize = 128;
    return o;
}

}  // namespace

// A context passed in is shared with the caller; without one, the processor makes its own with
// batchOptions.
BatchProcessor::BatchProcessor(ColorAdjustments adjustments, double longEdge, QString namePrefix,
                               PhotoFrameStyle frameStyle, std::shared_ptr<imaging::RenderContext> context)
    : adjustments_(std::move(adjustments)), longEdge_(longEdge), namePrefix_(std::move(namePrefix)),
      frameStyle_(frameStyle), context_(context ? std::move(context) : std::make_shared<imaging::RenderContext>(batchOptions())) {}

QString BatchProcessor::longEdgeProblem(double longEdge) {
    // NaN and infinity fail isfinite, and 0.5 fails the one-pixel minimum.
    if (std::isfinite(longEdge) && longEdge >= 1) return {};
    return QStringLiteral("Long edge must be at least 1 pixel");
}

imaging::Image BatchProcessor::apply(const imaging::Image& input, const std::vector<BatchOperation>& operations,
                                     bool& png, bool& renamed) const {
    using O = BatchOperation;
    const ImageProcessingManager processor(context_);
    imaging::Image image = input;
    for (BatchOperation op : operations) {
        switch (op) {
        case O::resizeLongEdge: {
            const imaging::Rect e = image.extent();
            // Resize only shrinks. With a long edge of 1920, a 4000×3000 photo gets f = 0.48 and
            // becomes 1920×1440, while a 1600-pixel-wide photo is left as it is.
            const double m = std::max(e.width, e.height);
            if (longEdgeProblem(longEdge_).isEmpty() && longEdge_ < m) {
                const double f = longEdge_ / m;
                // Lanczos keeps fine detail from aliasing when a photo shrinks a lot.
                const imaging::Image scaled = imaging::lanczosScaleTransform(image, f);
                // Crops to the scaled extent, rounding the origin and size; a side that would
                // round to 0, such as 3 pixels at f = 0.1, is kept at 1.
                image = scaled.cropped(imaging::Rect(std::round(e.x * f), std::round(e.y * f),
                                                     std::max(1.0, std::round(e.width * f)),
                                                     std::max(1.0, std::round(e.height * f))));
            }
            break;
        }
        // The naming rows change no pixels; they only set the flags process uses to pick the name
        // and file type, so a later convert row overrides an earlier one.
        case O::renamePrefix: renamed = true; break;
        case O::convertJPEG: png = false; break;
        case O::convertPNG: png = true; break;
        case O::colorAdjust: image = processor.render(image, adjustments_); break;
        case O::filmLook: image = processor.render(image, filmLookRecord(adjustments_)); break;
        case O::lightOverlay: image = processor.render(image, lightOverlayRecord(adjustments_)); break;
        case O::curves: {
            const imaging::Rect e = image.extent();
            // A fixed curve that lowers 0.25 to 0.22 and raises 0.75 to 0.82. An empty result
            // leaves the image unchanged, and cropping to the prior extent keeps the image's size.
            const imaging::Image curved = imaging::toneCurve(
                image, {imaging::Point{0, 0}, {0.25, 0.22}, {0.5, 0.55}, {0.75, 0.82}, {1, 1}});
            if (!curved.isEmpty()) image = curved.cropped(e);
            break;
        }
        case O::frame: {
            const FrameTextRenderer frames(context_);
            // A frame row always draws a frame: when the editor has none chosen, roundedSoft is
            // used.
            image = frames.applyFrame(frameStyle_ == PhotoFrameStyle::none ? PhotoFrameStyle::roundedSoft : frameStyle_,
                                      image);
            break;
        }
        }
    }
    return image;
}

BatchProcessor::Outcome BatchProcessor::process(const std::vector<BatchJobItem>& items,
                                                const std::vector<BatchOperation>& operations,
                                                const QUrl& destinationFolder, const Progress& progress,
                                                const std::atomic<bool>* cancel) const {
    // Builds an all-enabled stack from the set of operations, in table order, and runs it like a
    // checklist.
    return process(items, batchStackFor(operations), destinationFolder, progress, cancel);
}

BatchProcessor::Outcome BatchProcessor::process(const std::vector<BatchJobItem>& items,
                                                const std::vector<BatchStackItem>& stack,
                                                const QUrl& destinationFolder, const Progress& progress,
                                                const std::atomic<bool>* cancel) const {
    Outcome out;
    std::vector<BatchOperation> operations;
    for (const BatchStackItem& row : stack)
        if (row.enabled) operations.push_back(row.operation);
    // A bad long edge fails the whole run before any file is touched, but only when resize is
    // enabled.
    if (std::find(operations.begin(), operations.end(), BatchOperation::resizeLongEdge) != operations.end()) {
        if (const QString problem = longEdgeProblem(longEdge_); !problem.isEmpty()) {
            out.ending = Ending::failed;
            out.failure = problem;
            return out;
        }
    }
    // With no items, the default outcome is returned before the folder is even checked.
    if (items.empty()) return out;

    const QString folder = destinationFolder.toLocalFile();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        out.ending = Ending::failed;
        out.failure = QStringLiteral("The output folder is not there");
        return out;
    }
    QSet<QString> sources;
    // Sources count as taken. With rename on and an empty prefix, "photo.jpg" would name its own
    // source, so the output becomes "photo-2.jpg".
    for (const BatchJobItem& item : items) sources.insert(item.url.toLocalFile());
    BatchOutputNames names(folder, sources);
    // Progress is done over total, so 3 of 8 files gives 0.375.
    const double total = double(std::max<std::size_t>(items.size(), 1));
    const RAWImportManager decoder;
    int done = 0;

    for (const BatchJobItem& item : items) {
        // Cancellation is checked only between files, so a file already under way always finishes.
        if (cancel && cancel->load()) {
            out.ending = Ending::cancelled;
            break;
        }
        bool png = false, renamed = false;
        QString name;
        // Written under a private name first and then moved to a free name in
        // one step, so a file that appeared meanwhile is not replaced either.
        const QString temp = QDir(folder).absoluteFilePath(QStringLiteral(".batch-") +
                                                           QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                           QStringLiteral(".part"));
        PixelBuffer rendered;
        {
            // The decoded photo and its recipe live only until the output is
            // rendered: the encoder's buffers never stand beside them.
            std::optional<imaging::Image> decoded = decoder.loadImage(item.url);
            if (!decoded) {
                // An unreadable file is listed by name and still counted toward progress, so the
                // bar can reach 1.
                out.skipped.push_back(item.url.fileName());
                if (progress) progress(++done / total);
                continue;
            }
            const imaging::Image image = apply(*decoded, operations, png, renamed);
            decoded.reset();
            rendered = FileHandlingManager::renderForExport(image, *context_);
        }
        // Clearing the caches keeps this file's render data from staying alive while the next file
        // decodes.
        context_->clearCaches();
        const QString base = QFileInfo(item.url.toLocalFile()).completeBaseName();
        name = BatchOutputNames::ruleName(base, renamed, namePrefix_, png);
        const QString type = png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
        try {
            // On an export error, the partial temporary is removed and the run stops; files
            // already written stay in place.
            FileHandlingManager::exportPixels(rendered, QUrl::fromLocalFile(temp), type, 0.92);
        } catch (const ExportError& e) {
            QFile::remove(temp);
            out.ending = Ending::failed;
            out.failure = QStringLiteral("Could not write %1: %2").arg(name, e.localizedDescription());
            break;
        }
        // The pixels are freed before the rename, since only the temporary on disk is needed from
        // here on.
        rendered = PixelBuffer();
        releaseFreeMemory();
        QString target;
        FileOps::RenameResult moved;
        // If a file appeared after claim checked a name, renameNoReplace reports targetExists.
        // Because claim has already marked that path taken, the next claim moves on to the next
        // suffix. The loop stops after 1000 tries or on any other outcome.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            target = names.claim(name);
            moved = FileOps::renameNoReplace(temp, target);
            if (moved.outcome != FileOps::RenameOutcome::targetExists) break;
        }
        // After 1000 collisions or any other error, the temporary is removed and the run fails,
        // naming the last target tried.
        if (!moved.ok()) {
            QFile::remove(temp);
            out.ending = Ending::failed;
            out.failure = QStringLiteral("Could not write %1: %2").arg(QFileInfo(target).fileName(), moved.error);
            break;
        }
        out.outputs.push_back(target);
        ++out.written;
        // The renamed count is updated after each file, so a later break still reports it.
        out.renamed = names.renamedCount();
        if (progress) progress(++done / total);
    }
    // This sets the renamed count again for runs that end at cancel or with every file skipped.
    out.renamed = names.renamedCount();
    return out;
}
