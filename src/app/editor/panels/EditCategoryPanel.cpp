/*
 * Builds the editor's EDIT toolbox as one vertical column: menus, turn buttons, a two-column grid
 * of tool tiles, background-removal options, crop ratios, quick tones and three lazily filled
 * effect sections. Button clicks call the editor's operation namespaces directly. Dialog tiles
 * only reset values in EditPanelState and raise a show flag, and the SheetHost registered in
 * `addSheets` turns those flags into sheets. A RefreshCoalescer watches the crop, looks, vision
 * and effects parts and calls `refresh`. `refresh` rebuilds the tool grid when cropping starts or
 * stops and syncs checkbox, colour well, ratio and quick-tone highlights.
 */
#include "app/core/ShellRequests.h"
#include "app/editor/panels/EditCategoryPanel.h"

#include "app/core/registry/AppRegistries.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/panels/ChannelMixerSheet.h"
#include "app/editor/panels/ColorDialogs.h"
#include "app/editor/panels/EditEffectTiles.h"
#include "app/editor/panels/EditPanelState.h"
#include "app/editor/panels/EditPanelTiles.h"
#include "app/editor/panels/MacroSheet.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/panels/ToneCurveDialogs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionPart.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SheetHost.h"
#include "platform/ui/SymbolIcons.h"
#include "app/editor/adjustments/AdjustmentEffectOperations.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/effects/EffectCommandIDs.h"
#include "app/editor/effects/MacroOperations.h"
#include "app/editor/layers/LayerMenuEntries.h"
#include "app/editor/adjustments/ToneOperations.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/looks/FilterPreset.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Pending = void (*)(ImageEditorViewModel&, const QString&);

// Tiles with `onlyWhileCropping` set are skipped by `rebuildToolTiles` unless a crop is in
// progress.
struct ToolTileSpec {
    const char* symbol;
    const char* title;
    bool onlyWhileCropping;
};

// The table order sets grid placement (index / 2 is the row, index % 2 the column), and
// `tapToolTile` matches on these titles, so a title must change in both places. When not cropping,
// the two crop-only entries are skipped, so "Upscale 2x" takes index 2 (row 1, column 0). While
// cropping it takes index 4 (row 2, column 0).
const ToolTileSpec kToolTiles[] = {
    {"arrow.up.left.and.arrow.down.right", "Resize", false},
    {"crop", "Crop", false},
    {"checkmark.rectangle", "Apply Crop", true},
    {"xmark.rectangle", "Cancel Crop", true},
    {"arrow.up.left.and.arrow.down.right.circle", "Upscale 2x", false},
    {"square.resize.up", "Enhance to 4K", false},
    {"arrow.up.forward.and.arrow.down.backward", "Enhance to 8K", false},
    {"circle.dashed", "Miniature", false},
    {"wand.and.stars", "Magic Color", false},
    {"sparkle", "Bloom", false},
    {"circle.hexagongrid.circle", "HDR", false},
    {"person.and.background.dotted", "Remove Background", false},
    {"rectangle.portrait.on.rectangle.portrait.angled", "Green Screen", false},
};

// An invalid QColor (the default) means no highlight, and the tile then gets the faint white
// background. Only "Magic Color" passes a valid colour.
SymbolButton::Style toolTileStyle(const QColor& highlight) {
    SymbolButton::Style s;
    s.symbolSize = 20;
    s.titleFont = TextStyle::font(TextRole::caption2);
    s.titleFont.setWeight(QFont::DemiBold);
    s.spacing = 6;
    s.minWidth = 10;
    s.padH = 4;
    s.padV = 12;
    s.color = KVTheme::text();
    s.background = highlight.isValid() ? highlight : KVTheme::withOpacity(Qt::white, 0.07);
    s.cornerRadius = 8;
    return s;
}

// Makes the square, title-less buttons of the turns row. The help text exists only as the tooltip.
SymbolButton* iconButton(const QString& symbol, const QString& help, QWidget* parent) {
    SymbolButton::Style s = SymbolButton::iconOnly(16, 6, KVTheme::text());
    s.background = KVTheme::withOpacity(Qt::white, 0.08);
    s.cornerRadius = 6;
    s.minWidth = 34;
    auto* b = new SymbolButton(symbol, QString(), s, parent);
    b->setFixedSize(34, 28);
    b->setToolTip(help);
    return b;
}

