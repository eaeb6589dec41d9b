/*
 * Shows a column of checkable choices, each drawn as a radio glyph in the accent or dim colour
 * followed by its title. Clicking a choice writes its position to the bound index. refresh checks
 * only the choice whose position equals that index, so an index out of range checks none.
 */
#include "app/core/widgets/RadioList.h"

#include "app/core/KVTheme.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class RadioChoice : public QAbstractButton {
public:
    RadioChoice(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(TextStyle::font(TextRole::caption));
        setFixedHeight(20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 14 px glyph, vertically centred at the left; the text starts at x = 22, leaving an 8
        // px gap.
        const QRectF glyph(0, (height() - 14) / 2.0, 14, 14);
        SymbolIcons::paint(p, glyph, isChecked() ? QStringLiteral("circle.inset.filled") : QStringLiteral("circle"),
                           isChecked() ? KVTheme::accent() : KVTheme::textDim());
        p.setPen(KVTheme::text());
        p.setFont(font());
        p.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

}  // namespace

RadioList::RadioList(const QStringList& titles, Binding<int> index, QWidget* parent)
    : QWidget(parent), index_(std::move(index)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    for (int i = 0; i < titles.size(); ++i) {
        auto* c = new RadioChoice(titles[i], this);
        connect(c, &QAbstractButton::clicked, this, [this, i] {
            index_.set(i);
            // The click has already toggled the choice. refresh restores the states from the
            // index, so clicking the checked choice leaves it checked.
            refresh();
        });
        col->addWidget(c);
        choices_.push_back(c);
    }
    new RefreshCoalescer(index_.source, [this] { refresh(); }, this);
    refresh();
}

void RadioList::refresh() {
    for (size_t i = 0; i < choices_.size(); ++i) choices_[i]->setChecked(int(i) == index_.get());
}
