/*
 * A dialog that edits the brush's paint colour in place: swatch clicks, pasted codes and the
 * centre sample write BrushPart fields at once, and a RefreshCoalescer on the brush brings the bar
 * and the mode buttons up to date after any brush change. code_ holds the text shown on the bar
 * and kept for "Copy #". It survives a refresh only while its last six digits still name the
 * current colour, so a pasted code keeps its own spelling until the colour is changed some other
 * way. In this file mode_ only drives which mode button is highlighted.
 */
#include "app/editor/tools/PaintColorPickerSheet.h"
#include "app/editor/vision/VisionOperations.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/SheetFrame.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/PaintColorCode.h"
#include "app/editor/tools/PaintPickerParts.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/brush/BrushPart.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A rounded, filled button for one grid colour: fixed at 22 high, stretching across its grid cell,
// at least 10 wide.
class ColorSwatch : public QAbstractButton {
public:
    ColorSwatch(const RGBAColor& c, QWidget* parent) : QAbstractButton(parent), color_(c) {
        setFixedHeight(22);
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        // Only red, green and blue are passed, so the swatch is always painted opaque.
        p.fillPath(path, QColor::fromRgbF(float(color_.red), float(color_.green), float(color_.blue)));
    }

private:
    RGBAColor color_;
};

// The current colour, opaque, with the code on it in black.
class ColorBar : public QLabel {
public:
    explicit ColorBar(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("colorBar"));
        setFixedHeight(28);
        setMinimumWidth(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = TextStyle::font(TextRole::caption2);
        // A monospaced face keeps every digit of the code the same width on the bar.
        f.setStyleHint(QFont::Monospace);
        f.setFamily(QStringLiteral("DejaVu Sans Mono"));
        setFont(f);
    }
    // Only the fill changes here; the code text is set separately through setText, and refresh
    // does both.
    void setColor(const QColor& c) {
        color_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(path, color_);
        // Black text is used whatever the fill, so the code has little contrast on dark colours.
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor color_;
};

}  // namespace

// 27 entries; the constructor places entry i at row i / 3 and column i % 3, so nine rows of three.
const std::vector<RGBAColor>& PaintColorPickerSheet::swatches() {
    // Rows of a standard colour and two lighter steps; the standard colours
    // are fixed sRGB values close to the desktop's named colours.
    static const std::vector<RGBAColor> grid{
        {1.0, 0.231, 0.188, 1}, {1.0, 0.4, 0.4, 1},   {1.0, 0.7, 0.7, 1},
        {1.0, 0.584, 0.0, 1},   {1.0, 0.6, 0.2, 1},   {1.0, 0.85, 0.55, 1},
        {1.0, 0.8, 0.0, 1},     {1.0, 0.95, 0.4, 1},  {1.0, 1.0, 0.75, 1},
        {0.204, 0.78, 0.349, 1}, {0.3, 0.85, 0.4, 1}, {0.7, 1.0, 0.7, 1},
        {0.196, 0.678, 0.902, 1}, {0.3, 0.85, 0.95, 1}, {0.7, 0.95, 1.0, 1},
        {0.0, 0.478, 1.0, 1},   {0.3, 0.5, 1.0, 1},   {0.65, 0.75, 1.0, 1},
        {0.686, 0.322, 0.871, 1}, {0.7, 0.4, 1.0, 1}, {0.85, 0.7, 1.0, 1},
        {1.0, 0.176, 0.333, 1}, {1.0, 0.45, 0.7, 1},  {1.0, 0.75, 0.85, 1},
        {1.0, 1.0, 1.0, 1},     {0.65, 0.65, 0.65, 1}, {0.0, 0.0, 0.0, 1},
    };
    return grid;
}

