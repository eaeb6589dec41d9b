/*
 * Builds the editor's small dialogs from the PlainSheet helpers. Each sheet reads from and writes
 * to fields of EditorScreen. A name field writes its draft on every keystroke, and the action
 * buttons call the screen's commit methods. Cancel, Close and OK close nothing themselves; they
 * set the matching show… flag to false. Each dialog is parented to the given window and returned
 * unshown.
 */
#include "app/editor/panels/EditorSheets.h"

#include "app/core/widgets/PlainSheet.h"

#include "app/core/KVTheme.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/text/TextOverlaySettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace EditorSheets {
namespace {

using namespace PlainSheet;

// A labelled text field that reads and writes one text field of the root state.
QWidget* boundField(const QString& label, Published<QString>& field, QWidget* parent) {
    // The Published field is captured by reference, so it must outlive the box. The line edit
    // reads the field only once, here; later changes to the field do not reach the box.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new QLabel(label, box));
    auto* edit = new QLineEdit(field.get(), box);
    // The object name is "field." followed by the label, for example "field.Name".
    edit->setObjectName(QStringLiteral("field.") + label);
    // textEdited fires only for user edits, so setting the text from code does not write back into
    // the field.
    QObject::connect(edit, &QLineEdit::textEdited, box, [&field](const QString& text) { field = text; });
    row->addWidget(edit, 1);
    return box;
}

// The shared layout of the rename and save-template sheets: a 360-wide frame, a headline, the
// bound field, then Cancel on the left and the prominent action button on the right.
QDialog* nameSheet(const char* name, const QString& title, const QString& fieldLabel, Published<QString>& draft,
                   const QString& actionTitle, std::function<void()> action, std::function<void()> cancel,
                   QWidget* window) {
    auto* d = new QDialog(window);
    d->setObjectName(QString::fromLatin1(name));
    d->setWindowTitle(title);
    auto* col = frame(d, 360);
    col->addWidget(headline(title, d));
    col->addWidget(boundField(fieldLabel, draft, d));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), d);
    // With the dialog as the context object, the connection is dropped when the dialog is
    // destroyed.
    QObject::connect(cancelButton, &QPushButton::clicked, d, std::move(cancel));
    row->addWidget(cancelButton);
    row->addStretch(1);
    auto* go = prominent(actionTitle, d);
    QObject::connect(go, &QPushButton::clicked, d, std::move(action));
    row->addWidget(go);
    col->addLayout(row);
    return d;
}

}  // namespace

QDialog* makeRename(EditorScreen& app, QWidget* window) {
    // Both callbacks capture the screen by reference. Rename calls the commit method and leaves
    // closing to whatever that method sets.
    return nameSheet("sheet.rename", QStringLiteral("Rename File"), QStringLiteral("Name"), app.renameDraft,
                     QStringLiteral("Rename"), [&app] { app.commitRenameCurrentFile(); },
                     [&app] { app.showRenameSheet = false; }, window);
}

QDialog* makeSaveTemplate(EditorScreen& app, QWidget* window) {
    return nameSheet("sheet.saveTemplate", QStringLiteral("Save As Template"), QStringLiteral("Template name"),
                     app.templateNameDraft, QStringLiteral("Save"), [&app] { app.saveTextTemplate(); },
                     [&app] { app.showSaveTemplateSheet = false; }, window);
}

QDialog* makeLoadTemplate(EditorScreen& app, QWidget* window) {
    // The refresh must come before templateNames is read below; otherwise the list would show the
    // previous contents.
    app.refreshTemplateList();  // names come from disk each time the sheet is shown
    auto* d = new QDialog(window);
    d->setObjectName(QStringLiteral("sheet.loadTemplate"));
    d->setWindowTitle(QStringLiteral("Load Template"));
    auto* col = frame(d, 360);
    d->setFixedHeight(320);
    col->addWidget(headline(QStringLiteral("Load Template"), d));
    const QStringList names = app.templateNames.get();
    // With no saved names, the sheet shows a line of text and no list at all.
    if (names.isEmpty()) {
        col->addWidget(secondary(QStringLiteral("No saved templates yet."), d));
    } else {
        auto* list = new QListWidget(d);
        list->setObjectName(QStringLiteral("templateList"));
        list->setMinimumHeight(180);
        list->addItems(names);
        // A single click loads the template and leaves the sheet open.
        QObject::connect(list, &QListWidget::itemClicked, d,
                         [&app](QListWidgetItem* item) { app.loadTextTemplate(item->text()); });
        col->addWidget(list, 1);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), d);
    QObject::connect(close, &QPushButton::clicked, d, [&app] { app.showLoadTemplateSheet = false; });
    trailingRow(col)->addWidget(close);
    return d;
}

