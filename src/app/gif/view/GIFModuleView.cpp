/*
 * Builds the GIF creator screen in three columns: a fixed-width browser on the left; a centre
 * column with the scrolling frame strip, the stage and a status line; and a fixed-width settings
 * column on the right. The settings panel's save button and its reason label sit in a footer below
 * that column's scroll area. Clicks in the strip and the settings panel, and dropped files, are
 * passed to the model. Each file dialog comes from a GIFPanels hook that may be empty, and each
 * action checks its hook first. The RefreshCoalescer calls refresh for the model, and refresh
 * copies the message and the two sheet flags onto the status line and the duration and transition
 * dialogs. The model tick timer runs only while the screen is shown.
 */
#include "app/gif/view/GIFModuleView.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelText.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/view/GIFBrowserColumn.h"
#include "app/gif/view/GIFFrameMenu.h"
#include "app/gif/view/GIFFrameStrip.h"
#include "app/gif/view/GIFSettingsPanel.h"
#include "app/gif/view/GIFSheets.h"
#include "app/gif/view/GIFStageView.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

GIFModuleView::GIFModuleView(GIFCreatorViewModel& model, GIFPanels panels, QWidget* parent)
    : QWidget(parent), model_(model), panels_(std::move(panels)) {
    // Drops are accepted anywhere on the screen; dragEnterEvent and dropEvent then narrow this to
    // local file URLs.
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::bg());
    pal.setColor(QPalette::WindowText, KVTheme::text());
    setPalette(pal);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    browser_ = new GIFBrowserColumn(model_, this);
    browser_->setFixedWidth(180);
    // The browser asks for a folder through this lambda; with no chooseFolder hook it gets
    // nullopt, the same answer as a cancelled dialog.
    browser_->chooseFolder = [this] { return panels_.chooseFolder ? panels_.chooseFolder(this) : std::nullopt; };
    row->addWidget(browser_);

    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* stripScroll = new QScrollArea(centre);
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The strip is made without a parent; setWidget below hands it to the scroll area.
    strip_ = new GIFFrameStrip(model_);
    // widgetResizable is left at its default (off), so the scroll area never sizes the strip; it
    // has to be sized to its hint here.
    strip_->resize(strip_->sizeHint());
    stripScroll->setWidget(strip_);
    // The height is pinned to the strip's hint plus 12 px, and the vertical bar is always off, so
    // the strip only ever scrolls sideways.
    stripScroll->setFixedHeight(strip_->sizeHint().height() + 12);
    stripScroll->setStyleSheet(QStringLiteral("QScrollArea{background:%1}").arg(KVTheme::panel2().name()));
    strip_->onAdd = [this] { addPhotos(); };
    strip_->onMovie = [this] { importMovie(); };
    // Right-click menus for strip frames are filled by this view, which adds its own actions after
    // the shared ones.
    strip_->fillFrameMenu = [this](QMenu& menu, int index) { fillFrameMenu(menu, index); };
    column->addWidget(stripScroll);
    stage_ = new GIFStageView(model_, centre);
    column->addWidget(stage_, 1);
    status_ = new QLabel(centre);
    status_->setContentsMargins(8, 8, 8, 8);
    QFont sf = status_->font();
    sf.setPointSizeF(9);
    status_->setFont(sf);
    status_->setStyleSheet(QStringLiteral("color:%1").arg(KVTheme::textDim().name(QColor::HexArgb)));
    column->addWidget(status_);
    row->addWidget(centre, 1);

    auto* right = new QWidget(this);
    right->setFixedWidth(320);
    PanelText::fillBackground(right, KVTheme::panel());
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    auto* scroll = new QScrollArea(right);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget gives it to the scroll area, which resizes it to the column
    // width.
    settings_ = new GIFSettingsPanel(model_);
    PanelText::fillBackground(settings_, KVTheme::panel());
    settings_->onImportMovie = [this] { importMovie(); };
    settings_->onSave = [this] { saveGIF(); };
    scroll->setWidget(settings_);
    rightColumn->addWidget(scroll, 1);
    // "Save GIF" stays in view under the long panel.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 12);
    // The save button and its reason label belong to the settings panel, but they are laid out
    // here, outside the scroll area. Adding them to this layout moves them into the right column.
    footer->addWidget(settings_->saveButton());
    rightColumn->addLayout(footer);
    settings_->saveReason()->setContentsMargins(12, 0, 12, 8);
    rightColumn->addWidget(settings_->saveReason());
    row->addWidget(right);

    // tickSeconds is turned into whole milliseconds, and the int cast truncates; for example, 0.05
    // s would give 50 ms.
    timer_.setInterval(int(GIFCreatorViewModel::tickSeconds * 1000));
    // The timer is only connected here; showEvent starts it and hideEvent stops it.
    connect(&timer_, &QTimer::timeout, this, [this] { model_.tick(); });
    // Parented to this view, so it is deleted with the screen. The model itself outlives the
    // screen.
    new RefreshCoalescer(&model_, [this] { refresh(); }, this);
    // Runs once so the status line and sheets match the model before any change arrives.
    refresh();
}

