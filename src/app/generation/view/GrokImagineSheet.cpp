/*
 * A dialog for entering the API key and the prompt and for starting one generation. The
 * constructor builds fixed-width rows whose widgets write straight to the client. Save key and
 * Clear key call the client's key methods, prompt edits go into promptDraft, and Generate hands
 * off to GenerateAndPlace::run with the sheet's close callback. refresh is the one way back: it
 * reads the client's published values into button states, the key badge, the status and error
 * texts and the busy bar. It runs at construction, on key-field edits, and through the coalescer
 * built on the client.
 */
#include "app/generation/view/GrokImagineSheet.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/core/OutsideText.h"
#include "app/generation/ops/GenerateAndPlace.h"
#include "app/generation/ops/GrokImagineAPI.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/TextStyle.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Makes a wrapping label whose font is scaled by FontScale::grown with delta (negative values
// shrink it) and whose text colour is set through the palette.
QLabel* caption(QWidget* parent, const QColor& color, double delta) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f = FontScale::grown(f, delta);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setWordWrap(true);
    return l;
}

// Shows at most `lines` lines of the text, plain: it may be a service's reply.
void setClipped(QLabel* label, const QString& text, int lines) {
    OutsideText::show(label, text);
    // Caps the label's height. With a line spacing of 16 px and 3 lines the cap is 50 px, so
    // longer text is cut off instead of growing the fixed-size sheet.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
}

}  // namespace

