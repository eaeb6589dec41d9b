/*
 * Builds the Grab Photos screen: a header with the page address, folder choice, actions and
 * options, then a splitter with the candidate list on the left and the log, progress bar and
 * status on the right. Each widget writes its change straight to a GrabPhotosModel property or
 * calls a model action. refresh() then reads everything back from the model into the widgets,
 * including the candidate rows through GrabCandidateListModel::sync(). All widgets must exist
 * before the first refresh(), because it uses every one of them.
 */
#include "app/grabber/view/GrabPhotosModuleView.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/OutsideText.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/view/GrabCandidateList.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Makes a label with its font grown by `pointSizeDelta` through FontScale, optionally bold, and
// its colour set through the palette's WindowText.
QLabel* label(const QString& text, int pointSizeDelta, bool bold, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f = FontScale::grown(f, pointSizeDelta);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// White at 150 of 255 alpha, used for the less prominent header and status text.
QColor secondary() { return QColor(255, 255, 255, 150); }

}  // namespace

GrabPhotosModuleView::GrabPhotosModuleView(GrabPhotosModel& model, FolderPanel folderPanel, QWidget* parent)
    : QWidget(parent), model_(model), folderPanel_(std::move(folderPanel)) {
    setObjectName(QStringLiteral("GrabPhotosModuleView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(makeHeader());
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,20);"));
    col->addWidget(divider);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(makeCandidateList());
    split->addWidget(makeLogPane());
    // The list pane gets three parts of any extra width to the log's two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Neither pane can be dragged shut; each keeps the minimum width set when it is built, 360 and
    // 260 px.
    split->setChildrenCollapsible(false);
    col->addWidget(split, 1);

    // Created only after every widget exists, since its callback runs refresh(); the direct call
    // shows the model's state before any change arrives.
    coalescer_ = new RefreshCoalescer(&model_, [this] { refresh(); }, this);
    refresh();
}

QWidget* GrabPhotosModuleView::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("grabHeader"));
    PanelText::fillBackground(header, KVTheme::panel2());
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(10);

    auto* row1 = new QHBoxLayout;
    row1->addWidget(label(QStringLiteral("Grab Photos"), 4, true, KVTheme::text(), header));
    row1->addStretch(1);
    folderLine_ = label(QString(), -2, false, secondary(), header);
    folderLine_->setObjectName(QStringLiteral("grabFolderLine"));
    row1->addWidget(folderLine_);
    rows->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->setSpacing(8);
    pageField_ = new QLineEdit(header);
    pageField_->setObjectName(QStringLiteral("grabPageURL"));
    pageField_->setPlaceholderText(QStringLiteral("Page URL"));
    // textEdited fires only for the user's typing, not for refresh()'s own setText, so the model
    // is not written back from its own value.
    connect(pageField_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.pageURLText = t; });
    row2->addWidget(pageField_, 1);
    auto* choose = new QPushButton(QStringLiteral("Choose Folder\u2026"), header);
    choose->setObjectName(QStringLiteral("grabChooseFolder"));
    // Uses the supplied folder panel when there is one, otherwise the directory dialog; a
    // cancelled dialog returns an empty path and leaves the folder unchanged.
    connect(choose, &QPushButton::clicked, this, [this] {
        std::optional<QUrl> folder;
        if (folderPanel_) {
            folder = folderPanel_();
        } else {
            const QString path = QFileDialog::getExistingDirectory(window(), QStringLiteral("Choose a folder to browse"));
            if (!path.isEmpty()) folder = QUrl::fromLocalFile(path);
        }
        if (folder) model_.useChosenFolder(*folder);
    });
    row2->addWidget(choose);
    discover_ = new QPushButton(QStringLiteral("Discover"), header);
    discover_->setObjectName(QStringLiteral("grabDiscover"));
    connect(discover_, &QPushButton::clicked, this, [this] { model_.discover(); });
    row2->addWidget(discover_);
    grab_ = new QPushButton(QStringLiteral("Grab Photos"), header);
    grab_->setObjectName(QStringLiteral("grabGrab"));
    grab_->setDefault(true);
    grab_->setStyleSheet(ButtonLook::filled(KVTheme::accent(), QStringLiteral("4px 12px")));
    connect(grab_, &QPushButton::clicked, this, [this] { model_.grab(); });
    row2->addWidget(grab_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), header);
    cancel_->setObjectName(QStringLiteral("grabCancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.cancel(); });
    row2->addWidget(cancel_);
    rows->addLayout(row2);
    // refresh() looks this up by the name "grabGrab.reason" to set the text shown while Grab is
    // disabled.
    rows->addWidget(new DisabledReason(grab_, header));

    auto* row3 = new QHBoxLayout;
    row3->setSpacing(16);
    auto* formatBox = new QHBoxLayout;
    formatBox->addWidget(new QLabel(QStringLiteral("Format"), header));
    format_ = new QComboBox(header);
    format_->setObjectName(QStringLiteral("grabFormat"));
    // Items follow allCases order; the index handler below maps back through allCases and
    // refresh() sets the index from int(format), so that order must match the enum's values.
    for (GrabOutputFormat f : allCases<GrabOutputFormat>()) format_->addItem(title(f), rawValue(f));
    format_->setToolTip(QStringLiteral("JPEG / PNG / WebP / TIFF \u2014 exported via FileHandlingManager"));
    format_->setMaximumWidth(110);
    connect(format_, &QComboBox::currentIndexChanged, this,
            [this](int i) { model_.format = allCases<GrabOutputFormat>().at(size_t(std::max(i, 0))); });
    formatBox->addWidget(format_);
    row3->addLayout(formatBox);

    qualityBlock_ = new QWidget(header);
    auto* q = new QVBoxLayout(qualityBlock_);
    q->setContentsMargins(0, 0, 0, 0);
    q->setSpacing(2);
    qualityLabel_ = label(QString(), -2, false, KVTheme::text(), qualityBlock_);
    qualityLabel_->setObjectName(QStringLiteral("grabQualityLabel"));
    quality_ = new QSlider(Qt::Horizontal, qualityBlock_);
    quality_->setObjectName(QStringLiteral("grabQuality"));
    // The slider works in thousandths: a value of 850 sets quality 0.85, so quality can be set
    // from 0.1 to 1.0.
    quality_->setRange(100, 1000);
    quality_->setFixedWidth(140);
    connect(quality_, &QSlider::valueChanged, this, [this](int v) { model_.jpegQuality = v / 1000.0; });
    q->addWidget(qualityLabel_);
    q->addWidget(quality_);
    row3->addWidget(qualityBlock_);

    auto* edge = new QHBoxLayout;
    longEdgeLabel_ = new QLabel(header);
    longEdgeLabel_->setObjectName(QStringLiteral("grabLongEdgeLabel"));
    longEdge_ = new QSpinBox(header);
    longEdge_->setObjectName(QStringLiteral("grabLongEdge"));
    longEdge_->setRange(0, 8000);
    longEdge_->setSingleStep(100);
    connect(longEdge_, &QSpinBox::valueChanged, this, [this](int v) { model_.maxLongEdge = v; });
    edge->addWidget(longEdgeLabel_);
    edge->addWidget(longEdge_);
    row3->addLayout(edge);

    ignoreJunk_ = new QCheckBox(QStringLiteral("Ignore logos/ads/nav"), header);
    ignoreJunk_->setObjectName(QStringLiteral("grabIgnoreJunk"));
    connect(ignoreJunk_, &QCheckBox::toggled, this, [this](bool on) { model_.ignoreJunk = on; });
    row3->addWidget(ignoreJunk_);
    skipExisting_ = new QCheckBox(QStringLiteral("Skip existing"), header);
    skipExisting_->setObjectName(QStringLiteral("grabSkipExisting"));
    connect(skipExisting_, &QCheckBox::toggled, this, [this](bool on) { model_.skipExisting = on; });
    row3->addWidget(skipExisting_);
    row3->addStretch(1);
    selection_ = label(QString(), -1, true, secondary(), header);
    selection_->setObjectName(QStringLiteral("grabSelection"));
    row3->addWidget(selection_);
    rows->addLayout(row3);
    return header;
}

QWidget* GrabPhotosModuleView::makeCandidateList() {
    auto* pane = new QWidget(this);
    pane->setMinimumWidth(360);
    auto* col = new QVBoxLayout(pane);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(10);
    selectAll_ = new QPushButton(QStringLiteral("Select All"), pane);
    selectAll_->setObjectName(QStringLiteral("grabSelectAll"));
    connect(selectAll_, &QPushButton::clicked, this, [this] { model_.selectAll(); });
    selectNone_ = new QPushButton(QStringLiteral("Select None"), pane);
    selectNone_->setObjectName(QStringLiteral("grabSelectNone"));
    connect(selectNone_, &QPushButton::clicked, this, [this] { model_.selectNone(); });
    count_ = label(QString(), -1, false, KVTheme::textDim(), pane);
    count_->setObjectName(QStringLiteral("grabCount"));
    bar->addWidget(selectAll_);
    bar->addWidget(selectNone_);
    bar->addStretch(1);
    bar->addWidget(count_);
    col->addLayout(bar);
    list_ = new QListView(pane);
    list_->setObjectName(QStringLiteral("grabCandidates"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Every row has the delegate's fixed height, so the view need not measure each of thousands of
    // rows.
    list_->setUniformItemSizes(true);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    // The row model is parented to the list view, so it is deleted with it.
    rows_ = new GrabCandidateListModel(model_, list_);
    list_->setItemDelegate(new GrabCandidateDelegate(list_));
    list_->setModel(rows_);
    col->addWidget(list_, 1);
    return pane;
}

QWidget* GrabPhotosModuleView::makeLogPane() {
    auto* pane = new QWidget(this);
    pane->setMinimumWidth(260);
    auto* col = new QVBoxLayout(pane);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    col->addWidget(label(QStringLiteral("Log"), -1, true, KVTheme::textDim(), pane));
    log_ = new QPlainTextEdit(pane);
    log_->setObjectName(QStringLiteral("grabLog"));
    log_->setReadOnly(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(9);
    log_->setFont(mono);
    log_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; color: rgba(255,255,255,140); }"));
    col->addWidget(log_, 1);
    progress_ = new QProgressBar(pane);
    progress_->setObjectName(QStringLiteral("grabProgress"));
    // Progress is shown in thousandths: a model progress of 0.5 sets 500.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    progress_->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,255,255,25); border: none; border-radius: 3px; }"
                                            "QProgressBar::chunk { background: %1; border-radius: 3px; }")
                                 .arg(KVTheme::accent().name()));
    col->addWidget(progress_);
    status_ = label(QString(), -1, false, secondary(), pane);
    status_->setObjectName(QStringLiteral("grabStatus"));
    status_->setWordWrap(true);
    col->addWidget(status_);
    return pane;
}

void GrabPhotosModuleView::refresh() {
    const auto& m = model_;
    folderLine_->setTextFormat(Qt::PlainText);
    // Plain text so a folder name is never read as markup; elided in the middle to fit 520 px.
    folderLine_->setText(folderLine_->fontMetrics().elidedText(m.folderLine(), Qt::ElideMiddle, 520));
    // Set only when different, so typing is not interrupted by the cursor jumping to the end.
    if (pageField_->text() != m.pageURLText.get()) pageField_->setText(m.pageURLText.get());
    discover_->setEnabled(m.canDiscover());
    grab_->setEnabled(m.canGrab());
    if (auto* why = findChild<DisabledReason*>(QStringLiteral("grabGrab.reason")))
        why->setReason(m.isBusy.get() ? QString() : QStringLiteral("Tick the images to grab first"));
    {
        // Signals are blocked while the model's values are pushed in, so the handlers above do not
        // write them straight back to the model.
        const QSignalBlocker b1(format_), b2(quality_), b3(longEdge_), b4(ignoreJunk_), b5(skipExisting_);
        format_->setCurrentIndex(int(m.format.get()));
        // The reverse of the slider handler: quality 0.85 becomes 850, rounded so 0.8499 does not
        // drop to 849.
        quality_->setValue(int(std::lround(m.jpegQuality.get() * 1000)));
        longEdge_->setValue(m.maxLongEdge.get());
        ignoreJunk_->setChecked(m.ignoreJunk.get());
        skipExisting_->setChecked(m.skipExisting.get());
    }
    qualityBlock_->setVisible(m.showsQuality());
    qualityLabel_->setText(m.qualityLabel());
    longEdgeLabel_->setText(m.maxLongEdgeLabel());
    selection_->setText(m.selectionText());
    count_->setText(m.countText());
    selectAll_->setEnabled(m.canSelectAll());
    selectNone_->setEnabled(m.canSelectNone());

    cancel_->setEnabled(m.isBusy.get());
    // Resets the rows if the candidate list changed, otherwise repaints ticks and thumbnails.
    rows_->sync();

    // The whole text is replaced only when the lines changed, since a reload loses the scroll
    // position.
    if (m.logLines.get() != shownLog_) {
        shownLog_ = m.logLines.get();
        // At the bottom it follows new lines; scrolled up, it stays where the reader left it.
        QScrollBar* bar = log_->verticalScrollBar();
        // The reader is following when the bar sits at its maximum; any lower value is kept as the
        // reader's place.
        const bool following = bar->value() >= bar->maximum();
        const int at = bar->value();
        log_->setPlainText(shownLog_.join(QLatin1Char('\n')));
        // Set after the reload because the new text changes the maximum.
        bar->setValue(following ? bar->maximum() : at);
    }
    progress_->setValue(int(std::lround(m.progress.get() * 1000)));
    OutsideText::show(status_, m.status.get());
}

void GrabPhotosModuleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on every show, after the base handler, so the model can fill in its default
    // destination.
    model_.hydrateDefaultDestination();
}

void GrabPhotosModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the whole widget with the theme background on each paint.
    p.fillRect(rect(), KVTheme::bg());
}
