/*
 * Builds the editor-bound pieces that the tool option panels are assembled from: headers, frames,
 * number rows, tile grids, mode buttons, fill-slot swatches, footers and pickers. Each control
 * either holds a Binding onto a brush or editor field or connects its click to one editor or
 * screen call. Controls that must follow state attach a RefreshCoalescer to the brush or editor
 * and also run their refresh once at build time, so their first look is right before any change
 * arrives.
 */
#include "app/editor/tools/ToolPanelKit.h"

#include "app/editor/brush/BrushMinus.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelHeaderBar.h"
#include "app/core/widgets/PopUpPicker.h"
#include "app/core/widgets/PresetCircles.h"
#include "app/core/widgets/SelectableTile.h"
#include "app/core/widgets/SquareIconButton.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/brush/PaintSwatchFactory.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/brush/BrushPart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace ToolPanelKit {

// Wires the four header buttons: back and close run the given callbacks, help asks the screen for
// this title's help, and pin toggles the screen's pinned state. The pin look follows the screen
// through a coalescer and is also set right away.
PanelHeaderBar* header(EditorScreen& app, const QString& title, std::function<void()> onBack,
                       std::function<void()> onClose, QWidget* parent) {
    auto* bar = new PanelHeaderBar(title, parent);
    QObject::connect(bar->back(), &QAbstractButton::clicked, bar, [onBack = std::move(onBack)] { onBack(); });
    QObject::connect(bar->help(), &QAbstractButton::clicked, bar, [&app, title] { app.presentToolHelp(title); });
    QObject::connect(bar->pin(), &QAbstractButton::clicked, bar, [&app] { app.togglePinnedToolPanel(); });
    // Pinning is checked at click time, not when the header is built, so pinning after the panel
    // opens still blocks close; the status line explains why nothing closed, and onClose is
    // skipped.
    QObject::connect(bar->close(), &QAbstractButton::clicked, bar, [&app, onClose = std::move(onClose)] {
        if (app.pinnedToolPanel()) {
            app.editor->statusText = QStringLiteral("Tool panel pinned \u2014 unpin to close");
            return;
        }
        onClose();
    });
    new RefreshCoalescer(&app, [bar, &app] { bar->setPinned(app.pinnedToolPanel()); }, bar);
    bar->setPinned(app.pinnedToolPanel());
    return bar;
}

// The usual header: back reopens the tools palette, and close asks the screen to close the active
// tool if it allows.
PanelHeaderBar* header(EditorScreen& app, const QString& title, QWidget* parent) {
    return header(
        app, title, [&app] { app.showToolsPalette = true; }, [&app] { app.closeActiveStudioToolIfAllowed(); }, parent);
}

PanelFrame* frame(EditorScreen& app, const QString& title, QWidget* parent) {
    // The frame is made first, with no header, so it can be the header's parent; only then is it
    // given the header.
    auto* f = new PanelFrame(nullptr, parent);
    f->setHeader(header(app, title, f));
    return f;
}

NumberRow* stepperSlider(const QString& label, Binding<double> value, double lo, double hi, QWidget* parent,
                         int fieldWidth) {
    NumberRow::Spec spec;
    spec.label = label;
    spec.lo = lo;
    spec.hi = hi;
    spec.fieldWidth = fieldWidth;
    return new NumberRow(spec, std::move(value), parent);
}

void addBrushSize(PanelFrame* frame, ImageEditorViewModel& editor, int fieldWidth) {
    BrushPart& b = editor.brush();
    QWidget* body = frame->bodyWidget();
    // The number row and the preset circles share one binding on brushRadius, so picking a preset
    // moves the row and the other way round; the row is given 1 to 200 as its range.
    frame->add(stepperSlider(QStringLiteral("Brush Size"), Binding<double>::to(b.brushRadius, &b), 1, 200, body, fieldWidth));
    frame->add(new PresetCircles(PresetCircles::Kind::sizes, PresetCircles::sizePresets(),
                                 Binding<double>::to(b.brushRadius, &b), body));
}

QWidget* choiceGrid(QWidget* parent, const QString& name, const QString& prefix, int count,
                    const std::function<void(int index, SelectableTile* tile)>& setUp) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    SelectableTile::Look look;
    look.size = QSize(36, 36);
    look.corner = 5;
    look.background = QColor::fromRgbF(1, 1, 1, 0.06f);
    // Tiles fill five to a row: index i goes to row i / 5 and column i % 5, so with count 12, tile
    // 7 sits at row 1, column 2 and is named prefix.7. setUp runs before placement, once per tile,
    // in index order.
    for (int i = 0; i < count; ++i) {
        auto* tile = new SelectableTile(look, box);
        tile->setObjectName(prefix + QStringLiteral(".%1").arg(i));
        setUp(i, tile);
        grid->addWidget(tile, i / 5, i % 5, Qt::AlignCenter);
    }
    return box;
}

