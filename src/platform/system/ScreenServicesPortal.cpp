#include "platform/system/PortalRequest.h"
#include "platform/system/ScreenServicesBackends.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QImage>
#include <QUrl>
#include <QUuid>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
}  // namespace

void PortalRequest::start(const QString& interface, const QString& method, Handler handler) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* request = new PortalRequest(std::move(handler));
    if (!bus.isConnected()) return request->deliver(2, {});

    // Subscribe to the predicted request path before calling, so a fast answer is not missed.
    const QString token = QStringLiteral("quilmar") + QUuid::createUuid().toString(QUuid::Id128);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    request->listen(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    QVariantMap options{{QStringLiteral("handle_token"), token}};
    if (method == QLatin1String("Screenshot")) options.insert(QStringLiteral("interactive"), false);
    call << QString() << options;

    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) return request->deliver(2, {});
        const QString path = reply.value().path();
        if (path != request->path_) request->listen(path);  // older portals pick their own path
    });
}

bool PortalRequest::listen(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!path_.isEmpty())
        bus.disconnect(kService, path_, kRequestInterface, QStringLiteral("Response"), this,
                       SLOT(onResponse(uint, QVariantMap)));
    path_ = path;
    return bus.connect(kService, path_, kRequestInterface, QStringLiteral("Response"), this,
                       SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) { deliver(response, results); }

void PortalRequest::deliver(uint response, const QVariantMap& results) {
    if (!handler_) return;
    auto handler = std::move(handler_);
    handler_ = nullptr;
    if (!path_.isEmpty())
        QDBusConnection::sessionBus().disconnect(kService, path_, kRequestInterface, QStringLiteral("Response"),
                                                 this, SLOT(onResponse(uint, QVariantMap)));
    deleteLater();
    handler(response, results);
}

namespace {

class PortalScreenServices final : public ScreenServices {
public:
    void captureScreen(std::function<void(Capture)> done) override {
        PortalRequest::start(QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"),
                             [done = std::move(done)](uint response, const QVariantMap& results) {
                                 const QUrl uri(results.value(QStringLiteral("uri")).toString());
                                 QImage image;
                                 if (response == 0 && uri.isLocalFile()) image.load(uri.toLocalFile());
                                 if (image.isNull()) return done(Capture{Capture::Status::failed, {}});
                                 done(Capture{Capture::Status::captured, image});
                             });
    }

    void pickColor(std::function<void(ColorPick)> done) override {
        PortalRequest::start(QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"),
                             [done = std::move(done)](uint response, const QVariantMap& results) {
                                 ColorPick pick;  // cancelled unless a colour comes back
                                 const QVariant color = results.value(QStringLiteral("color"));
                                 if (response == 0 && color.canConvert<QDBusArgument>()) {
                                     const QDBusArgument arg = color.value<QDBusArgument>();
                                     arg.beginStructure();
                                     arg >> pick.red >> pick.green >> pick.blue;
                                     arg.endStructure();
                                     pick.status = ColorPick::Status::picked;
                                 }
                                 done(pick);
                             });
    }
};

}  // namespace

std::unique_ptr<ScreenServices> makePortalScreenServices() { return std::make_unique<PortalScreenServices>(); }
