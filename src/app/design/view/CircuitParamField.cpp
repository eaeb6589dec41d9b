/*
 * A line edit for one numeric parameter: showValue records the stored value and shows it
 * formatted, Return or leaving with edits commits, and commit puts the stored value back in the
 * box while handing the typed text to the owner.
 */
#include "app/design/view/CircuitParamField.h"

#include "platform/ui/TextStyle.h"

#include <QLocale>

CircuitParamField::CircuitParamField(QWidget* parent) : QLineEdit(parent) {
    setFixedWidth(64);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    connect(this, &QLineEdit::returnPressed, this, &CircuitParamField::commit);
    setText(format(value_));
}

QString CircuitParamField::format(double value) { return QLocale().toString(value, 'g', 6); }

void CircuitParamField::showValue(double value) {
    value_ = value;
    // The user's unsaved typing wins: the value is recorded but only shown once commit resets the
    // text.
    if (hasFocus() && isModified()) return;
    const QString shown = format(value);
    if (text() != shown) setText(shown);
}

void CircuitParamField::focusOutEvent(QFocusEvent* e) {
    if (isModified()) commit();
    QLineEdit::focusOutEvent(e);
}

void CircuitParamField::commit() {
    setModified(false);
    const QString typed = text();
    // The stored value comes back through showValue; until then the old one.
    setText(format(value_));
    emit committed(typed);
}
