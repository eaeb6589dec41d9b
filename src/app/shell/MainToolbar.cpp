#include "app/shell/MainToolbar.h"

#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/core/KVTheme.h"
#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/Geometry.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QAction* labelButton(QToolBar* bar, const QString& title, const QString& symbol) {
    auto* a = bar->addAction(SymbolIcons::icon(symbol, KVTheme::text(), KVTheme::textDim()), title);
    a->setObjectName(title);
    a->setToolTip(title);
    return a;
}

}  // namespace

MainToolbar::MainToolbar(AppViewModel& appModel, QWidget* parent)
    : QToolBar(parent), appModel_(appModel) {
    setObjectName(QStringLiteral("MainToolbar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMovable(false);

    // navigation
    open_ = labelButton(this, QStringLiteral("Open"), QStringLiteral("folder"));
    connect(open_, &QAction::triggered, this, [this] { appModel_.openImage(); });
    save_ = labelButton(this, QStringLiteral("Save"), QStringLiteral("square.and.arrow.down"));
    connect(save_, &QAction::triggered, this, [this] { appModel_.saveImage(); });
    export_ = labelButton(this, QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"));
    connect(export_, &QAction::triggered, this, [this] { appModel_.exportImage(); });
    addSeparator();

    // principal: the view-mode picker, a segmented control no wider than 220
    picker_ = new QWidget(this);
    picker_->setObjectName(QStringLiteral("View Mode"));
    picker_->setAccessibleName(QStringLiteral("View Mode"));
    picker_->setMaximumWidth(220);
    auto* segs = new QHBoxLayout(picker_);
    segs->setContentsMargins(0, 0, 0, 0);
    segs->setSpacing(0);
    picker_->setStyleSheet(
        QStringLiteral("QToolButton { padding: 2px 10px; background: %1; color: %2; border: 1px solid %3; }"
                       "QToolButton:checked { background: %4; color: white; }"
                       "QToolButton:disabled { color: %3; }")
            .arg(KVTheme::panel().name(), KVTheme::text().name(QColor::HexRgb), KVTheme::textDim().name(QColor::HexRgb),
                 KVTheme::accent().name()));
    modes_ = new QButtonGroup(picker_);
    modes_->setExclusive(true);
    const std::pair<CanvasViewMode, const char*> segments[] = {
        {CanvasViewMode::fit, "Fit"}, {CanvasViewMode::fill, "Fill"}, {CanvasViewMode::actual, "1:1"}};
    for (const auto& [mode, label] : segments) {
        auto* b = new QToolButton(picker_);
        b->setText(QString::fromLatin1(label));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        modes_->addButton(b, int(mode));
        segs->addWidget(b);
    }
    connect(modes_, &QButtonGroup::idClicked, this,
            [this](int id) { appModel_.canvasViewMode = static_cast<CanvasViewMode>(id); });
    addWidget(picker_);
    addSeparator();

    // primary actions
    rotateLeft_ = labelButton(this, QStringLiteral("Rotate Left"), QStringLiteral("rotate.left"));
    connect(rotateLeft_, &QAction::triggered, this, [this] { rotateLeft(appModel_); });
    undo_ = labelButton(this, QStringLiteral("Undo"), QStringLiteral("arrow.uturn.backward"));
    connect(undo_, &QAction::triggered, this, [this] { appModel_.editor->undo(); });
    redo_ = labelButton(this, QStringLiteral("Redo"), QStringLiteral("arrow.uturn.forward"));
    connect(redo_, &QAction::triggered, this, [this] { appModel_.editor->redo(); });
    inspector_ = labelButton(this, QStringLiteral("Inspector"), QStringLiteral("sidebar.right"));
    connect(inspector_, &QAction::triggered, this,
            [this] { appModel_.isInspectorVisible.mutate([](bool& v) { v = !v; }); });

    new RefreshCoalescer(&appModel_, [this] { refresh(); }, this);
    new RefreshCoalescer(appModel_.editor.get(), [this] { refresh(); }, this);
    refresh();
}

QAbstractButton* MainToolbar::viewModeButton(int index) const { return modes_->button(index); }

void MainToolbar::rotateLeft(AppViewModel& appModel) {
    ImageEditorViewModel& editor = *appModel.editor;
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    // 90° counter-clockwise in y-up coordinates, keeping the extent's origin: width and height swap.
    const imaging::AffineTransform turn{0, 1, -1, 0, e.x + e.y + e.height, e.y - e.x};
    editor.replaceWorkingImage(source->transformed(turn), true);
    editor.resetAdjustmentsAfterCommit();  // dropped, not applied to the turned pixels; kept with the undo step
}

void MainToolbar::refresh() {
    const bool hasDocument = appModel_.editor->hasDocument();
    save_->setEnabled(hasDocument);
    export_->setEnabled(hasDocument);
    picker_->setEnabled(hasDocument);
    rotateLeft_->setEnabled(hasDocument);
    undo_->setEnabled(appModel_.editor->canUndo);
    redo_->setEnabled(appModel_.editor->canRedo);
    if (QAbstractButton* b = modes_->button(int(appModel_.canvasViewMode.get()))) b->setChecked(true);
}