QDialog* makeToolHelp(EditorScreen& app, QWidget* window) {
    auto* d = new QDialog(window);
    d->setObjectName(QStringLiteral("sheet.toolHelp"));
    // The title is read from the screen twice: once for the window and once for the headline.
    d->setWindowTitle(app.toolHelpTitle());
    auto* col = frame(d, 420);
    col->addWidget(headline(app.toolHelpTitle(), d));
    auto* body = secondary(app.toolHelpBody(), d);
    // The body can be selected with the mouse, so it can be copied.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(body);
    auto* ok = prominent(QStringLiteral("OK"), d);
    QObject::connect(ok, &QPushButton::clicked, d, [&app] { app.showToolHelp = false; });
    trailingRow(col)->addWidget(ok);
    return d;
}

// Built once by an immediately invoked lambda. Each of the 40 UTF-16 code units becomes a
// one-character string, in table order, which is the grid order.
const QStringList& pickerSymbols() {
    static const QStringList symbols = [] {
        const char16_t codes[] = {
            0x2605, 0x2606, 0x2665, 0x2661, 0x266A, 0x266B, 0x2713, 0x2714,  //
            0x2715, 0x2726, 0x2600, 0x2601, 0x2602, 0x2603, 0x2615, 0x2618,  //
            0x2660, 0x2663, 0x2666, 0x25CF, 0x25CB, 0x25A0, 0x25A1, 0x25B2,  //
            0x25B3, 0x2192, 0x2190, 0x2191, 0x2193, 0x221E, 0x00A9, 0x00AE,  //
            0x2122, 0x00B0, 0x2022, 0x00B7, 0x2039, 0x203A, 0x00AB, 0x00BB,
        };
        QStringList out;
        for (char16_t c : codes) out << QString(QChar(c));
        return out;
    }();
    return symbols;
}

QDialog* makeSymbolsPicker(EditorScreen& app, QWidget* window) {
    auto* d = new QDialog(window);
    d->setObjectName(QStringLiteral("sheet.symbolsPicker"));
    d->setWindowTitle(QStringLiteral("Symbols"));
    auto* col = frame(d, 380);
    col->addWidget(headline(QStringLiteral("Symbols"), d));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(4);
    const QStringList& symbols = pickerSymbols();
    for (int i = 0; i < symbols.size(); ++i) {
        // The symbol is copied so that each button's lambda keeps its own value.
        const QString sym = symbols[i];
        auto* b = new QPushButton(sym, d);
        b->setObjectName(QStringLiteral("symbol.") + sym);
        b->setFixedSize(36, 36);
        b->setFont(TextStyle::font(TextRole::title2));
        QObject::connect(b, &QPushButton::clicked, d, [&app, sym] {
            // The overlay text is mutated first, and the live text is synced from it afterwards,
            // so the sync sees the new symbol. The sheet then asks to close itself and reports the
            // insertion.
            app.editor->text().textOverlay.mutate([&](TextOverlaySettings& t) { t.text += sym; });
            app.editor->text().syncLiveTextFromOverlay();
            app.showSymbolsPicker = false;
            app.editor->statusText = QStringLiteral("Inserted ") + sym;
        });
        // There are eight columns per row. Index 9 goes to row 1, column 1, and the 40 symbols
        // fill five rows.
        grid->addWidget(b, i / 8, i % 8, Qt::AlignCenter);
    }
    col->addLayout(grid);
    auto* close = new QPushButton(QStringLiteral("Close"), d);
    QObject::connect(close, &QPushButton::clicked, d, [&app] { app.showSymbolsPicker = false; });
    trailingRow(col)->addWidget(close);
    return d;
}

}  // namespace EditorSheets
