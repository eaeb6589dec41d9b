#pragma once
// The question asked before an action replaces work the user made (a design
// page with objects, a 3D scene of their own), while the "confirm before
// replacing" setting is on. The program installs the dialog at start-up;
// without one (tests, automation runs) nothing is asked.

#include <QString>

#include <functional>

namespace ReplaceWorkQuestion {

struct Question {
    QString title;   // "Flatten 3D → Design?"
    QString text;    // what would be lost
    QString action;  // the button that goes ahead: "Flatten", "Replace", "Clear"
};
using Asker = std::function<bool(const Question& question)>;

// Replaces the dialog; an empty function asks nothing.
void setAsker(Asker asker);
// True when the action may go on: the setting is off, no dialog is
// installed, or the user chose `action`.
bool mayReplace(const Question& question);

// "1 object", "22 objects".
QString countOf(int n, const QString& singular, const QString& plural);

}  // namespace ReplaceWorkQuestion
