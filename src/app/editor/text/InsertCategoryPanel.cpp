/*
 * Builds the text tool panel's controls over bindings into the editor's live text settings, and
 * keeps those controls in step with the editor. The constructor builds the rows and then the
 * effect grid. It wires the text part's changed signal straight to onTextChanged, which runs the
 * change rule only when the settings really differ from seen_. A RefreshCoalescer observing both
 * the text part and the editor drives refresh. The font browser and the effect parameter sheet are
 * opened through FlagSheet and tracked in QPointer fields; the destructor closes both. The effect
 * grid's gear-equipped check boxes write through setEffect, which may open a parameter sheet and
 * then pushes the live text into the active layer.
 */
#include "app/editor/layers/LayerCommandIDs.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/editor/layers/LayerMenuEntries.h"
#include "app/editor/text/InsertCategoryPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/FlagSheet.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelHeaderBar.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/layers/PhotoInfoOperations.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/FontFavorites.h"
#include "app/editor/text/FontFavoritesBrowser.h"
#include "app/editor/text/TextEffectParamsSheet.h"
#include "app/editor/text/TextPanelBindings.h"
#include "app/editor/text/TextPanelParts.h"
#include "app/editor/tools/ToolPanelKit.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/layers/LayerOperations.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace B = TextPanelBindings;

namespace {

// A check box over a binding whose write does more than store the flag.
class BoundCheckBox : public QCheckBox {
public:
    // The object name is "checkbox." plus the label. The read side is kept for refresh, while the
    // write side is only reached through the toggled signal.
    BoundCheckBox(const QString& text, std::function<bool()> read, std::function<void(bool)> write, QWidget* parent)
        : QCheckBox(text, parent), read_(std::move(read)) {
        setObjectName(QStringLiteral("checkbox.") + text);
        setFont(TextStyle::font(TextRole::caption));
        // Every toggled signal reaches write, so a programmatic setChecked would also run write's
        // side effects unless signals are blocked, as refresh does.
        connect(this, &QCheckBox::toggled, this, [write = std::move(write)](bool on) { write(on); });
    }
    // Re-reads the binding with signals blocked, so showing the stored value never calls write,
    // which could open a sheet or sync the layer.
    void refresh() {
        const QSignalBlocker quiet(this);
        setChecked(read_());
    }

private:
    std::function<bool()> read_;
};

}  // namespace

// seen_ starts as the current overlay, so a changed signal that carries no real difference never
// runs the change rule.
InsertCategoryPanel::InsertCategoryPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), app_(appModel), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("InsertCategoryPanel"));
    favoriteFonts_ = FontFavorites::load(UserDefaults::standard());
    seen_ = editor_.text().textOverlay.get();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* frame = new PanelFrame(nullptr, this);
    // Both header callbacks lead back to the edit category.
    auto toEdit = [this] { app_.editorCategory = EditorCategory::edit; };
    frame->setHeader(ToolPanelKit::header(app_, QStringLiteral("Text"), toEdit, toEdit, frame));
    outer->addWidget(frame);
    body_ = frame->bodyWidget();
    buildRows();
    buildEffectGrid();

    // The change rule runs at once, so a keystroke reaches the active layer
    // before the next frame; the widgets catch up once per event-loop turn.
    connect(&editor_.text(), &ObservableObject::changed, this, [this] { onTextChanged(); });
    // The coalescer also observes the editor itself, so a new document or active layer re-enables
    // the buttons even when the text settings are unchanged.
    auto* coalescer = new RefreshCoalescer(&editor_.text(), [this] { refresh(); }, this);
    coalescer->observe(&editor_);
    refresh();
}

// Closes any font browser or effect sheet the panel still has open.
InsertCategoryPanel::~InsertCategoryPanel() {
    FlagSheet::close(fontBrowser_);
    FlagSheet::close(effectSheet_);
}

