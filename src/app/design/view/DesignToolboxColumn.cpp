/*
 * Builds the design screen's toolbox column: a scroll area of buttons under headings, the circuit
 * parts first and then each toolbox section, two buttons to a grid row. DesignToolboxButton paints
 * its own rounded face, symbol and title of at most two lines, and only shows the active flag it
 * is given. A click goes straight to the DesignViewModel as a tool selection. The column learns
 * the result through a RefreshCoalescer on the tools object, whose callback runs refresh() to mark
 * the armed circuit part or, with none, the chosen drawing tool.
 */
#include "app/design/view/DesignToolboxColumn.h"

#include "app/core/KVTheme.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The 8-point demibold font used for every button title.
QFont titleFont() {
    QFont f;
    f.setPointSizeF(8);
    f.setWeight(QFont::DemiBold);
    return f;
}

// Accent headings are 9 points in the accent colour; the others are 8 points and dim.
QLabel* heading(const QString& text, bool accent) {
    auto* l = new QLabel(text);
    QFont f;
    f.setPointSizeF(accent ? 9 : 8);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; padding: 0 8px;")
                         .arg((accent ? KVTheme::accent() : KVTheme::textDim()).name(QColor::HexArgb)));
    return l;
}

}  // namespace

DesignToolboxButton::DesignToolboxButton(const QString& symbol, const QString& title, const QColor& activeBackground,
                                         QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), activeBackground_(activeBackground) {
    setText(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DesignToolboxButton::setActive(bool active) {
    // No repaint when the state does not change.
    if (active_ == active) return;
    active_ = active;
    update();
}

// Room for the symbol and two lines of 8-point title.
QSize DesignToolboxButton::sizeHint() const { return {70, 54}; }
// The narrower minimum lets the two grid columns shrink; the height stays fixed at 54.
QSize DesignToolboxButton::minimumSizeHint() const { return {40, 54}; }

void DesignToolboxButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, 5, 5);
    // The inactive face is a faint translucent white.
    p.fillPath(shape, active_ ? activeBackground_ : QColor::fromRgbF(1, 1, 1, 0.06f));
    const QColor fg = active_ ? QColor(Qt::white) : KVTheme::text();
    // A 16-pixel symbol, centred across the button and 5 pixels from the top, so it ends at y =
    // 21.
    SymbolIcons::paint(p, QRectF(r.center().x() - 8, 5, 16, 16), symbol_, fg);
    // The title wraps onto at most two centred lines.
    const double width = r.width() - 6;
    // Words are never split, and the type never goes under 8 points: a word
    // wider than the button is cut with "…" (the tooltip names it whole).
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    // Empty pieces are skipped, so runs of spaces collapse to one space when the words are joined.
    QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words)
        if (metrics.horizontalAdvance(word) > width) word = metrics.elidedText(word, Qt::ElideRight, width);
    const QString shown = words.join(QLatin1Char(' '));
    QTextLayout layout(shown, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // The title starts at 23, just below the symbol.
    double y = 23;
    // At most two lines are created; any text that would need a third line is not laid out or
    // drawn.
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(3, y));
        y += line.height();
    }
    layout.endLayout();
    p.setPen(fg);
    // Each line already holds its position from setPosition, so it is drawn at the origin.
    for (int i = 0; i < std::min(layout.lineCount(), 2); ++i) layout.lineAt(i).draw(&p, QPointF(0, 0));
}

DesignToolboxColumn::DesignToolboxColumn(DesignViewModel& design, QWidget* parent)
    : QScrollArea(parent), design_(design) {
    setObjectName(QStringLiteral("designToolbox"));
    setFixedWidth(168);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The bar is always shown, so the content width stays the same whether or not it scrolls.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, KVTheme::panel());
    content->setPalette(pal);
    // Set on the scroll area too, so any area the content does not cover matches the panel colour.
    setPalette(pal);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(10);

    auto grid = [&] {
        auto* box = new QWidget;
        auto* g = new QGridLayout(box);
        g->setContentsMargins(6, 0, 6, 0);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(4);
        // Equal stretch, so both columns share the width.
        g->setColumnStretch(0, 1);
        g->setColumnStretch(1, 1);
        v->addWidget(box);
        return g;
    };

    v->addWidget(heading(QStringLiteral("CIRCUIT"), true));
    QGridLayout* circuits = grid();
    const QColor green = QColor::fromRgbF(0.2f, 0.78f, 0.35f, 0.55f);
    int i = 0;
    for (CircuitKind k : allCases<CircuitKind>()) {
        auto* b = new DesignToolboxButton(systemImage(k), title(k), green);
        b->setObjectName(QStringLiteral("circuit-") + rawValue(k));
        connect(b, &QAbstractButton::clicked, this, [this, k] { design_.selectCircuitTool(k); });
        // Fills two to a row: the fifth part (i = 4) lands in row 2, column 0.
        circuits->addWidget(b, i / 2, i % 2);
        // Pushed in allCases order, so refresh() can index this vector by size_t(k).
        circuitButtons_.push_back(b);
        ++i;
    }
    v->addWidget(heading(QStringLiteral("DRAXEL TOOLBOX"), true));
    // One slot for every tool, indexed by enum value. A tool that appears in no section keeps a
    // null slot, which refresh() skips.
    toolButtons_.resize(allCases<DraxelToolboxTool>().size(), nullptr);
    for (const DesignToolboxSection& section : toolboxSections()) {
        v->addWidget(heading(section.title, false));
        QGridLayout* tools = grid();
        int j = 0;
        for (DraxelToolboxTool t : section.tools) {
            auto* b = new DesignToolboxButton(systemImage(t), title(t), KVTheme::accent());
            b->setObjectName(QStringLiteral("tool-") + rawValue(t));
            connect(b, &QAbstractButton::clicked, this, [this, t] { design_.selectTool(t); });
            tools->addWidget(b, j / 2, j % 2);
            toolButtons_[size_t(t)] = b;
            ++j;
        }
    }
    v->addStretch(1);
    setWidget(content);
    // Only the tools object is observed, which is all that refresh() reads.
    auto* coalescer = new RefreshCoalescer(&design_.tools(), [this] { refresh(); }, this);
    (void)coalescer;
    refresh();
}

void DesignToolboxColumn::refresh() {
    const std::optional<CircuitKind> armed = design_.tools().circuitTool();
    const DraxelToolboxTool tool = design_.tools().tool();
    // Comparing the optional with k is false when no part is armed, so every part button goes
    // inactive.
    for (CircuitKind k : allCases<CircuitKind>()) circuitButtons_[size_t(k)]->setActive(armed == k);
    for (DraxelToolboxTool t : allCases<DraxelToolboxTool>())
        if (toolButtons_[size_t(t)]) toolButtons_[size_t(t)]->setActive(!armed && tool == t);
}
