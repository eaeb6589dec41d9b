/*
 * Performs one HTTP or HTTPS request through libcurl, following redirects by hand so each hop's
 * scheme and connected address are checked. For every hop perform builds a new easy handle whose
 * callbacks share an Exchange. onBody collects the body up to maxBytes, onHeader keeps the last
 * response's headers, onProgress polls the caller's cancel hook, and onConnected refuses
 * non-public addresses unless the policy allows them. After the transfer the Exchange flags become
 * HttpError kinds in a fixed order; then status, body and headers fill the response, and a 3xx
 * with a target starts the next hop.
 */
#include "platform/net/HttpClient.h"

#include <QHostAddress>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace net {
namespace {

// call_once makes the global init run once even when requests start on several threads together.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-hop state shared by the callbacks through their user pointers; a new one per hop, so no flag
// carries over.
struct Exchange {
    const HttpRequest* request = nullptr;
    bool allowNonPublic = false;
    // Set even when the address is allowed; perform records it for hop 0 to judge later hops under
    // userGiven.
    bool connectedNonPublic = false;
    bool refusedAddress = false;
    QString refusedIP;
    bool overCap = false;
    bool cancelled = false;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    // Summed in 64 bits; returning fewer bytes than given makes curl stop with a write error,
    // reported as tooLarge because overCap is tested before the return code.
    if (qint64(x->body.size()) + qint64(n) > x->request->maxBytes) {
        x->overCap = true;
        return 0;
    }
    x->body.append(data, qsizetype(n));
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    // Each call brings one header line with its line ending, which trimmed removes.
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        x->headers.clear();  // a new response (after a 100 Continue)
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Names are lower-cased so header() can match exactly; a repeated name stays as separate
        // entries and header() returns the first.
        x->headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* x = static_cast<Exchange*>(user);
    // A request without a cancel hook is never cancelled; a non-zero return makes curl abort the
    // transfer.
    if (x->request->isCancelled && x->request->isCancelled()) {
        x->cancelled = true;
        return 1;
    }
    return 0;
}

// Runs once the connection stands and before the request goes out: the
// address actually reached is checked, whatever name led to it.
int onConnected(void* user, char* primaryIP, char*, int, int) {
    auto* x = static_cast<Exchange*>(user);
    const QString ip = QString::fromLatin1(primaryIP);
    if (isNonPublicAddress(ip)) {
        x->connectedNonPublic = true;
        // Under an allowing policy the address is only recorded.
        if (!x->allowNonPublic) {
            x->refusedAddress = true;
            x->refusedIP = ip;
            return CURL_PREREQFUNC_ABORT;
        }
    }
    return CURL_PREREQFUNC_OK;
}

// A URL without a host is refused even with a web scheme, e.g. "http:foo".
bool isWebScheme(const QUrl& url) {
    const QString s = url.scheme().toLower();
    return (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

bool isNonPublicAddress(const QString& ip) {
    QHostAddress a(ip);
    if (a.isNull()) return true;  // not an address we can judge: refuse
    bool mapped = false;
    // The flag is set when the address converts to IPv4, which covers plain IPv4 and IPv4-mapped
    // IPv6 alike, so a mapped address is judged by the IPv4 ranges.
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (mapped || a.protocol() == QAbstractSocket::IPv4Protocol) {
        // Compares only the top `bits` bits: for bits 16, both values are shifted right by 16 and
        // the two leading octets must match.
        const auto in = [v4](quint32 net, int bits) { return (v4 >> (32 - bits)) == (net >> (32 - bits)); };
        return in(0x00000000, 8) || in(0x0A000000, 8) || in(0x7F000000, 8) || in(0xA9FE0000, 16) ||
               in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10) || in(0xE0000000, 4) ||
               in(0xF0000000, 4);
    }
    // For IPv6, loopback, the unspecified address and multicast are refused outright; the byte
    // tests below check prefix bits of the first two bytes.
    if (a.isLoopback() || a == QHostAddress(QHostAddress::AnyIPv6) || a.isMulticast()) return true;
    const Q_IPV6ADDR b = a.toIPv6Address();
    if ((b[0] & 0xFE) == 0xFC) return true;                      // unique local fc00::/7
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return true;      // link-local fe80::/10
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return true;      // site-local fec0::/10
    return false;
}

// Linear search in arrival order; an absent header gives an empty array, the same as an empty
// value.
QByteArray HttpResponse::header(const QByteArray& lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return value;
    return {};
}

HttpResponse perform(const HttpRequest& request) {
    initCurlOnce();
    QUrl url = request.url;
    HttpResponse response;
    for (int hop = 0;; ++hop) {
        if (!isWebScheme(url))
            throw HttpError(HttpError::Kind::refusedScheme,
                            hop == 0 ? QStringLiteral("Only http and https addresses can be fetched.")
                                     : QStringLiteral("Refused a redirect to a non-web address."));
        Exchange x;
        x.request = &request;
        // Non-public addresses are allowed always under `any`; under userGiven on the first hop,
        // and on later hops only when the first hop itself reached one.
        x.allowNonPublic = request.addresses == AddressPolicy::any ||
                           (request.addresses == AddressPolicy::userGiven &&
                            (hop == 0 || response.reachedNonPublicAddress));

        std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
        if (!curl) throw HttpError(HttpError::Kind::transport, QStringLiteral("Could not start a network request."));
        CURL* c = curl.get();
        const QByteArray urlBytes = url.toString(QUrl::FullyEncoded).toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
        // Only http and https at the protocol level too, and curl never follows redirects itself,
        // so every hop passes the checks above.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for its timeouts, needed when requests run on several
        // threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
        // The connection phase gets at most 30 seconds, or the whole timeout when shorter.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(std::min(request.timeoutSeconds, 30)));
        // Below 1 byte per second for idleSeconds the transfer is aborted as a timeout.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(request.idleSeconds));
        // Lets curl refuse early when the server declares a larger size; onBody still enforces the
        // cap on bytes actually received.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
        // An empty string offers every encoding curl supports and has it decode the body, so
        // maxBytes counts decoded bytes.
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &x);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
        // Progress callbacks are off by default; the cancel check needs them.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &x);
        curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, onConnected);
        curl_easy_setopt(c, CURLOPT_PREREQDATA, &x);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "");  // no agent unless the caller names one
        if (request.method == "HEAD") {
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        } else if (request.method == "POST") {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            // The explicit size keeps bytes after a zero byte in the body.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        }
        // An empty Expect header keeps curl from sending "Expect: 100-continue" on a POST and
        // waiting for the server's go-ahead.
        curl_slist* list = curl_slist_append(nullptr, "Expect:");
        for (const auto& [name, value] : request.headers)
            list = curl_slist_append(list, (name + ": " + value).constData());
        // The list must outlive curl_easy_perform, so its owner lives in the loop body.
        std::unique_ptr<curl_slist, SlistDeleter> headers(list);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

        const CURLcode rc = curl_easy_perform(c);
        // Only the first hop's connection decides reachedNonPublicAddress.
        if (hop == 0) response.reachedNonPublicAddress = x.connectedNonPublic;
        // Cancel and a refused address also make curl fail, so these flags are tested before the
        // return code.
        if (x.cancelled) throw HttpError(HttpError::Kind::cancelled, QStringLiteral("The request was cancelled."));
        if (x.refusedAddress)
            throw HttpError(HttpError::Kind::refusedAddress,
                            QStringLiteral("Refused to connect to the private address %1.").arg(x.refusedIP));
        if (x.overCap || rc == CURLE_FILESIZE_EXCEEDED)
            throw HttpError(HttpError::Kind::tooLarge,
                            QStringLiteral("The answer is larger than %1 MB.").arg(request.maxBytes / (1 << 20)));
        if (rc == CURLE_OPERATION_TIMEDOUT)
            throw HttpError(HttpError::Kind::timedOut, QStringLiteral("The request timed out."));
        if (rc != CURLE_OK) throw HttpError(HttpError::Kind::transport, QString::fromUtf8(curl_easy_strerror(rc)));

        long status = 0;
        // Error statuses such as 404 still return normally, with their body.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        response.status = int(status);
        response.body = std::move(x.body);
        response.headers = std::move(x.headers);
        response.finalURL = url;

        char* location = nullptr;
        // 304 is not a redirect; CURLINFO_REDIRECT_URL gives the target resolved against the
        // current URL even with following off.
        const bool redirect = status >= 300 && status < 400 && status != 304 &&
                              curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location;
        // With maxRedirects 0 the 3xx response itself goes back to the caller.
        if (!redirect || request.maxRedirects == 0) return response;
        // Example: with maxRedirects 2, hops 0 and 1 follow their redirects and a redirect at hop
        // 2 throws.
        if (hop >= request.maxRedirects)
            throw HttpError(HttpError::Kind::tooManyRedirects, QStringLiteral("Too many redirects."));
        // The next hop starts over with a new handle and Exchange for this URL.
        url = QUrl(QString::fromUtf8(location));
    }
}

}  // namespace net
