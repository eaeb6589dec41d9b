#pragma once
#include <QString>
#include <QStringList>

// Help paragraph shown by the tool-help sheet for a panel title: a tool's
// from its descriptor, a few other panels' from here.
namespace ToolHelpCatalog {
// Whole-string, case-insensitive keyword match; unknown titles get a generic
// paragraph that starts with the title as passed. Never empty.
QString help(const QString& title);
// Every keyword the sheet answers to, tools first (each should appear once).
QStringList keywords();
}
