#pragma once
#include <QObject>
#include <QVariantMap>

#include <functional>

// One xdg-desktop-portal request: calls a method that answers with a Request object path and
// waits for that object's Response signal. Deletes itself after delivering the answer.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    // response: 0 success, 1 cancelled by the user, 2 other failure (also used for call errors).
    using Handler = std::function<void(uint response, const QVariantMap& results)>;

    static void start(const QString& interface, const QString& method, Handler handler);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    explicit PortalRequest(Handler handler) : handler_(std::move(handler)) {}
    bool listen(const QString& path);
    void deliver(uint response, const QVariantMap& results);

    Handler handler_;
    QString path_;
};
