/*
 * Builds the bottom strip of command buttons, the return-to-GIF and rulers buttons, job progress,
 * pixel size and status line, and keeps them in step with the app. A RefreshCoalescer turns change
 * signals from the app, the editor screen and each module's status source into calls to
 * checkObserved. checkObserved first files new status text into heardIn_ through noteStatus, then
 * takes an Observed snapshot and compares it with last_. Only when the snapshot differs does
 * refreshChrome copy values into the mirror fields, which applyMirrors then pushes to the widgets.
 */
#include "app/shell/BottomActionBar.h"

#include "app/core/KVTheme.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "app/core/registry/CommandModules.h"
#include "app/core/widgets/JobProgressStrip.h"
#include "app/core/widgets/StatusLineLabel.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The shared look of the small icon-over-title bar buttons; only the colour varies per call.
SymbolButton::Style barStyle(const QColor& color) {
    return {.symbolSize = 16,
            .titleFont = TextStyle::system(9, QFont::DemiBold),
            .spacing = 2,
            .minWidth = 44,
            .padH = 2,
            .padV = 2,
            .color = color,
            .background = QColor(),
            .underline = QColor(),
            .cornerRadius = 5};
}

// Truncates toward zero, so a width of 1920.7 reads "1920" and -2.5 reads "-2".
QString wholeNumber(double v) {
    // NaN, infinity and magnitudes above 1e15 print "?", which keeps the qint64 conversion in
    // range.
    if (!std::isfinite(v) || std::fabs(v) > 1e15) return QStringLiteral("?");
    return QString::number(qint64(std::trunc(v)));
}

}  // namespace

