#pragma once
#include <QObject>
#include <functional>

class ObservableObject;

// Collapses any number of changed() signals within one event-loop turn
// into a single refresh call.
class RefreshCoalescer : public QObject {
    Q_OBJECT
public:
    RefreshCoalescer(ObservableObject* source, std::function<void()> refresh, QObject* parent = nullptr);
    // Also refresh when `source` changes.
    void observe(ObservableObject* source);
    void request();
    bool pending() const { return pending_; }

private:
    std::function<void()> refresh_;
    bool pending_ = false;
};