GrokImagineSheet::GrokImagineSheet(GrokImagineAPI& grok, ImageEditorViewModel& editor, ShellRequests& shell,
                                   std::function<void()> closeSheet, QWidget* parent)
    : QDialog(parent), grok_(grok), editor_(editor), shell_(shell), closeSheet_(std::move(closeSheet)) {
    setObjectName(QStringLiteral("GrokImagineSheet"));
    setWindowTitle(QStringLiteral("Grok Imagine"));
    // With SetFixedSize the dialog takes its layout's size. The 440-wide labels fill the 480 width
    // less the 20-pixel margin on each side.
    setFixedWidth(480);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);
    col->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new QLabel(QStringLiteral("Grok Imagine"), this);
    QFont tf = title->font();
    tf = FontScale::grown(tf, 5);
    tf.setBold(true);
    title->setFont(tf);
    col->addWidget(title);
    // Secondary text in the sheet's own text colour, so it reads on a light or a dark sheet.
    QColor helpColor = palette().color(QPalette::WindowText);
    helpColor.setAlpha(170);
    auto* help = caption(this, helpColor, -1);
    help->setText(QStringLiteral("Generate images with xAI Grok Imagine (Image 2). Get a key at ") +
                  GrokImagineAPI::consoleHost() + QStringLiteral(" \u2014 stored only in your keyring."));
    help->setFixedWidth(440);
    col->addWidget(help);

    auto* keyBox = new QGroupBox(QStringLiteral("API key"), this);
    auto* keyCol = new QVBoxLayout(keyBox);
    keyCol->setContentsMargins(6, 6, 6, 6);
    keyCol->setSpacing(8);
    auto* keyRow = new QHBoxLayout;
    keyField_ = new QLineEdit(keyBox);
    keyField_->setObjectName(QStringLiteral("grokKeyField"));
    keyField_->setEchoMode(QLineEdit::Password);
    keyField_->setPlaceholderText(QStringLiteral("xai-\u2026"));
    showKey_ = new QCheckBox(keyBox);
    showKey_->setObjectName(QStringLiteral("grokShowKey"));
    showKey_->setToolTip(QStringLiteral("Show API key"));
    showKey_->setAccessibleName(QStringLiteral("Show"));
    connect(showKey_, &QCheckBox::toggled, this,
            [this](bool on) { keyField_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    keyRow->addWidget(keyField_, 1);
    keyRow->addWidget(showKey_);
    keyCol->addLayout(keyRow);
    auto* buttons = new QHBoxLayout;
    saveKey_ = new QPushButton(QStringLiteral("Save key"), keyBox);
    saveKey_->setObjectName(QStringLiteral("grokSaveKey"));
    connect(saveKey_, &QPushButton::clicked, this, [this] {
        // The field is cleared after the save so the key does not stay in it, and refresh then
        // disables Save key for the empty field.
        grok_.saveAPIKey(keyField_->text());
        keyField_->clear();
        refresh();
    });
    // Save key's enabled state depends on the field's text, which the client's changes never
    // touch, so edits need their own refresh.
    connect(keyField_, &QLineEdit::textChanged, this, [this] { refresh(); });
    clearKey_ = new QPushButton(QStringLiteral("Clear key"), keyBox);
    clearKey_->setObjectName(QStringLiteral("grokClearKey"));
    connect(clearKey_, &QPushButton::clicked, this, [this] { grok_.deleteAPIKey(); });
    badge_ = caption(keyBox, KVTheme::accent(), -1);
    badge_->setObjectName(QStringLiteral("grokKeyBadge"));
    badge_->setWordWrap(false);
    buttons->addWidget(saveKey_);
    buttons->addWidget(clearKey_);
    buttons->addStretch(1);
    buttons->addWidget(badge_);
    keyCol->addLayout(buttons);
    col->addWidget(keyBox);

    auto* promptBox = new QGroupBox(QStringLiteral("Prompt"), this);
    auto* promptCol = new QVBoxLayout(promptBox);
    promptCol->setContentsMargins(4, 4, 4, 4);
    prompt_ = new QPlainTextEdit(promptBox);
    prompt_->setObjectName(QStringLiteral("grokPrompt"));
    // Tab moves on to the buttons, as in every sheet; a prompt has no use for tab characters.
    prompt_->setTabChangesFocus(true);
    prompt_->setMinimumHeight(90);
    prompt_->setFixedHeight(96);
    // Every edit goes into the shared draft, which GenerateAndPlace reads as the prompt; the text
    // box itself is not read when Generate is clicked.
    connect(prompt_, &QPlainTextEdit::textChanged, this, [this] { grok_.promptDraft = prompt_->toPlainText(); });
    promptCol->addWidget(prompt_);
    col->addWidget(promptBox);

    status_ = caption(this, KVTheme::accent(), -1);
    status_->setObjectName(QStringLiteral("grokStatus"));
    status_->setFixedWidth(440);
    col->addWidget(status_);
    error_ = caption(this, QColor(230, 70, 60), -2);
    error_->setObjectName(QStringLiteral("grokError"));
    error_->setFixedWidth(440);
    col->addWidget(error_);

    auto* actions = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("grokCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    actions->addWidget(cancel);
    actions->addStretch(1);
    busy_ = new QProgressBar(this);
    // A range of 0 to 0 turns the Qt progress bar into an indeterminate busy indicator.
    busy_->setRange(0, 0);
    busy_->setFixedSize(60, 8);
    busy_->setTextVisible(false);
    actions->addWidget(busy_);
    generate_ = new QPushButton(SymbolIcons::icon(QStringLiteral("sparkles"), Qt::white), QStringLiteral("Generate && place"), this);
    generate_->setObjectName(QStringLiteral("grokGenerate"));
    generate_->setDefault(true);
    generate_->setStyleSheet(ButtonLook::filled(KVTheme::accent(), QStringLiteral("4px 12px")));
    connect(generate_, &QPushButton::clicked, this, [this] {
        // Checked here as well as through the button's enabled state, so a click never starts a
        // second request while one is running.
        if (grok_.isGenerating.get()) return;
        // The sheet's close callback goes along, so a success closes the sheet through the flag,
        // while a failure leaves it open with the error shown.
        GenerateAndPlace::run(grok_, editor_, shell_, closeSheet_);
    });
    actions->addWidget(generate_);
    col->addLayout(actions);
    // The whole width, its text at the right under the button: a narrow label
    // wraps into more lines than the sheet's fixed size leaves room for.
    auto* why = new DisabledReason(generate_, this);
    why->setFixedWidth(440);
    why->setAlignment(Qt::AlignRight | Qt::AlignTop);
    col->addWidget(why);

    // The coalescer is built with the client as its source and refresh as its action. It is
    // parented to the sheet, which owns it; Q_UNUSED only silences the unused-variable warning.
    auto* coalescer = new RefreshCoalescer(&grok_, [this] { refresh(); }, this);
    Q_UNUSED(coalescer);
    refresh();
}

void GrokImagineSheet::refresh() {
    // Save key needs some non-blank text, because saveAPIKey treats blank input as a delete.
    saveKey_->setEnabled(!keyField_->text().trimmed().isEmpty());
    clearKey_->setEnabled(grok_.hasAPIKey.get());
    if (grok_.hasAPIKey.get()) {
        // "Session" means the keyring did not take the key, as reported to saveAPIKey.
        badge_->setText(grok_.keyIsSessionOnly.get() ? QStringLiteral("Key for this session") : QStringLiteral("Key on device"));
        QPalette p = badge_->palette();
        p.setColor(QPalette::WindowText, KVTheme::accent());
        badge_->setPalette(p);
    } else {
        badge_->setText(QStringLiteral("No key"));
        QPalette p = badge_->palette();
        p.setColor(QPalette::WindowText, QColor(255, 255, 255, 150));
        badge_->setPalette(p);
    }
    // Writes the draft back only when it differs, and with signals blocked. Otherwise the
    // textChanged handler would write the same text into promptDraft again, and the text would be
    // reset on every refresh while typing.
    if (prompt_->toPlainText() != grok_.promptDraft.get()) {
        const QSignalBlocker block(prompt_);
        prompt_->setPlainText(grok_.promptDraft.get());
    }
    setClipped(status_, grok_.statusText.get(), 3);
    // With no error the label is hidden and also emptied, so stale text cannot show later.
    error_->setVisible(grok_.lastError->has_value());
    setClipped(error_, grok_.lastError->value_or(QString()), 4);
    const bool generating = grok_.isGenerating.get();
    busy_->setVisible(generating);
    // While generating, the button's text is cleared and the busy bar shows beside it; the button
    // stays disabled then, and also while no key is held.
    generate_->setText(generating ? QString() : QStringLiteral("Generate && place"));
    generate_->setEnabled(grok_.hasAPIKey.get() && !generating);
    // The reason label is looked up by this object name; if none matches, no reason text is set.
    if (auto* why = findChild<DisabledReason*>(QStringLiteral("grokGenerate.reason")))
        why->setReason(grok_.hasAPIKey.get() ? QString() : QStringLiteral("Save an xAI API key to generate"));
}
