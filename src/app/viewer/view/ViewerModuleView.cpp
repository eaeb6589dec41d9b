/*
 * Builds the viewer screen: a top bar with the open button, the folder name and the image count, a
 * one-pixel divider, and a stacked page that shows either the empty state or the thumbnail grid.
 * The widgets take no values of their own. refresh() copies every shown value from the view model,
 * once at construction and again each time the RefreshCoalescer attached to the model calls back.
 * The model is held through a QPointer, so each entry point checks it first. The info sheet
 * follows the model's showInfo flag, and dismissing the sheet writes false back to that flag.
 */
#include "app/viewer/view/ViewerModuleView.h"
#include "app/core/OutsideText.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/FlagSheet.h"
#include "app/core/widgets/PlainSheet.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "app/viewer/view/ViewerThumbnailGrid.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Dims the text by changing the label's WindowText palette colour, not with a style sheet. The
// folder name, the count and the empty-state sentence all use it.
QLabel* dimLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette dim = label->palette();
    dim.setColor(QPalette::WindowText, KVTheme::textDim());
    label->setPalette(dim);
    return label;
}

}  // namespace

// pages_ must exist before makeEmptyState() runs, because that method parents its widget to
// pages_.
ViewerModuleView::ViewerModuleView(ViewerViewModel& model, FolderPanel folderPanel, QWidget* parent)
    : QWidget(parent), model_(&model), folderPanel_(std::move(folderPanel)) {
    setObjectName(QStringLiteral("ViewerModuleView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 12, 12, 12);
    bar->setSpacing(8);
    open_ = new QPushButton(QStringLiteral("Open Folder…"), this);
    open_->setObjectName(QStringLiteral("viewer.openFolder"));
    connect(open_, &QPushButton::clicked, this, &ViewerModuleView::openFolder);
    bar->addWidget(open_);
    // Starts empty; refresh() fills in the folder name and hides the label while no folder is
    // open.
    folder_ = dimLabel({}, this);
    folder_->setObjectName(QStringLiteral("viewer.folderName"));
    bar->addWidget(folder_);
    // The stretch pushes the count label to the right edge of the bar.
    bar->addStretch(1);
    count_ = dimLabel({}, this);
    count_->setObjectName(QStringLiteral("viewer.count"));
    count_->setFont(TextStyle::font(TextRole::caption));
    bar->addWidget(count_);
    col->addLayout(bar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,28); border: none;"));
    col->addWidget(divider);

    pages_ = new QStackedWidget(this);
    empty_ = makeEmptyState();
    grid_ = new ViewerThumbnailGrid(model, pages_);
    pages_->addWidget(empty_);
    pages_->addWidget(grid_);
    // A stretch factor of 1 gives the pages all the height left below the bar and the divider.
    col->addWidget(pages_, 1);

    // The coalescer is parented to this view, so it goes away with the view. The direct call after
    // it shows the current state without waiting for a change.
    new RefreshCoalescer(&model, [this] { refresh(); }, this);
    refresh();
}

QWidget* ViewerModuleView::makeEmptyState() {
    auto* area = new QWidget(pages_);
    area->setObjectName(QStringLiteral("viewer.empty"));
    auto* col = new QVBoxLayout(area);
    col->addStretch(1);
    auto* icon = new QLabel(area);
    // The pixmap is rendered once, at the device pixel ratio the widget has at construction time.
    icon->setPixmap(SymbolIcons::pixmap(QStringLiteral("folder"), 44, KVTheme::textDim(), devicePixelRatioF()));
    col->addWidget(icon, 0, Qt::AlignHCenter);
    col->addSpacing(8);
    auto* title = new QLabel(QStringLiteral("Browse Photos"), area);
    title->setObjectName(QStringLiteral("viewer.emptyTitle"));
    title->setFont(TextStyle::font(TextRole::title2));
    col->addWidget(title, 0, Qt::AlignHCenter);
    auto* text = dimLabel(QStringLiteral("Open a folder to preview images, then double-click to edit."), area);
    text->setObjectName(QStringLiteral("viewer.emptyText"));
    col->addWidget(text, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return area;
}

// True whenever the image list is empty, even if a folder is open.
bool ViewerModuleView::showsEmptyState() const { return pages_->currentWidget() == empty_; }

void ViewerModuleView::openFolder() {
    // Nothing happens if no panel was given or the model has already been destroyed; a cancelled
    // panel or a URL that is not a local file is ignored.
    if (!folderPanel_ || !model_) return;
    const std::optional<QUrl> chosen = folderPanel_();
    if (!chosen || !chosen->isLocalFile()) return;
    model_->openFolder(chosen->toLocalFile());
}

void ViewerModuleView::refresh() {
    if (!model_) return;
    const std::optional<QString>& folder = model_->folderPath.get();
    folder_->setVisible(folder.has_value());
    // Only the last path component is shown, not the full path.
    OutsideText::show(folder_, folder ? QFileInfo(*folder).fileName() : QString(), OutsideText::kLineChars);
    const std::vector<ViewerEntry>& images = model_->images.get();
    count_->setText(QString::number(images.size()) + QStringLiteral(" images"));
    // A file changed since the last listing gets its new stamp, so its old thumbnail is not shown.
    if (grid_->entries() != images) grid_->setEntries(images);
    // The empty page is chosen from the image list alone, so a folder with no images also shows
    // "Browse Photos".
    pages_->setCurrentWidget(images.empty() ? empty_ : static_cast<QWidget*>(grid_));

    // The sheet is created only when the flag is set and no sheet exists, and closed only when the
    // flag is cleared while one exists. Repeated refreshes therefore never stack sheets. The
    // dismissal callback captures the QPointer copy rather than this, and clears showInfo only if
    // the model still exists.
    if (model_->showInfo.get() && !info_) {
        FlagSheet::open(makeInfoSheet(), info_, this, [model = model_] {
            if (model) model->showInfo = false;
        });
    } else if (!model_->showInfo.get() && info_) {
        FlagSheet::close(info_);
    }
}

// The text is read from infoText once, when the sheet is built. refresh() never rebuilds a sheet
// that is already open.
QDialog* ViewerModuleView::makeInfoSheet() {
    auto* d = new QDialog(window());
    d->setObjectName(QStringLiteral("viewer.info"));
    d->setWindowTitle(QStringLiteral("Image Info"));
    QVBoxLayout* col = PlainSheet::frame(d, 320);
    col->addWidget(PlainSheet::headline(QStringLiteral("Image Info"), d));
    auto* text = new QLabel(model_->infoText.get(), d);
    text->setObjectName(QStringLiteral("viewer.infoText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(TextStyle::spec(TextRole::body).pixelSize);  // points
    text->setFont(mono);
    // Mouse selection lets the user copy the info text out of the sheet.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(text);
    QPushButton* ok = PlainSheet::prominent(QStringLiteral("OK"), d);
    connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    PlainSheet::trailingRow(col)->addWidget(ok);
    return d;
}

// Fills the whole widget with the theme background on every paint, behind the bar and the pages.
void ViewerModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
