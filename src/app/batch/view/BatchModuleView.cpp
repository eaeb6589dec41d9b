/*
 * Builds the Batch screen and keeps its widgets and the BatchModel in step in both directions.
 * Edits to the slider, prefix field, check boxes and row order write straight into the model, and
 * model changes come back through a RefreshCoalescer that calls refresh, which touches a widget
 * only where it differs from the model. The filling_ flag mutes the list's own signals while
 * fillList rebuilds it, and a signal blocker mutes the slider, so a refresh never echoes back into
 * the model.
 */
#include "app/batch/view/BatchModuleView.h"
#include "app/core/OutsideText.h"

#include "app/batch/ops/BatchModel.h"
#include "app/core/KVTheme.h"
#include "app/editor/output/FileHandlingManager.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

BatchModuleView::BatchModuleView(BatchModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    setObjectName(QStringLiteral("BatchModuleView"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    auto* top = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("Add Images") + QChar(0x2026), this);
    clear_ = new QPushButton(QStringLiteral("Clear"), this);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("batchFileCount"));
    run_ = new QPushButton(QStringLiteral("Run Batch"), this);
    run_->setObjectName(QStringLiteral("runBatch"));
    // Run is the dialog-style default button, so Enter starts it when it is enabled.
    run_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelBatch"));
    top->addWidget(add_);
    top->addWidget(clear_);
    top->addStretch(1);
    top->addWidget(count_);
    top->addWidget(run_);
    top->addWidget(cancel_);
    col->addLayout(top);

    auto* header = new QLabel(QStringLiteral("Operation stack (enabled ops run top \u2192 bottom)"), this);
    QFont hf = header->font();
    hf = FontScale::scaled(hf, 0.9);
    hf.setWeight(QFont::DemiBold);
    header->setFont(hf);
    col->addWidget(header);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("batchStack"));
    // Rows reorder only by dragging inside this list; each move reaches the model through the
    // rowsMoved handler below.
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setMinimumHeight(220);
    list_->setMaximumHeight(320);
    col->addWidget(list_);

    auto* edgeRow = new QHBoxLayout;
    edgeRow->addWidget(new QLabel(QStringLiteral("Long edge"), this));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("longEdge"));
    // Steps of 10 from 640 to 4000: the slider counts tens.
    slider_->setRange(64, 400);
    edgeRow->addWidget(slider_, 1);
    edgeValue_ = new QLabel(this);
    edgeValue_->setObjectName(QStringLiteral("longEdgeValue"));
    edgeValue_->setMinimumWidth(48);
    edgeRow->addWidget(edgeValue_);
    col->addLayout(edgeRow);

    // The placeholder goes once the field holds a prefix; the label stays.
    auto* prefixRow = new QHBoxLayout;
    auto* prefixLabel = new QLabel(QStringLiteral("Rename prefix"), this);
    prefixLabel->setObjectName(QStringLiteral("renamePrefixLabel"));
    prefixRow->addWidget(prefixLabel);
    prefix_ = new QLineEdit(this);
    prefix_->setObjectName(QStringLiteral("renamePrefix"));
    prefix_->setPlaceholderText(QStringLiteral("Rename prefix"));
    prefixLabel->setBuddy(prefix_);
    prefixRow->addWidget(prefix_, 1);
    col->addLayout(prefixRow);

    progress_ = new QProgressBar(this);
    // The bar counts thousandths of the model's 0–1 progress; refresh scales to match.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setObjectName(QStringLiteral("batchProgress"));
    // An empty bar reads as a text field with no label: it shows once a run starts.
    QSizePolicy keepPlace = progress_->sizePolicy();
    // Keeping the bar's size while hidden stops the message line below from jumping when the bar
    // appears.
    keepPlace.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepPlace);
    col->addWidget(progress_);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("batchMessage"));
    message_->setWordWrap(true);
    col->addWidget(message_);
    col->addStretch(1);

    connect(add_, &QPushButton::clicked, this, [this] {
        // model_ is a QPointer, so every handler checks it: once the model is gone the controls do
        // nothing.
        if (model_) model_->addImages(FileHandlingManager::presentOpenPanel(true));
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        if (model_) model_->clear();
    });
    connect(run_, &QPushButton::clicked, this, &BatchModuleView::runClicked);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (model_) model_->cancel();
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        // The slider counts tens: a value of 120 stores a long edge of 1200.
        if (model_) model_->longEdge = double(v) * 10;
    });
    connect(prefix_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only for the user's typing, not for setText, so refresh writing the
        // model's prefix back does not loop.
        if (model_) model_->prefix = t;
    });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // fillList sets each row's check state, which emits itemChanged; without the filling_
        // guard a rebuild would write every row back into the model.
        if (filling_ || !model_) return;
        model_->setEnabled(list_->row(item), item->checkState() == Qt::Checked);
    });
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                if (filling_ || !model_) return;
                // Qt gives the destination as the row the moved row lands before, counted before
                // the move, so moving down counts the moved row itself: dragging row 1 below row 3
                // reports 4 and calls moveRow(1, 3), while dragging row 3 to the top reports 0 and
                // calls moveRow(3, 0).
                model_->moveRow(start, row > start ? row - 1 : row);
            });

    fillList();
    // The coalescer is owned by this view through its parent and calls refresh for the model's
    // changes; the refresh after it shows the state the model already has.
    new RefreshCoalescer(&model, [this] { refresh(); }, this);
    refresh();
}

