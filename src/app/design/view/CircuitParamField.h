#pragma once
// A parameter of a circuit part typed in the user's locale, with an optional
// scale suffix, and shown with six significant digits (1e-06 stays readable
// where fixed decimals show 0).

#include <QLineEdit>

class CircuitParamField : public QLineEdit {
    Q_OBJECT
public:
    explicit CircuitParamField(QWidget* parent = nullptr);
    // Shows the value, unless the user is typing.
    void showValue(double value);
    static QString format(double value);

signals:
    // The text as typed; the owner parses it and refuses what is not a value.
    void committed(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void commit();
    double value_ = 0;
};
