/*
 * Builds the property strip of the design screen as one wrapping row of controls that send each
 * edit to the DesignViewModel as a command. The page and unit pickers, the five number fields, the
 * text and sides fields, the measuring buttons and the grid and snap boxes never keep the typed
 * value themselves. The view model's answer comes back through refresh(). A RefreshCoalescer
 * watches the page, the props, the view model, the tools and the selection, and calls refresh(),
 * which copies every value back into the widgets. refresh() also remembers the selected object's
 * frame from one call to the next, so the position fields can go blank once that object is
 * deselected.
 */
#include "app/design/view/DesignPropertyBar.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/PanelText.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/WrappingRow.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Caption-role font of the shared text style. It is used plain for the whole bar and bold for the
// readout.
QFont captionFont(bool bold = false) {
    QFont f = TextStyle::font(TextRole::caption);
    f.setBold(bold);
    return f;
}

// A dim caption before a control, as one item of the row.
QWidget* labelled(const QString& caption, QWidget* control) {
    // Zero margins, so only the row's own spacing separates one item from the next.
    auto* holder = new QWidget;
    auto* box = new QHBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    auto* label = new QLabel(caption);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::textDim().name(QColor::HexArgb)));
    box->addWidget(label);
    box->addWidget(control);
    return holder;
}

// The tools that place words; the Text field shows only while one of them is chosen.
bool textTool(DraxelToolboxTool t) { return t == DraxelToolboxTool::artisticText || t == DraxelToolboxTool::paragraphText; }

// The tools whose shapes take a side or point count; the Sides field shows only while one of them
// is chosen.
bool sidesTool(DraxelToolboxTool t) {
    return t == DraxelToolboxTool::polygon || t == DraxelToolboxTool::star || t == DraxelToolboxTool::complexStar;
}

}  // namespace

