/*
 * Builds the inspector's circuit column once, in the constructor, and then keeps it in step with
 * the DesignViewModel. A RefreshCoalescer on the tools, selection and page calls refresh, which
 * re-reads the mode and stop time, rebuilds the result block only when the model's last result
 * differs from the one shown, and updates the selected part's parameter rows. Buttons and fields
 * write straight back to the model or call the hooks given by the mounting screen; an unset hook
 * puts a not-available message in the model's status text. The result and component blocks are
 * emptied and refilled through clearLayout, so pointers into them, such as scope_, are reset on
 * each rebuild.
 */
#include "app/design/view/CircuitWorkbenchSection.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/JobProgressStrip.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/core/widgets/PanelText.h"
#include "app/design/circuit/CircuitParams.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/CircuitParamField.h"
#include "app/design/view/CircuitScopeView.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kGreen = QColor::fromRgbF(0.2f, 0.85f, 0.45f);
const QColor kRed = QColor::fromRgbF(0.95f, 0.3f, 0.3f);

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    PanelText::setColor(l, color);
    return l;
}

QFont bold(TextRole role) {
    QFont f = TextStyle::font(role);
    f.setWeight(QFont::Bold);
    return f;
}

// Digits and units keep equal widths from one multimeter row to the next.
QFont mono(int pixelSize) {
    QFont f = TextStyle::system(pixelSize);
    f.setFamily(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    return f;
}

// A button in the tint of a prominent action.
QPushButton* prominent(const QString& title, const QColor& tint, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setStyleSheet(ButtonLook::filled(tint, QStringLiteral("4px 8px")));
    return b;
}

// Takes items from the front until the layout is empty, and recurses into nested layouts. A widget
// is hidden at once so it leaves the next repaint. It is freed with deleteLater so a widget whose
// own signal led here is not destroyed while that handler still runs.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

}  // namespace

