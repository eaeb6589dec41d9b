/*
 * Draws the text panel's small custom buttons: a symbol button, colour swatches, alignment buttons
 * and a font row that shows its family in that font. Each one paints itself over a rounded tile
 * and reacts to clicks through QAbstractButton. The state each one draws is set by its owner
 * through setters or the constructor. labeledSlider builds the panel's whole-number slider rows
 * from a binding.
 */
#include "app/editor/text/TextPanelParts.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/NumberRow.h"
#include "app/editor/text/TextFontResolver.h"
#include "platform/ui/SymbolIcons.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// The object name is "chrome." plus the symbol, so each button can be found by its symbol.
ChromeButton::ChromeButton(const QString& symbol, QWidget* parent) : QAbstractButton(parent), symbol_(symbol) {
    setObjectName(QStringLiteral("chrome.") + symbol);
    setFixedSize(32, 28);
    setCursor(Qt::PointingHandCursor);
}

void ChromeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 5, 5);
    // A disabled button gets a fainter tile and a dimmed glyph.
    const bool on = isEnabled();
    p.fillPath(tile, QColor::fromRgbF(1, 1, 1, on ? 0.08f : 0.03f));
    // Draws a 16-pixel glyph whose corner sits 7.5 pixels up and left of the button's centre.
    const QRectF glyph(rect().center().x() - 7.5, rect().center().y() - 7.5, 16, 16);
    SymbolIcons::paint(p, glyph, symbol_, on ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.3f));
}

TextColorSwatch::TextColorSwatch(std::optional<RGBAColor> color, bool spectrum, bool gradient, QWidget* parent)
    : QAbstractButton(parent), color_(color), spectrum_(spectrum), gradient_(gradient) {
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
}

// The fill is chosen by priority: spectrum over gradient, gradient over a given colour, and grey
// when none is set.
void TextColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath tile;
    tile.addRoundedRect(r, 4, 4);
    if (spectrum_) {
        // Qt's conical gradient starts at 3 o'clock and runs counter-clockwise;
        // the swatch turns clockwise, so the stops go in reverse.
        QConicalGradient g(r.center(), 0);
        // Red is at both ends so the ring of hues closes without a seam.
        const QColor hues[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, QColor(128, 0, 128), Qt::red};
        constexpr int n = 7;
        // Stops are reversed: i = 0 gives red at 1.0, i = 3 gives cyan at 0.5, and i = 6 gives red
        // at 0.
        for (int i = 0; i < n; ++i) g.setColorAt(1.0 - double(i) / (n - 1), hues[i]);
        p.fillPath(tile, g);
    } else if (gradient_) {
        // Runs top to bottom, from orange to red.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(255, 165, 0));
        g.setColorAt(1, Qt::red);
        p.fillPath(tile, g);
    } else if (color_) {
        p.fillPath(tile, QColor::fromRgbF(float(color_->red), float(color_->green), float(color_->blue)));
    } else {
        p.fillPath(tile, Qt::gray);
    }
    QPainterPath border;
    // The border rect is inset half a pixel so the one-pixel pen lands on whole pixels.
    border.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1));
    p.drawPath(border);
}

AlignmentButton::AlignmentButton(const QString& symbol, int value, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), value_(value) {
    setObjectName(QStringLiteral("align.%1").arg(value));
    setFixedSize(28, 26);
    setCursor(Qt::PointingHandCursor);
    // Value 3 is justify; all other values share the tooltip "Align".
    setToolTip(value == 3 ? QStringLiteral("Justify") : QStringLiteral("Align"));
}

// Repaints only when the state actually changes.
void AlignmentButton::setCurrent(bool current) {
    if (current_ == current) return;
    current_ = current;
    update();
}

void AlignmentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(tile, current_ ? KVTheme::withOpacity(KVTheme::accent(), 0.45) : QColor::fromRgbF(1, 1, 1, 0.08f));
    const QRectF glyph(rect().center().x() - 6.5, rect().center().y() - 6.5, 14, 14);
    SymbolIcons::paint(p, glyph, symbol_, Qt::white);
}

FontRowButton::FontRowButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("fontRow"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An unchanged family is skipped only once a face has been resolved, so the first call always
// resolves, even for an empty family.
void FontRowButton::setFamily(const QString& family) {
    if (family == family_ && !face_.family().isEmpty()) return;
    family_ = family;
    // The family is resolved at normal weight and drawn at size 14.
    face_ = TextFontResolver::shared().resolve(family, QFont::Normal).font(14);
    update();
}

// The height follows the resolved face, plus 8 pixels above and below.
QSize FontRowButton::sizeHint() const { return {160, QFontMetrics(face_).height() + 16}; }

void FontRowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(tile, QColor::fromRgbF(1, 1, 1, 0.08f));
    const QRect inner = rect().adjusted(8, 8, -8, -8);
    // The 12-pixel chevron sits at the right edge of the inner area.
    const QRectF chooser(inner.right() - 12, inner.center().y() - 6, 12, 12);
    p.setFont(face_);
    p.setPen(KVTheme::text());
    // The text area stops 20 pixels short of the right edge to leave room for the chevron, and
    // reaches 4 pixels past the inner area above and below.
    const QRect textRect = inner.adjusted(0, -4, -20, 4);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(face_).elidedText(family_, Qt::ElideRight, textRect.width()));
    SymbolIcons::paint(p, chooser, QStringLiteral("chevron.up.chevron.down"), KVTheme::text());
}

namespace TextPanelParts {

// Builds a slider row with a 48-pixel field that shows whole numbers and has no stepper, bound to
// the given value.
NumberRow* labeledSlider(const QString& title, Binding<double> value, double lo, double hi, QWidget* parent) {
    NumberRow::Spec spec;
    spec.label = title;
    spec.lo = lo;
    spec.hi = hi;
    spec.fieldWidth = 48;
    spec.fractionDigits = 0;
    spec.stepper = false;
    return new NumberRow(spec, std::move(value), parent);
}

}  // namespace TextPanelParts