// The fill colour of background removal: a swatch that opens the colour picker.
class PanelColorWell : public QPushButton {
public:
    // The swatch colour stays default-constructed until `refresh` calls `setColor` with the
    // current fill.
    explicit PanelColorWell(QWidget* parent) : QPushButton(parent) { setFixedSize(36, 22); }
    void setColor(const QColor& c) {
        color_ = c;
        update();
    }

protected:
    // The base button painting is not called, so only this rounded swatch is drawn. The 1.5 px
    // inset keeps the 1 px outline inside the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(KVTheme::withOpacity(Qt::white, 0.35), 1));
        p.setBrush(color_);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    }

private:
    QColor color_;
};

}  // namespace

// The order of steps matters. `toolGrid_` must exist before `rebuildToolTiles` fills it.
// `addEffectSection` appends to `layout()`, which is the column set on this widget. `addSheets`
// needs `state_`, which the initializer list has already made.
EditCategoryPanel::EditCategoryPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent),
      appModel_(appModel),
      editor_(*appModel.editor),
      state_(new EditPanelState(this)),
      sheets_(new SheetHost(this)) {
    setObjectName(QStringLiteral("EditCategoryPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(14);
    column->addWidget(buildMenusRow());
    column->addWidget(buildTurnsRow());
    auto* tiles = new QWidget(this);
    toolGrid_ = new QGridLayout(tiles);
    toolGrid_->setContentsMargins(0, 0, 0, 0);
    toolGrid_->setHorizontalSpacing(8);
    toolGrid_->setVerticalSpacing(8);
    column->addWidget(tiles);
    rebuildToolTiles();
    column->addWidget(buildBackgroundRow());
    column->addWidget(buildRatioRow());
    column->addWidget(buildQuickTonesRow());
    addEffectSection(QStringLiteral("Adjustments"), EditEffectTiles::adjustments());
    addEffectSection(QStringLiteral("Effects"), EditEffectTiles::effects());
    addEffectSection(QStringLiteral("Transformations"), EditEffectTiles::transformations());
    column->addStretch(1);
    addSheets();

    // Any change in the four observed editor parts leads to `refresh`, which keeps every control
    // below in step with the model.
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    coalescer->observe(&editor_.crop());
    coalescer->observe(&editor_.looks());
    coalescer->observe(&editor_.vision());
    coalescer->observe(&editor_.effects());
    // The first `refresh` shows the current model state before any change arrives.
    refresh();
}

EditCategoryPanel::~EditCategoryPanel() = default;

QString EditCategoryPanel::nextFavoriteName(const QStringList& favoriteNames) {
    return EffectOps::nextFavoriteName(favoriteNames);
}

// Runs the same command as the first entry of the Favorites menu.
void EditCategoryPanel::saveCurrentAsFavorite() {
    appModel_.registries.commands.run(EffectCommandID::saveFavorite);
}

QWidget* EditCategoryPanel::buildMenusRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    QFont f = TextStyle::font(TextRole::caption);
    f.setWeight(QFont::DemiBold);
    // The lambda captures `row`, `layout` and `f` by reference, which holds because it is only
    // called inside this function. InstantPopup makes a click open the menu straight away.
    auto makeMenuButton = [&](const QString& title, const QString& symbol) {
        auto* b = new QToolButton(row);
        b->setText(title);
        b->setIcon(SymbolIcons::icon(symbol, KVTheme::text()));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setAutoRaise(true);
        b->setFont(f);
        b->setMenu(new QMenu(b));
        layout->addWidget(b);
        return b;
    };
    favorites_ = makeMenuButton(QStringLiteral("Favorites"), QStringLiteral("star"));
    favorites_->setObjectName(QStringLiteral("edit.favorites"));
    macros_ = makeMenuButton(QStringLiteral("Macros"), QStringLiteral("play.circle"));
    macros_->setObjectName(QStringLiteral("edit.macros"));
    layout->addStretch(1);

    // The menus are filled as they open, so they always list the stored names.
    QMenu* favMenu = favorites_->menu();
    // The menu is cleared before each rebuild; without the clear, every opening would append a
    // second copy of the entries.
    connect(favMenu, &QMenu::aboutToShow, this, [this, favMenu] {
        favMenu->clear();
        LayerMenuEntries::addCommand(*favMenu, appModel_, EffectCommandID::saveFavorite);
        favMenu->addSeparator();
        const QStringList names = editor_.effects().favoriteNames.get();
        // With no stored names the menu shows only the save command and this disabled-looking
        // label.
        if (names.isEmpty()) LayerMenuEntries::addLabel(*favMenu, QStringLiteral("No favorites yet"));
        for (const QString& name : names)
            LayerMenuEntries::addCommand(*favMenu, appModel_, EffectCommandID::loadFavorite, {.item = name}, name);
    });
    QMenu* macroMenu = macros_->menu();
    connect(macroMenu, &QMenu::aboutToShow, this, [this, macroMenu] {
        macroMenu->clear();
        // Saving asks for a name first; the sheet's Save runs the command.
        macroMenu->addAction(QStringLiteral("Save recorded steps as Macro\u2026"), this,
                             [this] { state_->showMacroSheet = true; });
        LayerMenuEntries::addCommand(*macroMenu, appModel_, EffectCommandID::clearMacroRecording);
        macroMenu->addSeparator();
        const QStringList names = editor_.effects().macroNames.get();
        if (names.isEmpty()) LayerMenuEntries::addLabel(*macroMenu, QStringLiteral("No macros yet"));
        for (const QString& name : names)
            LayerMenuEntries::addCommand(*macroMenu, appModel_, EffectCommandID::runMacro, {.item = name},
                                         QStringLiteral("Run ") + name);
    });
    return row;
}

QWidget* EditCategoryPanel::buildTurnsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The editor's own turns and mirrors: one undo step that also brings back
    // the adjustments they drop.
    const struct {
        const char* symbol;
        const char* help;
        void (*action)(ImageEditorViewModel&);
    } turns[] = {
        {"rotate.left", "Rotate left", &GeometryOps::rotateLeft},
        {"rotate.right", "Rotate right", &GeometryOps::rotateRight},
        {"arrow.clockwise", "Rotate 180°", &GeometryOps::rotate180},
        {"arrow.left.and.right.righttriangle.left.righttriangle.right", "Flip H", &GeometryOps::flipHorizontal},
        {"arrow.up.and.down.righttriangle.up.righttriangle.down", "Flip V", &GeometryOps::flipVertical},
        {"level", "Straighten", &GeometryOps::presentStraightenDialog},
    };
    for (const auto& t : turns) {
        SymbolButton* b = iconButton(QString::fromLatin1(t.symbol), QString::fromUtf8(t.help), row);
        b->setObjectName(QStringLiteral("edit.turn.") + QString::fromLatin1(t.symbol));
        // The function pointer is captured by value because `t` is a loop variable that is gone
        // when the click arrives.
        connect(b, &QAbstractButton::clicked, this, [this, action = t.action] { action(editor_); });
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

// Rebuilds the tool grid from scratch for the current crop state. It stores that state in
// `toolGridCropping_` so that `refresh` only rebuilds when the state flips.
void EditCategoryPanel::rebuildToolTiles() {
    const bool cropping = editor_.crop().isCropping.get();
    toolGridCropping_ = cropping;
    // `deleteLater` defers deletion to the event loop, so a tile whose click handler is still
    // running is not destroyed under it.
    for (auto& [title, tile] : toolTiles_) tile->deleteLater();
    toolTiles_.clear();
    int index = 0;
    for (const ToolTileSpec& spec : kToolTiles) {
        if (spec.onlyWhileCropping && !cropping) continue;
        const QString title = QString::fromLatin1(spec.title);
        const QColor highlight =
            title == QLatin1String("Magic Color") ? KVTheme::withOpacity(KVTheme::danger(), 0.45) : QColor();
        auto* tile = new SymbolButton(QString::fromLatin1(spec.symbol), title, toolTileStyle(highlight),
                                      toolGrid_->parentWidget());
        tile->setObjectName(QStringLiteral("edit.tool.") + title);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(tile, &QAbstractButton::clicked, this, [this, title] { tapToolTile(title); });
        toolGrid_->addWidget(tile, index / 2, index % 2);
        // The title-keyed map is what `toolTile` and `refresh` look tiles up by. Titles in
        // `kToolTiles` are unique, so no entry is overwritten.
        toolTiles_[title] = tile;
        ++index;
    }
}

// Dispatches by the tile's title string. Any title that no branch names falls through to a generic
// edit effect.
void EditCategoryPanel::tapToolTile(const QString& title) {
    ImageEditorViewModel& e = editor_;
    if (title == QLatin1String("Resize")) {
        GeometryOps::presentResizeDialog(e);
    } else if (title == QLatin1String("Crop")) {
        GeometryOps::beginInteractiveCrop(e);
    } else if (title == QLatin1String("Apply Crop")) {
        // Applying is ignored unless a crop is actually in progress.
        if (e.crop().isCropping.get()) GeometryOps::applyInteractiveCrop(e);
    } else if (title == QLatin1String("Cancel Crop")) {
        // The status text is set even when no crop was running.
        if (e.crop().isCropping.get()) e.crop().isCropping = false;
        e.statusText = QStringLiteral("Crop cancelled");
    } else if (title == QLatin1String("Magic Color")) {
        AdjustmentEffectOps::applyMagicColor(e);
        // The macro step is recorded under "Auto Color", not under the tile's title.
        MacroOps::recordMacroStep(e, QStringLiteral("Auto Color"));
    } else if (title == QLatin1String("Bloom")) {
        // Bloom selects an interactive tool instead of applying anything immediately.
        appModel_.selectTool(StudioTool::bloom);
    } else if (title == QLatin1String("HDR")) {
        AdjustmentEffectOps::applyHDRLook(e);
    } else if (title == QLatin1String("Remove Background")) {
        // Remove Background is not started a second time while a cut-out is running.
        if (!e.vision().isCutOutRunning()) VisionOps::runRemoveBackground(e);
    } else if (title == QLatin1String("Green Screen")) {
        if (e.vision().isCutOutRunning()) return;
        // Green Screen switches solid fill on before running, and the flag stays on afterwards.
        // The next `refresh` therefore shows the Solid BG box checked.
        e.vision().removeBackgroundUseSolidFill = true;
        VisionOps::runRemoveBackground(e);
    } else {
        // "Upscale 2x", "Enhance to 4K", "Enhance to 8K", "Miniature".
        EffectOps::applyEditEffect(e, title);
        MacroOps::recordMacroStep(e, title);
    }
}

QWidget* EditCategoryPanel::buildBackgroundRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    solidBackground_ = new QCheckBox(QStringLiteral("Solid BG"), row);
    solidBackground_->setObjectName(QStringLiteral("edit.solidBackground"));
    solidBackground_->setFont(TextStyle::font(TextRole::caption2));
    // `refresh` blocks this checkbox's signals while syncing it, so this handler only runs for
    // user toggles.
    connect(solidBackground_, &QCheckBox::toggled, this,
            [this](bool on) { editor_.vision().removeBackgroundUseSolidFill = on; });
    layout->addWidget(solidBackground_);
    auto* well = new PanelColorWell(row);
    well->setObjectName(QStringLiteral("edit.fillColor"));
    colorWell_ = well;
    connect(well, &QPushButton::clicked, this, [this] {
        const RGBAColor c = editor_.vision().removeBackgroundFillColor.get();
        // The dialog opens on the current fill colour. The stored alpha is not passed in.
        QColorDialog dialog(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)), this);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.setOption(QColorDialog::ShowAlphaChannel, false);
        // Cancelling leaves the stored fill colour untouched.
        if (dialog.exec() != QDialog::Accepted) return;
        const QColor picked = dialog.selectedColor().toRgb();
        // Whatever opacity the picker had, the fill is opaque.
        editor_.vision().removeBackgroundFillColor = RGBAColor{picked.redF(), picked.greenF(), picked.blueF(), 1};
    });
    layout->addWidget(well);
    layout->addWidget(PanelStyle::label(QStringLiteral("after Remove BG"), TextRole::caption2, row, KVTheme::textDim()));
    layout->addStretch(1);
    return row;
}