CircuitWorkbenchSection::CircuitWorkbenchSection(DesignViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    column->addWidget(label(QStringLiteral("OHMVALE"), bold(TextRole::caption), KVTheme::withOpacity(kGreen, 0.9), this));
    auto* dcDemo = new QPushButton(QStringLiteral("RC Demo (DC + DMM)"), this);
    auto* acDemo = new QPushButton(QStringLiteral("RC Demo (AC + Scope)"), this);
    column->addWidget(dcDemo);
    column->addWidget(acDemo);
    connect(dcDemo, &QPushButton::clicked, this, [this] { model_.placeWorkbenchRCDemo(false); });
    connect(acDemo, &QPushButton::clicked, this, [this] { model_.placeWorkbenchRCDemo(true); });

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(PanelText::caption(QStringLiteral("Sim"), this));
    mode_ = new QComboBox(this);
    // The combo's rows follow allCases order, so a row index maps back to a mode by position, both
    // here and in refresh.
    for (CircuitSimMode m : allCases<CircuitSimMode>()) mode_->addItem(title(m));
    modeRow->addWidget(mode_, 1);
    column->addLayout(modeRow);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so refresh
    // setting the combo does not write the mode back.
    connect(mode_, &QComboBox::activated, this, [this](int index) {
        const CircuitSimMode m = allCases<CircuitSimMode>()[std::size_t(index)];
        if (model_.tools().simMode() != m) model_.tools().simMode = m;
    });

    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(PanelText::caption(QStringLiteral("tStop ms"), this));
    stopRow->addStretch(1);
    tStop_ = new NumberField(50, -1, this);
    stopRow->addWidget(tStop_);
    column->addLayout(stopRow);
    // Stop times below 0.5 ms are raised before they are stored: typing 0.1 stores 0.5. The field
    // is then reset from the model, so it shows the stored value and not the typed one, even when
    // nothing was written.
    connect(tStop_, &NumberField::committed, this, [this](double v) {
        const double stored = std::max(v, 0.5);
        if (model_.tools().simTStopMS() != stored) model_.tools().simTStopMS = stored;
        tStop_->showValue(model_.tools().simTStopMS());
    });

    auto* run = prominent(QStringLiteral("Run Simulation"), KVTheme::withOpacity(kGreen, 0.8), this);
    column->addWidget(run);
    connect(run, &QPushButton::clicked, this, [this] { model_.runCircuitSimulation(); });
    // A long run's progress and its Cancel, from 300 ms in.
    progress_ = new JobProgressStrip(model_.simJobs(), this);
    progress_->cancelButton()->setToolTip(QStringLiteral("Stop the simulation; the last result stays"));
    // Jobs whose names start with PCB are left to the board strip below, which keeps the opposite
    // test.
    progress_->showOnlyFor([](const QString& job) { return !job.startsWith(QLatin1String("PCB")); });
    // The column is narrow: the text above, a shorter bar and Cancel under it.
    progress_->stackTextAbove();
    // The bar is looked up by object name; if the strip has no such child, its width is left as it
    // is.
    if (auto* bar = progress_->findChild<QWidget*>(QStringLiteral("jobProgress.bar"))) bar->setFixedWidth(56);
    column->addWidget(progress_);

    result_ = new QWidget(this);
    resultRows_ = new QVBoxLayout(result_);
    resultRows_->setContentsMargins(0, 0, 0, 0);
    resultRows_->setSpacing(2);
    column->addWidget(result_);
    component_ = new QWidget(this);
    componentRows_ = new QVBoxLayout(component_);
    componentRows_->setContentsMargins(0, 0, 0, 0);
    componentRows_->setSpacing(2);
    column->addWidget(component_);

    auto* buildPCB = new QPushButton(QStringLiteral("Build Compact PCB"), this);
    auto* exportPCB = new QPushButton(QStringLiteral("Export AutoCAD PCB (DXF)"), this);
    column->addWidget(buildPCB);
    column->addWidget(exportPCB);
    // hooks_ is read at click time, so hooks handed over later through setHooks take effect
    // without reconnecting.
    connect(buildPCB, &QPushButton::clicked, this, [this] {
        if (hooks_.buildCompactPCB) hooks_.buildCompactPCB();
        else model_.statusText = QStringLiteral("Build Compact PCB is not available yet");
    });
    connect(exportPCB, &QPushButton::clicked, this, [this] {
        if (hooks_.exportPCBAutoCAD) hooks_.exportPCBAutoCAD();
        else model_.statusText = QStringLiteral("Export AutoCAD PCB (DXF) is not available yet");
    });
    // A board build or export, beside its buttons.
    pcbProgress_ = new JobProgressStrip(model_.pcbJobs(), this);
    pcbProgress_->cancelButton()->setToolTip(QStringLiteral("Stop building the board; the last board stays"));
    pcbProgress_->showOnlyFor([](const QString& job) { return job.startsWith(QLatin1String("PCB")); });
    pcbProgress_->stackTextAbove();
    if (auto* bar = pcbProgress_->findChild<QWidget*>(QStringLiteral("jobProgress.bar"))) bar->setFixedWidth(56);
    column->addWidget(pcbProgress_);
    board_ = label(QString(), TextStyle::system(9), KVTheme::textDim(), this);
    board_->setObjectName(QStringLiteral("boardSummary"));
    // Longer than the column once it names open connections: it wraps.
    board_->setWordWrap(true);
    board_->hide();
    column->addWidget(board_);

    column->addWidget(PanelText::divider(this));
    column->addWidget(label(QStringLiteral("CIRCUIT \u2192 PHOTO"), bold(TextRole::caption), KVTheme::text(), this));
    auto* demo = new QPushButton(QStringLiteral("Place Demo Circuit"), this);
    column->addWidget(demo);
    connect(demo, &QPushButton::clicked, this, [this] { model_.placeDemoCircuit(); });
    stamp_ = prominent(QStringLiteral("Stamp Circuit onto Photo"), KVTheme::withOpacity(kGreen, 0.75), this);
    column->addWidget(stamp_);
    auto* stampWhy = new DisabledReason(stamp_, this);
    stampWhy->setReason(QStringLiteral("Open a photo in Editor first"));
    column->addWidget(stampWhy);
    connect(stamp_, &QPushButton::clicked, this, [this] {
        if (!hooks_.stampOntoPhoto) {
            model_.statusText = QStringLiteral("Stamp Circuit onto Photo is not available yet");
            return;
        }
        // The editor is shown only when the stamp reports success and a showEditor hook is set; a
        // failed stamp leaves the screen as it is.
        if (hooks_.stampOntoPhoto() && hooks_.showEditor) hooks_.showEditor();
    });
    column->addStretch(1);

    auto* coalescer = new RefreshCoalescer(&model_.tools(), [this] { refresh(); }, this);
    coalescer->observe(&model_.selection());
    coalescer->observe(&model_.page());
    // rebuildResult runs first so that shownResult_ already holds the model's result; refresh then
    // finds the two equal and does not build the block a second time.
    rebuildResult();
    refresh();
}

