#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

using net::AddressPolicy;
using net::HttpError;
using net::HttpRequest;

namespace {

HttpRequest get(const QString& url, AddressPolicy policy = AddressPolicy::userGiven) {
    HttpRequest r;
    r.url = QUrl(url);
    r.addresses = policy;
    return r;
}

HttpError::Kind failureOf(const HttpRequest& r) {
    try {
        net::perform(r);
    } catch (const HttpError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no failure for " << r.url.toString().toStdString();
    return HttpError::Kind::transport;
}

}  // namespace

TEST(HttpClient, FollowsRedirectsWithinTheRulesAndSendsOnlyGivenHeaders) {
    LoopbackHttpServer server;
    server.route("/page", 200, "<html>ok</html>");
    server.route("/moved", 302, "", {{"Location", "/page"}});
    server.route("/to-file", 301, "", {{"Location", "file:///etc/passwd"}});
    server.route("/loop", 302, "", {{"Location", "/loop"}});

    auto request = get(server.url("/moved"));
    request.headers = {{"User-Agent", "TestAgent/1.0"}};
    const auto response = net::perform(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, QByteArray("<html>ok</html>"));
    EXPECT_TRUE(response.reachedNonPublicAddress);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].headers.value("user-agent"), QByteArray("TestAgent/1.0"));

    // Without an agent of the caller's, none is sent.
    net::perform(get(server.url("/page")));
    EXPECT_FALSE(server.requests().back().headers.contains("user-agent"));

    EXPECT_EQ(failureOf(get(server.url("/to-file"))), HttpError::Kind::refusedScheme);
    EXPECT_EQ(failureOf(get(server.url("/loop"))), HttpError::Kind::tooManyRedirects);
    EXPECT_EQ(server.count("GET", "/loop"), 11);
    EXPECT_EQ(failureOf(get(QStringLiteral("file:///etc/hostname"))), HttpError::Kind::refusedScheme);
}

TEST(HttpClient, RefusesNonPublicAddressesTheUserDidNotGive) {
    LoopbackHttpServer server;
    server.route("/img.jpg", 200, "x");
    EXPECT_EQ(failureOf(get(server.url("/img.jpg"), AddressPolicy::publicOnly)), HttpError::Kind::refusedAddress);
    EXPECT_EQ(server.requests().size(), 0u);  // refused before the request went out
    // A fresh server: the one-connection-at-a-time fixture may still be waiting on the refused attempt.
    LoopbackHttpServer allowed;
    allowed.route("/img.jpg", 200, "x");
    EXPECT_EQ(net::perform(get(allowed.url("/img.jpg"), AddressPolicy::any)).status, 200);

    for (const char* ip : {"127.0.0.1", "10.1.2.3", "172.20.0.1", "192.168.1.1", "169.254.169.254", "100.64.0.1",
                           "0.0.0.0", "::1", "fe80::1", "fd00::1", "::ffff:127.0.0.1", "::ffff:10.0.0.1"})
        EXPECT_TRUE(net::isNonPublicAddress(QString::fromLatin1(ip))) << ip;
    for (const char* ip : {"93.184.216.34", "172.32.0.1", "2606:4700::1111", "8.8.8.8"})
        EXPECT_FALSE(net::isNonPublicAddress(QString::fromLatin1(ip))) << ip;
}

TEST(HttpClient, CapsBodiesEndsIdleExchangesAndHonoursCancellation) {
    LoopbackHttpServer server;
    server.route("/big", 200, QByteArray(5000, 'a'));
    server.route("/drip", LoopbackHttpServer::Reply{200, QByteArray(50, 'b'), {}, 200});

    auto capped = get(server.url("/big"));
    capped.maxBytes = 4096;
    EXPECT_EQ(failureOf(capped), HttpError::Kind::tooLarge);

    auto slow = get(server.url("/drip"));
    slow.timeoutSeconds = 1;
    EXPECT_EQ(failureOf(slow), HttpError::Kind::timedOut);

    auto cancelled = get(server.url("/drip"));
    cancelled.isCancelled = [] { return true; };
    EXPECT_EQ(failureOf(cancelled), HttpError::Kind::cancelled);
}