// Appends every row, in order, to the body's QVBoxLayout; the qobject_cast yields null if the
// body's layout is of another type.
void InsertCategoryPanel::buildRows() {
    QWidget* body = body_;
    auto* col = qobject_cast<QVBoxLayout*>(body->layout());
    TextPart& text = editor_.text();
    ImageEditorViewModel& e = editor_;

    // 1. Layer buttons.
    auto* layerRow = new QHBoxLayout;
    layerRow->setSpacing(8);
    struct LayerButton {
        const char* symbol;
        std::function<void()> action;
    };
    // The order fixes the indices layerButton exposes and refresh relies on: index 0 (delete)
    // needs an active layer and index 1 (place) needs a photo. Reordering the entries would enable
    // the wrong buttons.
    const LayerButton buttons[6] = {
        {"trash", [&e] { TextLayerOps::deleteTextLayer(e); }},
        {"plus.square.on.square", [&e] { TextLayerOps::placeLiveTextLayer(e); }},
        {"square.2.layers.3d.top.filled", [&e] { TextLayerOps::bringTextLayerToFront(e); }},
        {"square.2.layers.3d", [&e] { TextLayerOps::sendTextLayerToBack(e); }},
        {"rotate.left", [&e] { B::rotateBy(e, -15); }},
        {"rotate.right", [&e] { B::rotateBy(e, 15); }},
    };
    for (int i = 0; i < 6; ++i) {
        layerButtons_[i] = new ChromeButton(QString::fromLatin1(buttons[i].symbol), body);
        connect(layerButtons_[i], &QAbstractButton::clicked, this, buttons[i].action);
        layerRow->addWidget(layerButtons_[i]);
    }
    auto* more = new ChromeButton(QStringLiteral("ellipsis"), body);
    // The menu is a child of the ellipsis button and holds the burn and reset commands, kept as
    // burn_ and reset_.
    menu_ = new QMenu(more);
    burn_ = LayerMenuEntries::addCommand(*menu_, app_, LayerCommandID::burnText);
    reset_ = LayerMenuEntries::addCommand(*menu_, app_, LayerCommandID::resetText);
    // Mapping (0, height) to global coordinates opens the menu just under the button's bottom-left
    // corner.
    connect(more, &QAbstractButton::clicked, this,
            [this, more] { menu_->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    layerRow->addWidget(more);
    layerRow->addStretch(1);
    col->addLayout(layerRow);

    // 2. The text, with the date token and help beside it.
    auto* textRow = new QHBoxLayout;
    textRow->setSpacing(8);
    textField_ = new QPlainTextEdit(body);
    textField_->setObjectName(QStringLiteral("textField"));
    textField_->setPlaceholderText(QStringLiteral("Text"));
    textField_->setTabChangesFocus(true);
    textField_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every edit writes the whole plain text into the overlay and refits the height. refresh
    // blocks this signal when it writes text back, so the two never loop.
    connect(textField_, &QPlainTextEdit::textChanged, this, [this] {
        B::field(editor_.text(), &TextOverlaySettings::text).set(textField_->toPlainText());
        fitTextField();
    });
    textRow->addWidget(textField_, 1, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    side->setAlignment(Qt::AlignCenter);
    dateToken_ = new QPushButton(QStringLiteral("[ ]"), body);
    dateToken_->setObjectName(QStringLiteral("dateToken"));
    dateToken_->setFont(TextStyle::font(TextRole::caption2));
    dateToken_->setFixedWidth(34);
    // Inserts the EXIF date field into the live text through the editor, rather than typing into
    // the field directly.
    connect(dateToken_, &QPushButton::clicked, this, [&e] { insertExifField(e, ExifInsertField::date); });
    auto* help = new SymbolButton(QStringLiteral("info.circle"), QString(), SymbolButton::iconOnly(16, 2, KVTheme::text()),
                                  body);
    help->setObjectName(QStringLiteral("textHelp"));
    help_ = help;
    connect(help, &QAbstractButton::clicked, this, [this] { app_.presentToolHelp(QStringLiteral("TEXT")); });
    side->addWidget(dateToken_, 0, Qt::AlignHCenter);
    side->addWidget(help, 0, Qt::AlignHCenter);
    textRow->addLayout(side);
    col->addLayout(textRow);

    // 3. Font family.
    fontButton_ = new FontRowButton(body);
    connect(fontButton_, &QAbstractButton::clicked, this, [this] { setShowFontBrowser(true); });
    col->addWidget(fontButton_);

    // 4. Size: the field keeps what is typed; the stepper stays within 12…400.
    NumberRow::Spec size;
    size.label = QString();
    size.lo = 12;
    size.hi = 400;
    size.fieldWidth = 64;
    size.fractionDigits = -1;  // as typed: 96.5 stays 96.5
    size.slider = false;
    // Bound to the overlay's fontSize; the spec's 12 and 400 are the stepper limits.
    sizeRow_ = new NumberRow(size, B::field(text, &TextOverlaySettings::fontSize), body);
    sizeRow_->setObjectName(QStringLiteral("numberRow.Size"));
    sizeRow_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* sizeLine = new QHBoxLayout;
    sizeLine->addWidget(sizeRow_);
    sizeLine->addStretch(1);
    col->addLayout(sizeLine);

    // 5. Style toggles and alignment.
    auto* styleRow = new QHBoxLayout;
    styleRow->setSpacing(6);
    QFont bold = TextStyle::font(TextRole::caption);
    bold.setWeight(QFont::Bold);
    // These pointers to members follow the same order as letters and as the flags array in
    // refresh. Toggle i reads and writes the i-th flag.
    bool TextStyleRecord::*flags[4] = {&TextStyleRecord::bold, &TextStyleRecord::italic, &TextStyleRecord::underline,
                                       &TextStyleRecord::strikethrough};
    const char* letters[4] = {"B", "I", "U", "S"};
    for (int i = 0; i < 4; ++i) {
        auto* t = new QPushButton(QString::fromLatin1(letters[i]), body);
        t->setObjectName(QStringLiteral("style.") + QString::fromLatin1(letters[i]));
        t->setCheckable(true);
        t->setFont(bold);
        t->setFixedSize(28, 24);
        // A toggle that is on must read as on at a glance.
        t->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px; }"
                                        "QPushButton:checked { background: %2; }")
                             .arg(PanelStyle::rgba(QColor::fromRgbF(1, 1, 1, 0.08f)),
                                  PanelStyle::rgba(KVTheme::withOpacity(KVTheme::accent(), 0.75))) +
                         ButtonLook::disabledRule());
        // The binding is captured by value, so each toggle's lambda holds its own field and
        // outlives this loop.
        Binding<bool> flag = B::field(text, flags[i]);
        connect(t, &QPushButton::toggled, this, [flag](bool on) { flag.set(on); });
        styleToggles_[i] = t;
        styleRow->addWidget(t);
    }
    styleRow->addStretch(1);
    const char* alignSymbols[4] = {"text.alignleft", "text.aligncenter", "text.alignright", "text.justify"};
    // v runs 0–3 in the order of alignSymbols. It is passed to setAlignment, and refresh marks the
    // button whose v equals the overlay's alignment.
    for (int v = 0; v < 4; ++v) {
        alignButtons_[v] = new AlignmentButton(QString::fromLatin1(alignSymbols[v]), v, body);
        connect(alignButtons_[v], &QAbstractButton::clicked, this, [&e, v] { B::setAlignment(e, v); });
        styleRow->addWidget(alignButtons_[v]);
    }
    col->addLayout(styleRow);

    // 6. Colour.
    auto* colorRow = new QHBoxLayout;
    colorRow->setSpacing(8);
    // Black and white carry a colour. Index 2 (spectrum) and index 3 (gradient) carry none and are
    // told apart by the two flags given to the swatch and to applySwatch.
    const std::optional<RGBAColor> colors[4] = {RGBAColor{0, 0, 0, 1}, RGBAColor{1, 1, 1, 1}, std::nullopt,
                                                std::nullopt};
    for (int i = 0; i < 4; ++i) {
        swatches_[i] = new TextColorSwatch(colors[i], i == 2, i == 3, body);
        swatches_[i]->setObjectName(QStringLiteral("swatch.%1").arg(i));
        connect(swatches_[i], &QAbstractButton::clicked, this,
                [&e, c = colors[i], i] { B::applySwatch(e, c, i == 2, i == 3); });
        colorRow->addWidget(swatches_[i]);
    }
    // The text colour binding is built on the editor, while the background colour binding below is
    // built on the text part alone.
    textWell_ = new ColorWell(B::textColor(e), 44, body);
    textWell_->setObjectName(QStringLiteral("textColorWell"));
    colorRow->addWidget(textWell_);
    colorRow->addStretch(1);
    col->addLayout(colorRow);

    // 7. Preserve aspect ratio.
    preserveAspect_ = new CaptionCheckBox(QStringLiteral("Preserve Aspect Ratio"),
                                          B::field(text, &TextOverlaySettings::preserveAspect), body);
    col->addWidget(preserveAspect_);

    // 8. Background.
    auto* bgRow = new QHBoxLayout;
    bgRow->setSpacing(8);
    backgroundToggle_ =
        new CaptionCheckBox(QStringLiteral("Background"), B::field(text, &TextOverlaySettings::showBackground), body);
    backgroundWell_ = new ColorWell(B::backgroundColor(text), 44, body);
    backgroundWell_->setObjectName(QStringLiteral("backgroundColorWell"));
    bgRow->addWidget(backgroundToggle_);
    bgRow->addWidget(backgroundWell_);
    bgRow->addStretch(1);
    col->addLayout(bgRow);

    // 9, 10. Angle and opacity.
    angleRow_ = TextPanelParts::labeledSlider(QStringLiteral("Angle"), B::field(text, &TextOverlaySettings::angle), -180,
                                              180, body);
    col->addWidget(angleRow_);
    // Opacity is edited as a percentage from 5 to 100 through a converting binding, not as the raw
    // field.
    opacityRow_ = TextPanelParts::labeledSlider(QStringLiteral("Opacity"), B::opacityPercent(text), 5, 100, body);
    col->addWidget(opacityRow_);

    // 11. More options.
    PanelStyle::Disclosure d = PanelStyle::disclosure(QStringLiteral("More Options"), body);
    moreToggle_ = d.toggle;
    moreToggle_->setObjectName(QStringLiteral("moreOptions"));
    moreContent_ = d.content;
    {
        QPalette accent = moreToggle_->palette();
        accent.setColor(QPalette::ButtonText, KVTheme::accent());
        accent.setColor(QPalette::WindowText, KVTheme::accent());
        moreToggle_->setPalette(accent);
    }
    d.column->setContentsMargins(0, 4, 0, 4);
    auto* blendRow = new QHBoxLayout;
    auto* blendLabel = PanelStyle::label(QStringLiteral("Blend Mode"), TextRole::caption, moreContent_, KVTheme::accent());
    blendPicker_ = new QComboBox(moreContent_);
    blendPicker_->setObjectName(QStringLiteral("blendMode"));
    blendPicker_->addItems(B::blendModeNames());
    // activated fires only on user choice, not on refresh's setCurrentIndex. value(index) yields
    // an empty name for an index outside the list.
    connect(blendPicker_, &QComboBox::activated, this, [this](int index) {
        B::field(editor_.text(), &TextOverlaySettings::blendModeName).set(B::blendModeNames().value(index));
    });
    blendRow->addWidget(blendLabel);
    blendRow->addWidget(blendPicker_, 1);
    d.column->addLayout(blendRow);
    letterRow_ = TextPanelParts::labeledSlider(QStringLiteral("Letter Spacing"),
                                               B::field(text, &TextOverlaySettings::letterSpacing), -50, 50, moreContent_);
    lineRow_ = TextPanelParts::labeledSlider(QStringLiteral("Line Spacing"),
                                             B::field(text, &TextOverlaySettings::lineSpacing), -50, 50, moreContent_);
    d.column->addWidget(letterRow_);
    d.column->addWidget(lineRow_);
    // showMore_ follows the toggle. Checking after connecting keeps the options open; toggled
    // fires only if the state actually changes.
    connect(moreToggle_, &QToolButton::toggled, this, [this](bool open) { showMore_ = open; });
    moreToggle_->setChecked(true);
    col->addWidget(moreToggle_);
    col->addWidget(moreContent_);
}

