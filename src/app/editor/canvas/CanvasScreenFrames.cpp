/*
 * Runs the canvas's screen renders one at a time on the work executor, keeping only the newest
 * waiting request. pump starts that request when nothing runs, or arms a clock call for the rest
 * of the frame interval. The worker combines the masks and renders the view's region into the
 * spare bitmap. The delivery keeps the result only when it is newer than the frame shown and was
 * not cleared, then pumps again.
 */
#include "app/editor/canvas/CanvasScreenFrames.h"

#include "app/editor/session/ScreenRender.h"
#include "platform/imaging/Filters.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/WorkExecutor.h"

#include <memory>
#include <utility>

namespace {
bool sameImage(const std::optional<imaging::Image>& a, const std::optional<imaging::Image>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || a->isSameRecipe(*b);
}
}  // namespace

bool CanvasScreenFrames::Request::sameAs(const Request& o) const {
    return document == o.document && tiles == o.tiles && adjustments == o.adjustments &&
           sameImage(filmMask, o.filmMask) && sameImage(colorMask, o.colorMask) && view == o.view;
}

CanvasScreenFrames::CanvasScreenFrames(QObject* parent)
    : QObject(parent), base_(std::make_shared<ScreenRender::ViewBase>()) {}

CanvasScreenFrames::~CanvasScreenFrames() {
    // The pending pacing call captures this, so it is cancelled along with the object.
    if (pacing_ && clock_) clock_->cancel(*pacing_);
}

void CanvasScreenFrames::setServices(WorkExecutor* executor, Clock* clock, ImageProcessingManager processor) {
    if (pacing_ && clock_) clock_->cancel(*pacing_);
    pacing_.reset();
    executor_ = executor;
    clock_ = clock;
    processor_ = std::move(processor);
}

void CanvasScreenFrames::request(const Request& r) {
    if (lastAsked_ && lastAsked_->sameAs(r)) return;
    lastAsked_ = r;
    waiting_ = r;
    // After idle the render starts at once; pacing holds back only a request
    // that waited behind a render.
    pump(!inFlight_ && !pacing_);
}

void CanvasScreenFrames::clear() {
    base_->forget();
    frame_.reset();
    waiting_.reset();
    lastAsked_.reset();
    // Every render started so far has a sequence no greater than sequence_, so this bar drops all
    // of their results when they arrive.
    droppedBefore_ = sequence_ + 1;
    if (pacing_ && clock_) clock_->cancel(*pacing_);
    pacing_.reset();
}

void CanvasScreenFrames::pump(bool idle) {
    if (inFlight_ || !waiting_ || pacing_ || !executor_ || !processor_) return;
    if (!idle && clock_ && lastStartMs_) {
        const qint64 since = clock_->nowMs() - *lastStartMs_;
        // With the last start 6 ms ago, the clock call waits 10 ms. A negative gap, or one of 16
        // ms or more, starts at once.
        if (since >= 0 && since < kFrameIntervalMs) {
            pacing_ = clock_->callAfter(kFrameIntervalMs - since, this, [this] {
                pacing_.reset();
                pump();
            });
            return;
        }
    }
    const Request r = std::move(*waiting_);
    waiting_.reset();
    start(r);
}

void CanvasScreenFrames::start(const Request& r) {
    inFlight_ = true;
    ++started_;
    if (clock_) lastStartMs_ = clock_->nowMs();
    const quint64 sequence = ++sequence_;
    // The spare bitmap is moved into the worker to render into and left empty here. It comes back
    // through the delivery, either as the new frame's pixels or as the spare again.
    executor_->run(this, [this, processor = *processor_, r, sequence, base = base_,
                          target = std::exchange(spare_, QImage())]() mutable -> WorkExecutor::Delivery {
        bool ok = false;
        try {
            std::optional<imaging::Image> mask = r.filmMask;
            // Two masks are combined by maximum compositing; a lone colour mask is used as it is,
            // and a lone film mask is already in place.
            if (r.filmMask && r.colorMask) mask = imaging::maximumCompositing(*r.filmMask, *r.colorMask);
            else if (r.colorMask) mask = r.colorMask;
            const imaging::Image view = ScreenRender::adjustedView(processor, r.tiles, r.adjustments, mask, r.view.scale,
                                                                          base.get(), r.view.region);
            ok = ScreenRender::renderRegion(processor, view, r.view.region, target);
        } catch (const std::exception&) {
            ok = false;  // no frame this time; the preview stands in
        }
        auto result = std::make_shared<QImage>(std::move(target));
        return [this, r, sequence, ok, result] {
            inFlight_ = false;
            // A result counts only if it rendered, was started after the last clear and is newer
            // than the frame shown. Otherwise its bitmap becomes the spare.
            if (ok && sequence >= droppedBefore_ && (!frame_ || sequence > frame_->sequence)) {
                QImage before = frame_ ? std::move(frame_->pixels) : QImage();
                frame_ = Frame{std::move(*result), r.view, r.document, r.adjustments, r.tiles, sequence};
                spare_ = std::move(before);
                ++shown_;
                emit frameReady();
            } else {
                spare_ = std::move(*result);
            }
            pump();
        };
    });
}
