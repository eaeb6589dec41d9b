#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

// The modal "Resize" dialog: the photo's current size, a field for the new
// long edge (prefilled with the current one), "Resize" and "Cancel".
class ResizeDialog : public QDialog {
    Q_OBJECT
public:
    ResizeDialog(qint64 width, qint64 height, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }

    // Runs the dialog modally over the active window: the field's text when it
    // ends with "Resize", none on "Cancel".
    static std::optional<QString> ask(qint64 width, qint64 height);
    // Tests replace the modal run; the runner returns QDialog::Accepted or
    // Rejected. An empty function restores the real one.
    using Runner = std::function<int(ResizeDialog&)>;
    static void setRunner(Runner runner);

    // The text as a number of pixels: the whole text must be the number, with
    // "." as the decimal separator and nothing around it ("1920 " and "2,000"
    // are no numbers); infinities and NaN are refused as well.
    static std::optional<double> parseLongEdge(const QString& text);

private:
    QLineEdit* field_ = nullptr;
};
