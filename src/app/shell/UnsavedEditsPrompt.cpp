/*
 * Builds and runs the save-or-discard question asked before a photo with edits in no file is left,
 * and the question asked before quitting. The builders return owned QMessageBoxes, so a caller can
 * show or inspect them; ask and askBeforeQuitting run them modally over the active window and map
 * the button pressed to an UnsavedEditsChoice. CloseGuard filters Close events on a guarded window
 * and sends them through QuitQuestion::leaveProgramThen. closeAnswered marks the next close as
 * already answered, so the guard lets it through.
 */
#include "app/shell/UnsavedEditsPrompt.h"
#include "app/core/OutsideText.h"

#include "app/shell/QuitQuestion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace UnsavedEditsPrompt {

std::unique_ptr<QMessageBox> makeDialog(const QString& photoName, QWidget* parent, const QString& leftOut,
                                        bool lookInAFile) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(QStringLiteral("unsavedEditsPrompt"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(AppViewModel::appDisplayName());
    box->setTextFormat(Qt::PlainText);  // the name is the file's
    // The photo name is shortened with OutsideText::cut to kLineChars before it is put between
    // curly quotes.
    box->setText(QStringLiteral("Save the changes to \u201C%1\u201D?").arg(OutsideText::cut(photoName, OutsideText::kLineChars)));
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Four texts are possible. For example, with leftOut "text layers" and lookInAFile true, the
    // message says the file lacks "its text layers as layers" and Save becomes "Save Project…".
    // With leftOut empty the sentence falls back to "layers" and Save keeps its own label.
    if (lookInAFile) {
        // A flat file holds what is shown; only the layers as layers are at stake.
        const QString shown = QStringLiteral("The picture as shown is in a file, but not its %1 as layers that can "
                                             "still be edited.")
                                  .arg(leftOut.isEmpty() ? QStringLiteral("layers") : leftOut);
        if (leftOut.isEmpty()) {
            box->setInformativeText(shown + QStringLiteral(" If you don't save them, they are lost as layers."));
        } else {
            box->setInformativeText(shown + QStringLiteral(" Save Project keeps everything in a project package. "
                                                           "If you don't save it, the layers are lost."));
            box->button(QMessageBox::Save)->setText(QStringLiteral("Save Project\u2026"));
        }
    } else if (leftOut.isEmpty()) {
        box->setInformativeText(
            QStringLiteral("The edits are not in any file yet. If you don't save them, they are lost."));
    } else {
        box->setInformativeText(QStringLiteral("The edits are not in any file yet. The photo's own file cannot hold "
                                               "its %1: Save Project keeps everything in a project package. If you "
                                               "don't save them, they are lost.")
                                    .arg(leftOut));
        box->button(QMessageBox::Save)->setText(QStringLiteral("Save Project\u2026"));
    }
    box->button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    // Return presses Save and Escape presses Cancel; application modality blocks every other
    // window while the box is shown.
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

AppViewModel::UnsavedEditsChoice ask(const QString& photoName, const QString& leftOut, bool lookInAFile) {
    const auto box = makeDialog(photoName, QApplication::activeWindow(), leftOut, lookInAFile);
    // Any result other than Save or Discard, including a box closed by Escape or by its title bar,
    // counts as cancel.
    switch (box->exec()) {
    case QMessageBox::Save: return AppViewModel::UnsavedEditsChoice::save;
    case QMessageBox::Discard: return AppViewModel::UnsavedEditsChoice::dontSave;
    default: return AppViewModel::UnsavedEditsChoice::cancel;
    }
}

std::unique_ptr<QMessageBox> makeQuitDialog(const std::optional<QString>& photoName, const QStringList& otherWork,
                                            QWidget* parent, const QString& leftOut, bool lookInAFile) {
    // The other modules' loss texts are joined with single spaces into one paragraph; when the
    // list is empty, nothing is appended to the photo question.
    const QString lost = otherWork.join(QLatin1Char(' '));
    if (photoName) {
        auto box = makeDialog(*photoName, parent, leftOut, lookInAFile);
        if (!lost.isEmpty())
            box->setInformativeText(box->informativeText() + QStringLiteral("\n\n") + lost +
                                    QStringLiteral(" Quitting loses that too."));
        return box;
    }
    // Without a photo there is no Save button: Discard is relabelled "Quit" and maps to dontSave,
    // and Cancel is the default, so pressing Return keeps the program running.
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(QStringLiteral("unsavedEditsPrompt"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(AppViewModel::appDisplayName());
    box->setText(QStringLiteral("Quit %1?").arg(AppViewModel::appDisplayName()));
    box->setInformativeText(lost + QStringLiteral(" This work is in no file: quitting loses it."));
    box->setStandardButtons(QMessageBox::Discard | QMessageBox::Cancel);
    box->button(QMessageBox::Discard)->setText(QStringLiteral("Quit"));
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

AppViewModel::UnsavedEditsChoice askBeforeQuitting(const std::optional<QString>& photoName,
                                                   const QStringList& otherWork, const QString& leftOut,
                                                   bool lookInAFile) {
    const auto box = makeQuitDialog(photoName, otherWork, QApplication::activeWindow(), leftOut, lookInAFile);
    switch (box->exec()) {
    // Save can come only from the photo form, because the form without a photo offers Discard and
    // Cancel alone.
    case QMessageBox::Save: return AppViewModel::UnsavedEditsChoice::save;
    case QMessageBox::Discard: return AppViewModel::UnsavedEditsChoice::dontSave;
    default: return AppViewModel::UnsavedEditsChoice::cancel;
    }
}

namespace {

class CloseGuard : public QObject {
public:
    CloseGuard(QWidget* window, AppViewModel& app) : QObject(window), app_(&app) {
        setObjectName(QStringLiteral("unsavedEditsCloseGuard"));
    }
    // The next close is let through without the question.
    void passNextClose(bool pass = true) { closingAfterSave_ = pass; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only Close events sent to the guarded window are handled, and only while the app model
        // still exists; every other event passes through untouched.
        if (event->type() != QEvent::Close || watched != parent() || !app_) return false;
        // A close marked by passNextClose or by a finished save is let through once, and the flag
        // is cleared so the next close asks again.
        if (closingAfterSave_) {
            closingAfterSave_ = false;
            return false;
        }
        // Answered at once (nothing to save, "Don't Save"), or after a save a
        // worker runs; only then is the window closed again.
        auto answeredAtOnce = std::make_shared<bool>(false);
        auto asking = std::make_shared<bool>(true);
        QuitQuestion::leaveProgramThen(*app_, [self = QPointer<CloseGuard>(this), answeredAtOnce, asking] {
            if (*asking) {
                *answeredAtOnce = true;
                return;
            }
            // A late answer can arrive after the guard or its window has been deleted; the
            // QPointer and the cast stop the callback in that case.
            if (!self) return;
            auto* window = qobject_cast<QWidget*>(self->parent());
            if (!window) return;
            self->closingAfterSave_ = true;
            window->close();
        });
        *asking = false;
        if (*answeredAtOnce) return false;
        event->ignore();
        return true;
    }

private:
    QPointer<AppViewModel> app_;
    bool closingAfterSave_ = false;
};

}  // namespace

// The guard is a child of the window, so it is deleted along with it; its object name is what
// closeAnswered searches for.
void guardClosing(QWidget* window, AppViewModel& app) { window->installEventFilter(new CloseGuard(window, app)); }

bool closeAnswered(QWidget* window) {
    // Only a direct child with that name is taken; for a window without a guard, closeAnswered
    // simply closes it.
    auto* guard = dynamic_cast<CloseGuard*>(
        window->findChild<QObject*>(QStringLiteral("unsavedEditsCloseGuard"), Qt::FindDirectChildrenOnly));
    if (guard) guard->passNextClose();
    // close() sends the Close event through the filter at once, where the pass flag lets it
    // through and is cleared.
    const bool closed = window->close();
    // Whatever became of this close, a later one asks again.
    if (guard) guard->passNextClose(false);
    return closed;
}

}  // namespace UnsavedEditsPrompt
