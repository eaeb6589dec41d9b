/*
 * Implements the painted buttons of the Edit panel. EffectTile looks up its symbol and tint once,
 * when it is constructed. It places its caption in a row layout whose left margin leaves room for
 * the symbol that paintEvent draws. QuickToneButton has two modes, chosen by the constructor: a
 * gradient swatch, or a symbol over a circle. paintEvent picks the mode by whether symbol_ is
 * empty.
 */
#include "app/editor/panels/EditPanelTiles.h"

#include "app/core/KVTheme.h"
#include "app/editor/panels/EditEffectTiles.h"
#include "app/editor/panels/ShrinkingLabel.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

EffectTile::EffectTile(const QString& name, QWidget* parent)
    : QAbstractButton(parent),
      name_(name),
      symbol_(EditEffectTiles::editEffectIcon(name)),
      tint_(EditEffectTiles::editEffectTint(name)) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(name);
    auto* row = new QHBoxLayout(this);
    // The left margin of 38 is an 8 px inset, plus the 22 px symbol box painted at x = 8 in
    // paintEvent, plus an 8 px gap. Change the two together.
    row->setContentsMargins(8 + 22 + 8, 9, 8, 9);
    row->setSpacing(8);
    caption_ = new ShrinkingLabel(name, this);
    QFont f = TextStyle::font(TextRole::caption2);
    f.setWeight(QFont::DemiBold);
    caption_->setFont(f);
    caption_->setColor(KVTheme::text());
    // Mouse events pass through the caption to the button, so pressing anywhere on the tile sets
    // isDown() and triggers clicked.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(caption_, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A caption 16 px high gives 9 + max(20, 16) + 9 = 38. The 120 is only a hint, because the
// horizontal policy is Expanding.
QSize EffectTile::sizeHint() const { return {120, 9 + std::max(20, caption_->sizeHint().height()) + 9}; }

void EffectTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    // While pressed, the tile is filled with its tint lightened to 140 %.
    p.fillPath(shape, isDown() ? tint_.lighter(140) : tint_);
    // The symbol box is 14 px high and centred vertically. With a height of 38 it sits at y = 12.
    SymbolIcons::paint(p, QRectF(8, (height() - 14) / 2.0, 22, 14), symbol_, KVTheme::text());
}

QuickToneButton::QuickToneButton(QList<QColor> colors, QWidget* parent)
    : QAbstractButton(parent), colors_(std::move(colors)) {
    setCursor(Qt::PointingHandCursor);
    // The button is fixed at the 30×30 hint. The 28 px circle at offset 1 leaves a 1 px margin on
    // each side.
    setFixedSize(sizeHint());
}

QuickToneButton::QuickToneButton(const QString& symbol, bool filled, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), filled_(filled) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void QuickToneButton::setSelected(bool selected) {
    // Returning early when nothing changes avoids a needless repaint.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void QuickToneButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 1, 28, 28);
    // Symbol mode applies only when the symbol constructor received a non-empty string. The colour
    // constructor leaves symbol_ empty, so it always paints the gradient.
    if (!symbol_.isEmpty()) {
        if (filled_) {
            p.setPen(Qt::NoPen);
            p.setBrush(KVTheme::withOpacity(Qt::white, 0.12));
        } else {
            p.setPen(QPen(KVTheme::withOpacity(Qt::white, 0.35), 1));
            p.setBrush(Qt::NoBrush);
        }
        // The half-pixel inset keeps the 1 px outline inside the widget, so its edge is not
        // clipped.
        p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        SymbolIcons::paint(p, circle.adjusted(7, 7, -7, -7), symbol_, KVTheme::text());
        return;
    }
    // Qt's angular gradient starts at 3 o'clock and runs counter-clockwise;
    // stops run once round and close on the first colour.
    QConicalGradient g(circle.center(), 0);
    // With three colours the stops fall at 0, 1/3 and 2/3. The extra stop at 1.0 repeats the first
    // colour, so the sweep has no seam where it meets itself.
    for (int i = 0; i < colors_.size(); ++i) g.setColorAt(double(i) / colors_.size(), colors_[i]);
    if (!colors_.isEmpty()) g.setColorAt(1.0, colors_.front());
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(circle);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected_ ? QColor(Qt::white) : KVTheme::withOpacity(Qt::white, 0.2), 2));
    // The ring is inset by 1, so the 2 px pen stays inside the filled circle.
    p.drawEllipse(circle.adjusted(1, 1, -1, -1));
}