void addMoreButton(PanelFrame* frame, std::function<void()> onClick) {
    QWidget* body = frame->bodyWidget();
    auto* more = new QPushButton(QStringLiteral("More\u2026"), body);
    more->setObjectName(QStringLiteral("more"));
    more->setIcon(SymbolIcons::icon(QStringLiteral("plus.square"), Qt::white));
    more->setFont(TextStyle::font(TextRole::caption));
    QObject::connect(more, &QPushButton::clicked, more, std::move(onClick));
    QHBoxLayout* row = frame->addRow();
    row->addWidget(more);
    row->addStretch(1);
}

Binding<double> opacityPercent(ImageEditorViewModel& editor) {
    BrushPart& b = editor.brush();
    // Converts in both directions without clamping: an opacity of 0.4 reads as 40, and writing 75
    // stores 0.75.
    return Binding<double>{[&b] { return b.paintOpacity() * 100; }, [&b](const double& v) { b.paintOpacity = v / 100; },
                           &b};
}

SquareIconButton* modeButton(ImageEditorViewModel& editor, const QString& symbol, std::function<bool()> selected,
                             std::function<void()> action, QWidget* parent) {
    auto* b = new SquareIconButton(symbol, SquareIconButton::Look{}, parent);
    QObject::connect(b, &QAbstractButton::clicked, b, [action = std::move(action)] { action(); });
    // The selected test runs again on every brush change through the coalescer, and once now, so
    // the button starts in the right state.
    auto refresh = [b, selected = std::move(selected)] { b->setSelected(selected()); };
    new RefreshCoalescer(&editor.brush(), refresh, b);
    refresh();
    return b;
}

QWidget* brushPlusMinus(ImageEditorViewModel& editor, QWidget* parent, std::optional<StudioTool> tool) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("brushPlusMinus"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    BrushPart& b = editor.brush();
    // A tool without a minus meaning paints the same either way, so its panel
    // never shows the minus side as active.
    const bool minusApplies = !tool || brushMinusApplies(*tool);
    // Plus shows as selected whenever the minus side does not apply, even if brushSubtractMode is
    // still true; otherwise the two buttons mirror the flag, so exactly one is selected.
    row->addWidget(modeButton(
        editor, QStringLiteral("paintbrush.pointed.fill"), [&b, minusApplies] { return !minusApplies || !b.brushSubtractMode(); },
        [&b] { b.brushSubtractMode = false; }, w));
    SquareIconButton* minus = modeButton(
        editor, QStringLiteral("paintbrush.pointed"), [&b, minusApplies] { return minusApplies && b.brushSubtractMode(); },
        [&b] { b.brushSubtractMode = true; }, w);
    // The disabled minus keeps its click action but cannot be pressed, and the tooltip says why.
    if (!minusApplies) {
        minus->setEnabled(false);
        minus->setToolTip(QStringLiteral("This tool has no Brush\u2212 mode."));
    }
    row->addWidget(minus);
    return w;
}

namespace {

// Keeps a fill slot's swatch in step with the settings it shows, drawing it
// again only when they change.
template <typename T>
void trackSwatch(SelectableTile* tile, BrushPart& b, std::function<T()> read, std::function<QImage(const T&)> draw) {
    // The last drawn value sits behind a shared pointer, so every copy of the refresh lambda sees
    // one cache. It starts empty, so the first refresh always draws; later ones redraw only when
    // read() returns a value that compares unequal.
    auto last = std::make_shared<std::optional<T>>();
    auto refresh = [tile, read = std::move(read), draw = std::move(draw), last] {
        T now = read();
        if (*last && **last == now) return;
        tile->setImage(draw(now));
        *last = std::move(now);
    };
    new RefreshCoalescer(&b, refresh, tile);
    refresh();
}

}  // namespace

