/*
 * Lays out the editor workspace: a category strip along the top, the figure toolbar row, then the
 * canvas area beside a 320-wide right panel. The canvas area stacks a background, which holds the
 * canvas, together with an empty-state prompt, and all the stacked widgets stay visible. Two
 * RefreshCoalescers, one on the screen and one on the editor, call refresh(). refresh() restyles
 * the category buttons and shows the figure row only for the figure category. It also rebuilds the
 * canvas when its two interaction flags no longer match, and shows the prompt only when there is
 * no document.
 */
#include "app/core/ShellRequests.h"

#include "app/core/widgets/PanelText.h"
#include "app/editor/panels/EditorWorkspaceView.h"

#include "app/core/KVTheme.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/AppActions.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/figures/FigureToolbarRow.h"
#include "app/editor/panels/EditorRightPanel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Insert-family categories get a 2 px wider minimum and a faint white background when unselected.
// A selected button of any category gets the accent colour and an accent-tinted background.
SymbolButton::Style categoryStyle(EditorCategory c, bool selected) {
    SymbolButton::Style s;
    s.symbolSize = 14;
    s.titleFont = TextStyle::system(8, QFont::Bold);
    s.spacing = 3;
    s.minWidth = isInsertFamily(c) ? 58 : 56;
    s.padH = 0;
    s.padV = 8;
    s.color = selected ? KVTheme::accent() : KVTheme::textDim();
    if (selected)
        s.background = KVTheme::withOpacity(KVTheme::accent(), 0.14);
    else if (isInsertFamily(c))
        s.background = KVTheme::withOpacity(Qt::white, 0.04);
    return s;
}

}  // namespace

