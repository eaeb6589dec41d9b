/*
 * Builds the tools palette: a blue header with a close button, then a scrolling column holding an
 * Open Design tile and, for each entry of sections(), a bold caption and a two-column grid of tool
 * tiles. Clicking a tool tile selects that tool on the EditorScreen, and clicking Open Design asks
 * the shell for a new design page; either one then calls dismiss_ if it is set. makeSheet wraps
 * the palette in a dialog whose dismiss closes that dialog, while an inline palette gets an empty
 * dismiss and hides its close button. PaletteTile, Divider and the helpers are local drawing and
 * styling pieces used only here.
 */
#include "app/core/ShellRequests.h"
#include "app/editor/tools/ToolsPaletteSheet.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A plain button drawn as a rounded tile: the tool's symbol, its title, space.
class PaletteTile : public QPushButton {
public:
    // Flat, so Qt draws no button chrome of its own; paintEvent draws the whole tile. The
    // accessible name carries the title because the text is painted, not set as button text.
    PaletteTile(const QString& symbol, const QString& title, const QColor& background, QWidget* parent)
        : QPushButton(parent), symbol_(symbol), title_(title), background_(background) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        QFont f = TextStyle::font(TextRole::caption);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // With an Expanding width and a minimum of 10, the grid can narrow a tile below its size
        // hint, and the painted title is then clipped by its text rectangle.
        setMinimumWidth(10);
        setAccessibleName(title);
    }
    const QString& title() const { return title_; }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        // Width is title advance + 16 (icon) + 6 (gap) + 20 (10 on each side); height is the
        // taller of text and icon + 20. For example, an 80 px title in 15 px-high text gives 122 ×
        // 36.
        return {fm.horizontalAdvance(title_) + 16 + 6 + 20, std::max(fm.height(), 16) + 20};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        // While pressed, the tile shows a 14% white fill in place of its own background.
        p.fillPath(shape, isDown() ? KVTheme::withOpacity(Qt::white, 0.14) : background_);
        // A 16 px icon box placed 10 px from the left and centred vertically.
        const QRectF icon(10, (height() - 16) / 2.0, 16, 16);
        SymbolIcons::paint(p, icon, symbol_, KVTheme::text());
        p.setPen(KVTheme::text());
        p.setFont(font());
        // icon.right() is 26, so the text starts at x = 32 and is width − 42 wide, which leaves a
        // 10 px right margin.
        p.drawText(QRectF(icon.right() + 6, 0, width() - icon.right() - 16, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   title_);
    }

private:
    QString symbol_, title_;
    QColor background_;
};

// Returns a new label owned by `parent`, in bold caption font and the dim text colour, used for
// section headings.
QLabel* captionBold(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = TextStyle::font(TextRole::caption);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, KVTheme::textDim());
    l->setPalette(p);
    return l;
}

// A 1 px-high rule in 15% white, placed between palette sections.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), KVTheme::withOpacity(Qt::white, 0.15)); }
};

void fill(QWidget* w, const QColor& colour) {
    // Without autoFillBackground, the palette's Window colour is not painted behind the widget.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

}  // namespace

const std::vector<ToolsPaletteSheet::Section>& ToolsPaletteSheet::sections() {
    // Built once on first call and then shared; each span views the tool list returned by the
    // matching StudioToolSections function.
    static const std::vector<Section> all = {
        {"Drawing", StudioToolSections::sectionDrawing()}, {"Select", StudioToolSections::sectionSelect()},
        {"Focus", StudioToolSections::sectionFocus()},     {"Retouch", StudioToolSections::sectionRetouch()},
        {"Navigate", StudioToolSections::sectionNavigate()},
    };
    return all;
}

ToolsPaletteSheet::ToolsPaletteSheet(EditorScreen& appModel, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), app_(appModel), dismiss_(std::move(dismiss)) {
    setObjectName(QStringLiteral("ToolsPaletteSheet"));
    setMinimumSize(420, 480);
    fill(this, KVTheme::panel());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("tools.header"));
    fill(header, KVTheme::headerBlue());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 12, 8);
    auto* heading = new QLabel(QStringLiteral("Tools"), header);
    QFont headingFont = TextStyle::font(TextRole::headline);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    QPalette white = heading->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(white);
    headerRow->addWidget(heading);
    headerRow->addStretch(1);
    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("tools.close"));
    close->setFlat(true);
    close->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), Qt::white));
    close->setAccessibleName(QStringLiteral("Close"));
    // The close button is shown only when dismiss_ is set, so this lambda never runs with an empty
    // function.
    connect(close, &QPushButton::clicked, this, [this] { dismiss_(); });
    // Inline there is no presentation to close.
    close->setVisible(bool(dismiss_));
    headerRow->addWidget(close);
    root->addWidget(header);

    // The grid
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    fill(content, KVTheme::panel());
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(16);

    // The Open Design tile uses a 20% accent fill, which sets it apart from the 7% white of the
    // tool tiles below.
    auto* design = new PaletteTile(QStringLiteral("pencil.and.ruler"), QStringLiteral("Open Design (Draxel toolbox + laser)"),
                                   KVTheme::withOpacity(KVTheme::accent(), 0.2), content);
    design->setObjectName(QStringLiteral("tools.openDesign"));
    connect(design, &QPushButton::clicked, this, [this] {
        // Opens the design page first, then closes the sheet if there is one; inline, the palette
        // stays on screen.
        app_.shell.newDesignPage();
        if (dismiss_) dismiss_();
    });
    col->addWidget(design);
    col->addWidget(captionBold(QStringLiteral("Photo tools"), content));

    // Puts a divider only between sections, so none appears above the first one.
    bool first = true;
    for (const Section& section : sections()) {
        if (!first) col->addWidget(new Divider(content));
        first = false;
        auto* block = new QVBoxLayout;
        block->setSpacing(8);
        block->addWidget(captionBold(QString::fromLatin1(section.title), content));
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(8);
        grid->setHorizontalSpacing(8);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        int index = 0;
        for (StudioTool tool : section.tools) {
            // One tile per tool, with icon and title taken from the tool; its object name is
            // "tool." followed by the tool's raw value.
            auto* tile = new PaletteTile(systemImage(tool), title(tool), KVTheme::withOpacity(Qt::white, 0.07), content);
            tile->setObjectName(QStringLiteral("tool.") + rawValue(tool));
            // `tool` is captured by value, so each tile keeps its own tool after the loop moves
            // on.
            connect(tile, &QPushButton::clicked, this, [this, tool] {
                app_.selectTool(tool);
                if (dismiss_) dismiss_();
            });
            // Fills the grid row by row, two tiles per row: index 5 goes to row 2, column 1.
            grid->addWidget(tile, index / 2, index % 2);
            ++index;
        }
        block->addLayout(grid);
        col->addLayout(block);
    }
    col->addStretch(1);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);
}

// Returns a parentless-to-the-caller dialog owned by `window` through Qt parenting; the palette
// inside closes the dialog through its dismiss function.
QDialog* ToolsPaletteSheet::makeSheet(EditorScreen& appModel, QWidget* window) {
    auto* d = new QDialog(window);
    d->setObjectName(QStringLiteral("sheet.toolsPalette"));
    d->setWindowTitle(QStringLiteral("Tools"));
    // A palette: the module bar and the canvas stay usable while it floats.
    d->setProperty("sheetModeless", true);
    auto* col = new QVBoxLayout(d);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new ToolsPaletteSheet(appModel, [d] { d->close(); }, d));
    // The initial size of 460 × 620 is above the palette's 420 × 480 minimum, so the palette fits
    // without being squeezed.
    d->resize(460, 620);
    return d;
}
