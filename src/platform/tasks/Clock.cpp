#include "platform/tasks/Clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

class SystemClock final : public Clock {
public:
    SystemClock() { started_.start(); }

    qint64 nowMs() const override { return started_.elapsed(); }

    CallId callAfter(qint64 delayMs, QObject* context, std::function<void()> fn) override {
        const CallId id = nextId_++;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::CoarseTimer);
        QPointer<QObject> guard(context);
        const bool hasContext = context != nullptr;
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, guard, hasContext, fn = std::move(fn)] {
            timers_.remove(id);
            timer->deleteLater();
            if (hasContext && !guard) return;
            fn();
        });
        timers_.insert(id, timer);
        timer->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
        return id;
    }

    void cancel(CallId id) override {
        if (QTimer* t = timers_.take(id)) {
            t->stop();
            t->deleteLater();
        }
    }

private:
    QElapsedTimer started_;
    CallId nextId_ = 1;
    QHash<CallId, QTimer*> timers_;
};

}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

struct ManualClock::Pending {
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void()> fn;
};

ManualClock::ManualClock() = default;
ManualClock::~ManualClock() = default;

Clock::CallId ManualClock::callAfter(qint64 delayMs, QObject* context, std::function<void()> fn) {
    const CallId id = nextId_++;
    auto p = std::make_unique<Pending>();
    p->context = context;
    p->hasContext = context != nullptr;
    p->fn = std::move(fn);
    pending_.emplace(id, std::move(p));
    queue_.emplace(now_ + qMax<qint64>(0, delayMs), id);
    return id;
}

void ManualClock::cancel(CallId id) {
    pending_.erase(id);
}

void ManualClock::advance(qint64 ms) {
    const qint64 end = now_ + qMax<qint64>(0, ms);
    // Calls scheduled while advancing run too when they fall due before the end.
    while (!queue_.empty() && queue_.begin()->first <= end) {
        auto it = queue_.begin();
        const qint64 due = it->first;
        const CallId id = it->second;
        queue_.erase(it);
        auto p = pending_.find(id);
        if (p == pending_.end()) continue;
        std::unique_ptr<Pending> call = std::move(p->second);
        pending_.erase(p);
        now_ = qMax(now_, due);
        if (call->hasContext && !call->context) continue;
        call->fn();
    }
    now_ = end;
}

int ManualClock::pendingCount() const {
    return int(pending_.size());
}