BottomActionBar::BottomActionBar(AppViewModel& appModel, QWidget* parent) : QWidget(parent), app_(appModel) {
    setObjectName(QStringLiteral("BottomActionBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    row_ = new QWidget(this);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    column->addWidget(row_);

    auto* revert = addCommandButton(CommandID::revert);
    undo_ = addCommandButton(CommandID::undo);
    redo_ = addCommandButton(CommandID::redo);
    redoTwice_ = addCommandButton(CommandID::redoTwice);
    auto* original = addCommandButton(CommandID::showOriginal);
    auto* compare = addCommandButton(CommandID::compare);
    for (QWidget* w : {revert, undo_, redo_, redoTwice_, original, compare}) row->addWidget(w);
    row->addStretch(1);

    const SymbolButton::Style rs{.symbolSize = 12,
                                 .titleFont = TextStyle::system(10, QFont::Bold),
                                 .spacing = 5,
                                 .minWidth = 0,
                                 .padH = 10,
                                 .padV = 6,
                                 .horizontal = true,
                                 .color = Qt::white,
                                 .background = KVTheme::accent(),
                                 .underline = QColor(),
                                 .cornerRadius = 6};
    // The pointer is used unchecked, so returnToGIF must be registered.
    const Command* back = app_.registries().commands.find(CommandID::returnToGIF);
    returnToGIF_ = new SymbolButton(back->symbol, back->buttonTitle(), rs, row_);
    returnToGIF_->setObjectName(QStringLiteral("bar.") + back->buttonTitle());
    returnToGIF_->setToolTip(QStringLiteral("Save this frame back into the GIF Creator timeline"));
    connect(returnToGIF_, &QAbstractButton::clicked, this,
            [this] { app_.registries().commands.run(CommandID::returnToGIF); });
    // Listed with the command buttons so applyMirrors also disables it by module; its visibility
    // follows gifReturn_ separately.
    commandButtons_.emplace_back(returnToGIF_, CommandID::returnToGIF);
    row->addWidget(returnToGIF_, 0, Qt::AlignVCenter);

    // Built by hand rather than with addCommandButton because its click must also read back the
    // new ruler state and restyle at once, without waiting for the coalescer.
    rulers_ = addBarButton(QStringLiteral("Rulers"), app_.registries().commands.find(CommandID::toggleRulers)->symbol);
    rulers_->setToolTip(QStringLiteral("Toggle top + left pixel rulers"));
    commandButtons_.emplace_back(rulers_, CommandID::toggleRulers);
    connect(rulers_, &QAbstractButton::clicked, this, [this] {
        app_.registries().commands.run(CommandID::toggleRulers);
        rulersOn_ = app_.editorScreen().showCanvasRulers();
        applyMirrors();
    });
    row->addWidget(rulers_);

    jobProgress_ = new JobProgressStrip(app_.editor->jobs(), row_);
    row->addWidget(jobProgress_);

    pixelSize_ = new QLabel(row_);
    pixelSize_->setObjectName(QStringLiteral("pixelSize"));
    pixelSize_->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    QPalette dim = pixelSize_->palette();
    dim.setColor(QPalette::WindowText, KVTheme::textDim());
    pixelSize_->setPalette(dim);
    row->addWidget(pixelSize_);

    status_ = new StatusLineLabel(360, row_);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setFont(TextStyle::font(TextRole::caption));
    status_->setColor(KVTheme::accent());
    row->addWidget(status_);

    auto* circuit = addCommandButton(CommandID::circuitToolbox);
    auto* open = addCommandButton(CommandID::openImage, QStringLiteral("square.and.arrow.up"));
    auto* save = addCommandButton(CommandID::save);
    auto* more = addCommandButton(CommandID::toolsPalette);
    for (QWidget* w : {circuit, open, save, more}) row->addWidget(w);

    // Each request is coalesced into a later call to checkObserved, so a burst of changes costs
    // one comparison.
    coalescer_ = new RefreshCoalescer(app_.editor.get(), [this] { checkObserved(); }, this);
    connect(&app_, &ObservableObject::changed, coalescer_, &RefreshCoalescer::request);
    connect(&app_.editorScreen(), &ObservableObject::changed, coalescer_, &RefreshCoalescer::request);
    // The editor is already handed to the coalescer above, so only the other status sources are
    // added here.
    for (const ModuleRegistry::Entry& e : app_.registries().modules.entries())
        if (e.statusSource && e.statusSource != app_.editor.get()) coalescer_->observe(e.statusSource);
    // Seeding the seen values makes the first noteStatus treat the current texts as old, not as
    // fresh news.
    statusModule_ = app_.selectedModule();
    editorStatusSeen_ = app_.editor->statusText();
    ownStatusSeen_ = ownStatus(statusModule_);
    heardIn_[statusModule_] = ownStatusSeen_;

    // last_ must be set before refreshChrome, which reads last_.status.
    last_ = observe();
    refreshChrome();
}

SymbolButton* BottomActionBar::addBarButton(const QString& title, const QString& symbol) {
    auto* b = new SymbolButton(symbol, title, barStyle(KVTheme::textDim()), row_);
    b->setObjectName(QStringLiteral("bar.") + title);
    return b;
}

// The raw id pointer is kept in the lambda and in commandButtons_, so it must outlive the bar.
SymbolButton* BottomActionBar::addCommandButton(const char* id, const QString& symbol) {
    const Command* command = app_.registries().commands.find(id);
    Q_ASSERT(command);
    auto* b = addBarButton(command->buttonTitle(), symbol.isEmpty() ? command->symbol : symbol);
    connect(b, &QAbstractButton::clicked, this, [this, id] { app_.registries().commands.run(id); });
    commandButtons_.emplace_back(b, id);
    return b;
}

// Buttons are named "bar." plus their button title, so the title is matched without any trailing
// ellipsis.
SymbolButton* BottomActionBar::button(const QString& title) const {
    return findChild<SymbolButton*>(QStringLiteral("bar.") + title);
}

QString BottomActionBar::ownStatus(AppModule module) const {
    const ModuleRegistry::Entry* entry = app_.registries().modules.find(module);
    return entry && entry->status ? entry->status() : QString();
}

// On a module switch, the module's own status, if it has one, replaces what was heard there; a
// module without one keeps its old text. In the same module, a change in its own status wins over
// a change in the editor's status. For example, if both change in one pass, the own status is
// filed. The seen values are updated in every case.
void BottomActionBar::noteStatus() {
    const AppModule module = app_.selectedModule();
    const QString editorNow = app_.editor->statusText();
    const QString ownNow = ownStatus(module);
    if (module != statusModule_) {
        statusModule_ = module;
        const ModuleRegistry::Entry* entry = app_.registries().modules.find(module);
        if (entry && entry->status) heardIn_[module] = ownNow;
    } else if (ownNow != ownStatusSeen_) {
        heardIn_[module] = ownNow;
    } else if (editorNow != editorStatusSeen_) {
        heardIn_[module] = editorNow;
    }
    editorStatusSeen_ = editorNow;
    ownStatusSeen_ = ownNow;
}

BottomActionBar::Observed BottomActionBar::observe() const {
    const ImageEditorViewModel& e = *app_.editor;
    const auto heard = heardIn_.find(app_.selectedModule());
    // A module with nothing heard yet reports an empty status, which refreshChrome shows as
    // "Ready".
    return Observed{heard == heardIn_.end() ? QString() : heard->second, e.canUndo(), e.canRedo(), app_.gifEditReturnIndex().has_value(),
                    app_.editorScreen().showCanvasRulers(), e.hasDocument(), app_.selectedModule()};
}

void BottomActionBar::checkObserved() {
    noteStatus();
    const Observed now = observe();
    // An unchanged snapshot returns early, so refreshCount_ counts only real refreshes.
    if (now == last_) return;
    last_ = now;
    refreshChrome();
}

void BottomActionBar::refreshChrome() {
    ++refreshCount_;
    const ImageEditorViewModel& e = *app_.editor;
    canUndo_ = e.canUndo();
    canRedo_ = e.canRedo();
    const QString status = last_.status;
    statusLine_ = status.isEmpty() ? QStringLiteral("Ready") : status;
    rulersOn_ = app_.editorScreen().showCanvasRulers();
    gifReturn_ = app_.gifEditReturnIndex().has_value();
    shown_ = app_.selectedModule();
    // Without a document the label is cleared, and applyMirrors then hides it.
    if (!e.hasDocument()) {
        pixelLabel_.clear();
    } else {
        const QSizeF s = e.imagePixelSize();
        // A 1920 by 1080 image reads "1920 × 1080".
        pixelLabel_ = wholeNumber(s.width()) + QStringLiteral(" \u00D7 ") + wholeNumber(s.height());
    }
    applyMirrors();
}

void BottomActionBar::applyMirrors() {
    // A button whose command cannot act on the module on screen is disabled there.
    for (const auto& [b, id] : commandButtons_) b->setEnabled(CommandModules::actsIn(id, shown_));
    undo_->setEnabled(undo_->isEnabled() && canUndo_);
    redo_->setEnabled(redo_->isEnabled() && canRedo_);
    redoTwice_->setEnabled(redoTwice_->isEnabled() && canRedo_);
    // The style is copied and only its colour is changed, so the rulers button keeps its size and
    // padding.
    SymbolButton::Style rs = rulers_->style();
    rs.color = rulersOn_ ? KVTheme::accent() : KVTheme::textDim();
    rulers_->setStyle(rs);
    returnToGIF_->setVisible(gifReturn_);
    pixelSize_->setText(pixelLabel_);
    // Shown only while there is a document, because pixelLabel_ is empty otherwise.
    pixelSize_->setVisible(!pixelLabel_.isEmpty());
    status_->setText(statusLine_);
}

void BottomActionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::panel2());
    // A hairline separates the bar from the module area above it.
    p.fillRect(QRect(0, 0, width(), 1), QColor(255, 255, 255, 20));
}