QWidget* EditCategoryPanel::buildRatioRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(PanelStyle::label(QStringLiteral("Ratio"), TextRole::caption2, row, KVTheme::textDim()));
    QFont f = TextStyle::font(TextRole::caption2);
    f.setWeight(QFont::DemiBold);
    int i = 0;
    // Buttons are stored in `allCases` order into the five-slot `ratioButtons_`, and `refresh`
    // walks the same order. Index i thus always pairs with the same preset, and the preset list
    // must not exceed five.
    for (CropAspectPreset preset : allCases<CropAspectPreset>()) {
        auto* b = new QPushButton(title(preset), row);
        b->setObjectName(QStringLiteral("edit.ratio.") + rawValue(preset));
        b->setFont(f);
        b->setAutoDefault(false);
        b->setMinimumWidth(10);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this,
                [this, preset] { GeometryOps::applyCropAspectPreset(editor_, preset, true); });
        layout->addWidget(b);
        ratioButtons_[i++] = b;
    }
    return row;
}

QWidget* EditCategoryPanel::buildQuickTonesRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const QColor orange(255, 149, 0), yellow(255, 204, 0), brown(162, 132, 94);
    // Slot 0 (black & white) and slot 5 (blur) are edit effects. Slots 1–4 are filter presets:
    // slot k+1 pairs with `presets[k]`, so `quickTones_[2]` applies FilterPreset::film.
    quickTones_[0] = new QuickToneButton(QStringLiteral("line.3.horizontal"), false, row);
    quickTones_[1] = new QuickToneButton({Qt::black, Qt::gray, Qt::white}, row);
    quickTones_[2] = new QuickToneButton({brown, KVTheme::withOpacity(orange, 0.7), KVTheme::withOpacity(yellow, 0.5)}, row);
    quickTones_[3] = new QuickToneButton({yellow, orange, Qt::white}, row);
    quickTones_[4] = new QuickToneButton({Qt::black, Qt::white}, row);
    quickTones_[5] = new QuickToneButton(QStringLiteral("drop.fill"), true, row);
    // The object names must stay in the same order as the `quickTones_` slots they label.
    const char* names[] = {"blackAndWhite", "mono", "film", "warm", "drama", "blur"};
    const FilterPreset presets[] = {FilterPreset::mono, FilterPreset::film, FilterPreset::warm, FilterPreset::drama};
    for (int i = 0; i < 6; ++i) {
        quickTones_[i]->setObjectName(QStringLiteral("edit.tone.") + QString::fromLatin1(names[i]));
        layout->addWidget(quickTones_[i]);
    }
    for (int i = 0; i < 4; ++i)
        connect(quickTones_[i + 1], &QAbstractButton::clicked, this,
                [this, p = presets[i]] { LookOps::applyFilterPreset(editor_, p); });
    // Unlike the preset buttons, the two effect buttons also record a macro step.
    connect(quickTones_[0], &QAbstractButton::clicked, this, [this] {
        EffectOps::applyEditEffect(editor_, QStringLiteral("Black & White"));
        MacroOps::recordMacroStep(editor_, QStringLiteral("Black & White"));
    });
    connect(quickTones_[5], &QAbstractButton::clicked, this, [this] {
        EffectOps::applyEditEffect(editor_, QStringLiteral("Blur"));
        MacroOps::recordMacroStep(editor_, QStringLiteral("Blur"));
    });
    layout->addStretch(1);
    return row;
}