// Rebuilds every row from the model's stack; each row keeps its operation id under Qt::UserRole so
// refresh can tell whether the list still matches.
void BatchModuleView::fillList() {
    if (!model_) return;
    filling_ = true;
    list_->clear();
    const QIcon handle = SymbolIcons::icon(QStringLiteral("line.3.horizontal"), KVTheme::textDim());
    for (const BatchStackItem& row : model_->stack.get()) {
        auto* item = new QListWidgetItem(handle, title(row.operation), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(row.enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, row.id);
    }
    filling_ = false;
}

void BatchModuleView::refresh() {
    if (!model_) return;
    const BatchModel& m = *model_;
    count_->setText(QStringLiteral("%1 files").arg(qlonglong(m.items.get().size())));
    clear_->setEnabled(!m.items.get().empty());
    run_->setEnabled(m.canRun());
    cancel_->setVisible(m.isRunning.get());
    // Rebuilt only when the list shown differs from the model (not after the drag that made it).
    bool same = list_->count() == int(m.stack.get().size());
    for (int i = 0; same && i < list_->count(); ++i) {
        const QListWidgetItem* item = list_->item(i);
        same = item->data(Qt::UserRole).toUuid() == m.stack.get()[i].id &&
               (item->checkState() == Qt::Checked) == m.stack.get()[i].enabled;
    }
    if (!same) fillList();
    // The slider holds tens, so a long edge of 1234 puts it at 123; the blocker stops that
    // setValue from firing valueChanged, which would store 1230 over 1234.
    const int tens = int(std::lround(m.longEdge.get() / 10));
    if (slider_->value() != tens) {
        const QSignalBlocker block(slider_);
        slider_->setValue(tens);
    }
    // The label shows the model's value to the unit, not the slider's tens.
    edgeValue_->setText(QString::number(qlonglong(std::llround(m.longEdge.get()))));
    // Setting text only on a difference leaves the field alone while the model already holds what
    // the user typed.
    if (prefix_->text() != m.prefix.get()) prefix_->setText(m.prefix.get());
    // The fraction is clamped to 0–1 before scaling: 0.4567 shows as 457 of 1000.
    progress_->setValue(int(std::lround(std::clamp(m.progress.get(), 0.0, 1.0) * 1000)));
    // A finished run that left progress above zero keeps its bar in view.
    progress_->setVisible(m.isRunning.get() || m.progress.get() > 0);
    OutsideText::show(message_, m.message.get());
}

// canRun is checked again because the button state may lag the model; the folder panel's answer,
// which may be empty, goes to runBatch, and model_ is checked again after the panel returns since
// the QPointer may have cleared meanwhile.
void BatchModuleView::runClicked() {
    if (!model_ || !model_->canRun()) return;
    const std::optional<QUrl> folder = FileHandlingManager::presentFolderPanel();
    if (model_) model_->runBatch(folder);
}

void BatchModuleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}
