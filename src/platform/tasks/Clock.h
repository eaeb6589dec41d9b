#pragma once
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

class QObject;

// Source of time and delayed calls for main-thread work. The program uses the
// system clock; tests drive a ManualClock so long waits run without real waiting.
class Clock {
public:
    using CallId = quint64;

    virtual ~Clock() = default;

    // Milliseconds on a steady time line; only differences are meaningful.
    virtual qint64 nowMs() const = 0;

    // Calls fn on the main thread once delayMs have passed, unless cancelled
    // first or context is destroyed first. Never calls fn synchronously.
    virtual CallId callAfter(qint64 delayMs, QObject* context, std::function<void()> fn) = 0;

    // Drops a pending call; unknown or finished ids are ignored.
    virtual void cancel(CallId id) = 0;

    // The process-wide real clock (timers of the Qt event loop).
    static Clock& system();
};

// A clock that only moves when a test calls advance(). Due calls run in time
// order inside advance(), with nowMs() equal to their due time.
class ManualClock : public Clock {
public:
    ManualClock();
    ~ManualClock() override;

    qint64 nowMs() const override { return now_; }
    CallId callAfter(qint64 delayMs, QObject* context, std::function<void()> fn) override;
    void cancel(CallId id) override;

    void advance(qint64 ms);
    int pendingCount() const;

private:
    struct Pending;
    qint64 now_ = 0;
    CallId nextId_ = 1;
    std::multimap<qint64, CallId> queue_;
    std::map<CallId, std::unique_ptr<Pending>> pending_;
};
