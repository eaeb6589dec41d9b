/*
 * Holds the one dialog the program installs and asks it only while the confirm setting is on, so
 * without a dialog or with the setting off every action goes ahead.
 */
#include "app/core/ReplaceWorkQuestion.h"

#include "app/core/AppSettings.h"

namespace ReplaceWorkQuestion {

namespace {
Asker& installed() {
    static Asker asker;
    return asker;
}
}  // namespace

void setAsker(Asker asker) { installed() = std::move(asker); }

bool mayReplace(const Question& question) {
    // The setting is read first, so when it is off the dialog is never called.
    if (!AppSettings::confirmBeforeFlatten() || !installed()) return true;
    return installed()(question);
}

// countOf(1, …) gives "1 object"; 0 and 2 both take the plural: "0 objects", "2 objects".
QString countOf(int n, const QString& singular, const QString& plural) {
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? singular : plural);
}

}  // namespace ReplaceWorkQuestion
