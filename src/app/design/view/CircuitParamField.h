#pragma once
// A parameter of a circuit part typed in the user's locale and shown with six
// significant digits (1e-06 stays readable where fixed decimals show 0).

#include <QLineEdit>

class CircuitParamField : public QLineEdit {
    Q_OBJECT
public:
    explicit CircuitParamField(QWidget* parent = nullptr);
    // Shows the value, unless the user is typing.
    void showValue(double value);
    static QString format(double value);

signals:
    void committed(double value);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void commit();
    double value_ = 0;
};
