#pragma once
#include <QString>

// Help paragraph shown by the tool-help sheet for a panel title.
namespace ToolHelpCatalog {
// Whole-string, case-insensitive keyword match; unknown titles get a generic
// paragraph that starts with the title as passed. Never empty.
QString help(const QString& title);
}
