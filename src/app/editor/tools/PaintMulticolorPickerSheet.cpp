// The multicolour picker: 25 fills and their rotation, hue, saturation, scale and offset.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/SelectableTile.h"
#include "app/core/widgets/SheetFrame.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/PaintPickerParts.h"
#include "app/editor/tools/PaintPickerSheets.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/brush/BrushPart.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace PaintPickerSheets {

// Builds the multicolour sheet. A tile click writes the index and switches the fill kind to
// multicolour at once, while the sliders only change the settings.
QDialog* makeMulticolorPicker(EditorScreen& app, QWidget* parent) {
    auto* d = new QDialog(parent);
    d->setObjectName(QStringLiteral("PaintMulticolorPickerSheet"));
    const SheetFrame sheet = SheetFrame::make(d, QStringLiteral("Multicolor / Texture"), QSize(400, 540), 10);
    BrushPart& b = app.editor->brush();
    using PaintPickerParts::field;

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    std::vector<SelectableTile*> tiles;
    SelectableTile::Look look;
    look.size = QSize(52, 52);
    look.corner = 3;
    look.selectedWidth = 2.5;
    for (int i = 0; i < 25; ++i) {
        auto* t = new SelectableTile(look, d);
        t->setObjectName(QStringLiteral("multicolor.%1").arg(i));
        // Each tile image is drawn once here from its index alone, so tiles do not follow the
        // rotation, hue or other slider settings.
        t->setImage(PaintPickerParts::multicolorSwatch(i, 52));
        QObject::connect(t, &QAbstractButton::clicked, d, [&b, i] {
            PaintMulticolorSettings s = b.paintMulticolor();
            s.index = i;
            b.paintMulticolor = s;
            b.paintFillKind = PaintFillKind::multicolor;
        });
        // The tiles form a five-by-five grid; for example, i = 12 lands at row 2, column 2.
        grid->addWidget(t, i / 5, i % 5, Qt::AlignCenter);
        tiles.push_back(t);
    }
    sheet.column->addLayout(grid);

    for (auto [label, member, lo, hi] :
         {std::tuple{"Rotate (\u00B0)", &PaintMulticolorSettings::rotate, -180.0, 180.0},
          std::tuple{"Hue", &PaintMulticolorSettings::hue, -180.0, 180.0},
          std::tuple{"Saturation", &PaintMulticolorSettings::saturation, -100.0, 100.0},
          std::tuple{"Scale (%)", &PaintMulticolorSettings::scale, 10.0, 300.0},
          std::tuple{"X (%)", &PaintMulticolorSettings::offsetX, -100.0, 100.0},
          std::tuple{"Y (%)", &PaintMulticolorSettings::offsetY, -100.0, 100.0}}) {
        sheet.column->addWidget(
            PaintPickerParts::sliderRow(QString::fromUtf8(label), field(b.paintMulticolor, member, &b), lo, hi, 90, d));
    }

    const PaintPickerParts::BottomRow bottom = PaintPickerParts::addBottomRow(d, sheet.column, true);
    // Restore resets every setting, including the chosen index, but not the fill kind.
    QObject::connect(bottom.restore, &QPushButton::clicked, d, [&b] { b.paintMulticolor = PaintMulticolorSettings(); });
    QObject::connect(bottom.ok, &QPushButton::clicked, d, [d, &b] {
        b.paintFillKind = PaintFillKind::multicolor;
        d->accept();
    });

    // refresh only updates the selection. An index outside 0–24 leaves no tile selected.
    auto refresh = [&b, tiles] {
        for (int i = 0; i < 25; ++i) tiles[size_t(i)]->setSelected(b.paintMulticolor->index == i);
    };
    new RefreshCoalescer(&b, refresh, d);
    refresh();
    return d;
}

}  // namespace PaintPickerSheets