QWidget* fillSlotsRow(ImageEditorViewModel& editor, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("fillSlots"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    BrushPart& b = editor.brush();
    SelectableTile::Look look;
    look.size = QSize(44, 28);
    look.corner = 4;
    look.selectedWidth = 2.5;
    look.idleOutline = QColor::fromRgbF(1, 1, 1, 0.25f);
    look.idleWidth = 1;
    // One tile per fill kind, named fillSlot.<raw value>, each with a swatch fed only by the
    // settings that kind shows.
    for (PaintFillKind kind : allCases<PaintFillKind>()) {
        auto* tile = new SelectableTile(look, w);
        tile->setObjectName(QStringLiteral("fillSlot.%1").arg(rawValue(kind)));
        switch (kind) {
        case PaintFillKind::solid:
            trackSwatch<RGBAColor>(tile, b, [&b] { return b.paintColor(); },
                                   [](const RGBAColor& c) { return PaintSwatchFactory::solidSwatch(c, 48); });
            break;
        case PaintFillKind::pattern:
            // The pattern is keyed by its category and index together, so a change to either
            // redraws the swatch.
            trackSwatch<std::pair<int, int>>(
                tile, b, [&b] { return std::make_pair(b.paintPattern->category, b.paintPattern->index); },
                [](const std::pair<int, int>& p) { return PaintSwatchFactory::patternSwatch(p.first, p.second, 64); });
            break;
        case PaintFillKind::multicolor:
            trackSwatch<int>(tile, b, [&b] { return b.paintMulticolor->index; },
                             [](const int& i) { return PaintSwatchFactory::multicolorSwatch(i, 64); });
            break;
        case PaintFillKind::gradient:
            trackSwatch<PaintGradientSettings>(
                tile, b, [&b] { return b.paintGradient(); },
                [](const PaintGradientSettings& g) { return PaintSwatchFactory::gradientSwatch(g, 64); });
            break;
        }
        // A click always raises that kind's picker flag, even when the kind was already current,
        // so tapping the selected slot opens its picker again.
        QObject::connect(tile, &QAbstractButton::clicked, tile, [&b, kind] {
            b.paintFillKind = kind;
            switch (kind) {
            case PaintFillKind::solid: b.showPaintColorPicker = true; break;
            case PaintFillKind::pattern: b.showPaintPatternPicker = true; break;
            case PaintFillKind::multicolor: b.showPaintMulticolorPicker = true; break;
            case PaintFillKind::gradient: b.showPaintGradientPicker = true; break;
            }
        });
        // Selection is refreshed apart from the swatch, so switching kinds moves the outline
        // without redrawing any image.
        auto select = [tile, &b, kind] { tile->setSelected(b.paintFillKind() == kind); };
        new RefreshCoalescer(&b, select, tile);
        select();
        row->addWidget(tile);
    }
    row->addStretch(1);
    return w;
}

PanelFooter* footer(EditorScreen& app, const QString& label, PanelFooter::Layout layout, bool applyNeedsPhoto,
                    QWidget* parent) {
    auto* f = new PanelFooter(layout, parent);
    ImageEditorViewModel& e = *app.editor;
    QObject::connect(f->undo(), &QPushButton::clicked, f, [&e] { e.undo(); });
    QObject::connect(f->redo(), &QPushButton::clicked, f, [&e] { e.redo(); });
    // Only some layouts have a compare button; its tooltip is set only for the compareFirst layout
    // and is empty otherwise.
    if (f->compare()) {
        f->compare()->setToolTip(layout == PanelFooter::Layout::compareFirst ? QStringLiteral("Compare / revert to original")
                                                                              : QString());
        QObject::connect(f->compare(), &QPushButton::clicked, f, [&e] { e.revertToPristine(); });
    }
    QObject::connect(f->apply(), &QPushButton::clicked, f, [&e, label] { e.commitToolApply(label); });
    // Undo and redo follow canUndo and canRedo. Apply is always enabled unless applyNeedsPhoto is
    // set, in which case it waits for the editor to have a document.
    auto refresh = [f, &e, applyNeedsPhoto] {
        f->undo()->setEnabled(e.canUndo());
        f->redo()->setEnabled(e.canRedo());
        f->apply()->setEnabled(!applyNeedsPhoto || e.document() != nullptr);
    };
    new RefreshCoalescer(&e, refresh, f);
    refresh();
    return f;
}

ColorWell* paintColorWell(ImageEditorViewModel& editor, int width, QWidget* parent) {
    return new ColorWell(Binding<RGBAColor>::to(editor.brush().paintColor, &editor.brush()), width, parent);
}

PopUpPicker* blendModePicker(ImageEditorViewModel& editor, QWidget* parent) {
    QStringList titles;
    for (PaintBlendMode m : allCases<PaintBlendMode>()) titles << title(m);
    BrushPart& b = editor.brush();
    // The picker's row is read as the mode's integer value and written back by position in
    // allCases, so the two agree only while the enum counts up from 0 in that order. A row outside
    // the list, such as -1, is ignored.
    auto* picker = new PopUpPicker(
        titles,
        Binding<int>{[&b] { return int(b.paintBlendMode()); },
                     [&b](const int& i) {
                         if (i >= 0 && i < int(allCases<PaintBlendMode>().size()))
                             b.paintBlendMode = allCases<PaintBlendMode>()[size_t(i)];
                     },
                     &b},
        parent);
    picker->setObjectName(QStringLiteral("blendMode"));
    return picker;
}

CaptionCheckBox* checkbox(const QString& text, Binding<bool> value, QWidget* parent) {
    return new CaptionCheckBox(text, std::move(value), parent);
}

}  // namespace ToolPanelKit
