/*
 * Builds the Text page: a scrollable form of caption, toggles and sliders beside a view-only
 * canvas, with an add button in the header. Every control writes straight into the editor's live
 * text record through bindings, and nothing is cached here. When that record or the editor
 * changes, a coalescer calls refresh, which pushes the record's values back into the controls with
 * their signals blocked where they would write back. The `sliders_` map, filled while the form is
 * built, is what ties each slider's label to its field in refresh.
 */
#include "app/editor/text/TextModuleView.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/PanelFrame.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/canvas/CanvasBackground.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/panels/PanelStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPanelBindings.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/text/QuickTextOperations.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace B = TextPanelBindings;

// The form must be built before the first refresh, since refresh reads `caption_`, the toggles and
// every entry in `sliders_`.
TextModuleView::TextModuleView(EditorScreen& appModel, QWidget* parent) : QWidget(parent), app_(appModel) {
    setObjectName(QStringLiteral("TextModuleView"));
    applyPageLook(this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    QFont titleFont = TextStyle::font(TextRole::title2);
    titleFont.setWeight(QFont::Bold);
    auto* title = new QLabel(QStringLiteral("Text"), this);
    title->setFont(titleFont);
    header->addWidget(title);
    header->addStretch(1);
    add_ = PanelStyle::accentButton(QStringLiteral("Add Text to Photo"), this);
    add_->setObjectName(QStringLiteral("addTextToPhoto"));
    // Draws the live text into the photo; refresh disables the button while there is no document
    // or the caption is blank.
    connect(add_, &QPushButton::clicked, this, [this] { QuickTextOps::applyTextOverlay(*app_.editor); });
    header->addWidget(add_);
    col->addLayout(header);
    col->addWidget(PanelText::divider(this));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(buildForm());
    // The canvas is created inside its backdrop, and the backdrop, not the canvas, becomes the
    // splitter's second pane.
    auto* backdrop = new CanvasBackground(&app_, splitter_);
    canvas_ = new ImageCanvasView(&app_, false, false, backdrop);
    canvas_->setObjectName(QStringLiteral("ImageCanvasView"));
    backdrop->hold(canvas_);
    splitter_->addWidget(backdrop);
    // Only the canvas side takes extra width when the window grows; the form keeps its width, and
    // it never collapses because children are not collapsible.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({340, 800});
    col->addWidget(splitter_, 1);

    // Changes to the text part or to the editor are gathered by the coalescer into refresh calls.
    auto* coalescer = new RefreshCoalescer(&app_.editor->text(), [this] { refresh(); }, this);
    coalescer->observe(app_.editor);
    // Fills the controls once at start, before any change has been seen.
    refresh();
}

// The lambdas here hold `text`, a reference to the editor's text part, so they rely on that part
// living as long as this view.
QWidget* TextModuleView::buildForm() {
    TextPart& text = app_.editor->text();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("textForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumWidth(300);
    auto* form = new QWidget(scroll);
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(12);

    // Adds a titled group box with a form layout to the column and returns the layout. Its object
    // name keeps the raw title, so "Size & Place" becomes "section.Size & Place".
    auto section = [&](const QString& name) {
        // "&" would mark a shortcut letter.
        auto* box = new QGroupBox(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), form);
        box->setObjectName(QStringLiteral("section.") + name);
        auto* layout = new QFormLayout(box);
        layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        col->addWidget(box);
        return layout;
    };
    // Adds one labelled slider whose moves are written through the binding. The label doubles as
    // the key in `sliders_`, so it must match the one refresh uses.
    auto sliderRow = [&](QFormLayout* layout, const QString& label, Binding<double> value, double lo, double hi) {
        auto* s = new DoubleSlider(lo, hi, form);
        s->setObjectName(QStringLiteral("slider.") + label);
        connect(s, &DoubleSlider::doubleValueChanged, this, [value](double v) { value.set(v); });
        sliders_[label] = s;
        layout->addRow(label, s);
    };

    QFormLayout* caption = section(QStringLiteral("Caption"));
    caption_ = new QPlainTextEdit(form);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setPlaceholderText(QStringLiteral("Your text"));
    caption_->setTabChangesFocus(true);
    // Typing writes the whole caption into the record, then resizes the field to its new line
    // count.
    connect(caption_, &QPlainTextEdit::textChanged, this, [this] {
        B::field(app_.editor->text(), &TextOverlaySettings::text).set(caption_->toPlainText());
        fitCaption();
    });
    caption->addRow(QStringLiteral("Your text"), caption_);
    bold_ = new QCheckBox(QStringLiteral("Bold"), form);
    connect(bold_, &QCheckBox::toggled, this,
            [&text](bool on) { B::field(text, &TextOverlaySettings::bold).set(on); });
    caption->addRow(bold_);
    shadow_ = new QCheckBox(QStringLiteral("Shadow"), form);
    connect(shadow_, &QCheckBox::toggled, this,
            [&text](bool on) { B::field(text, &TextOverlaySettings::shadow).set(on); });
    caption->addRow(shadow_);

    QFormLayout* place = section(QStringLiteral("Size & Place"));
    // Size runs from 18 to 160; position is a fraction of the photo kept 5% from each edge;
    // opacity never goes below 0.15.
    sliderRow(place, QStringLiteral("Size"), B::field(text, &TextOverlaySettings::fontSize), 18, 160);
    sliderRow(place, QStringLiteral("Horizontal"), B::field(text, &TextOverlaySettings::positionX), 0.05, 0.95);
    sliderRow(place, QStringLiteral("Vertical"), B::field(text, &TextOverlaySettings::positionY), 0.05, 0.95);
    sliderRow(place, QStringLiteral("Opacity"), B::field(text, &TextOverlaySettings::opacity), 0.15, 1);

    QFormLayout* color = section(QStringLiteral("Color"));
    // Builds a binding for one colour channel. A write copies the record, changes the one channel
    // and assigns it back, so observers see a single change and alpha stays as it was.
    auto component = [&text](double RGBAColor::*c) {
        return Binding<double>{[&text, c] { return text.textOverlay->color.*c; },
                               [&text, c](const double& v) {
                                   TextOverlaySettings s = text.textOverlay.get();
                                   s.color.*c = v;
                                   text.textOverlay = s;
                               },
                               &text};
    };
    // Each channel runs from 0 to 1.
    sliderRow(color, QStringLiteral("Red"), component(&RGBAColor::red), 0, 1);
    sliderRow(color, QStringLiteral("Green"), component(&RGBAColor::green), 0, 1);
    sliderRow(color, QStringLiteral("Blue"), component(&RGBAColor::blue), 0, 1);
    col->addStretch(1);
    scroll->setWidget(form);
    return scroll;
}

// Returns null for a label that was never added rather than inserting an entry.
DoubleSlider* TextModuleView::slider(const QString& label) const {
    const auto it = sliders_.find(label);
    return it == sliders_.end() ? nullptr : it->second;
}

void TextModuleView::fitCaption() {
    // Three to six visible lines, however long the caption.
    const QFontMetrics fm(caption_->font());
    // For a plain text edit the layout's document height is counted in lines, not pixels.
    const double lines = caption_->document()->documentLayout()->documentSize().height();
    // For example, a one-line caption still shows 3 lines and a ten-line one shows 6.
    const int shown = std::clamp(int(lines), 3, 6);
    // Adds the frame on both sides and the document margin above and below to the height of the
    // shown lines.
    const int frame = 2 * caption_->frameWidth() + int(2 * caption_->document()->documentMargin());
    caption_->setFixedHeight(shown * fm.lineSpacing() + frame);
}

// Copies the live record into every control so they match it after any change, however it was
// made.
void TextModuleView::refresh() {
    const ImageEditorViewModel& editor = *app_.editor;
    const TextOverlaySettings& s = editor.text().textOverlay.get();
    // Adding needs an open document and a caption with more than whitespace.
    add_->setEnabled(editor.document.get() && !s.text.trimmed().isEmpty());
    // The text is set only when it differs, so typing is not interrupted and the cursor stays
    // where it is.
    if (caption_->toPlainText() != s.text) {
        // Blocking signals keeps this write from firing textChanged and writing the same text back
        // into the record.
        const QSignalBlocker quiet(caption_);
        caption_->setPlainText(s.text);
    }
    fitCaption();
    {
        const QSignalBlocker q1(bold_), q2(shadow_);
        bold_->setChecked(s.bold);
        shadow_->setChecked(s.shadow);
    }
    // These labels must be the ones given to sliderRow in buildForm; `at` throws for any label
    // that is missing.
    const std::pair<const char*, double> values[] = {
        {"Size", s.fontSize}, {"Horizontal", s.positionX}, {"Vertical", s.positionY}, {"Opacity", s.opacity},
        {"Red", s.color.red}, {"Green", s.color.green},    {"Blue", s.color.blue},
    };
    for (const auto& [label, v] : values) sliders_.at(QString::fromLatin1(label))->setDoubleValue(v);
}
