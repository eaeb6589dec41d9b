#pragma once
// The program's one HTTP client, on libcurl. Blocking: call it on a worker,
// never on the main thread. Only http and https; redirects are followed here
// (at most maxRedirects), with the scheme and address rules checked again at
// each hop and at each connection, so a name that resolves to a private
// address is caught too.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace net {

// Loopback, link-local, private, unique-local, carrier-grade NAT, unspecified
// and multicast addresses: what a page from the internet must not make us reach.
bool isNonPublicAddress(const QString& ip);

enum class AddressPolicy {
    publicOnly,        // every hop must reach a public address
    userGiven,         // the user typed this address: the first hop may reach any
                       // address, and its redirects may too when it was not public
    any,               // the user's page was itself on a private address
};

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";  // GET, HEAD or POST
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;            // POST only
    int timeoutSeconds = 300;   // whole exchange
    int idleSeconds = 30;       // no byte in this long ends the exchange
    qint64 maxBytes = 64ll << 20;
    int maxRedirects = 10;
    AddressPolicy addresses = AddressPolicy::publicOnly;
    // Polled during the exchange; true ends it with HttpError::cancelled.
    std::function<bool()> isCancelled;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased, of the final hop
    QUrl finalURL;
    bool reachedNonPublicAddress = false;  // the first hop connected to such an address
    QByteArray header(const QByteArray& lowerName) const;
};

class HttpError : public std::runtime_error {
public:
    enum class Kind { transport, timedOut, tooLarge, refusedAddress, refusedScheme, tooManyRedirects, cancelled };
    HttpError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), kind_(kind) {}
    Kind kind() const { return kind_; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
};

// Sends the request and returns the final answer, whatever its status. Throws
// HttpError on a transport failure, a time-out, a body over maxBytes, a
// refused hop or cancellation.
HttpResponse perform(const HttpRequest& request);

}  // namespace net
