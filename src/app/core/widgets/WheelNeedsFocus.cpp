#include "app/core/widgets/WheelNeedsFocus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
        // Ignored, so the turn travels on to the parents (the scroll area).
        event->ignore();
        return true;
    }
};

// A scroll bar is a slider too, but a scroll area hands it every wheel turn
// over the area: it scrolls whether or not it has focus.
bool isValueControl(QObject* o) {
    if (qobject_cast<QScrollBar*>(o)) return false;
    return qobject_cast<QAbstractSlider*>(o) || qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o);
}

// Watches the whole application: value controls lose wheel focus when they
// are polished, and an unfocused one passes the turn on to its parents.
class EverywhereGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish) return false;
        if (!watched->isWidgetType() || !isValueControl(watched)) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (type == QEvent::Polish) {
            if (w->focusPolicy() & Qt::WheelFocus & ~Qt::StrongFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (w->hasFocus()) return false;
        event->ignore();
        return true;
    }
};

}  // namespace

void wheelNeedsFocusEverywhere() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new EverywhereGuard(qApp));
}

void wheelNeedsFocus(QWidget* control) {
    // A wheel turn never focuses it; a click or Tab does.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}
