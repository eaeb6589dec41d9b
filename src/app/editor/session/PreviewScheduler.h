#pragma once
#include <QtGlobal>

#include <functional>
#include <optional>

class Clock;
class QObject;

// Coalesces preview requests: a burst of schedule() calls less than
// kDebounceMs apart ends in one render kDebounceMs after the last call.
// It also hands out render generations so a render that finishes after a
// newer one has started can tell that its result is stale.
class PreviewScheduler {
public:
    static constexpr qint64 kDebounceMs = 40;

    // render runs on the main thread; context guards it (no call once context is gone).
    PreviewScheduler(QObject* context, Clock& clock, std::function<void()> render);
    ~PreviewScheduler();
    PreviewScheduler(const PreviewScheduler&) = delete;
    PreviewScheduler& operator=(const PreviewScheduler&) = delete;

    // Replaces any pending render with one kDebounceMs from now.
    void schedule();
    // Drops the pending render, if any.
    void cancelPending();
    bool hasPending() const { return pending_.has_value(); }

    // Starts a render: the counter moves on and the new value is returned.
    quint64 beginRender() { return ++generation_; }
    // True while no render has begun after the one that got this generation.
    bool isCurrent(quint64 generation) const { return generation == generation_; }
    quint64 generation() const { return generation_; }

    Clock& clock() const { return *clock_; }
    void setClock(Clock& clock);

private:
    QObject* context_;
    Clock* clock_;
    std::function<void()> render_;
    std::optional<quint64> pending_;
    quint64 generation_ = 0;
};