// Adds a two-column grid of effect check boxes under the rows, followed by the place and apply
// buttons.
void InsertCategoryPanel::buildEffectGrid() {
    auto* col = qobject_cast<QVBoxLayout*>(body_->layout());
    TextPart& text = editor_.text();
    ImageEditorViewModel& e = editor_;
    auto* gridHost = new QWidget(body_);
    gridHost->setObjectName(QStringLiteral("effectGrid"));
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // The map key is the unescaped label, so effectBox("Overlays & Masks") finds the box even
    // though its caption was escaped.
    auto plain = [&](const QString& label, bool TextOverlaySettings::*flag) -> QWidget* {
        // "&" would mark a shortcut letter.
        auto* box = new CaptionCheckBox(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                        B::field(text, flag), gridHost);
        effectBoxes_[label] = box;
        return box;
    };
    // Gear cells use a BoundCheckBox whose write goes through setEffect. Each box gets its own
    // coalescer on the text part, owned by the box, because the panel's refresh never touches
    // these boxes.
    auto withGear = [&](TextEffectKind kind) -> QWidget* {
        const QString label = ::title(kind);
        bool TextOverlaySettings::*flag = B::effectFlag(kind);
        auto* cell = new QWidget(gridHost);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto* box = new BoundCheckBox(
            label, [&text, flag] { return text.textOverlay.get().*flag; }, [this, kind](bool on) { setEffect(kind, on); },
            cell);
        new RefreshCoalescer(&text, [box] { box->refresh(); }, box);
        box->refresh();
        auto* g = new SymbolButton(QStringLiteral("gearshape"), QString(),
                                   SymbolButton::iconOnly(11, 2, KVTheme::textDim()), cell);
        g->setObjectName(QStringLiteral("gear.") + rawValue(kind));
        g->setToolTip(label + QStringLiteral(" parameters"));
        connect(g, &QAbstractButton::clicked, this, [this, kind] { gear(kind); });
        row->addWidget(box);
        row->addWidget(g);
        row->addStretch(1);
        effectBoxes_[label] = box;
        gears_[kind] = g;
        return cell;
    };
    // Ten cells fill two columns: cell i goes to row i/2 and column i%2, so Inner Shadow (i = 5)
    // lands at row 2, column 1. The last slot is filled below with Boundary, whose binding is
    // built on the editor.
    QWidget* cells[10] = {
        plain(QStringLiteral("Outline"), &TextOverlaySettings::outline),
        plain(QStringLiteral("Long Shadow"), &TextOverlaySettings::longShadow),
        withGear(TextEffectKind::dropShadow),
        withGear(TextEffectKind::outerGlow),
        withGear(TextEffectKind::innerGlow),
        withGear(TextEffectKind::innerShadow),
        plain(QStringLiteral("Emboss"), &TextOverlaySettings::emboss),
        plain(QStringLiteral("Overlays & Masks"), &TextOverlaySettings::overlaysMasks),
        plain(QStringLiteral("Transform"), &TextOverlaySettings::transformSkew),
        nullptr,
    };
    auto* boundary = new CaptionCheckBox(QStringLiteral("Boundary"), B::boundary(e), gridHost);
    effectBoxes_[QStringLiteral("Boundary")] = boundary;
    cells[9] = boundary;
    for (int i = 0; i < 10; ++i) {
        // A small minimum width keeps the two equally stretched columns from being held open by a
        // long label.
        cells[i]->setMinimumWidth(10);
        grid->addWidget(cells[i], i / 2, i % 2);
    }
    col->addWidget(gridHost);

    place_ = PanelStyle::accentButton(QStringLiteral("Place Text Layer"), body_, QStringLiteral("textformat"));
    place_->setObjectName(QStringLiteral("placeTextLayer"));
    connect(place_, &QPushButton::clicked, this, [&e] { TextLayerOps::placeLiveTextLayer(e); });
    col->addWidget(place_);
    apply_ = PanelStyle::button(QStringLiteral("Apply / Merge Text"), body_, QStringLiteral("checkmark"));
    apply_->setObjectName(QStringLiteral("applyMergeText"));
    connect(apply_, &QPushButton::clicked, this, [&e] { B::applyOrMerge(e); });
    col->addWidget(apply_);
}

