/*
 * Builds the editor's session object and holds its shared plumbing. The constructors chain down to
 * one that wires a clock and work executor into the preview scheduler and the commit queue,
 * creates every feature part, and sets the history memory budget from physical memory. startWork
 * counts jobs in flight so waitUntilIdle can run the event loop until each delivery and queued
 * commit has finished. Adjustment changes go through onAdjustmentsChanged into the open document
 * and then to a debounced preview render. The remaining members answer small queries about the
 * document and the canvas background.
 */
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/tools/ToolsPart.h"
#include "app/editor/vision/VisionPart.h"

#include "platform/tasks/Clock.h"
#include "platform/tasks/JobQueue.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Example: 16 GiB of physical memory gives a 4 GiB budget, while 2 GiB gives 512 MiB, which is
// raised to the 1 GiB floor. When sysconf reports no usable value, physical is 0 and the floor
// applies.
std::size_t defaultHistoryMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t physical = pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : 0;
    return std::max<std::size_t>(physical / 4, std::size_t(1) << 30);
}

}  // namespace

ImageEditorViewModel::ImageEditorViewModel(QObject* parent) : ImageEditorViewModel(Clock::system(), parent) {}

ImageEditorViewModel::ImageEditorViewModel(Clock& clock, QObject* parent)
    : ImageEditorViewModel(clock, WorkExecutor::standard(), parent) {}

// Members initialise in declaration order, so jobs_, declared last, is built after executor_ and
// the parts. Its status callback writes into statusText.
ImageEditorViewModel::ImageEditorViewModel(Clock& clock, WorkExecutor& executor, QObject* parent)
    : ObservableObject(parent),
      adjustments(this, ColorAdjustments::defaultValue(),
                  [this](const ColorAdjustments& o, const ColorAdjustments& n) { onAdjustmentsChanged(o, n); }),
      brush_(std::make_unique<BrushPart>()),
      selection_(std::make_unique<SelectionPart>()),
      masks_(std::make_unique<MasksPart>()),
      layers_(std::make_unique<LayersPart>()),
      text_(std::make_unique<TextPart>()),
      figures_(std::make_unique<FiguresPart>()),
      crop_(std::make_unique<CropPart>()),
      tools_(std::make_unique<ToolsPart>()),
      vision_(std::make_unique<VisionPart>()),
      effects_(std::make_unique<EffectsPart>()),
      looks_(std::make_unique<LooksPart>()),
      preview_(this, clock, [this] { renderPreviewImmediately(); }),
      executor_(&executor),
      historyMemoryBudget_(defaultHistoryMemoryBudget()),
      jobs_(std::make_unique<JobQueue>(executor, clock, [this](const QString& status) { statusText = status; })) {
}

// The debounce and the commit queue both switch clocks, so their timing stays on one source.
void ImageEditorViewModel::setClock(Clock& clock) {
    preview_.setClock(clock);
    jobs_->setClock(clock);
}

ImageEditorViewModel::~ImageEditorViewModel() = default;

// The count goes up before the job is queued and comes down only when the delivery runs.
// hasWorkInFlight therefore stays true from start to delivery, even when the job throws.
void ImageEditorViewModel::startWork(WorkExecutor::Job job) {
    ++workInFlight_;
    executor_->run(this, [this, job = std::move(job)]() -> WorkExecutor::Delivery {
        WorkExecutor::Delivery deliver;
        try {
            deliver = job();
        } catch (...) {
            // Jobs report their own failures; this only keeps the count right.
        }
        // A job that threw still yields this delivery, so the count is decremented; an empty
        // deliver is skipped.
        return [this, deliver = std::move(deliver)] {
            --workInFlight_;
            if (deliver) deliver();
        };
    });
}

