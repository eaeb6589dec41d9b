#include "platform/observation/RefreshCoalescer.h"

#include "platform/observation/ObservableObject.h"

#include <QMetaObject>

RefreshCoalescer::RefreshCoalescer(ObservableObject* source, std::function<void()> refresh, QObject* parent)
    : QObject(parent), refresh_(std::move(refresh)) {
    observe(source);
}

void RefreshCoalescer::observe(ObservableObject* source) {
    if (source) connect(source, &ObservableObject::changed, this, &RefreshCoalescer::request);
}

void RefreshCoalescer::request() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        pending_ = false;
        if (refresh_) refresh_();
    }, Qt::QueuedConnection);
}
