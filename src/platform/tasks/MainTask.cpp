#include "platform/tasks/MainTask.h"

#include <QObject>

std::shared_ptr<MainTask> MainTask::create(Clock& clock, QObject* context) {
    return std::shared_ptr<MainTask>(new MainTask(clock, context));
}

MainTask::MainTask(Clock& clock, QObject* context)
    : clock_(clock), context_(context), hasContext_(context != nullptr) {}

MainTask::~MainTask() {
    if (pendingCall_) clock_.cancel(pendingCall_);
}

void MainTask::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    if (!waiting_) return;
    clock_.cancel(pendingCall_);
    std::weak_ptr<MainTask> weak = weak_from_this();
    // The step after a cut-short wait runs on a later turn, never inside cancel().
    pendingCall_ = clock_.callAfter(0, nullptr, [weak] {
        if (auto self = weak.lock()) self->finishWait(true);
    });
}

void MainTask::sleep(qint64 ms, std::function<void(bool endedEarly)> next) {
    if (pendingCall_) clock_.cancel(pendingCall_);
    next_ = std::move(next);
    waiting_ = true;
    std::weak_ptr<MainTask> weak = weak_from_this();
    const bool early = cancelled_;
    pendingCall_ = clock_.callAfter(early ? 0 : ms, nullptr, [weak, early] {
        if (auto self = weak.lock()) self->finishWait(early);
    });
}

void MainTask::finishWait(bool endedEarly) {
    pendingCall_ = 0;
    waiting_ = false;
    auto next = std::move(next_);
    next_ = nullptr;
    if (hasContext_ && !context_) return;
    // Keep the task alive while its step runs, even if the step drops the owner's handle.
    auto keep = shared_from_this();
    if (next) next(endedEarly);
}