// Returns null for a label no cell registered.
QCheckBox* InsertCategoryPanel::effectBox(const QString& label) const {
    const auto it = effectBoxes_.find(label);
    return it == effectBoxes_.end() ? nullptr : it->second;
}

QAbstractButton* InsertCategoryPanel::gearButton(TextEffectKind kind) const {
    const auto it = gears_.find(kind);
    return it == gears_.end() ? nullptr : it->second;
}

// Writes the flag and, when turning it on, opens that effect's parameter sheet. It then pushes the
// live text into the active layer. Turning an effect off leaves any open sheet as it is.
void InsertCategoryPanel::setEffect(TextEffectKind kind, bool on) {
    B::field(editor_.text(), B::effectFlag(kind)).set(on);
    if (on) setEffectSheetKind(kind);
    TextLayerOps::syncLiveTextFromOverlay(editor_);
}

// Turns the effect on only if it is off, then opens its sheet. Unlike setEffect, it does not sync
// the layer itself.
void InsertCategoryPanel::gear(TextEffectKind kind) {
    Binding<bool> flag = B::field(editor_.text(), B::effectFlag(kind));
    if (!flag.get()) flag.set(true);
    setEffectSheetKind(kind);
}

void InsertCategoryPanel::setEffectSheetKind(std::optional<TextEffectKind> kind) {
    // Nothing happens when the same kind is asked for and its sheet is already in the matching
    // state, whether open or closed. Otherwise the old sheet closes first, so going from drop
    // shadow to outer glow never leaves two sheets open.
    if (kind == effectSheetKind_ && (kind.has_value() == bool(effectSheet_))) return;
    FlagSheet::close(effectSheet_);
    effectSheetKind_ = kind;
    if (!kind) return;
    // The sheet's own close callback asks for no kind, and FlagSheet's on-close resets the kind,
    // so effectSheetKind_ is cleared whichever way the sheet goes away.
    auto* sheet = new TextEffectParamsSheet(*kind, B::effectParams(editor_, *kind),
                                            [this] { setEffectSheetKind(std::nullopt); }, this);
    FlagSheet::open(sheet, effectSheet_, this, [this] { effectSheetKind_.reset(); });
}

