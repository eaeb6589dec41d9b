#pragma once
#include <QObject>

// Base of every state object: one changed() signal that views connect to.
// willChange() comes first so a view can snapshot the old state if it needs to.
class ObservableObject : public QObject {
    Q_OBJECT
public:
    explicit ObservableObject(QObject* parent = nullptr) : QObject(parent) {}

    void notifyWillChange() { emit willChange(); }
    void notifyChanged() { emit changed(); }

signals:
    void willChange();
    void changed();
};
