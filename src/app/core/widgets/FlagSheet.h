#pragma once
// A sheet a view shows while one of its Boolean flags is true, remembered in a
// QPointer the view owns.

#include <QPointer>

#include <functional>

class QDialog;
class QObject;

namespace FlagSheet {

// Opens `sheet` (deleted when it closes) and keeps it in `slot`. Closing it in
// any way empties the slot, then calls `closed` so the owner can clear its flag.
void open(QDialog* sheet, QPointer<QDialog>& slot, QObject* owner, std::function<void()> closed);

// Closes the sheet in `slot`, if any, after emptying the slot.
void close(QPointer<QDialog>& slot);

}  // namespace FlagSheet
