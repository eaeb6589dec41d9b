/*
 * A line edit over a double. value_ is the last value shown or committed, and the text is rebuilt
 * from it by format. Return or focus-out runs commit, which parses the text, emits committed for a
 * finite number, then rewrites the text. fitText resizes the field after each text change.
 */
#include "app/core/widgets/NumberField.h"

#include "platform/ui/TextStyle.h"

#include <QFocusEvent>

#include <algorithm>
#include <cmath>

NumberField::NumberField(int width, int fractionDigits, QWidget* parent)
    : QLineEdit(parent), width_(width), digits_(fractionDigits) {
    setFixedWidth(width);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    setTextMargins(0, 0, 2, 0);
    connect(this, &QLineEdit::returnPressed, this, &NumberField::commit);
    setText(format(value_, digits_));
    fitText();
}

void NumberField::fitText() {
    // The frame and the text margins around the digits, as the style draws them.
    const int need = fontMetrics().horizontalAdvance(text()) + textMargins().left() + textMargins().right() + 12;
    // The width follows the text between the given width and three times it. For example, width 48
    // and need 200 give 144, and the text is cut.
    const int wide = std::clamp(need, width_, 3 * width_);
    if (width() != wide) setFixedWidth(wide);
    const bool cut = need > wide;
    // The tooltip is changed only when the text is cut, or while it is still the one set here
    // (kept in numberTip). A tooltip set elsewhere therefore survives.
    if (cut || toolTip() == property("numberTip").toString()) {
        setToolTip(cut ? text() : QString());
        setProperty("numberTip", toolTip());
    }
    if (cut && !hasFocus()) setCursorPosition(0);
}

QString NumberField::format(double value, int fractionDigits, const QLocale& locale) {
    if (!std::isfinite(value)) return QString();
    if (fractionDigits < 0) return locale.toString(value == 0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
    // A value that rounds to zero shows as "0", not "-0".
    const double scale = std::pow(10.0, fractionDigits);
    // For example, -0.004 with 2 digits scales to -0.4, which rounds to zero, so the text is 0.00
    // and not -0.00.
    if (std::round(value * scale) == 0) value = 0;
    return locale.toString(value, 'f', fractionDigits);
}

std::optional<double> NumberField::parse(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void NumberField::showValue(double value) {
    value_ = value;
    // Text being typed is not overwritten. value_ still updates, so a refused entry shows this
    // newer value.
    if (hasFocus() && isModified()) return;
    const QString shown = format(value, digits_);
    if (text() != shown) setText(shown);
    fitText();
}

// NaN formats as an empty string, which leaves the placeholder showing.
void NumberField::showNone() { showValue(std::nan("")); }

void NumberField::focusOutEvent(QFocusEvent* e) {
    if (isModified()) commit();
    QLineEdit::focusOutEvent(e);
}

void NumberField::commit() {
    setModified(false);
    const std::optional<double> v = parse(text());
    if (v) {
        value_ = *v;
        emit committed(*v);
    }
    // The stored value comes back through showValue; show it now either way.
    setText(format(value_, digits_));
    fitText();
}