// Each sheet follows its model flag. It is opened when the flag is on and no sheet exists, and
// closed when the flag is off and a sheet exists. The QPointer fields become null after a closed
// sheet deletes itself, so the next time the flag turns on a fresh sheet is built.
void GIFModuleView::refresh() {
    OutsideText::show(status_, model_.message.get());
    if (model_.showDurationSheet.get() && !durationSheet_) {
        durationSheet_ = GIFSheets::makeDurationSheet(model_, this);
        durationSheet_->setAttribute(Qt::WA_DeleteOnClose);
        // When the sheet finishes, the model flag is set back to false, so a later refresh does
        // not reopen it.
        connect(durationSheet_, &QDialog::finished, this, [this] { model_.showDurationSheet = false; });
        // open() shows the sheet window-modal and returns at once, so refresh never blocks.
        durationSheet_->open();
    } else if (!model_.showDurationSheet.get() && durationSheet_) {
        durationSheet_->close();
    }
    if (model_.showTransitionPicker.get() && !transitionSheet_) {
        transitionSheet_ = GIFSheets::makeTransitionSheet(model_, this);
        transitionSheet_->setAttribute(Qt::WA_DeleteOnClose);
        connect(transitionSheet_, &QDialog::finished, this, [this] { model_.showTransitionPicker = false; });
        transitionSheet_->open();
    } else if (!model_.showTransitionPicker.get() && transitionSheet_) {
        transitionSheet_->close();
    }
}

void GIFModuleView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Ticking runs only while the screen is visible; hideEvent stops the timer.
    timer_.start();
    model_.absorbReturnedFrameIfNeeded();
}

void GIFModuleView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    timer_.stop();
}

void GIFModuleView::addPhotos() {
    // With no openPhotos hook, this does nothing. A cancelled standard dialog passes an empty list
    // to addFrames.
    if (!panels_.openPhotos) return;
    model_.addFrames(panels_.openPhotos(this));
}

void GIFModuleView::importMovie() {
    // Ignored while an import is running, so a second movie cannot start over the first.
    if (!panels_.openMovie || model_.isImportingMovie.get()) return;
    if (const auto movie = panels_.openMovie(this)) model_.importMovie(*movie);
}

void GIFModuleView::saveGIF() {
    if (!panels_.saveGIF) return;
    // A cancelled panel gives nullopt and nothing is exported; otherwise the chosen URL is passed
    // on as a local file path.
    if (const auto target = panels_.saveGIF(this)) model_.exportGIF(target->toLocalFile());
}

void GIFModuleView::fillFrameMenu(QMenu& menu, int index) {
    // The shared frame actions come first, then this screen's two extra actions after a separator.
    GIFFrameMenu::fill(menu, model_, index);
    menu.addSeparator();
    // index is captured by value, so the action works on the frame that was right-clicked even if
    // the selection changes while the menu is open.
    menu.addAction(QStringLiteral("\u2605 Add to Favorites"), this, [this, index] { model_.addToFavorites(index); });
    menu.addAction(QStringLiteral("Edit Frame in Editor\u2026"), this, [this, index] { model_.editFrameInEditor(index); });
}

void GIFModuleView::dragEnterEvent(QDragEnterEvent* e) {
    // Any drag that carries URLs is accepted here; non-local URLs are skipped when the drop lands.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void GIFModuleView::dropEvent(QDropEvent* e) {
    // any records whether at least one local file reached the model. A drop of only remote links
    // is left unaccepted.
    bool any = false;
    for (const QUrl& url : e->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        any = true;
        model_.handleDroppedURL(url);
    }
    if (any) e->acceptProposedAction();
}
