// The gradient picker: style, the two colours and their presets, direction,
// and rotation, hue, saturation, scale and offset.
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/SelectableTile.h"
#include "app/core/widgets/SheetFrame.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/brush/PaintSwatchFactory.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/PaintPickerParts.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/brush/BrushPart.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace PaintGradientPresets {

// Presets 0 and 1 give fixed colour pairs. Any other index, including 2 and negative values, falls
// through to the default pair.
void colors(int preset, RGBAColor& a, RGBAColor& b) {
    switch (preset) {
    case 0: a = {1.0, 0.2, 0.2, 1.0}, b = {1.0, 0.9, 0.2, 1.0}; return;
    case 1: a = {1.0, 0.2, 0.65, 1.0}, b = {1.0, 0.55, 0.1, 1.0}; return;
    default: a = {1.0, 1.0, 1.0, 1.0}, b = {0.85, 0.85, 0.85, 1.0}; return;
    }
}

}  // namespace PaintGradientPresets

namespace {

// A bar 18 high as wide as its row: a picture stretched over it, or plain white.
class Bar : public QWidget {
public:
    explicit Bar(QWidget* parent) : QWidget(parent) {
        setFixedHeight(18);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setImage(const QImage& image) {
        image_ = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!image_.isNull()) {
            p.drawImage(QRectF(rect()), image_);
            return;
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        p.fillPath(path, Qt::white);
    }

private:
    QImage image_;
};

}  // namespace

namespace PaintPickerSheets {

// Each control copies b.paintGradient, changes one member and assigns the whole value back, so
// every edit is a single assignment. The coalesced refresh then redraws the tiles and selectors.
QDialog* makeGradientPicker(EditorScreen& app, QWidget* parent) {
    auto* d = new QDialog(parent);
    d->setObjectName(QStringLiteral("PaintGradientPickerSheet"));
    const SheetFrame sheet = SheetFrame::make(d, QStringLiteral("Gradient"), QSize(380, 520), 10);
    BrushPart& b = app.editor->brush();
    using PaintPickerParts::field;

    auto* styles = new QHBoxLayout;
    styles->setSpacing(8);
    std::vector<SelectableTile*> styleTiles;
    SelectableTile::Look look;
    look.size = QSize(36, 36);
    look.corner = 4;
    // refresh later indexes styleTiles by rawValue(style). That matches only while allCases lists
    // the styles with raw values 0, 1, 2… in this same order.
    for (PaintGradientStyle style : allCases<PaintGradientStyle>()) {
        auto* t = new SelectableTile(look, d);
        t->setObjectName(QStringLiteral("style.%1").arg(rawValue(style)));
        QObject::connect(t, &QAbstractButton::clicked, d, [&b, style] {
            PaintGradientSettings s = b.paintGradient();
            s.style = style;
            b.paintGradient = s;
        });
        styles->addWidget(t);
        styleTiles.push_back(t);
    }
    styles->addStretch(1);
    sheet.column->addLayout(styles);

    std::vector<SymbolButton*> selectors;
    Bar* preview = nullptr;
    // There are three preset rows. Row 0 holds the live preview bar, row 1 holds the two colour
    // wells, and row 2 holds a blank bar.
    for (int preset = 0; preset < 3; ++preset) {
        auto* row = new QHBoxLayout;
        auto* sel = new SymbolButton(QStringLiteral("circle"), QString(), SymbolButton::iconOnly(16, 1, KVTheme::accent()), d);
        sel->setObjectName(QStringLiteral("preset.%1").arg(preset));
        QObject::connect(sel, &QAbstractButton::clicked, d, [&b, preset] {
            PaintGradientSettings s = b.paintGradient();
            s.presetIndex = preset;
            // Choosing a preset overwrites both colours, replacing whatever the wells had set.
            PaintGradientPresets::colors(preset, s.colorA, s.colorB);
            b.paintGradient = s;
        });
        selectors.push_back(sel);
        row->addWidget(sel);
        if (preset == 0) {
            preview = new Bar(d);
            row->addWidget(preview, 1);
        } else if (preset == 1) {
            auto* wellA = new ColorWell(field(b.paintGradient, &PaintGradientSettings::colorA, &b), 36, d);
            auto* wellB = new ColorWell(field(b.paintGradient, &PaintGradientSettings::colorB, &b), 36, d);
            wellA->setObjectName(QStringLiteral("colorA"));
            wellB->setObjectName(QStringLiteral("colorB"));
            row->addWidget(wellA);
            row->addWidget(wellB);
            row->addStretch(1);
        } else {
            // Nothing keeps this bar or gives it an image, so it always paints plain white.
            row->addWidget(new Bar(d), 1);
        }
        auto* star = new SymbolButton(QStringLiteral("star"), QString(), SymbolButton::iconOnly(14, 1, KVTheme::text()), d);
        // Disabled and given no click handler, so it only shows.
        star->setEnabled(false);
        row->addWidget(star);
        sheet.column->addLayout(row);
    }

    sheet.column->addWidget(
        new CaptionCheckBox(QStringLiteral("Reverse"), field(b.paintGradient, &PaintGradientSettings::reverse, &b), d));
    // Each tuple holds a label, a member pointer and a range. Each one becomes a slider bound
    // through field to that member of the gradient.
    for (auto [label, member, lo, hi] :
         {std::tuple{"Rotate (\u00B0)", &PaintGradientSettings::rotate, -180.0, 180.0},
          std::tuple{"Hue", &PaintGradientSettings::hue, -180.0, 180.0},
          std::tuple{"Saturation", &PaintGradientSettings::saturation, -100.0, 100.0},
          std::tuple{"Scale (%)", &PaintGradientSettings::scale, 10.0, 300.0},
          std::tuple{"X (%)", &PaintGradientSettings::offsetX, -100.0, 100.0},
          std::tuple{"Y (%)", &PaintGradientSettings::offsetY, -100.0, 100.0}}) {
        sheet.column->addWidget(
            PaintPickerParts::sliderRow(QString::fromUtf8(label), field(b.paintGradient, member, &b), lo, hi, 90, d));
    }

    const PaintPickerParts::BottomRow bottom = PaintPickerParts::addBottomRow(d, sheet.column, true);
    // Restore assigns default settings, which resets the style, preset and colours as well as the
    // sliders, but leaves the fill kind alone.
    QObject::connect(bottom.restore, &QPushButton::clicked, d, [&b] { b.paintGradient = PaintGradientSettings(); });
    QObject::connect(bottom.ok, &QPushButton::clicked, d, [d, &b] {
        // No other control in this sheet changes the fill kind, so edits without OK change the
        // gradient but not which fill is used.
        b.paintFillKind = PaintFillKind::gradient;
        d->accept();
    });

    // Swatches are drawn again only when the gradient changes.
    auto shown = std::make_shared<std::optional<PaintGradientSettings>>();
    // shown is shared through a pointer, so every copy of this lambda held by the coalescer sees
    // the same last-drawn settings.
    auto refresh = [&b, styleTiles, selectors, preview, shown] {
        const PaintGradientSettings g = b.paintGradient();
        // On the first call shown is empty, so the swatches are drawn. After that they are redrawn
        // only when some gradient setting differs from the last drawn one.
        if (!*shown || !(**shown == g)) {
            for (PaintGradientStyle style : allCases<PaintGradientStyle>()) {
                PaintGradientSettings copy = g;
                copy.style = style;
                // Each style tile previews the current gradient drawn in that tile's style, at 36.
                styleTiles[size_t(rawValue(style))]->setImage(PaintSwatchFactory::gradientSwatch(copy, 36));
            }
            // Only the row-0 preview follows the live settings; it is drawn at 120.
            preview->setImage(PaintSwatchFactory::gradientSwatch(g, 120));
            *shown = g;
        }
        for (PaintGradientStyle style : allCases<PaintGradientStyle>())
            styleTiles[size_t(rawValue(style))]->setSelected(g.style == style);
        // Selection runs on every call. For example, presetIndex 1 fills the second selector's
        // circle and leaves the other two hollow.
        for (int i = 0; i < 3; ++i)
            selectors[size_t(i)]->setSymbol(g.presetIndex == i ? QStringLiteral("circle.inset.filled")
                                                               : QStringLiteral("circle"));
    };
    new RefreshCoalescer(&b, refresh, d);
    refresh();
    return d;
}

}  // namespace PaintPickerSheets
