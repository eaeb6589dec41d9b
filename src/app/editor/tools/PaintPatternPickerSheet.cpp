// The pattern picker: ten categories, 25 patterns each, rotation, scale and offset.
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
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace PaintPickerSheets {

// Builds the pattern sheet: ten category tiles in a two-wide column beside a five-by-five pattern
// grid, then four sliders bound to b.paintPattern.
QDialog* makePatternPicker(EditorScreen& app, QWidget* parent) {
    auto* d = new QDialog(parent);
    d->setObjectName(QStringLiteral("PaintPatternPickerSheet"));
    const SheetFrame sheet = SheetFrame::make(d, QStringLiteral("Pattern"), QSize(420, 520), 10);
    BrushPart& b = app.editor->brush();
    using PaintPickerParts::field;

    auto* grids = new QHBoxLayout;
    grids->setSpacing(10);
    auto* categories = new QGridLayout;
    categories->setSpacing(6);
    auto* patterns = new QGridLayout;
    patterns->setSpacing(6);

    std::vector<SelectableTile*> categoryTiles, patternTiles;
    SelectableTile::Look catLook;
    catLook.size = QSize(32, 32);
    catLook.corner = 4;
    for (int c = 0; c < 10; ++c) {
        auto* t = new SelectableTile(catLook, d);
        t->setObjectName(QStringLiteral("category.%1").arg(c));
        // Each category tile shows pattern 2 of its own category, drawn once here.
        t->setImage(PaintPickerParts::patternSwatch(c, 2, 32));
        QObject::connect(t, &QAbstractButton::clicked, d, [&b, c] {
            PaintPatternSettings s = b.paintPattern();
            // Changing category keeps s.index and leaves the fill kind alone, so the same position
            // stays selected in the new category's grid.
            s.category = c;
            b.paintPattern = s;
        });
        // For example, c = 7 lands at row 3, column 1, giving five rows of two.
        categories->addWidget(t, c / 2, c % 2);
        categoryTiles.push_back(t);
    }
    SelectableTile::Look patLook;
    patLook.size = QSize(48, 48);
    patLook.corner = 3;
    for (int i = 0; i < 25; ++i) {
        auto* t = new SelectableTile(patLook, d);
        t->setObjectName(QStringLiteral("pattern.%1").arg(i));
        QObject::connect(t, &QAbstractButton::clicked, d, [&b, i] {
            PaintPatternSettings s = b.paintPattern();
            s.index = i;
            b.paintPattern = s;
            // Unlike a category click, picking a pattern also switches the fill kind to pattern.
            b.paintFillKind = PaintFillKind::pattern;
        });
        patterns->addWidget(t, i / 5, i % 5);
        patternTiles.push_back(t);
    }
    grids->addLayout(categories);
    // Stretch 1 gives any extra width to the pattern grid rather than the category column.
    grids->addLayout(patterns, 1);
    sheet.column->addLayout(grids);

    for (auto [label, member, lo, hi] :
         {std::tuple{"Rotate (\u00B0)", &PaintPatternSettings::rotate, -180.0, 180.0},
          std::tuple{"Scale (%)", &PaintPatternSettings::scale, 10.0, 300.0},
          std::tuple{"X (%)", &PaintPatternSettings::offsetX, -100.0, 100.0},
          std::tuple{"Y (%)", &PaintPatternSettings::offsetY, -100.0, 100.0}}) {
        sheet.column->addWidget(
            PaintPickerParts::sliderRow(QString::fromUtf8(label), field(b.paintPattern, member, &b), lo, hi, 80, d));
    }

    const PaintPickerParts::BottomRow bottom = PaintPickerParts::addBottomRow(d, sheet.column, true);
    // Restore resets every pattern setting but not the fill kind.
    QObject::connect(bottom.restore, &QPushButton::clicked, d, [&b] { b.paintPattern = PaintPatternSettings(); });
    QObject::connect(bottom.ok, &QPushButton::clicked, d, [d, &b] {
        b.paintFillKind = PaintFillKind::pattern;
        d->accept();
    });

    // The 25 pattern swatches are drawn again only when the category changes.
    auto shownCategory = std::make_shared<int>(-1);
    // restore is captured as a plain pointer so refresh can switch it on and off.
    auto refresh = [&b, categoryTiles, patternTiles, shownCategory, restore = bottom.restore] {
        const PaintPatternSettings s = b.paintPattern();
        // shownCategory starts at -1, so the first call always draws. Later, a rotation or offset
        // change leaves the category equal and redraws nothing.
        if (*shownCategory != s.category) {
            // The pattern images depend only on category and index, so they do not show rotation,
            // scale or offset.
            for (int i = 0; i < 25; ++i) patternTiles[size_t(i)]->setImage(PaintPickerParts::patternSwatch(s.category, i, 48));
            *shownCategory = s.category;
        }
        for (int c = 0; c < 10; ++c) categoryTiles[size_t(c)]->setSelected(s.category == c);
        for (int i = 0; i < 25; ++i) patternTiles[size_t(i)]->setSelected(s.index == i);
        // Restore is enabled only while some setting differs from the defaults.
        restore->setEnabled(!(s == PaintPatternSettings()));
    };
    // The coalescer is parented to d, so it lives as long as the dialog.
    new RefreshCoalescer(&b, refresh, d);
    refresh();
    return d;
}

}  // namespace PaintPickerSheets