void InsertCategoryPanel::setShowFontBrowser(bool show) {
    // Returns when the flag and the browser's presence already agree. A dead QPointer with the
    // flag still set falls through and reopens the browser.
    if (show == showFontBrowser_ && show == bool(fontBrowser_)) return;
    showFontBrowser_ = show;
    if (!show) {
        FlagSheet::close(fontBrowser_);
        return;
    }
    // The browser reads and replaces the panel's favourites list through this binding, passing
    // nullptr as the third argument.
    Binding<QStringList> favorites{[this] { return favoriteFonts_; },
                                   [this](const QStringList& list) { favoriteFonts_ = list; }, nullptr};
    auto* browser = new FontFavoritesBrowser(FontFavorites::installedFamilies(), std::move(favorites),
                                             B::fontName(editor_), [this] { setShowFontBrowser(false); },
                                             UserDefaults::standard(), this);
    FlagSheet::open(browser, fontBrowser_, this, [this] { showFontBrowser_ = false; });
}

void InsertCategoryPanel::setShowMore(bool show) { moreToggle_->setChecked(show); }

// Compares the whole settings value with the last one seen. Repeated changed signals carrying the
// same value run the change rule once.
void InsertCategoryPanel::onTextChanged() {
    const TextOverlaySettings& now = editor_.text().textOverlay.get();
    if (now == seen_) return;
    seen_ = now;
    B::applyChangeRule(editor_);
}

