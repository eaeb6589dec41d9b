#pragma once
#include <QDialog>
#include <QString>

class EditorScreen;

// The contents of the editor's small sheets: tool help, rename, text
// templates and the symbols picker.
namespace EditorSheets {

// Tool help: the title and body of the editor screen's tool-help fields and "OK".
QDialog* makeToolHelp(EditorScreen& appModel, QWidget* window);

// Rename file: a name field bound to renameDraft, "Cancel" and "Rename".
QDialog* makeRename(EditorScreen& appModel, QWidget* window);

// Save as template: a name field bound to templateNameDraft, "Cancel" and "Save".
QDialog* makeSaveTemplate(EditorScreen& appModel, QWidget* window);

// Load template: the saved names, read from disk each time the sheet is shown, and "Close".
QDialog* makeLoadTemplate(EditorScreen& appModel, QWidget* window);

// The symbols picker: 40 symbols that append to the editor's text.
QDialog* makeSymbolsPicker(EditorScreen& appModel, QWidget* window);

// The 40 symbols of the picker, in grid order.
const QStringList& pickerSymbols();

}  // namespace EditorSheets
