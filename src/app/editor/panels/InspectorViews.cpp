/*
 * Builds four inspector views, each of which takes the EditorScreen and reaches the editor through
 * it. InspectorPanelView wraps a ColorAdjustmentsInspector in a scroll area, and ToolsInspector
 * hosts the tools category panel. CutOutInspector and ViewerInspector keep their widgets current
 * with a refresh lambda, run once at construction and again by a RefreshCoalescer owned by the
 * view.
 */
#include "app/editor/panels/InspectorViews.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/panels/ColorAdjustmentsInspector.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionPart.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/vision/VisionOperations.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

InspectorPanelView::InspectorPanelView(EditorScreen& appModel, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InspectorPanelView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::panel());
    pal.setColor(QPalette::WindowText, KVTheme::text());
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Keeping the vertical bar always shown keeps the inspector's width the same whether or not
    // its content overflows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent; setWidget below reparents it into the scroll area, which then owns
    // it.
    inspector_ = new ColorAdjustmentsInspector(appModel);
    scroll->setWidget(inspector_);
    column->addWidget(scroll);
}

ToolsInspector::ToolsInspector(EditorScreen& appModel, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ToolsInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(EditorCategoryPanels::make(EditorCategory::tools, appModel, this));
}

CutOutInspector::CutOutInspector(EditorScreen& appModel, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CutOutInspector"));
    auto* column = new QVBoxLayout(this);
    run_ = PanelStyle::accentButton(QStringLiteral("Run Cut Out AI"), this);
    column->addWidget(run_);
    ImageEditorViewModel& editor = *appModel.editor;
    // The handler checks isCutOutRunning itself as well, so a click never starts a second cut-out
    // even if the button is still enabled.
    connect(run_, &QPushButton::clicked, this, [&editor] {
        if (!editor.vision().isCutOutRunning()) VisionOps::runMagicCutOut(editor, 42);
    });
    // One run at a time: the button waits while a cut-out is in flight.
    auto refresh = [this, &editor] { run_->setEnabled(!editor.vision().isCutOutRunning()); };
    (new RefreshCoalescer(&editor, refresh, this))->observe(&editor.vision());
    refresh();
}

QString ViewerInspector::sizeText(double width, double height) {
    // Non-finite sides print as 0, and fractions are cut toward zero: 4032.9 by NaN gives "4032 ×
    // 0".
    auto whole = [](double v) { return std::isfinite(v) ? static_cast<long long>(std::trunc(v)) : 0LL; };
    return QString::asprintf("%lld × %lld", whole(width), whole(height));
}

ViewerInspector::ViewerInspector(EditorScreen& appModel, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ViewerInspector"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    name_ = PanelStyle::label(QString(), TextRole::body, this);
    size_ = PanelStyle::label(QString(), TextRole::body, this, KVTheme::textDim());
    column->addWidget(name_);
    column->addWidget(size_);
    column->addStretch(1);
    ImageEditorViewModel& editor = *appModel.editor;
    auto refresh = [this, &editor] {
        const bool open = editor.hasDocument();
        // The document pointer is read only when hasDocument is true; without a document the size
        // label is hidden rather than blanked.
        name_->setText(open ? editor.document.get()->fileName : QStringLiteral("No Image"));
        size_->setVisible(open);
        if (open) size_->setText(sizeText(editor.imagePixelSize().width(), editor.imagePixelSize().height()));
    };
    // This coalescer observes only the editor itself, unlike the cut-out one, which also observes
    // the vision part.
    new RefreshCoalescer(&editor, refresh, this);
    refresh();
}