void CircuitWorkbenchSection::setHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
    // The stamp button depends on the photoOpen hook, so its state is re-read as soon as new hooks
    // arrive.
    refreshPhotoState();
}

void CircuitWorkbenchSection::showBoard(const std::optional<PCBBoard>& board, int unrouted) {
    board_->setVisible(board.has_value());
    // With no board the line is only hidden; its old text stays until the next board replaces it.
    if (!board) return;
    // For example, a 40 × 30 mm board with 12 pads, 9 traces and 2 unrouted connections reads
    // "Board 40.0×30.0 mm · 12 pads · 9 traces · 2 unrouted", in red.
    QString text = QString::asprintf("Board %.1f\u00D7%.1f mm \u00B7 %d pads \u00B7 %d traces", board->widthMM,
                                     board->heightMM, int(board->pads.size()), int(board->traces.size()));
    // A board with open connections is not one a board house can make as it stands.
    if (unrouted > 0) text += QStringLiteral(" \u00B7 %1 unrouted").arg(unrouted);
    board_->setText(text);
    PanelText::setColor(board_, unrouted > 0 ? kRed : KVTheme::textDim());
}

void CircuitWorkbenchSection::refreshPhotoState() {
    // An unset photoOpen hook counts as no photo open.
    const bool open = hooks_.photoOpen && hooks_.photoOpen();
    stamp_->setEnabled(open);
    stamp_->setToolTip(open ? QStringLiteral("Composite circuit PNG as an Editor image layer")
                            : QStringLiteral("Open a photo in Editor first"));
}

void CircuitWorkbenchSection::showEvent(QShowEvent* event) {
    // A photo may have been opened or closed while the section was hidden, so showing it re-reads
    // the state.
    refreshPhotoState();
    QWidget::showEvent(event);
}

QString CircuitWorkbenchSection::readingValueText(const CircuitProbeReading& reading) {
    if (!reading.detail.isEmpty()) return reading.detail;
    // For example, 3.3 with unit V gives "3.3 V", and 47000 with unit Ω gives "4.7e+04 Ω", since
    // %.4g switches to exponent form once the exponent reaches four.
    return QString::asprintf("%.4g ", reading.value) + reading.unit;
}

void CircuitWorkbenchSection::refresh() {
    const auto modes = allCases<CircuitSimMode>();
    const auto at = std::find(modes.begin(), modes.end(), model_.tools().simMode());
    // The combo is set by the mode's position in allCases.
    mode_->setCurrentIndex(int(at - modes.begin()));
    tStop_->showValue(model_.tools().simTStopMS());
    // Only a result that differs from the one shown rebuilds the block, so selection or page
    // changes leave the readings and scope in place.
    if (model_.tools().lastSimResult() != shownResult_) rebuildResult();
    rebuildComponent();
    refreshPhotoState();
}

