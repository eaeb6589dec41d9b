#pragma once
// A modal warning over the active window, for failures the user must see
// (a file write that did not happen). Tests replace how it is shown.

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace ModalAlert {

using Presenter = std::function<void(const QString& title, const QString& message)>;

// Shows the message and returns when the user has dismissed it.
void present(const QString& title, const QString& message);

// Shows the message once control is back in the event loop. Worker results
// use it: a dialog opened inside their delivery would run a nested loop in
// which further results install under it.
void presentLater(const QString& title, const QString& message);

// The dialog present() runs (a warning with one OK button).
std::unique_ptr<QMessageBox> makeDialog(const QString& title, const QString& message, QWidget* parent = nullptr);

// Replaces how alerts are shown; an empty function restores the dialog.
void setPresenter(Presenter presenter);

}  // namespace ModalAlert
