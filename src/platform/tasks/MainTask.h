#pragma once
#include "platform/tasks/Clock.h"

#include <QPointer>

#include <functional>
#include <memory>

class QObject;

// Main-thread work that runs in steps separated by waits that never block the
// event loop. Cancelling ends a pending wait early (its step still runs, told
// that the wait was cut short); destroying the task drops the pending step
// without running it, so an owner can tear down safely.
class MainTask : public std::enable_shared_from_this<MainTask> {
public:
    // context: steps do not run once it is destroyed (may be null).
    static std::shared_ptr<MainTask> create(Clock& clock, QObject* context);
    ~MainTask();

    MainTask(const MainTask&) = delete;
    MainTask& operator=(const MainTask&) = delete;

    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isWaiting() const { return waiting_; }

    // Runs next(endedEarly) after ms, or sooner with endedEarly = true when the
    // task is cancelled. One wait at a time: a new wait replaces a pending one.
    void sleep(qint64 ms, std::function<void(bool endedEarly)> next);

    Clock& clock() const { return clock_; }

private:
    MainTask(Clock& clock, QObject* context);
    void finishWait(bool endedEarly);

    Clock& clock_;
    QPointer<QObject> context_;
    bool hasContext_ = false;
    bool cancelled_ = false;
    bool waiting_ = false;
    Clock::CallId pendingCall_ = 0;
    std::function<void(bool)> next_;
};
