#include "platform/system/FileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileReveal {
namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

std::function<Outcome(const QString&)>& revealer() {
    static std::function<Outcome(const QString&)> r;
    return r;
}

Outcome revealOnDesktop(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value()) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           kService, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // Nobody waits for the file manager's window.
        if (bus.send(call)) return Outcome::selectedInFileManager;
    }
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    return QDesktopServices::openUrl(folder) ? Outcome::folderOpened : Outcome::failed;
}

}  // namespace

Outcome reveal(const QString& path) {
    if (const auto& r = revealer()) return r(path);
    return revealOnDesktop(path);
}

void setRevealer(std::function<Outcome(const QString&)> r) { revealer() = std::move(r); }

}  // namespace FileReveal
