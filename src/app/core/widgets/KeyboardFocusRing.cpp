#include "app/core/widgets/KeyboardFocusRing.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

namespace {

// Controls whose focus nothing else draws.
bool needsRing(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;
    if (qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QComboBox*>(w)) return true;
    // A push button in a fill of its own (a style sheet, or the accent the style also draws focus in).
    const auto* button = qobject_cast<const QPushButton*>(w);
    return button && (!button->styleSheet().isEmpty() ||
                      button->palette().color(QPalette::Button) != QApplication::palette().color(QPalette::Button));
}

class FocusRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            keyboardFocused_ = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason)
                                   ? w
                                   : nullptr;
            return false;
        }
        case QEvent::FocusOut:
            if (keyboardFocused_ == w && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                keyboardFocused_ = nullptr;
            return false;
        case QEvent::Hide:
            keepFocusNear(w);
            return false;
        case QEvent::Paint:
            if (w != keyboardFocused_ || !w->hasFocus() || !needsRing(w) || painting_) return false;
            paintWithRing(w, event);
            return true;
        default:
            return false;
        }
    }

private:
    // The widget paints itself, then the ring goes over it.
    void paintWithRing(QWidget* w, QEvent* event) {
        painting_ = true;
        static_cast<QObject*>(w)->event(event);
        painting_ = false;
        QPainter p(w);
        p.setRenderHint(QPainter::Antialiasing);
        // Light, so it shows on the dark panels and on an accent fill alike.
        p.setPen(QPen(QColor(255, 255, 255, 220), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(w->rect()).adjusted(1, 1, -1, -1), 4, 4);
    }

    // Before a part of a window hides with the focus inside, the focus moves
    // to the part's holder, so Qt does not pass it on along the Tab order.
    static void keepFocusNear(QWidget* hiding) {
        if (hiding->isWindow()) return;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != hiding && !hiding->isAncestorOf(focus))) return;
        QWidget* holder = hiding->parentWidget();
        while (holder && !holder->isWindow() && !holder->isVisible()) holder = holder->parentWidget();
        if (holder) holder->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> keyboardFocused_;
    bool painting_ = false;
};

}  // namespace

void keyboardFocusRingEverywhere() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new FocusRule(qApp));
}