// Appends a disclosure toggle and its content area to the main column, and keeps the toggle by
// title for `sectionToggle`.
void EditCategoryPanel::addEffectSection(const QString& title, const QStringList& names) {
    PanelStyle::Disclosure d = PanelStyle::disclosure(title, this);
    d.toggle->setObjectName(QStringLiteral("edit.section.") + title);
    layout()->addWidget(d.toggle);
    layout()->addWidget(d.content);
    sections_[title] = d.toggle;
    // The tiles are made when the section first opens.
    connect(d.toggle, &QToolButton::toggled, this, [this, content = d.content, column = d.column, names](bool open) {
        // The "filled" property makes the grid get built only on the first opening. Later openings
        // reuse it, and closing does nothing.
        if (!open || content->property("filled").toBool()) return;
        content->setProperty("filled", true);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 6, 0, 6);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(6);
        for (int i = 0; i < names.size(); ++i) {
            auto* tile = new EffectTile(names[i], content);
            // Two tiles may share a name ("Color Balance"): the place keeps them apart.
            tile->setObjectName(QStringLiteral("edit.effect.%1.%2").arg(i).arg(names[i]));
            connect(tile, &QAbstractButton::clicked, this, [this, name = names[i]] { tapEffectTile(name); });
            grid->addWidget(tile, i / 2, i % 2);
        }
        column->addLayout(grid);
    });
}

