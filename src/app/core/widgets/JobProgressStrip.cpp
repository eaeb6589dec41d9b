/*
 * Shows the queue's current job as a caption, a Bar and a Cancel button in one row. refresh reads
 * visibility, text, fraction and cancelling state afresh from the queue. It runs from the
 * constructor, from showOnlyFor, and from the coalescer set on the queue. The queue is held in a
 * QPointer, so once the queue is destroyed the strip hides and Cancel does nothing.
 */
#include "app/core/widgets/JobProgressStrip.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/tasks/JobQueue.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

// A slim rounded bar: the track, then the part done in the accent colour.
class JobProgressStrip::Bar : public QWidget {
public:
    // The bar is fixed at 120 by 6 pixels, so the corner radius below is 3 and both ends are
    // round.
    explicit Bar(QWidget* parent) : QWidget(parent) { setFixedSize(120, 6); }
    void setFraction(double f) {
        f = std::clamp(f, 0.0, 1.0);
        // The clamp folds out-of-range fractions onto 0 or 1. An unchanged fraction skips the
        // repaint.
        if (f == fraction_) return;
        fraction_ = f;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r = QRectF(rect());
        const double radius = r.height() / 2;
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(r, radius, radius);
        if (fraction_ <= 0) return;
        p.setBrush(KVTheme::accent());
        // The filled part is at least as wide as the bar is tall, so a tiny fraction still draws a
        // round cap. For example, 0.01 of 120 is 1.2, widened to 6.
        p.drawRoundedRect(QRectF(r.x(), r.y(), std::max(r.height(), r.width() * fraction_), r.height()), radius, radius);
    }

private:
    double fraction_ = 0;
};

JobProgressStrip::JobProgressStrip(JobQueue& queue, QWidget* parent) : QWidget(parent), queue_(&queue) {
    setObjectName(QStringLiteral("jobProgress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    text_ = new QLabel(this);
    text_->setFont(TextStyle::font(TextRole::caption));
    QPalette dim = text_->palette();
    dim.setColor(QPalette::WindowText, KVTheme::textDim());
    text_->setPalette(dim);
    row->addWidget(text_);

    bar_ = new Bar(this);
    bar_->setObjectName(QStringLiteral("jobProgress.bar"));
    row->addWidget(bar_, 0, Qt::AlignVCenter);

    const SymbolButton::Style style{.symbolSize = 10,
                                    .titleFont = TextStyle::system(10, QFont::DemiBold),
                                    .spacing = 4,
                                    .minWidth = 0,
                                    .padH = 8,
                                    .padV = 3,
                                    .horizontal = true,
                                    .color = Qt::white,
                                    .background = QColor(255, 255, 255, 30),
                                    .underline = QColor(),
                                    .cornerRadius = 5};
    cancel_ = new SymbolButton(QStringLiteral("xmark"), QStringLiteral("Cancel"), style, this);
    cancel_->setObjectName(QStringLiteral("jobProgress.cancel"));
    cancel_->setToolTip(QStringLiteral("Stop this operation; the photo stays as it was"));
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (queue_) queue_->cancel();
    });
    row->addWidget(cancel_, 0, Qt::AlignVCenter);

    // The coalescer is parented to the strip, so it is deleted with it. The local name itself is
    // unused.
    auto* coalescer = new RefreshCoalescer(&queue, [this] { refresh(); }, this);
    Q_UNUSED(coalescer);
    refresh();
}

QString JobProgressStrip::text() const { return text_->text(); }

void JobProgressStrip::stackTextAbove() {
    auto* row = qobject_cast<QHBoxLayout*>(layout());
    // A second call finds the QVBoxLayout set below and returns at once.
    if (!row) return;
    row->removeWidget(text_);
    // The stretch after Cancel keeps the bar and Cancel at the left once the row spans the column.
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    text_->setWordWrap(true);
    column->addWidget(text_);
    // The row of bar and Cancel goes under the text (the holder takes the row from the strip).
    auto* holder = new QWidget(this);
    holder->setLayout(row);
    column->addWidget(holder);
    setLayout(column);
}

void JobProgressStrip::showOnlyFor(std::function<bool(const QString&)> accepts) {
    accepts_ = std::move(accepts);
    refresh();
}

void JobProgressStrip::refresh() {
    // The strip hides when the queue is gone, when the queue shows no progress, or when a filter
    // is set and rejects the running job's name. With no filter, every job is accepted.
    const bool shown = queue_ && queue_->showsProgress() && (!accepts_ || accepts_(queue_->runningName()));
    setVisible(shown);
    if (!shown) return;
    fraction_ = queue_->fraction();
    OutsideText::show(text_, queue_->text(), OutsideText::kLineChars);
    bar_->setFraction(fraction_);
    // Cancel is disabled while the queue reports it is cancelling, so one job cannot be cancelled
    // twice.
    cancel_->setEnabled(!queue_->isCancelling());
}
