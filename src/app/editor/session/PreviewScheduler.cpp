/*
 * Debounces through one Clock timer: schedule() cancels the previous timer before starting
 * another. The callback clears the handle before rendering, so hasPending() is false during
 * render(). The destructor and setClock() cancel first, because a pending handle belongs to the
 * clock that issued it.
 */
#include "app/editor/session/PreviewScheduler.h"

#include "platform/tasks/Clock.h"

PreviewScheduler::PreviewScheduler(QObject* context, Clock& clock, std::function<void()> render)
    : context_(context), clock_(&clock), render_(std::move(render)) {}

PreviewScheduler::~PreviewScheduler() { cancelPending(); }

void PreviewScheduler::schedule() {
    cancelPending();
    pending_ = clock_->callAfter(kDebounceMs, context_, [this] {
        pending_.reset();
        render_();
    });
}

void PreviewScheduler::cancelPending() {
    if (pending_) {
        clock_->cancel(*pending_);
        pending_.reset();
    }
}

void PreviewScheduler::setClock(Clock& clock) {
    cancelPending();
    clock_ = &clock;
}
