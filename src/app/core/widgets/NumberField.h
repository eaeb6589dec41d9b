#pragma once
#include <QLineEdit>
#include <QLocale>

#include <optional>

// A number typed in the user's locale. The text commits on Return or when
// focus leaves; only finite numbers are taken, as typed (no clamping here:
// whoever uses the value clamps it). A refused text shows the value again.
// A negative number of fraction digits shows as many as the value needs.
// A number wider than the field widens it (up to three times its width);
// one wider still shows its first digits and the whole number as a tooltip.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    NumberField(int width, int fractionDigits, QWidget* parent = nullptr);

    // Shows `value`, unless the user is in the middle of typing.
    void showValue(double value);
    // Shows no number (the placeholder), unless the user is in the middle of typing.
    void showNone();
    double shownValue() const { return value_; }

    static QString format(double value, int fractionDigits, const QLocale& locale = QLocale());
    // Finite numbers only; white space around the text is ignored.
    static std::optional<double> parse(const QString& text, const QLocale& locale = QLocale());

signals:
    void committed(double value);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void commit();
    void fitText();

    int width_;
    int digits_;
    double value_ = 0;
};
