/*
 * Shows ten slider rows in three titled groups taken from a static spec table, followed by a
 * "Reset All" button. Without an open photo it shows only a prompt. A RefreshCoalescer on the
 * editor calls refresh(). refresh() rebuilds the whole column only on the first call or when the
 * photo's presence differs from the last build. It then re-reads every row and enables "Reset All"
 * only when the adjustments differ from their defaults. resetAll() records a history step when
 * there is a document, then writes the defaults.
 */
#include "app/editor/panels/ColorAdjustmentsInspector.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/panels/AdjustmentSliderRow.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One titled group of slider specs, in display order.
struct Group {
    const char* title;
    std::vector<AdjustmentSliderRow::Spec> sliders;
};

// Built once, on first use, and returned by reference to the same table.
const std::vector<Group>& groups() {
    using A = ColorAdjustments;
    // Each entry is a title, a field, minimum, maximum and step. The format defaults to "%.2f"
    // except for Temperature, which prints e.g. 6500 as "6500 K".
    static const std::vector<Group> table = {
        {"Light",
         {{"Exposure", &A::exposure, -2, 2, 0.01},
          {"Contrast", &A::contrast, 0.5, 1.5, 0.01},
          {"Highlights", &A::highlights, -1, 1, 0.01},
          {"Shadows", &A::shadows, -1, 1, 0.01}}},
        {"Color",
         {{"Saturation", &A::saturation, 0, 2, 0.01},
          {"Temperature", &A::temperature, 3000, 10000, 10, "%.0f K"},
          {"Tint", &A::tint, -100, 100, 1}}},
        {"Effects",
         {{"Sharpness", &A::sharpness, 0, 2, 0.01},
          {"Blur", &A::blur, 0, 20, 0.1},
          {"Vignette", &A::vignette, 0, 2, 0.01}}},
    };
    return table;
}

}  // namespace

ColorAdjustmentsInspector::ColorAdjustmentsInspector(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), appModel_(appModel) {
    setObjectName(QStringLiteral("ColorAdjustmentsInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(14);
    // Parented to this widget, so it is deleted with it; no pointer to it is kept.
    new RefreshCoalescer(appModel_.editor, [this] { refresh(); }, this);
    // built_ is still false here, so this first call builds the column.
    refresh();
}

// Returns the first row with that title, or nullptr. With no document the list is empty, so the
// result is always nullptr.
AdjustmentSliderRow* ColorAdjustmentsInspector::row(const QString& title) const {
    for (AdjustmentSliderRow* r : rows_)
        if (r->spec().title == title) return r;
    return nullptr;
}

void ColorAdjustmentsInspector::rebuild() {
    QLayout* column = layout();
    // Deleting each group widget also deletes its slider rows, so rows_ is cleared right after
    // because its pointers are no longer valid.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows_.clear();
    resetAll_ = nullptr;
    // Records which state was built so refresh() can tell when a rebuild is needed.
    builtWithDocument_ = appModel_.editor->hasDocument();
    built_ = true;
    if (!builtWithDocument_) {
        QLabel* prompt = PanelStyle::label(QStringLiteral("Open a photo to edit adjustments."), TextRole::caption, this,
                                           KVTheme::textDim());
        prompt->setContentsMargins(0, 20, 0, 0);
        column->addWidget(prompt);
        return;
    }
    for (const Group& g : groups()) {
        auto* group = new QWidget(this);
        auto* groupColumn = new QVBoxLayout(group);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(8);
        groupColumn->addWidget(PanelStyle::label(QString::fromLatin1(g.title), TextRole::caption, group,
                                                 KVTheme::textDim(), QFont::Bold));
        // Each spec is copied, and every row keeps its own copy.
        for (AdjustmentSliderRow::Spec spec : g.sliders) {
            auto* row = new AdjustmentSliderRow(*appModel_.editor, spec, group);
            groupColumn->addWidget(row);
            rows_.push_back(row);
        }
        column->addWidget(group);
    }
    resetAll_ = PanelStyle::button(QStringLiteral("Reset All"), this);
    resetAll_->setObjectName(QStringLiteral("inspector.resetAll"));
    connect(resetAll_, &QPushButton::clicked, this, &ColorAdjustmentsInspector::resetAll);
    column->addWidget(resetAll_);
}

void ColorAdjustmentsInspector::refresh() {
    // While the photo's presence stays the same, the existing rows are kept and only re-read.
    if (!built_ || builtWithDocument_ != appModel_.editor->hasDocument()) rebuild();
    for (AdjustmentSliderRow* r : rows_) r->refresh();
    // resetAll_ is null after a no-document build, because no button was made.
    if (resetAll_) resetAll_->setEnabled(!(appModel_.editor->adjustments.get() == ColorAdjustments::defaultValue()));
}

void ColorAdjustmentsInspector::resetAll() {
    ImageEditorViewModel& editor = *appModel_.editor;
    // History is pushed before the defaults are written so undo returns to the values that were
    // replaced. With no document the defaults are still written, just without a history step.
    if (editor.hasDocument()) editor.pushAdjustmentHistory();
    editor.adjustments = ColorAdjustments::defaultValue();
}
