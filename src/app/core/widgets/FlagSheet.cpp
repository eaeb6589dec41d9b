/*
 * Ties a dialog to a QPointer slot, so the slot is empty whenever no sheet is open.
 */
#include "app/core/widgets/FlagSheet.h"

#include <QDialog>

namespace FlagSheet {

void open(QDialog* sheet, QPointer<QDialog>& slot, QObject* owner, std::function<void()> closed) {
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    slot = sheet;
    // `slot` lives in `owner`; the connection ends with it.
    QObject::connect(sheet, &QDialog::finished, owner, [&slot, closed = std::move(closed)] {
        slot.clear();
        closed();
    });
    sheet->open();
}

void close(QPointer<QDialog>& slot) {
    if (!slot) return;
    // The slot is emptied before the close, so anything reacting to it already sees no sheet.
    QDialog* sheet = slot;
    slot.clear();
    sheet->close();
}

}  // namespace FlagSheet
