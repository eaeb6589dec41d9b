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
    makeDialog(title, message, QApplication::activeWindow())->exec();
}

void presentLater(const QString& title, const QString& message) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, [title, message] { present(title, message); }, Qt::QueuedConnection);
}

std::unique_ptr<QMessageBox> makeDialog(const QString& title, const QString& message, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

void setPresenter(Presenter p) { presenter() = std::move(p); }

}  // namespace ModalAlert