// Dialog tiles reset their values to defaults and then raise a show flag, so each dialog opens at
// defaults rather than at the last values used. Other tiles switch module or apply the effect at
// once.
void EditCategoryPanel::tapEffectTile(const QString& name) {
    EditPanelState& s = *state_;
    using EditEffectTiles::TileAction;
    switch (EditEffectTiles::tileAction(name)) {
    case TileAction::curvesDialog:
        s.curveYs = EditPanelState::identityCurve();
        s.showCurvesSheet = true;
        return;
    case TileAction::levelsDialog:
        // Levels start at black 0, gamma 1 and white 1.
        s.levelsBlack = 0, s.levelsGamma = 1, s.levelsWhite = 1;
        s.showLevelsSheet = true;
        return;
    case TileAction::colorBalanceDialog:
        s.balCyanRed = 0, s.balMagentaGreen = 0, s.balYellowBlue = 0;
        s.showColorBalanceSheet = true;
        return;
    case TileAction::channelMixerDialog:
        // This is the identity matrix: each output channel takes 1 × itself and 0 × the others, so
        // the mixer opens as no change.
        s.mixRR = 1, s.mixRG = 0, s.mixRB = 0;
        s.mixGR = 0, s.mixGG = 1, s.mixGB = 0;
        s.mixBR = 0, s.mixBG = 0, s.mixBB = 1;
        s.showChannelMixerSheet = true;
        return;
    case TileAction::selectiveColorDialog:
        s.selHue = 0.5, s.selWidth = 0.35, s.selSat = 0.25, s.selLight = 0.05;
        s.showSelectiveColorSheet = true;
        return;
    case TileAction::studio3DObjects:
    case TileAction::studio3DPlanes:
        // Both 3D tiles open the same module.
        appModel_.shell.showModule(AppModule::studio3D);
        return;
    case TileAction::collage:
        appModel_.shell.showModule(AppModule::collage);
        return;
    case TileAction::effect:
        EffectOps::applyEditEffect(editor_, name);
        MacroOps::recordMacroStep(editor_, name);
        return;
    }
}