// This blocks the caller by running events on the current thread, and deliveries arrive through
// that loop.
void ImageEditorViewModel::waitUntilIdle() {
    // Commits waiting in the job queue count as well: a later turn starts when an earlier one delivers.
    while (workInFlight_ > 0 || jobs_->isBusy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

BrushPart& ImageEditorViewModel::brush() { return *brush_; }
const BrushPart& ImageEditorViewModel::brush() const { return *brush_; }
SelectionPart& ImageEditorViewModel::selection() { return *selection_; }
const SelectionPart& ImageEditorViewModel::selection() const { return *selection_; }
MasksPart& ImageEditorViewModel::masks() { return *masks_; }
const MasksPart& ImageEditorViewModel::masks() const { return *masks_; }
LayersPart& ImageEditorViewModel::layers() { return *layers_; }
const LayersPart& ImageEditorViewModel::layers() const { return *layers_; }
TextPart& ImageEditorViewModel::text() { return *text_; }
const TextPart& ImageEditorViewModel::text() const { return *text_; }
FiguresPart& ImageEditorViewModel::figures() { return *figures_; }
const FiguresPart& ImageEditorViewModel::figures() const { return *figures_; }
CropPart& ImageEditorViewModel::crop() { return *crop_; }
const CropPart& ImageEditorViewModel::crop() const { return *crop_; }
ToolsPart& ImageEditorViewModel::tools() { return *tools_; }
const ToolsPart& ImageEditorViewModel::tools() const { return *tools_; }
VisionPart& ImageEditorViewModel::vision() { return *vision_; }
const VisionPart& ImageEditorViewModel::vision() const { return *vision_; }
EffectsPart& ImageEditorViewModel::effects() { return *effects_; }
const EffectsPart& ImageEditorViewModel::effects() const { return *effects_; }
LooksPart& ImageEditorViewModel::looks() { return *looks_; }
const LooksPart& ImageEditorViewModel::looks() const { return *looks_; }

// Returns the eleven parts in a fixed order; the pointers stay owned here, not by the caller.
std::vector<EditorPart*> ImageEditorViewModel::parts() {
    return {brush_.get(),  selection_.get(), masks_.get(),  layers_.get(),  text_.get(), figures_.get(),
            crop_.get(),   tools_.get(),     vision_.get(), effects_.get(), looks_.get()};
}

// With no document the change is neither copied nor rendered. An equal value is ignored, so
// assigning the same adjustments again schedules nothing.
void ImageEditorViewModel::onAdjustmentsChanged(const ColorAdjustments& oldValue, const ColorAdjustments& newValue) {
    const ImageDocumentRef& doc = document.get();
    if (!doc) return;
    if (oldValue == newValue) return;
    doc->adjustments = newValue;
    schedulePreviewUpdate();
}

QString ImageEditorViewModel::fileName() const {
    if (const ImageDocumentRef& doc = document.get()) return doc->fileName;
    return QStringLiteral("No Image");
}

// Returns 0×0 for a missing, null, non-finite or infinite extent, so callers never receive an
// unbounded size.
QSizeF ImageEditorViewModel::imagePixelSize() const {
    std::optional<imaging::Rect> extent;
    if (workingCIImage->has_value())
        extent = (*workingCIImage.get()).extent();
    else if (const ImageDocumentRef& doc = document.get())
        extent = doc->originalCIImage.extent();
    if (!extent || extent->isNull() || !std::isfinite(extent->width) || !std::isfinite(extent->height) ||
        extent->isInfinite())
        return QSizeF(0, 0);
    return QSizeF(extent->width, extent->height);
}

const QStringList& ImageEditorViewModel::canvasBackgroundNames() {
    static const QStringList names{QStringLiteral("Diagonal hatch"), QStringLiteral("Checker"),
                                   QStringLiteral("Solid dark")};
    return names;
}

// Wraps over the three names: index 2 steps to 0 ("Diagonal hatch"), and the status line names the
// new pattern.
void ImageEditorViewModel::cycleCanvasBackgroundPattern() {
    const int next = (canvasBackgroundPatternIndex.get() + 1) % 3;
    canvasBackgroundPatternIndex = next;
    statusText = QStringLiteral("Canvas: ") + canvasBackgroundNames().at(next);
}

