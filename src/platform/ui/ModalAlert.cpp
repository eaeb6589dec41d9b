#include "platform/ui/ModalAlert.h"

#include <QApplication>
#include <QMessageBox>

namespace ModalAlert {

namespace {
Presenter& presenter() {
    static Presenter p;
    return p;
}
}  // namespace

void present(const QString& title, const QString& message) {
    if (const Presenter& p = presenter()) {
        p(title, message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void setPresenter(Presenter p) { presenter() = std::move(p); }

}  // namespace ModalAlert