// QPlainTextEdit's document layout reports its height in lines, not pixels. Seven lines clamp to
// 5, giving 5 × lineSpacing plus twice the frame width and twice the document margin.
void InsertCategoryPanel::fitTextField() {
    // Two to five visible lines, growing with the text.
    const QFontMetrics fm(textField_->font());
    const double lines = textField_->document()->documentLayout()->documentSize().height();
    const int shown = std::clamp(int(lines), 2, 5);
    const int frame = 2 * textField_->frameWidth() + int(2 * textField_->document()->documentMargin());
    textField_->setFixedHeight(shown * fm.lineSpacing() + frame);
}

void InsertCategoryPanel::refresh() {
    const TextOverlaySettings& s = editor_.text().textOverlay.get();
    const bool hasPhoto = bool(editor_.document.get());
    const bool hasLayer = editor_.text().activeTextLayer->has_value();

    // Delete needs an active text layer; placing, applying and the rest need only an open photo.
    layerButtons_[0]->setEnabled(hasLayer);
    layerButtons_[1]->setEnabled(hasPhoto);
    place_->setEnabled(hasPhoto);
    apply_->setEnabled(hasPhoto);
    if (QCheckBox* b = effectBox(QStringLiteral("Boundary"))) b->setEnabled(hasLayer);

    // Only rewriting text that differs keeps the cursor in place while the user types. Blocking
    // signals stops setPlainText from writing the same text back into the overlay.
    if (textField_->toPlainText() != s.text) {
        const QSignalBlocker quiet(textField_);
        textField_->setPlainText(s.text);
        textField_->moveCursor(QTextCursor::End);
    }
    fitTextField();
    fontButton_->setFamily(s.fontName);
    const bool flags[4] = {s.bold, s.italic, s.underline, s.strikethrough};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker quiet(styleToggles_[i]);
        styleToggles_[i]->setChecked(flags[i]);
    }
    for (int v = 0; v < 4; ++v) alignButtons_[v]->setCurrent(s.alignment == v);
    backgroundWell_->setEnabled(s.showBackground);
    {
        const QSignalBlocker quiet(blendPicker_);
        // indexOf gives -1 for a name not in the list, which leaves the combo box with no current
        // item.
        blendPicker_->setCurrentIndex(int(B::blendModeNames().indexOf(s.blendModeName)));
    }
}