DesignPropertyBar::DesignPropertyBar(DesignViewModel& design, std::function<void(DesignPagePreset)> newPage,
                                     QWidget* parent)
    : QWidget(parent), design_(design), newPage_(std::move(newPage)) {
    setObjectName(QStringLiteral("designPropertyBar"));
    PanelText::fillBackground(this, KVTheme::panel2());
    setFont(captionFont());
    // One row of controls, continued on a second line in a narrow window.
    auto* row = new WrappingRow(10, 6, this);
    row->setContentsMargins(8, 8, 8, 8);

    page_ = new QComboBox;
    page_->setObjectName(QStringLiteral("designPagePreset"));
    page_->setMaximumWidth(180);
    page_->setToolTip(QStringLiteral("Page"));
    // Items are added in allCases order, so a combo index maps back to a preset by position, and
    // int(preset) is that preset's index.
    for (DesignPagePreset preset : allCases<DesignPagePreset>()) page_->addItem(title(preset));
    // Only the starting pick: the first refresh() below replaces it through showPageSize().
    page_->setCurrentIndex(int(DesignPagePreset::laser300x200));
    // activated fires only on a user's choice, not on setCurrentIndex, so refresh() moving the
    // picker never asks for a new page.
    connect(page_, &QComboBox::activated, this, [this](int index) {
        // A choice is a command; the picker then names the page on screen, whatever the answer.
        if (index >= 0 && index < int(allCases<DesignPagePreset>().size()))
            newPage_(allCases<DesignPagePreset>()[size_t(index)]);
        showPageSize();
    });
    row->addWidget(page_);

    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("designUnit"));
    unit_->setFixedWidth(88);
    unit_->setToolTip(QStringLiteral("Unit"));
    for (DesignUnit u : allCases<DesignUnit>()) unit_->addItem(title(u));
    // Same index-to-case mapping as the page picker. The document is mutated only when the unit
    // differs, so picking the current unit again changes nothing.
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        const DesignUnit u = allCases<DesignUnit>()[size_t(index)];
        if (design_.document().unit != u) design_.page().document.mutate([u](VectorDocument& d) { d.unit = u; });
    });
    row->addWidget(unit_);

    // titles and bound pair up by index: entries 0 to 3 are the frame fields, and entry 4 is the
    // stroke.
    const QString titles[5] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("W"), QStringLiteral("H"),
                               QStringLiteral("Stroke mm")};
    Published<double>* bound[5] = {&design_.props().propX, &design_.props().propY, &design_.props().propW,
                                   &design_.props().propH, &design_.props().propStrokeMM};
    for (int i = 0; i < 5; ++i) {
        // The same caption-plus-control layout as labelled(), built inline for each field.
        auto* labelled = new QWidget;
        auto* box = new QHBoxLayout(labelled);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        auto* label = new QLabel(titles[i]);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(KVTheme::textDim().name(QColor::HexArgb)));
        box->addWidget(label);
        auto* field = new NumberField(64, 3);
        field->setObjectName(QStringLiteral("designProp-") + titles[i]);
        field->setPlaceholderText(titles[i]);
        Published<double>* target = bound[i];
        if (i < 4) {
            // X, Y, W and H beyond the largest page, and a stroke past its limit, are refused in the field.
            const auto which = DesignViewModel::ExactSizeField(i);
            // On refusal the field is set back to the published value it mirrors, so it never
            // keeps showing a number the model rejected.
            connect(field, &NumberField::committed, this, [this, field, target, which](double v) {
                if (!design_.typeExactSize(which, v)) field->showValue((*target)());
            });
        } else {
            connect(field, &NumberField::committed, this, [this, field, target](double v) {
                if (!design_.typeStroke(v)) field->showValue((*target)());
            });
        }
        box->addWidget(field);
        // Kept so refresh() can fill the fields by the same index.
        fields_[i] = field;
        row->addWidget(labelled);
    }

    // The words the text tools place and the sides of the polygon tools,
    // shown while such a tool is chosen.
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("designTextContent"));
    text_->setMaximumWidth(200);
    text_->setToolTip(QStringLiteral("Text placed by the text tools"));
    // textEdited fires only for typing, not for setText, so refresh() writing the field back does
    // not loop into the props.
    connect(text_, &QLineEdit::textEdited, this, [this](const QString& t) { design_.props().textContent = t; });
    // The holder is kept rather than the line edit, so refresh() hides the caption and the field
    // together.
    textRow_ = labelled(QStringLiteral("Text"), text_);
    row->addWidget(textRow_);
    sides_ = new NumberField(48, 0);
    sides_->setObjectName(QStringLiteral("designPolygonSides"));
    sides_->setToolTip(QStringLiteral("Sides of the polygon tool (3 to 1000), points of the star tools (5 to 1000)"));
    connect(sides_, &NumberField::committed, this, [this](double v) {
        // A refused count leaves the field showing what the tool draws.
        design_.typeSides(v);
        sides_->showValue(double(design_.sidesDrawn()));
    });
    sidesRow_ = labelled(QStringLiteral("Sides"), sides_);
    row->addWidget(sidesRow_);

    auto* apply = new QPushButton(QStringLiteral("Apply Exact Size"));
    apply->setObjectName(QStringLiteral("designApplyExactSize"));
    apply->setStyleSheet(ButtonLook::filled(KVTheme::accent(), QStringLiteral("4px 8px")));
    // Applies the frame values held in the props, which the committed fields have already written.
    connect(apply, &QPushButton::clicked, this, [this] { design_.applyExactSizeFromProps(); });
    row->addWidget(apply);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(18);
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    row->addWidget(divider);

    // The symbol is tinted once, with the palette's button-text colour at construction.
    auto* dimension = new QPushButton(SymbolIcons::icon(QStringLiteral("ruler"), palette().color(QPalette::ButtonText)),
                                      QStringLiteral("Dimension"));
    dimension->setObjectName(QStringLiteral("designDimension"));
    dimension->setToolTip(QStringLiteral("Two-point distance (px / mm)"));
    connect(dimension, &QPushButton::clicked, this, [this] { design_.activateDimensionLine(); });
    row->addWidget(dimension);
    auto* angle = new QPushButton(SymbolIcons::icon(QStringLiteral("triangle"), palette().color(QPalette::ButtonText)),
                                  QStringLiteral("Angle"));
    angle->setObjectName(QStringLiteral("designAngle"));
    angle->setToolTip(QStringLiteral("Three-point angle measure"));
    connect(angle, &QPushButton::clicked, this, [this] { design_.activateAngleMeasure(); });
    row->addWidget(angle);

    grid_ = new QCheckBox(QStringLiteral("Grid"));
    grid_->setObjectName(QStringLiteral("designGrid"));
    connect(grid_, &QCheckBox::clicked, this, [this](bool on) { design_.setShowGrid(on); });
    row->addWidget(grid_);
    snap_ = new QCheckBox(QStringLiteral("Snap"));
    snap_->setObjectName(QStringLiteral("designSnap"));
    connect(snap_, &QCheckBox::clicked, this, [this](bool on) { design_.setSnapToGrid(on); });
    row->addWidget(snap_);

    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("designMeasureReadout"));
    readout_->setFont(TextStyle::monospacedDigits(captionFont(true)));
    readout_->setStyleSheet(QStringLiteral("color: rgb(255, 214, 10);"));
    row->addWidget(readout_);

    // The coalescer's callback runs refresh() for a change in any observed object. Calling
    // refresh() once here puts the widgets in step before any change arrives.
    auto* coalescer = new RefreshCoalescer(&design_.page(), [this] { refresh(); }, this);
    coalescer->observe(&design_.props());
    coalescer->observe(&design_);
    coalescer->observe(&design_.tools());
    coalescer->observe(&design_.selection());
    refresh();
}