PaintColorPickerSheet::PaintColorPickerSheet(EditorScreen& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("PaintColorPickerSheet"));
    // The code starts from the colour the bar shows, so "Copy #" copies what is seen.
    code_ = PaintColorCode::code(app.editor->brush().paintColor());
    // No headline: the mode row leads.
    const SheetFrame sheet = SheetFrame::make(this, QString(), QSize(360, 0), 12, QStringLiteral("Color"));

    auto* modeRow = new QHBoxLayout;
    SquareIconButton::Look look;
    look.side = 32;
    look.corner = 5;
    look.idleOpacity = 0.10;
    look.symbolSize = 16;
    const QStringList symbols{QStringLiteral("paintpalette.fill"), QStringLiteral("square.grid.3x3.fill"),
                              QStringLiteral("line.3.horizontal"), QStringLiteral("circle.circle"),
                              QStringLiteral("slider.horizontal.3")};
    modeRow->addStretch(1);
    // Each button's loop index becomes mode_ when clicked, and refresh then highlights only that
    // button.
    for (int i = 0; i < symbols.size(); ++i) {
        auto* b = new SquareIconButton(symbols[i], look, this);
        connect(b, &QAbstractButton::clicked, this, [this, i] {
            mode_ = i;
            refresh();
        });
        modes_.push_back(b);
        modeRow->addWidget(b);
    }
    modeRow->addStretch(1);
    sheet.column->addLayout(modeRow);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    for (int i = 0; i < int(swatches().size()); ++i) {
        auto* s = new ColorSwatch(swatches()[size_t(i)], this);
        s->setObjectName(QStringLiteral("swatch.%1").arg(i));
        connect(s, &QAbstractButton::clicked, this, [this, i] { chooseSwatch(i); });
        // For example, index 7 lands at row 2, column 1.
        grid->addWidget(s, i / 3, i % 3);
    }
    sheet.column->addLayout(grid);

    auto* codeRow = new QHBoxLayout;
    bar_ = new ColorBar(this);
    auto* copy = new QPushButton(QStringLiteral("Copy #"), this);
    auto* paste = new QPushButton(QStringLiteral("Paste #"), this);
    copy->setObjectName(QStringLiteral("Copy #"));
    paste->setObjectName(QStringLiteral("Paste #"));
    for (QPushButton* b : {copy, paste}) {
        b->setFont(TextStyle::font(TextRole::caption));
        // Without this, a focused button could take Enter as the dialog's default and copy or
        // paste by accident.
        b->setAutoDefault(false);
    }
    connect(copy, &QPushButton::clicked, this, &PaintColorPickerSheet::copyCode);
    connect(paste, &QPushButton::clicked, this, [this] {
        pasteCode(QGuiApplication::clipboard()->text());
    });
    codeRow->addWidget(bar_, 1);
    codeRow->addWidget(copy);
    codeRow->addWidget(paste);
    sheet.column->addLayout(codeRow);

    const PaintPickerParts::BottomRow bottom = PaintPickerParts::addBottomRow(this, sheet.column, false);
    auto* sample = new QPushButton(this);
    sample->setObjectName(QStringLiteral("sample"));
    sample->setIcon(SymbolIcons::icon(QStringLiteral("eyedropper"), KVTheme::text()));
    sample->setToolTip(QStringLiteral("Sample center pixel into paint color"));
    sample->setAutoDefault(false);
    connect(sample, &QPushButton::clicked, this, &PaintColorPickerSheet::sampleCentre);
    // Inserted at position 0 so the eyedropper leads the bottom row.
    bottom.row->insertWidget(0, sample);
    // Colour edits reach the brush as they happen, so closing without OK keeps them; only OK
    // switches the fill kind to solid.
    connect(bottom.ok, &QPushButton::clicked, this, [this] {
        BrushPart& b = app_.editor->brush();
        b.paintFillKind = PaintFillKind::solid;
        accept();
    });

    // Parented to the dialog, so it lives as long as the sheet; any brush change, from here or
    // elsewhere, ends in refresh.
    new RefreshCoalescer(&app.editor->brush(), [this] { refresh(); }, this);
    refresh();
}

void PaintColorPickerSheet::chooseSwatch(int index) {
    // An index outside the 27 swatches changes nothing.
    if (index < 0 || index >= int(swatches().size())) return;
    const RGBAColor c = swatches()[size_t(index)];
    BrushPart& b = app_.editor->brush();
    b.paintColor = c;
    b.paintFillKind = PaintFillKind::solid;
    // Set before refresh, so names() matches and the fresh code is kept as written.
    code_ = PaintColorCode::code(c);
    refresh();
}

void PaintColorPickerSheet::copyCode() {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(code_);
}

void PaintColorPickerSheet::pasteCode(const QString& text) {
    const std::optional<RGBAColor> c = PaintColorCode::parse(text);
    if (!c) {
        // The colour and code_ are left as they were; only the status line reports the failure.
        app_.editor->statusText = QStringLiteral("No color code on the clipboard");
        return;
    }
    app_.editor->brush().paintColor = *c;
    // The pasted text is kept as given, not the trimmed form parse read. "80ff0000" is stored as
    // "#80ff0000", and names() still matches because it reads the last six digits, "ff0000".
    // Unlike chooseSwatch, the fill kind is not changed here.
    code_ = PaintColorCode::pasted(text);
    refresh();
}

void PaintColorPickerSheet::sampleCentre() {
    ImageEditorViewModel& e = *app_.editor;
    const QSizeF size = e.imagePixelSize();
    // The editor's sampler reports its outcome; one that reports nothing is not built yet.
    e.statusText = QString();
    // The point is the image centre in pixels, for example (2000, 1500) for a 4000 × 3000 image.
    VisionOps::samplePaintColor(e, QPointF(size.width() * 0.5, size.height() * 0.5));
    if (e.statusText().isEmpty()) e.statusText = QStringLiteral("Eyedropper is not available yet");
}

void PaintColorPickerSheet::refresh() {
    const RGBAColor color = app_.editor->brush().paintColor();
    // A colour set elsewhere (a sample, another panel) replaces a code that no longer names it.
    if (!PaintColorCode::names(code_, color)) code_ = PaintColorCode::code(color);
    // bar_ is always the ColorBar made in the constructor, which is what makes this cast valid.
    static_cast<ColorBar*>(bar_)->setColor(QColor::fromRgbF(float(color.red), float(color.green), float(color.blue)));
    bar_->setText(PaintColorCode::shown(code_));
    // Exactly one mode button is selected, the one whose index equals mode_.
    for (size_t i = 0; i < modes_.size(); ++i) modes_[i]->setSelected(int(i) == mode_);
}

namespace PaintPickerSheets {
QDialog* makeColorPicker(EditorScreen& app, QWidget* parent) { return new PaintColorPickerSheet(app, parent); }
}  // namespace PaintPickerSheets