EditorWorkspaceView::EditorWorkspaceView(EditorScreen& appModel, QWidget* parent)
    : QWidget(parent), appModel_(appModel) {
    setObjectName(QStringLiteral("EditorWorkspaceView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(buildCategoryStrip());
    figureRow_ = new FigureToolbarRow(appModel_, this);
    column->addWidget(figureRow_);

    auto* work = new QWidget(this);
    auto* workRow = new QHBoxLayout(work);
    workRow->setContentsMargins(0, 0, 0, 0);
    workRow->setSpacing(0);
    workRow->addWidget(buildCanvasArea(), 1);
    rightPanel_ = new EditorRightPanel(appModel_, work);
    rightPanel_->setFixedWidth(320);
    workRow->addWidget(rightPanel_);
    column->addWidget(work, 1);

    new RefreshCoalescer(&appModel_, [this] { refresh(); }, this);
    new RefreshCoalescer(appModel_.editor, [this] { refresh(); }, this);
    refresh();
}

QWidget* EditorWorkspaceView::buildCategoryStrip() {
    auto* content = new QWidget;
    PanelText::fillBackground(content, KVTheme::panel());
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    for (EditorCategory c : allCases<EditorCategory>()) {
        auto* b = new SymbolButton(systemImage(c), title(c), categoryStyle(c, false), content);
        b->setObjectName(QStringLiteral("category.") + rawValue(c));
        // The category is captured by value, so each button chooses its own category.
        connect(b, &QAbstractButton::clicked, this, [this, c] { chooseCategory(c); });
        row->addWidget(b, 0, Qt::AlignVCenter);
        // This map is what refresh() and categoryButton() use to find each button again.
        categoryButtons_[c] = b;
    }
    row->addSpacing(8);
    row->addStretch(1);

    gear_ = new SymbolButton(QStringLiteral("gearshape"), QString(), SymbolButton::iconOnly(14, 8, KVTheme::textDim()),
                             content);
    gear_->setObjectName(QStringLiteral("settingsGear"));
    gear_->setToolTip(QStringLiteral("Settings"));
    connect(gear_, &QAbstractButton::clicked, this, [] { AppActions::showSettingsWindow(); });
    row->addWidget(gear_, 0, Qt::AlignVCenter);

    // Scrolls sideways when the window is narrower than the buttons; no scroll bars drawn.
    strip_ = new QScrollArea(this);
    strip_->setObjectName(QStringLiteral("categoryStrip"));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setWidgetResizable(true);
    strip_->setWidget(content);
    PanelText::fillBackground(strip_, KVTheme::panel());
    // The height is fixed from the content's size hint at build time, so it does not follow later
    // changes in content height.
    strip_->setFixedHeight(content->sizeHint().height());
    strip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return strip_;
}

QWidget* EditorWorkspaceView::buildCanvasArea() {
    canvasArea_ = new QWidget(this);
    canvasArea_->setObjectName(QStringLiteral("canvasArea"));
    PanelText::fillBackground(canvasArea_, KVTheme::bg());
    auto* stack = new QStackedLayout(canvasArea_);
    // StackAll keeps every page visible; the current widget is only raised to the top.
    stack->setStackingMode(QStackedLayout::StackAll);
    background_ = new CanvasBackground(&appModel_, canvasArea_);
    stack->addWidget(background_);
    // The canvas is parented to background_, so background_ must exist before this call.
    rebuildCanvas();
    emptyState_ = buildEmptyState(canvasArea_);
    stack->addWidget(emptyState_);
    stack->setCurrentWidget(emptyState_);  // on top while shown
    return canvasArea_;
}

void EditorWorkspaceView::rebuildCanvas() {
    // The canvas takes its two input flags when it is made; a change of flags makes a new one.
    delete canvas_;
    canvas_ = new ImageCanvasView(&appModel_, interactiveBrush(), interactiveFigure(), background_);
    canvas_->setObjectName(QStringLiteral("ImageCanvasView"));
    background_->hold(canvas_);
    canvas_->show();
}

QWidget* EditorWorkspaceView::buildEmptyState(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyState"));
    // Opaque, so the canvas's own empty placeholder underneath does not show through the prompt.
    PanelText::fillBackground(box, KVTheme::bg());
    auto* col = new QVBoxLayout(box);
    col->setSpacing(12);
    col->addStretch(1);
    auto* prompt = new QLabel(QStringLiteral("Drop a photo or click Open"), box);
    QFont f = TextStyle::font(TextRole::title3);
    f.setWeight(QFont::DemiBold);
    prompt->setFont(f);
    QPalette pal = prompt->palette();
    pal.setColor(QPalette::WindowText, KVTheme::text());
    prompt->setPalette(pal);
    col->addWidget(prompt, 0, Qt::AlignHCenter);
    auto* open = new QPushButton(QStringLiteral("Open"), box);
    open->setObjectName(QStringLiteral("emptyState.open"));
    open->setDefault(true);
    open->setCursor(Qt::PointingHandCursor);
    QPalette bp = open->palette();
    bp.setColor(QPalette::Button, KVTheme::accent());
    bp.setColor(QPalette::ButtonText, Qt::white);
    open->setPalette(bp);
    // The Open button asks the shell to open an image; the prompt disappears on a later refresh
    // once a document exists.
    connect(open, &QAbstractButton::clicked, this, [this] { appModel_.shell.openImage(); });
    openButton_ = open;
    col->addWidget(open, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}

void EditorWorkspaceView::chooseCategory(EditorCategory category) {
    appModel_.editorCategory = category;
    // The studio tool is cleared for the new category before it is checked. For Tools, an active
    // tool hides the tools palette; with no active tool, the paint tool is selected.
    appModel_.clearStudioToolOnCategoryChange(category);
    if (category != EditorCategory::tools) return;
    if (appModel_.activeStudioTool.get())
        appModel_.showToolsPalette = false;
    else
        appModel_.selectTool(StudioTool::paint);
}

bool EditorWorkspaceView::interactiveBrush() const {
    // The brush is interactive in the Tools category, and also in any other category while a
    // studio tool is still active.
    return appModel_.editorCategory.get() == EditorCategory::tools || appModel_.activeStudioTool.get().has_value();
}

bool EditorWorkspaceView::interactiveFigure() const {
    return appModel_.editorCategory.get() == EditorCategory::figure;
}

SymbolButton* EditorWorkspaceView::categoryButton(EditorCategory category) const {
    const auto it = categoryButtons_.find(category);
    return it == categoryButtons_.end() ? nullptr : it->second;
}

QAbstractButton* EditorWorkspaceView::settingsButton() const { return gear_; }

void EditorWorkspaceView::refresh() {
    const EditorCategory current = appModel_.editorCategory;
    for (auto& [c, b] : categoryButtons_) {
        const bool selected = c == current;
        // Only the colour is compared, because both the colour and the background change with
        // selection. Comparing the colour avoids resetting the style when nothing has changed.
        if (b->style().color != categoryStyle(c, selected).color) b->setStyle(categoryStyle(c, selected));
    }
    figureRow_->setVisible(current == EditorCategory::figure);
    // The canvas is rebuilt when either of its construction-time flags differs from the current
    // state, for example on switching from Figure to Edit.
    if (canvas_->interactiveBrush() != interactiveBrush() || canvas_->interactiveFigure() != interactiveFigure())
        rebuildCanvas();
    // The prompt hides as soon as a document exists, which uncovers the canvas beneath it in the
    // stack.
    emptyState_->setVisible(!appModel_.editor->hasDocument());
}