void DesignPropertyBar::showPageSize() {
    const VectorDocument& d = design_.document();
    // Stays -1 when no preset matches. setCurrentIndex(-1) clears the combo's selection, so its
    // placeholder text shows instead.
    int shown = -1;
    for (DesignPagePreset preset : allCases<DesignPagePreset>()) {
        const QSizeF size = sizeMM(preset);
        // The first non-custom preset within 0.05 mm on both sides wins. For example, a 123.4×56.7
        // mm page matches none, so the picker shows "Page 123.4×56.7 mm".
        if (preset != DesignPagePreset::custom && std::abs(size.width() - d.pageWidthMM) < 0.05 &&
            std::abs(size.height() - d.pageHeightMM) < 0.05) {
            shown = int(preset);
            break;
        }
    }
    // A page of no preset's size (a flattened cut sheet) is named by its size.
    page_->setPlaceholderText(QStringLiteral("Page %1\u00D7%2 mm")
                                  .arg(QString::number(d.pageWidthMM, 'g', 6), QString::number(d.pageHeightMM, 'g', 6)));
    // Moves the picker only when the shown index differs.
    if (page_->currentIndex() != shown) page_->setCurrentIndex(shown);
}

void DesignPropertyBar::refresh() {
    const VectorDocument& d = design_.document();
    showPageSize();
    // Relies on int(unit) equalling the unit's position in allCases, as the picker was filled.
    unit_->setCurrentIndex(int(d.unit));
    const DesignPropsPart& p = design_.props();
    const double values[5] = {p.propX(), p.propY(), p.propW(), p.propH(), p.propStrokeMM()};
    // Position and size belong to the selected object: once it is no longer
    // selected (deleted, or a click on the empty page), they show nothing
    // until a number is typed. The stroke is also the one new paths take, so it stays.
    const bool object = !design_.selectedIDs().isEmpty();
    const std::array<double, 4> frame{values[0], values[1], values[2], values[3]};
    // An example of the bookkeeping below: an object at (10, 20, 30, 40) is deselected with the
    // props unchanged, so goneFrame_ takes those numbers and X, Y, W and H go blank. If the same
    // refresh brings other numbers, goneFrame_ stays empty and they show.
    if (object) {
        goneFrame_.reset();
        objectFrame_ = frame;
    } else if (objectFrame_) {
        // Only the gone object's own numbers go; numbers set anew (a new page's) show.
        if (*objectFrame_ == frame) goneFrame_ = frame;
        objectFrame_.reset();
    }
    // Any later change of the four values, such as a typed number or a newly selected object, ends
    // the blank state.
    if (goneFrame_ && *goneFrame_ != frame) goneFrame_.reset();
    for (int i = 0; i < 5; ++i) {
        // Index 4, the stroke, is never blanked.
        if (i < 4 && goneFrame_) {
            fields_[i]->showNone();
        } else {
            fields_[i]->showValue(values[i]);
        }
    }
    const DraxelToolboxTool tool = design_.tools().tool();
    // While a circuit part is armed, neither the Text row nor the Sides row shows, whatever
    // drawing tool is chosen.
    const bool placing = !design_.tools().circuitTool().has_value();
    textRow_->setVisible(placing && textTool(tool));
    sidesRow_->setVisible(placing && sidesTool(tool));
    // The text is written back only when it differs and the user is not typing, so an edit in
    // progress is not overwritten.
    if (text_->text() != p.textContent() && !text_->hasFocus()) text_->setText(p.textContent());
    sides_->showValue(double(design_.sidesDrawn()));
    grid_->setChecked(d.showGrid);
    snap_->setChecked(d.snapToGrid);
    const QString label = design_.measureLabel();
    readout_->setText(label);
    // An empty label hides the readout, so it takes no room in the row.
    readout_->setVisible(!label.isEmpty());
}