void CircuitWorkbenchSection::rebuildResult() {
    shownResult_ = model_.tools().lastSimResult();
    clearLayout(resultRows_);
    // clearLayout has scheduled the old scope for deletion, so the pointer is dropped before the
    // scope() accessor can hand it out.
    scope_ = nullptr;
    result_->setVisible(shownResult_.has_value());
    if (!shownResult_) return;
    const CircuitSimResult& r = *shownResult_;
    resultRows_->addWidget(label(r.ok ? QStringLiteral("SIM OK") : QStringLiteral("SIM FAIL"), bold(TextRole::caption2),
                                 r.ok ? kGreen : kRed, result_));
    QLabel* message = label(r.message, TextStyle::system(9), KVTheme::textDim(), result_);
    message->setWordWrap(true);
    resultRows_->addWidget(message);
    resultRows_->addWidget(label(QStringLiteral("MULTIMETER"), bold(TextRole::caption2), KVTheme::accent(), result_));
    // At most kMaxReadings rows are built: with 11 probes the first 8 show and the rest are left
    // out without a note.
    const std::size_t shown = std::min<std::size_t>(r.probes.size(), kMaxReadings);
    for (std::size_t i = 0; i < shown; ++i) {
        const CircuitProbeReading& reading = r.probes[i];
        auto* row = new QWidget(result_);
        row->setObjectName(QStringLiteral("reading"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(label(reading.label, mono(9), KVTheme::text(), row));
        h->addStretch(1);
        h->addWidget(label(readingValueText(reading), mono(9), KVTheme::withOpacity(kGreen, 0.9), row));
        resultRows_->addWidget(row);
    }
    // The oscilloscope part is added only when the result carries traces; otherwise scope_ stays
    // null.
    if (!r.scope.empty()) {
        resultRows_->addWidget(label(QStringLiteral("OSCILLOSCOPE"), bold(TextRole::caption2), KVTheme::accent(), result_));
        // The host gives the plot its black backdrop and rounded corners.
        auto* frame = new QWidget(result_);
        frame->setObjectName(QStringLiteral("scopeFrame"));
        frame->setFixedHeight(90);
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setStyleSheet(QStringLiteral("#scopeFrame { background: rgba(0,0,0,115); border-radius: 4px; }"));
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(0, 0, 0, 0);
        scope_ = new CircuitScopeView(frame);
        // The legend names a part pin on each net, as the multimeter does.
        std::vector<CircuitScopeTrace> traces = r.scope;
        for (CircuitScopeTrace& t : traces)
            for (const CircuitNetNode& n : r.nodes)
                if (n.id == t.label && !n.name.isEmpty()) t.label = n.name;
        scope_->setTraces(std::move(traces));
        inner->addWidget(scope_);
        resultRows_->addWidget(frame);
    }
}

void CircuitWorkbenchSection::rebuildComponent() {
    const std::optional<VectorObject> selected = model_.selectedObject();
    // The rows show only for a selected object that has a circuit kind with at least one parameter
    // label; any other selection hides the block.
    const bool show = selected && selected->circuitKind && !paramLabels(*selected->circuitKind).empty();
    component_->setVisible(show);
    if (!show) {
        // The rows are dropped only once, on the first refresh after the block hides. Resetting
        // shownPart_ means the next part shown is built from scratch, even when it is the same one
        // again.
        if (shownPart_) {
            clearLayout(componentRows_);
            paramFields_.clear();
            shownPart_.reset();
        }
        return;
    }
    const CircuitKind kind = *selected->circuitKind;
    const CircuitParams params = circuitParams(*selected);
    const CircuitParams defaults = defaultParams(kind);
    // A key is looked up in the part's own parameters, then in its kind's defaults, else 0: a key
    // the part never set shows its kind's default.
    const auto valueOf = [&](const QString& key) {
        if (const auto it = params.find(key); it != params.end()) return it->second;
        if (const auto it = defaults.find(key); it != defaults.end()) return it->second;
        return 0.0;
    };
    // The rows are keyed by object id and kind. A new part, or a kind change on the same object,
    // rebuilds the rows; a change of values only refreshes the fields below.
    const std::pair<QUuid, CircuitKind> part{selected->id, kind};
    if (shownPart_ != part) {
        clearLayout(componentRows_);
        paramFields_.clear();
        shownPart_ = part;
        auto* header = label(QStringLiteral("COMPONENT ") + selected->refDes, bold(TextRole::caption2), KVTheme::accent(), component_);
        header->setObjectName(QStringLiteral("componentHeader"));
        componentRows_->addWidget(header);
        for (const CircuitParamLabel& row : paramLabels(kind)) {
            auto* line = new QHBoxLayout;
            line->addWidget(PanelText::caption(row.title, component_));
            line->addStretch(1);
            auto* field = new CircuitParamField(component_);
            line->addWidget(field);
            componentRows_->addLayout(line);
            componentRows_->addWidget(label(row.unit, TextStyle::system(8), KVTheme::textDim(), component_));
            // Each lambda holds its own copy of the key, so a field writes its own parameter. The
            // write goes through the model's selected object, not through a stored id.
            const QString key = row.key;
            connect(field, &CircuitParamField::committed, this,
                    [this, key](const QString& text) { model_.setSelectedCircuitParamText(key, text); });
            paramFields_.emplace_back(key, field);
        }
    }
    // Every refresh pushes the model's current values into the fields, whether or not the rows
    // were just rebuilt.
    for (auto& [key, field] : paramFields_) field->showValue(valueOf(key));
}
