/*
 * Assembles the design screen as one horizontal row: the toolbox column; a centre column of
 * property bar, artboard over the shared canvas backdrop and status strip; and the inspector. The
 * photo cache and backdrop go to the artboard, while the file panels and workbench hooks go to the
 * inspector's Actions. Both the property bar and the inspector send new-page requests through
 * newPage(), which confirms before objects are removed. A coalescer keeps the status strip in step
 * with the design's status text.
 */
#include "app/design/view/DesignModuleView.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/ShellRequests.h"
#include "app/core/widgets/PanelText.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/CircuitWorkbenchSection.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignInspector.h"
#include "app/design/view/DesignPropertyBar.h"
#include "app/design/view/DesignToolboxColumn.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Cancel is the default button, so only an actual click on Replace returns true; any other way of
// closing the dialog returns false.
bool askToReplace(QWidget* parent, int count) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("New Page"), DesignModuleView::replaceQuestion(count),
                    QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == replace;
}

}  // namespace

// One object takes the singular wording; for example, 3 yields "Its 3 objects will be removed."
QString DesignModuleView::replaceQuestion(int objectCount) {
    return objectCount == 1 ? QStringLiteral("Replace the page? Its 1 object will be removed.")
                            : QStringLiteral("Replace the page? Its %1 objects will be removed.").arg(objectCount);
}

DesignModuleView::DesignModuleView(DesignViewModel& design, Services services, QWidget* parent)
    : QWidget(parent), design_(design), services_(std::move(services)) {
    setObjectName(QStringLiteral("DesignModuleView"));
    PanelText::fillBackground(this, KVTheme::bg());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    toolbox_ = new DesignToolboxColumn(design_);
    row->addWidget(toolbox_);

    auto* centre = new QWidget;
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    propertyBar_ = new DesignPropertyBar(design_, [this](DesignPagePreset p) { newPage(p); });
    column->addWidget(propertyBar_);

    artboard_ = new DesignArtboard(design_, services_.photos);
    auto* backdrop = new CanvasBackground(services_.backdrop);
    backdrop->hold(artboard_);
    // Maps the artboard's origin into backdrop coordinates and shifts the painter back by it. For
    // example, with the artboard at (40,0), the area (0,0,100,100) is painted from the backdrop's
    // (40,0,100,100) and lands at the artboard's origin.
    artboard_->setBackdrop([backdrop, board = artboard_](QPainter& p, const QRect& area) {
        const QPoint at = board->mapTo(backdrop, QPoint(0, 0));
        p.translate(-at);
        backdrop->paintArea(p, area.translated(at));
    });
    // A change in the backdrop's look tells the artboard to repaint its backdrop.
    connect(backdrop, &CanvasBackground::lookChanged, artboard_, &DesignArtboard::backdropChanged);
    column->addWidget(backdrop, 1);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("designStatus"));
    status_->setFont(TextStyle::font(TextRole::caption));
    status_->setAutoFillBackground(true);
    QPalette sp = status_->palette();
    sp.setColor(QPalette::Window, KVTheme::panel2());
    sp.setColor(QPalette::WindowText, KVTheme::accent());
    status_->setPalette(sp);
    status_->setContentsMargins(8, 8, 8, 8);
    // Ignored horizontal sizing keeps a long status message from widening the centre column.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(status_);
    row->addWidget(centre, 1);

    DesignInspector::Actions actions;
    actions.newPage = [this](DesignPagePreset p) { newPage(p); };
    // Always set; it yields nullopt when no choosePhoto service was given, so the inspector then
    // places nothing.
    actions.choosePhoto = [this] { return services_.choosePhoto ? services_.choosePhoto() : std::optional<QUrl>(); };
    // An empty service is passed as is, and the inspector then skips the export.
    actions.chooseLaserFile = services_.chooseLaserFile;
    actions.workbench = services_.workbench;
    inspector_ = new DesignInspector(design_, std::move(actions));
    row->addWidget(inspector_);

    // Delete and Backspace delete the selection as the object menu does; a
    // text field with the focus keeps the keys for its own editing.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}) {
        auto* shortcut = new QShortcut(key, this);
        // WidgetWithChildrenShortcut limits the keys to when focus is inside this view.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // With nothing selected, the status text explains instead of running the delete.
            if (design_.selectedIDs().isEmpty()) design_.statusText = QStringLiteral("Select an object to delete");
            else design_.deleteSelection();
        });
    }

    new RefreshCoalescer(&design_, [this] { refreshStatus(); }, this);
    // Shows the current status once, before any change is coalesced.
    refreshStatus();
}

void DesignModuleView::refreshStatus() { OutsideText::show(status_, design_.statusText()); }

void DesignModuleView::newPage(DesignPagePreset preset) {
    const int count = int(design_.document().objects.size());
    // An empty page is replaced without asking.
    if (count > 0) {
        // An injected confirmReplace takes precedence over the modal dialog.
        const bool replace = services_.confirmReplace ? services_.confirmReplace(count) : askToReplace(this, count);
        if (!replace) return;
    }
    design_.newBlankPage(preset);
}

void DesignModuleView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only an untouched empty page takes the laser-bed size.
    if (design_.document().objects.empty() && design_.lastToolAction().isEmpty())
        design_.newBlankPage(DesignPagePreset::laser300x200);
}
