/*
 * Builds the MAGNIFIER panel: two labelled sliders for the tools part's magnifier zoom and
 * diameter, and a button that places a magnifier. The sliders write straight into the tools
 * fields. The labels, slider positions and the button's enabled state are set only in refresh.
 * refresh runs once at construction and again whenever the observed tools part changes.
 */
#include "app/editor/layers/MagnifierInsertPanel.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/tools/ToolsPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Wide enough for "Diameter 400" and "Zoom ×4.0" in the label font.
constexpr int kLabelWidth = 84;

}  // namespace

// Gives one decimal through printf formatting: 2 gives "Zoom ×2.0" and 1.2 gives "Zoom ×1.2".
QString MagnifierInsertPanel::zoomLabel(double zoom) { return QStringLiteral("Zoom \u00D7") + QString::asprintf("%.1f", zoom); }

QString MagnifierInsertPanel::diameterLabel(double diameter) {
    // Truncated toward zero; a value beyond the integers shows as its nearest end.
    const double whole = std::isnan(diameter) ? 0.0 : std::trunc(diameter);
    // double(qint64 max) rounds up to 2^63, so the comparisons catch every value the cast could
    // not hold. For example, 220.7 shows 220, -3.9 shows -3, NaN shows 0, and 1e30 shows the
    // qint64 maximum.
    const double limit = double(std::numeric_limits<qint64>::max());
    const qint64 shown = whole >= limit ? std::numeric_limits<qint64>::max()
                         : whole <= -limit ? std::numeric_limits<qint64>::min()
                                           : qint64(whole);
    return QStringLiteral("Diameter ") + QString::number(shown);
}

MagnifierInsertPanel::MagnifierInsertPanel(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("MagnifierInsertPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(PanelStyle::header(QStringLiteral("MAGNIFIER"), this));

    ToolsPart& tools = editor_.tools();
    // Each row's slider writes its edited value straight into `field` and leaves its label
    // untouched. refresh updates the label after the tools part's change is observed.
    auto addRow = [&](QLabel*& text, PanelDoubleSlider*& slider, double lo, double hi, const QString& name,
                      Published<double>& field) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        text = PanelStyle::label(QString(), TextRole::caption, this);
        text->setMinimumWidth(kLabelWidth);
        row->addWidget(text);
        slider = new PanelDoubleSlider(lo, hi, 0, this);
        slider->setObjectName(name);
        row->addWidget(slider, 1);
        column->addLayout(row);
        connect(slider, &PanelDoubleSlider::valueEdited, this, [&field](double v) { field = v; });
    };
    addRow(zoomText_, zoom_, 1.2, 4.0, QStringLiteral("magnifier.zoom"), tools.magnifierZoom);
    addRow(diameterText_, diameter_, 80, 400, QStringLiteral("magnifier.diameter"), tools.magnifierDiameter);

    place_ = PanelStyle::accentButton(QStringLiteral("Place Magnifier"), this, QStringLiteral("plus.magnifyingglass"));
    place_->setObjectName(QStringLiteral("magnifier.place"));
    column->addWidget(place_);
    // Places at (0.5, 0.5), the middle of the photo. Only the editor is passed, with no zoom or
    // diameter.
    connect(place_, &QPushButton::clicked, this, [this] { placeMagnifier(editor_, QPointF(0.5, 0.5)); });
    column->addStretch(1);

    // The coalescer is parented to the panel. refresh runs once right away so the controls show
    // the stored values before any change arrives.
    auto* coalescer = new RefreshCoalescer(&editor_, [this] { refresh(); }, this);
    coalescer->observe(&tools);
    refresh();
}

void MagnifierInsertPanel::refresh() {
    const ToolsPart& tools = editor_.tools();
    zoom_->setValue(tools.magnifierZoom.get());
    diameter_->setValue(tools.magnifierDiameter.get());
    zoomText_->setText(zoomLabel(tools.magnifierZoom.get()));
    diameterText_->setText(diameterLabel(tools.magnifierDiameter.get()));
    // Placing needs a document, so the button is disabled while the editor has none.
    place_->setEnabled(editor_.hasDocument());
}
