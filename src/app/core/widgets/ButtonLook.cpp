/*
 * Style-sheet text for push buttons, and a caption that shows why a control is disabled. The
 * caption watches its control's events and keeps itself shown only while the control is disabled,
 * not hidden, and a reason is set.
 */
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QEvent>

// Appended to every filled look so disabled buttons share the same dim fill, text and border.
QString ButtonLook::disabledRule() {
    return QStringLiteral("QPushButton:disabled { background: rgba(255,255,255,16); color: rgba(255,255,255,85);"
                          " border-color: rgba(255,255,255,25); }");
}

// The fill goes in as "#AARRGGBB", keeping its alpha; padding is inserted as given, for example
// "6px 12px", with radius 8 as "8px".
QString ButtonLook::filled(const QColor& fill, const QString& padding, int radius) {
    return QStringLiteral("QPushButton { background: %1; color: white; border-radius: %2px; padding: %3; }")
               .arg(fill.name(QColor::HexArgb))
               .arg(radius)
               .arg(padding) +
           disabledRule();
}

DisabledReason::DisabledReason(QWidget* control, QWidget* parent) : QLabel(parent), control_(control) {
    // A control named "export" gets a caption named "export.reason"; an unnamed control gives
    // "disabledReason".
    setObjectName(control->objectName().isEmpty() ? QStringLiteral("disabledReason")
                                                  : control->objectName() + QStringLiteral(".reason"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFont(TextStyle::font(TextRole::caption2));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, KVTheme::textDim());
    setPalette(p);
    // The caption starts hidden and shows itself only from sync, once its control's events or a
    // reason call for it.
    control->installEventFilter(this);
    hide();
}

void DisabledReason::setReason(const QString& reason) {
    setText(reason);
    sync();
}

// Enable changes and the control being shown or hidden in its parent all re-check visibility; the
// event still goes on to the control.
bool DisabledReason::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_ && (event->type() == QEvent::EnabledChange || event->type() == QEvent::ShowToParent ||
                                event->type() == QEvent::HideToParent))
        sync();
    return QLabel::eventFilter(watched, event);
}

void DisabledReason::sync() {
    // isHidden reflects an explicit hide of the control itself, so a control inside a hidden
    // parent still counts as shown here.
    const bool show = !control_->isEnabled() && !control_->isHidden() && !text().isEmpty();
    // setVisible runs only when the state actually changes, avoiding repeated show or hide events.
    if (show == isHidden()) setVisible(show);
}
