/*
 * Shows one SymbolButton for each FigureDrawTool, then a close button, and keeps the highlight on
 * the tool the figures part currently holds. Clicks only write to the model: a tool button sets
 * figureTool, and the close button sets the editor category back to edit. refresh runs once at
 * construction and again through a RefreshCoalescer on the figures part, restyling the buttons to
 * match the model.
 */
#include "app/editor/figures/FigureToolbarRow.h"

#include "app/core/KVTheme.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/figures/FiguresPart.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// Only the selected look has a valid background colour, and refresh relies on this to read a
// button's current state without storing it separately.
SymbolButton::Style toolStyle(bool selected) {
    return {.symbolSize = 13,
            .titleFont = TextStyle::system(8, QFont::Bold),
            .spacing = 2,
            .minWidth = 52,
            .padH = 0,
            .padV = 0,
            .color = selected ? KVTheme::accent() : QColor(Qt::white),
            .background = selected ? KVTheme::withOpacity(KVTheme::accent(), 0.18) : QColor(),
            .underline = QColor(),
            .cornerRadius = 4};
}

}  // namespace

FigureToolbarRow::FigureToolbarRow(EditorScreen& appModel, QWidget* parent) : QWidget(parent), appModel_(appModel) {
    setObjectName(QStringLiteral("FigureToolbarRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);

    for (FigureDrawTool tool : allCases<FigureDrawTool>()) {
        auto* b = new SymbolButton(systemImage(tool), title(tool), toolStyle(false), this);
        b->setObjectName(QStringLiteral("figure.") + rawValue(tool));
        b->setFixedSize(52, 36);
        // The click changes only the model; the button's highlight follows when refresh runs.
        connect(b, &QAbstractButton::clicked, this, [this, tool] { appModel_.editor->figures().figureTool = tool; });
        row->addWidget(b, 0, Qt::AlignVCenter);
        buttons_[tool] = b;
    }
    row->addStretch(1);

    // This button shows only its icon, so the tooltip is its only text.
    close_ = new SymbolButton(QStringLiteral("xmark"), QString(), SymbolButton::iconOnly(13, 8, Qt::white), this);
    close_->setObjectName(QStringLiteral("figure.close"));
    close_->setToolTip(QStringLiteral("Close FIGURE tools"));
    connect(close_, &QAbstractButton::clicked, this, [this] { appModel_.editorCategory = EditorCategory::edit; });
    row->addWidget(close_, 0, Qt::AlignVCenter);

    new RefreshCoalescer(&appModel_.editor->figures(), [this] { refresh(); }, this);
    refresh();
}

SymbolButton* FigureToolbarRow::toolButton(FigureDrawTool tool) const {
    const auto it = buttons_.find(tool);
    // Returns null for a tool that has no entry in the map.
    return it == buttons_.end() ? nullptr : it->second;
}

void FigureToolbarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::withOpacity(Qt::white, 0.06));
}

void FigureToolbarRow::refresh() {
    const FigureDrawTool current = appModel_.editor->figures().figureTool;
    for (auto& [tool, b] : buttons_) {
        const bool selected = tool == current;
        // A button whose look already matches is left alone, so changing the tool restyles only
        // the old button and the new one.
        if (b->style().background.isValid() != selected) b->setStyle(toolStyle(selected));
    }
}