// This is the channel mixer sheet's Apply action. It passes all nine current coefficients and then
// hides the sheet.
void EditCategoryPanel::applyChannelMixer() {
    EditPanelState& s = *state_;
    // The editor's operation records "Channel Mixer" once and reports it.
    ToneOps::applyChannelMixer(editor_, s.mixRR, s.mixRG, s.mixRB, s.mixGR, s.mixGG, s.mixGB, s.mixBR, s.mixBG,
                               s.mixBB);
    s.showChannelMixerSheet = false;
}

void EditCategoryPanel::addSheets() {
    EditPanelState& s = *state_;
    // Builds a getter and setter over one Published<bool> held in `state_`. The references stay
    // valid because `state_` is a child of this panel.
    auto flag = [](Published<bool>& f) {
        return std::make_pair(std::function<bool()>([&f] { return f.get(); }),
                              std::function<void(bool)>([&f](bool v) { f = v; }));
    };
    // Registers a sheet under a name with its visibility flag and a factory that builds the dialog
    // for the given parent widget.
    auto add = [&](const char* name, Published<bool>& f, std::function<QDialog*(QWidget*)> make) {
        auto [get, set] = flag(f);
        sheets_->addSheet({QString::fromLatin1(name), get, set, std::move(make)});
    };
    add("saveMacro", s.showMacroSheet, [this](QWidget* w) {
        return new MacroSheet(*state_, appModel_, w);
    });
    // Each sheet gets an action pair: the first runs the tone operation with the bound values and
    // then clears the flag, while the second only clears the flag.
    add("curves", s.showCurvesSheet, [this, &s](QWidget* w) {
        return new CurvesEditorSheet(Binding<std::vector<double>>::to(s.curveYs, &s),
                                     {[this, &s] {
                                          ToneOps::applyToneCurve(editor_, s.curveYs.get());
                                          s.showCurvesSheet = false;
                                      },
                                      [&s] { s.showCurvesSheet = false; }},
                                     w);
    });
    add("levels", s.showLevelsSheet, [this, &s](QWidget* w) {
        return new LevelsEditorSheet(s.bind(s.levelsBlack), s.bind(s.levelsGamma), s.bind(s.levelsWhite),
                                     {[this, &s] {
                                          ToneOps::applyLevels(editor_, s.levelsBlack, s.levelsGamma, s.levelsWhite);
                                          s.showLevelsSheet = false;
                                      },
                                      [&s] { s.showLevelsSheet = false; }},
                                     w);
    });
    add("colorBalance", s.showColorBalanceSheet, [this, &s](QWidget* w) {
        return new ColorBalanceSheet(s.bind(s.balCyanRed), s.bind(s.balMagentaGreen), s.bind(s.balYellowBlue),
                                     {[this, &s] {
                                          ToneOps::applyColorBalance(editor_, s.balCyanRed, s.balMagentaGreen,
                                                                     s.balYellowBlue);
                                          s.showColorBalanceSheet = false;
                                      },
                                      [&s] { s.showColorBalanceSheet = false; }},
                                     w);
    });
    add("channelMixer", s.showChannelMixerSheet, [this, &s](QWidget* w) {
        return new ChannelMixerSheet(s.bind(s.mixRR), s.bind(s.mixRG), s.bind(s.mixRB), s.bind(s.mixGR),
                                     s.bind(s.mixGG), s.bind(s.mixGB), s.bind(s.mixBR), s.bind(s.mixBG),
                                     s.bind(s.mixBB), {[this] { applyChannelMixer(); },
                                                       [&s] { s.showChannelMixerSheet = false; }},
                                     w);
    });
    add("selectiveColor", s.showSelectiveColorSheet, [this, &s](QWidget* w) {
        return new SelectiveColorSheet(s.bind(s.selHue), s.bind(s.selWidth), s.bind(s.selSat), s.bind(s.selLight),
                                       {[this, &s] {
                                            ToneOps::applySelectiveColor(editor_, s.selHue, s.selWidth, s.selSat,
                                                                         s.selLight);
                                            s.showSelectiveColorSheet = false;
                                        },
                                        [&s] { s.showSelectiveColorSheet = false; }},
                                       w);
    });
    // Watching `state_` is what connects the show flags raised elsewhere to the sheets registered
    // above.
    sheets_->watch(state_);
}

