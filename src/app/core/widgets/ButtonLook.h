#pragma once
#include <QColor>
#include <QLabel>
#include <QString>

// Style sheets of the coloured push buttons. A styled button loses Qt's own
// disabled look, so each one ends with the same rule: off reads as off, a
// flat grey with dimmed text, whatever colour the button has when on.
namespace ButtonLook {

// The rule a push-button style sheet ends with.
QString disabledRule();
// A button filled with `fill` behind white text, and its disabled state.
QString filled(const QColor& fill, const QString& padding = QStringLiteral("4px 10px"), int radius = 5);

}  // namespace ButtonLook

// A caption beside a control that says why the control is off: shown only
// while the control is disabled and a reason is set, so the panel (not a
// tooltip) tells the user what to do.
class DisabledReason : public QLabel {
    Q_OBJECT
public:
    DisabledReason(QWidget* control, QWidget* parent = nullptr);
    void setReason(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    QWidget* control_;
};
