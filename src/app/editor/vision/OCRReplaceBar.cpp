/*
 * Builds the floating replace bar as a child of the canvas, keeps it in step with the editor's OCR
 * state, and places it at the bottom centre. Each keystroke in the field writes the editor's
 * replacement text. Apply replaces the selected line with that text through VisionOps, and Sheet
 * raises the sheet flag. A RefreshCoalescer watching the editor and its vision part calls refresh,
 * which syncs the field and shows or hides the bar. A filter on the canvas re-places the bar when
 * the canvas is resized.
 */
#include "app/editor/vision/OCRReplaceBar.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/geometry/GeometryDialogStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/OCROverlays.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
// The gap in pixels between the bar and the canvas's bottom edge, and the least gap to each side
// edge.
constexpr int kOuterMargin = 12;
}

OCRReplaceBar::OCRReplaceBar(ImageCanvasView& canvas) : QWidget(&canvas), canvas_(&canvas) {
    setObjectName(QStringLiteral("ocrReplaceBar"));
    setPalette(DarkAppearance::palette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* label = new QLabel(QStringLiteral("Replace"), this);
    QFont bold = TextStyle::font(TextRole::caption);
    bold.setBold(true);
    label->setFont(bold);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, KVTheme::accent());
    label->setPalette(lp);
    row->addWidget(label);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Replacement text"));
    field_->setMaximumWidth(280);
    field_->setMinimumWidth(200);
    row->addWidget(field_);
    apply_ = GeometryDialogStyle::prominentButton(QStringLiteral("Apply"), this);
    apply_->setAutoDefault(false);
    row->addWidget(apply_);
    sheet_ = new QPushButton(QStringLiteral("Sheet") + QChar(0x2026), this);
    sheet_->setAutoDefault(false);
    row->addWidget(sheet_);

    // Every keystroke goes straight to the editor's replacement text.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The editor is looked up on each edit, so an edit after the canvas is gone does nothing.
        if (ImageEditorViewModel* ed = editor()) ed->vision().ocrReplacementText = text;
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        ImageEditorViewModel* ed = editor();
        if (!ed) return;
        const std::optional<OCRLineResult> line = ed->vision().selectedOCRLine();
        // Apply does nothing while no line is selected.
        if (!line) return;
        VisionOps::replaceOCRLine(*ed, *line, ed->vision().ocrReplacementText());
    });
    connect(sheet_, &QPushButton::clicked, this, [this] {
        if (ImageEditorViewModel* ed = editor()) ed->vision().showOCREditSheet = true;
    });
    // The bar starts hidden; the refresh at the end of the constructor decides whether it shows.
    hide();
    canvas.installEventFilter(this);
    // The editor is resolved once here, so the coalescer observes only the editor present at
    // construction. If there is no app model or no editor, the bar updates only through direct
    // refresh() calls.
    if (EditorScreen* app = canvas.appModel()) {
        auto* watch = new RefreshCoalescer(app, [this] { refresh(); }, this);
        if (ImageEditorViewModel* ed = editor()) {
            watch->observe(ed);
            watch->observe(&ed->vision());
        }
    }
    refresh();
}

// This is null once the canvas is destroyed (canvas_ is a QPointer) or while the canvas has no
// editor.
ImageEditorViewModel* OCRReplaceBar::editor() const { return canvas_ ? canvas_->editor() : nullptr; }

void OCRReplaceBar::refresh() {
    ImageEditorViewModel* ed = editor();
    const bool shown = ed && canvas_ && !canvas_->displayImage().isNull() && OCROverlays::shouldShowOCRHighlights(*ed) &&
                       ed->vision().selectedOCRLine().has_value();
    // The text is set only when it differs, so the user's cursor is not reset. setText does not
    // emit textEdited, so this does not write back to the editor.
    if (ed && field_->text() != ed->vision().ocrReplacementText()) field_->setText(ed->vision().ocrReplacementText());
    if (shown) {
        // The bar is placed before it is shown and raised above the canvas's other child widgets.
        place();
        raise();
    }
    if (isVisibleTo(parentWidget()) != shown) setVisible(shown);
}

void OCRReplaceBar::place() {
    QWidget* canvas = parentWidget();
    if (!canvas) return;
    const QSize hint = sizeHint();
    // The size hint's width is clamped to the canvas minus both margins. For example, a 300-wide
    // canvas with a 400-wide hint gives w = 276 at x = 12, and y = canvas height − bar height −
    // 12.
    const int w = std::min(hint.width(), canvas->width() - 2 * kOuterMargin);
    const int h = hint.height();
    setGeometry((canvas->width() - w) / 2, canvas->height() - h - kOuterMargin, std::max(w, 0), h);
}

void OCRReplaceBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // Draws a translucent dark rounded panel with a faint one-pixel white edge.
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, QColor(28, 28, 32, 215));
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.drawPath(path);
}

bool OCRReplaceBar::eventFilter(QObject* watched, QEvent* e) {
    // The bar is re-placed only while shown, because refresh places it whenever it becomes shown.
    // The base filter's result lets the resize still reach the canvas.
    if (watched == parentWidget() && e->type() == QEvent::Resize && isVisibleTo(parentWidget())) place();
    return QWidget::eventFilter(watched, e);
}
