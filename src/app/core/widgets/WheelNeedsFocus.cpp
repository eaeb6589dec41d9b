#include "app/core/widgets/WheelNeedsFocus.h"

#include <QEvent>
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

}  // namespace

void wheelNeedsFocus(QWidget* control) {
    // A wheel turn never focuses it; a click or Tab does.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}
