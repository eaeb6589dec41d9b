/*
 * Presents the recognised lines in a dialog. Each row has an editable field, a confidence
 * percentage and a "Replace in Photo" button, and a "No Text Found" view stands in when there are
 * no lines. Edits are kept as drafts keyed by line id; textOf prefers a draft over the recognised
 * text, and copying and replacing both use it. forEditor wires the sheet to an editor: Replace
 * goes through VisionOps, Done clears the editor's sheet flag, and a RefreshCoalescer pushes new
 * line lists through setLines. Rows find their line through the id stored under Qt::UserRole on
 * each list item.
 */
#include "app/editor/vision/OCRResultsSheet.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/geometry/GeometryDialogStyle.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/system/Pasteboard.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/vision/VisionPart.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {


// Makes a label in the given text role, coloured with the theme's dim text colour.
QLabel* captionLabel(const QString& text, QWidget* parent, TextRole role) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(role));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, KVTheme::textDim());
    l->setPalette(p);
    return l;
}

// Double clicks anywhere on a row move the focus into its field.
class RowDoubleClick : public QObject {
public:
    // Parented to its row, so it is deleted along with the row.
    RowDoubleClick(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false lets the double click still reach the row.
        if (e->type() == QEvent::MouseButtonDblClick) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

OCRResultsSheet::OCRResultsSheet(std::vector<OCRLineResult> lines, ReplaceAction onReplace,
                                 std::function<void()> onDismiss, QWidget* parent)
    : QDialog(parent), lines_(std::move(lines)), onReplace_(std::move(onReplace)), onDismiss_(std::move(onDismiss)) {
    setObjectName(QStringLiteral("sheet.ocrResults"));
    setWindowTitle(QStringLiteral("Edit Text in Photo"));
    setFixedSize(520, 480);
    setPalette(DarkAppearance::palette());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Edit Text in Photo"), this);
    title->setFont(TextStyle::font(TextRole::headline));
    col->addWidget(title);
    subtitle_ = captionLabel(QString(), this, TextRole::caption);
    subtitle_->setObjectName(QStringLiteral("ocrSubtitle"));
    subtitle_->setWordWrap(true);
    col->addWidget(subtitle_);

    // Body: the "No Text Found" view or the list of lines.
    auto* bodyHost = new QWidget(this);
    // Index 0 is the empty view and index 1 is the list; rebuildRows switches between them after
    // each rebuild.
    body_ = new QStackedLayout(bodyHost);
    auto* empty = new QWidget(bodyHost);
    empty->setObjectName(QStringLiteral("ocrNoText"));
    empty->setMinimumHeight(160);
    auto* emptyCol = new QVBoxLayout(empty);
    emptyCol->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setPixmap(SymbolIcons::pixmap(QStringLiteral("text.viewfinder"), 40, KVTheme::textDim(), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    emptyCol->addWidget(icon);
    auto* emptyTitle = new QLabel(QStringLiteral("No Text Found"), empty);
    emptyTitle->setFont(TextStyle::font(TextRole::title3));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyCol->addWidget(emptyTitle);
    auto* emptyText = captionLabel(QStringLiteral("Try a sharper photo with clearer lettering."), empty, TextRole::callout);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyCol->addWidget(emptyText);
    emptyCol->addStretch(1);
    body_->addWidget(empty);
    list_ = new QListWidget(bodyHost);
    list_->setObjectName(QStringLiteral("ocrLinesList"));
    // In MultiSelection mode a click toggles an item without any modifier key, which Copy Selected
    // relies on.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setMinimumHeight(260);
    body_->addWidget(list_);
    col->addWidget(bodyHost, 1);

    auto* buttons = new QHBoxLayout;
    selectAll_ = new QPushButton(QStringLiteral("Select All"), this);
    copySelected_ = new QPushButton(QStringLiteral("Copy Selected"), this);
    copyAll_ = new QPushButton(QStringLiteral("Copy All"), this);
    done_ = GeometryDialogStyle::prominentButton(QStringLiteral("Done"), this);
    for (QPushButton* b : {selectAll_, copySelected_, copyAll_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(done_);
    col->addLayout(buttons);

    connect(selectAll_, &QPushButton::clicked, this, [this] { list_->selectAll(); });
    connect(copySelected_, &QPushButton::clicked, this,
            [this] { Pasteboard::writeText(selectedLines().join(QLatin1Char('\n'))); });
    connect(copyAll_, &QPushButton::clicked, this, [this] { Pasteboard::writeText(allLines().join(QLatin1Char('\n'))); });
    // Done does not close the dialog here; it only calls onDismiss_, if one was given.
    connect(done_, &QPushButton::clicked, this, [this] {
        if (onDismiss_) onDismiss_();
    });
    // A selection change re-enables or disables Copy Selected.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { refreshButtons(); });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { focusLine(item->data(Qt::UserRole).toUuid()); });

    // Once per presentation: every line selected, drafts from the recognised
    // texts, the first field focused.
    for (const OCRLineResult& line : lines_) drafts_.insert(line.id, line.text);
    // The drafts are filled before the rows are built, because each field takes its text from
    // textOf.
    rebuildRows();
    list_->selectAll();
    // With no lines there is no field to focus.
    if (!lines_.empty()) focusLine(lines_.front().id);
    refreshButtons();
}

// The callbacks capture the editor and its vision part by reference, so both must outlive the
// sheet. The coalescer is parented to the sheet, so it stops updating the sheet once the sheet is
// gone.
OCRResultsSheet* OCRResultsSheet::forEditor(ImageEditorViewModel& editor, QWidget* parent) {
    VisionPart& v = editor.vision();
    auto* sheet = new OCRResultsSheet(
        v.ocrLines(), [&editor](const OCRLineResult& line, const QString& text) { VisionOps::replaceOCRLine(editor, line, text); },
        [&v] { v.showOCREditSheet = false; }, parent);
    new RefreshCoalescer(&v, [sheet, &v] { sheet->setLines(v.ocrLines()); }, sheet);
    return sheet;
}

// For example, 3 lines give "3 line(s) — edit a line, then Replace in Photo. …".
QString OCRResultsSheet::subtitle(std::size_t lineCount) {
    if (lineCount == 0) return QStringLiteral("No text recognized in this photo.");
    return QString::number(qlonglong(lineCount)) +
           QStringLiteral(" line(s) \u2014 edit a line, then Replace in Photo. Double-click to focus edit.");
}

// The confidence is taken as a fraction and rounded, so 0.874 gives "87%".
QString OCRResultsSheet::confidenceText(float confidence) {
    return QString::asprintf("%.0f%%", double(confidence) * 100);
}

QString OCRResultsSheet::textOf(const OCRLineResult& line) const {
    const auto it = drafts_.constFind(line.id);
    return it != drafts_.constEnd() ? *it : line.text;
}

// The set has no order; selectedLines puts the texts back in line order.
QSet<QUuid> OCRResultsSheet::selectedIDs() const {
    QSet<QUuid> ids;
    for (QListWidgetItem* item : list_->selectedItems()) ids.insert(item->data(Qt::UserRole).toUuid());
    return ids;
}

QStringList OCRResultsSheet::selectedLines() const {
    const QSet<QUuid> ids = selectedIDs();
    QStringList out;
    for (const OCRLineResult& line : lines_)
        if (ids.contains(line.id)) out << textOf(line);
    return out;
}

QStringList OCRResultsSheet::allLines() const {
    QStringList out;
    for (const OCRLineResult& line : lines_) out << textOf(line);
    return out;
}

QLineEdit* OCRResultsSheet::field(int row) const {
    // A row outside the list, or an item with no row widget, gives nullptr. Each row widget holds
    // exactly one QLineEdit, which findChild returns.
    QWidget* w = row >= 0 && row < list_->count() ? list_->itemWidget(list_->item(row)) : nullptr;
    return w ? w->findChild<QLineEdit*>() : nullptr;
}

QPushButton* OCRResultsSheet::replaceButton(int row) const {
    // Each row widget holds exactly one QPushButton, the row's Replace button.
    QWidget* w = row >= 0 && row < list_->count() ? list_->itemWidget(list_->item(row)) : nullptr;
    return w ? w->findChild<QPushButton*>() : nullptr;
}

void OCRResultsSheet::setLines(std::vector<OCRLineResult> lines) {
    // Rows match only when the ids are the same and in the same order. Then the row widgets are
    // kept, so a field being edited keeps its focus and cursor.
    const bool sameRows = lines.size() == lines_.size() &&
                          std::equal(lines.begin(), lines.end(), lines_.begin(),
                                     [](const OCRLineResult& a, const OCRLineResult& b) { return a.id == b.id; });
    lines_ = std::move(lines);
    if (!sameRows) {
        // The selection is read before the list is cleared, since clearing drops it. Lines that
        // are new to the list come back unselected.
        const QSet<QUuid> keep = selectedIDs();
        rebuildRows();
        for (int i = 0; i < list_->count(); ++i)
            list_->item(i)->setSelected(keep.contains(list_->item(i)->data(Qt::UserRole).toUuid()));
    }
    refreshButtons();
}

void OCRResultsSheet::rebuildRows() {
    list_->clear();
    for (const OCRLineResult& line : lines_) {
        auto* item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, line.id);
        auto* row = new QWidget(list_);
        auto* rowCol = new QVBoxLayout(row);
        rowCol->setContentsMargins(6, 4, 6, 4);
        rowCol->setSpacing(6);
        auto* first = new QHBoxLayout;
        auto* field = new QLineEdit(textOf(line), row);
        field->setPlaceholderText(QStringLiteral("Text"));
        field->setProperty("ocrLine", line.id);
        const QUuid id = line.id;
        // Each keystroke updates the draft, so the text survives a rebuild and is what Copy and
        // Replace use.
        connect(field, &QLineEdit::textEdited, this, [this, id](const QString& text) { drafts_[id] = text; });
        connect(field, &QLineEdit::editingFinished, this, [this, field, id] {
            // editingFinished also fires on Return while the field keeps focus, so focusedLine_ is
            // cleared only when focus has really left this line's field.
            if (!field->hasFocus() && focusedLine_ == id) focusedLine_.reset();
        });
        first->addWidget(field, 1);
        auto* confidence = captionLabel(confidenceText(line.confidence), row, TextRole::caption2);
        confidence->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption2)));
        confidence->setFixedWidth(40);
        confidence->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        first->addWidget(confidence);
        rowCol->addLayout(first);
        auto* second = new QHBoxLayout;
        auto* replace = GeometryDialogStyle::prominentButton(QStringLiteral("Replace in Photo"), row);
        replace->setDefault(false);
        replace->setAutoDefault(false);
        replace->setFont(TextStyle::font(TextRole::caption));
        connect(replace, &QPushButton::clicked, this, [this, id] {
            // The line is looked up by id when the button is clicked, so the current entry in
            // lines_ is used even after setLines swapped the vector. An id that is no longer
            // present does nothing.
            const auto it = std::find_if(lines_.begin(), lines_.end(), [&](const OCRLineResult& l) { return l.id == id; });
            if (it != lines_.end() && onReplace_) onReplace_(*it, textOf(*it));
        });
        second->addWidget(replace);
        second->addStretch(1);
        rowCol->addLayout(second);
        row->installEventFilter(new RowDoubleClick(row, [this, id] { focusLine(id); }));
        // The size hint is taken after the row's layout is filled, so the item is tall enough for
        // both rows.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
    body_->setCurrentIndex(lines_.empty() ? 0 : 1);
}

void OCRResultsSheet::focusLine(const QUuid& id) {
    // focusedLine_ is recorded even when no row has this id.
    focusedLine_ = id;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toUuid() == id) {
            if (QLineEdit* f = field(i)) f->setFocus(Qt::OtherFocusReason);
            list_->scrollToItem(list_->item(i));
        }
}

void OCRResultsSheet::refreshButtons() {
    // The subtitle and both whole-list buttons follow the line count; Copy Selected follows the
    // current selection.
    subtitle_->setText(subtitle(lines_.size()));
    selectAll_->setEnabled(!lines_.empty());
    copyAll_->setEnabled(!lines_.empty());
    copySelected_->setEnabled(!list_->selectedItems().isEmpty());
}
