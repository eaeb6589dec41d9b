/*
 * Builds the modal resize dialog, runs it and parses the long edge typed into it. The dialog shows
 * the current size and a long-edge field prefilled with the larger dimension. ask builds the
 * dialog over the active window and runs it through the shared runner, or through exec when none
 * is set; it returns the field's raw text only on acceptance. parseLongEdge is a separate step
 * that turns that text into a finite number.
 */
#include "app/editor/geometry/ResizeDialog.h"

#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/geometry/GeometryDialogStyle.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {
// One function-local static serves every ask call, so a runner set here stays in force until an
// empty one replaces it.
ResizeDialog::Runner& runner() {
    static ResizeDialog::Runner r;
    return r;
}
}  // namespace

ResizeDialog::ResizeDialog(qint64 width, qint64 height, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialog.resize"));
    setWindowTitle(QStringLiteral("Resize"));
    setModal(true);
    setPalette(DarkAppearance::palette());  // the dark scheme, wherever it is shown

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(10);
    auto* message = new QLabel(QStringLiteral("Resize"), this);
    message->setFont(TextStyle::font(TextRole::headline));
    col->addWidget(message);
    col->addWidget(GeometryDialogStyle::secondaryLabel(QStringLiteral("Scale long edge (keeps aspect). Current ") +
                                                           QString::number(width) + QChar(0x00D7) +
                                                           QString::number(height) + QLatin1Char('.'),
                                                       this));
    // The larger side is the long edge: 4000 × 3000 prefills "4000".
    field_ = new QLineEdit(QString::number(std::max(width, height)), this);
    field_->setObjectName(QStringLiteral("longEdgeField"));
    field_->setFixedSize(120, 24);
    col->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // With auto-default off, Cancel does not become the default button when it gets focus.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    auto* resize = GeometryDialogStyle::prominentButton(QStringLiteral("Resize"), this);
    buttons->addWidget(resize);
    col->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(resize, &QPushButton::clicked, this, &QDialog::accept);
    // Everything is selected, so the first keystroke replaces the prefilled number.
    field_->selectAll();
    field_->setFocus();
}

std::optional<QString> ResizeDialog::ask(qint64 width, qint64 height) {
    ResizeDialog dialog(width, height, QApplication::activeWindow());
    // An empty std::function tests false, so exec runs unless a runner has been installed.
    const int result = runner() ? runner()(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return std::nullopt;
    // The text is read before the dialog on the stack is destroyed; it is returned unparsed.
    return dialog.field()->text();
}

void ResizeDialog::setRunner(Runner r) { runner() = std::move(r); }

std::optional<double> ResizeDialog::parseLongEdge(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    double value = 0;
    // from_chars reads "." as the decimal point whatever the locale, and takes no leading spaces
    // or "+"; "1920 " stops at the space, so ptr differs from end and the text is refused.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // "1e400" fails with result_out_of_range and "inf" parses but is not finite; zero and negative
    // numbers pass through unchanged.
    if (ec != std::errc() || ptr != end || bytes.isEmpty() || !std::isfinite(value)) return std::nullopt;
    return value;
}
