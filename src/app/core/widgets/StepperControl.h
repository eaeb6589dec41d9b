#pragma once
#include <QWidget>

class QToolButton;

// A pair of small arrow buttons that step a whole number up or down within a
// range, one step per click (the value itself is shown by the owner).
class StepperControl : public QWidget {
    Q_OBJECT
public:
    StepperControl(int minimum, int maximum, QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int value);  // kept within the range; emits valueChanged when it changes
    void stepUp() { setValue(value_ + 1); }
    void stepDown() { setValue(value_ - 1); }

signals:
    void valueChanged(int value);

protected:
    void changeEvent(QEvent* e) override;

private:
    void updateButtons();

    int minimum_, maximum_, value_;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};
