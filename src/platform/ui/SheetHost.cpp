#include "platform/ui/SheetHost.h"

#include "platform/observation/ObservableObject.h"

#include <QDialog>
#include <QMetaObject>
#include <QWidget>

SheetHost::SheetHost(QWidget* window) : QObject(window), window_(window) {}

SheetHost::~SheetHost() {
    if (dialog_) {
        dialog_->disconnect(this);
        delete dialog_.data();
    }
}

int SheetHost::addSheet(Sheet sheet) {
    sheets_.push_back(std::move(sheet));
    scheduleSync();
    return int(sheets_.size()) - 1;
}

void SheetHost::watch(ObservableObject* source) {
    connect(source, &ObservableObject::changed, this, &SheetHost::scheduleSync);
}

void SheetHost::scheduleSync() {
    if (syncPending_) return;
    syncPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        syncPending_ = false;
        sync();
    }, Qt::QueuedConnection);
}

void SheetHost::closeCurrent() {
    QDialog* d = dialog_;
    const int was = current_;
    current_ = -1;
    dialog_ = nullptr;
    if (d) {
        d->disconnect(this);
        d->done(QDialog::Rejected);
        d->deleteLater();
    }
    if (was != -1) emit presentedChanged(-1);
}

void SheetHost::sync() {
    if (syncing_) return;
    syncing_ = true;
    if (current_ >= 0 && !sheets_[size_t(current_)].isPresented()) closeCurrent();
    if (current_ < 0 && window_) {
        for (size_t i = 0; i < sheets_.size(); ++i) {
            if (!sheets_[i].isPresented()) continue;
            QDialog* d = sheets_[i].makeDialog(window_);
            if (!d) break;
            if (d->parentWidget() != window_) d->setParent(window_, d->windowFlags() | Qt::Dialog);
            current_ = int(i);
            dialog_ = d;
            connect(d, &QDialog::finished, this, [this, index = int(i), d](int) { onFinished(index, d); });
            // A dialog with the "sheetModeless" property (a palette) leaves the window usable; either way the
            // sheet takes the keyboard, so Escape closes it at once.
            if (d->property("sheetModeless").toBool())
                d->show();
            else
                d->open();
            d->raise();
            d->activateWindow();
            d->setFocus(Qt::OtherFocusReason);
            emit presentedChanged(current_);
            break;
        }
    }
    syncing_ = false;
}

void SheetHost::onFinished(int index, QDialog* dialog) {
    if (index != current_ || dialog != dialog_) return;
    current_ = -1;
    dialog_ = nullptr;
    dialog->disconnect(this);
    dialog->deleteLater();
    const Sheet& s = sheets_[size_t(index)];
    if (s.isPresented()) s.setPresented(false);
    emit presentedChanged(-1);
    // Another flag may be waiting for its turn.
    scheduleSync();
}
