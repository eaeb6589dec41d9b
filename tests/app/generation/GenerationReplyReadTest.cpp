/*
 * Builds service reply bodies by hand and checks what readGenerationReply makes of each: a decoded
 * picture, an absolute address, or a failure text. One table covers well-formed, malformed and
 * truncated bodies. For every case the failure text is checked against whether a picture or
 * address came back.
 */
#include "app/generation/ops/GenerationReply.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Encodes a solid image of the given size as PNG bytes, so a reply can carry a real picture whose
// size the test can compare after decoding.
QByteArray pngOf(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Whatever the service answers, the reader gives a picture, an address or a
// failure, and never more than one of them.
TEST(GenerationReplyRead, GivesAPictureAnAddressOrAFailure) {
    // Carries both an inline picture and an address; the "inline picture" case expects the picture
    // and no address, so a decodable inline image wins over the URL.
    const QByteArray inline3x2 =
        "{\"data\":[{\"b64_json\":\"" + pngOf({3, 2}).toBase64() + "\",\"url\":\"https://x.example/a.png\"}]}";
    struct Case {
        const char* name;
        QByteArray body;
        QSize image;  // empty: none
        const char* url;
    };
    const Case cases[] = {
        {"inline picture", inline3x2, {3, 2}, nullptr},
        {"address", R"({"created":1,"data":[{"url":"https://imgen.example.com/x/y.jpeg"}]})", {}, "https://imgen.example.com/x/y.jpeg"},
        {"undecodable inline falls back to the address", R"({"data":[{"b64_json":"AAAA","url":"https://x.example/b.png"}]})", {}, "https://x.example/b.png"},
        {"not base64", R"({"data":[{"b64_json":"@@@"}]})", {}, nullptr},
        {"relative address", R"({"data":[{"url":"y.jpeg"}]})", {}, nullptr},
        {"error object", R"({"error":{"message":"Invalid key","type":"auth"}})", {}, nullptr},
        {"empty data", R"({"data":[]})", {}, nullptr},
        {"data of numbers", R"({"data":[1,2]})", {}, nullptr},
        {"an array", "[{\"url\":\"https://x.example/c.png\"}]", {}, nullptr},
        {"cut short", inline3x2.left(inline3x2.size() / 2), {}, nullptr},
        {"empty body", "", {}, nullptr},
        {"not JSON", "<html><b>Bad gateway</b></html>", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GenerationReply r = readGenerationReply(c.body);
        // A null image is compared as an empty QSize, so cases with no picture need no separate
        // branch.
        EXPECT_EQ(r.image.isNull() ? QSize() : r.image.size(), c.image);
        EXPECT_EQ(r.imageURL.has_value(), c.url != nullptr);
        if (c.url && r.imageURL) {
            EXPECT_EQ(r.imageURL->toString(), QString::fromLatin1(c.url));
        }
        // The failure text must be empty exactly when a picture or address came back, and
        // non-empty otherwise, so a reply can never be both answered and failed.
        const bool answered = !r.image.isNull() || r.imageURL;
        EXPECT_NE(r.failure.isEmpty(), !answered) << r.failure.toStdString();
    }
}

}  // namespace