// Returns null for tiles not currently built, such as "Apply Crop" while not cropping.
SymbolButton* EditCategoryPanel::toolTile(const QString& title) const {
    const auto it = toolTiles_.find(title);
    return it == toolTiles_.end() ? nullptr : it->second;
}

QToolButton* EditCategoryPanel::sectionToggle(const QString& title) const {
    const auto it = sections_.find(title);
    return it == sections_.end() ? nullptr : it->second;
}

void EditCategoryPanel::refresh() {
    // The grid is rebuilt only when the crop state differs from the one it was built for.
    if (editor_.crop().isCropping.get() != toolGridCropping_) rebuildToolTiles();
    const bool removing = editor_.vision().isCutOutRunning();
    // Both background-removal tiles are disabled while a cut-out runs. A missing tile is skipped.
    for (const char* t : {"Remove Background", "Green Screen"})
        if (SymbolButton* b = toolTile(QString::fromLatin1(t))) b->setEnabled(!removing);
    {
        // Blocking signals keeps `setChecked` from firing `toggled` and writing the value back
        // into the model.
        const QSignalBlocker quiet(solidBackground_);
        solidBackground_->setChecked(editor_.vision().removeBackgroundUseSolidFill.get());
    }
    const RGBAColor fill = editor_.vision().removeBackgroundFillColor.get();
    // `colorWell_` is only ever assigned the PanelColorWell made in `buildBackgroundRow`, which is
    // what this cast relies on.
    static_cast<PanelColorWell*>(colorWell_)->setColor(QColor::fromRgbF(float(fill.red), float(fill.green), float(fill.blue)));
    const CropAspectPreset current = editor_.crop().cropAspectPreset.get();
    int i = 0;
    for (CropAspectPreset preset : allCases<CropAspectPreset>()) {
        QAbstractButton* b = ratioButtons_[i++];
        QPalette p = b->palette();
        // Only the button for the current preset gets the accent fill and white text; the others
        // get the dark grey fill.
        p.setColor(QPalette::Button, preset == current ? KVTheme::accent() : QColor(80, 80, 84));
        p.setColor(QPalette::ButtonText, preset == current ? QColor(Qt::white) : KVTheme::text());
        b->setPalette(p);
    }
    const FilterPreset selected = editor_.looks().selectedFilter.get();
    const FilterPreset presets[] = {FilterPreset::mono, FilterPreset::film, FilterPreset::warm, FilterPreset::drama};
    // Only slots 1–4 can show as selected, because slots 0 and 5 apply effects and match no filter
    // preset.
    for (int k = 0; k < 4; ++k) quickTones_[k + 1]->setSelected(selected == presets[k]);
}
