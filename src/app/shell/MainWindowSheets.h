#pragma once
#include <QDialog>
#include <QString>

class AppViewModel;

// The contents of the main window's sheets that the window builds itself, and
// a stand-in for sheets whose own panels are not part of the program yet.
namespace MainWindowSheets {

// Title, one line saying the panel is not available yet, and "Close".
QDialog* makePlaceholder(const QString& title, int width, QWidget* window);

// Tool help: the title and body of AppViewModel's tool-help fields and "OK".
QDialog* makeToolHelp(AppViewModel& appModel, QWidget* window);

// Rename file: a name field bound to renameDraft, "Cancel" and "Rename".
QDialog* makeRename(AppViewModel& appModel, QWidget* window);

// Save as template: a name field bound to templateNameDraft, "Cancel" and "Save".
QDialog* makeSaveTemplate(AppViewModel& appModel, QWidget* window);

// Load template: the saved names, read from disk each time the sheet is shown, and "Close".
QDialog* makeLoadTemplate(AppViewModel& appModel, QWidget* window);

// The symbols picker: 40 symbols that append to the editor's text.
QDialog* makeSymbolsPicker(AppViewModel& appModel, QWidget* window);

// The 40 symbols of the picker, in grid order.
const QStringList& pickerSymbols();

}  // namespace MainWindowSheets
