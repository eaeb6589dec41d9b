#include "app/editor/session/ImageEditorViewModel.h"

#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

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

ImageEditorViewModel::ImageEditorViewModel(Clock& clock, WorkExecutor& executor, QObject* parent)
    : ObservableObject(parent),
      adjustments(this, ColorAdjustments::defaultValue(),
                  [this](const ColorAdjustments& o, const ColorAdjustments& n) { onAdjustmentsChanged(o, n); }),
      preview_(this, clock, [this] { renderPreviewImmediately(); }),
      executor_(&executor),
      historyMemoryBudget_(defaultHistoryMemoryBudget()) {
}

ImageEditorViewModel::~ImageEditorViewModel() = default;

void ImageEditorViewModel::startWork(WorkExecutor::Job job) {
    ++workInFlight_;
    executor_->run(this, [this, job = std::move(job)]() -> WorkExecutor::Delivery {
        WorkExecutor::Delivery deliver;
        try {
            deliver = job();
        } catch (...) {
            // Jobs report their own failures; this only keeps the count right.
        }
        return [this, deliver = std::move(deliver)] {
            --workInFlight_;
            if (deliver) deliver();
        };
    });
}

void ImageEditorViewModel::waitUntilIdle() {
    while (workInFlight_ > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::vector<EditorPart*> ImageEditorViewModel::parts() {
    return {&brush_, &selection_, &masks_, &layers_, &text_, &figures_, &crop_, &tools_, &vision_, &effects_, &looks_};
}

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

void ImageEditorViewModel::cycleCanvasBackgroundPattern() {
    const int next = (canvasBackgroundPatternIndex.get() + 1) % 3;
    canvasBackgroundPatternIndex = next;
    statusText = QStringLiteral("Canvas: ") + canvasBackgroundNames().at(next);
}

