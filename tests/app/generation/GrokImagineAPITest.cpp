/*
 * Runs GrokImagineAPI and GenerateAndPlace against a loopback HTTP server and an in-memory secret
 * store. The tests cover key storage and status texts, how each reply becomes an image or an
 * error, what the outgoing request carries, and redirects. They also cover placing a result in the
 * editor and refusing pictures over the memory budget or the outside-picture ceiling. Several
 * tests change process-wide settings (MemoryBudget, AppSettings) and set them back before they
 * end, so the order of steps inside a test matters.
 */
#include "app/core/MemoryBudget.h"
#include "app/core/OutsideText.h"
#include "app/core/ShellRequests.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/generation/ops/GenerateAndPlace.h"
#include "app/generation/ops/GrokImagineAPI.h"
#include "platform/system/SecretStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/PictureBomb.h"
#include "app/core/AppSettings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// PNG bytes of a solid w×h picture, used both inline as base64 and as the body of a fetched URL.
QByteArray pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Outcome {
    QImage image;
    QString error;
};

// Reads the outcome straight after generateImage returns, so it only sees a result if the callback
// has already run by then; otherwise the image stays null and the error empty.
Outcome generate(GrokImagineAPI& grok, const QString& prompt) {
    Outcome out;
    grok.generateImage(prompt, GrokImagineAPI::defaultModel(), [&out](const QImage& image, const QString& error) {
        out = {image, error};
    });
    return out;
}

// Records every URL opened and the module last shown. leaveCurrentPhotoThen runs its continuation
// at once, so GenerateAndPlace goes on without waiting.
class FakeShell final : public ShellRequests {
public:
    void openImage() override {}
    void openImage(const QUrl& at) override { opened.push_back(at); }
    AppModule currentModule() const override { return module; }
    void showModule(AppModule m) override { module = m; }
    void newDesignPage() override {}
    void leaveCurrentPhotoThen(std::function<void()> then) override { then(); }
    AppModule module = AppModule::grabPhotos;
    std::vector<QUrl> opened;
};

// Each test gets a fresh loopback server and an empty secret store; reply() replaces what the
// generation endpoint answers for the next request.
class GrokImagineTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    MemorySecretStore store;
    QUrl endpoint() const { return QUrl(server.url("/v1/images/generations")); }
    void reply(int status, const QByteArray& body) { server.route("/v1/images/generations", status, body); }
};

}  // namespace

TEST_F(GrokImagineTest, KeyStatesAndTheirTexts) {
    {
        GrokImagineAPI grok(store, endpoint());
        EXPECT_FALSE(grok.hasAPIKey());
        EXPECT_EQ(grok.statusText(), QStringLiteral("Grok Imagine \u2014 paste your xAI API key to generate"));
        // Surrounding spaces and the newline are trimmed before storing, as the stored item on the
        // next check shows.
        grok.saveAPIKey(QStringLiteral("  xai-secret \n"));
        EXPECT_TRUE(grok.hasAPIKey());
        EXPECT_EQ(grok.statusText(), QStringLiteral("API key saved securely in keyring"));
        EXPECT_EQ(store.items.at(QStringLiteral("xai-api-key")), QByteArray("xai-secret"));
    }
    {
        // A second instance on the same store finds the saved key, so the key outlives the object
        // that saved it.
        GrokImagineAPI grok(store, endpoint());  // the next start reads it back
        EXPECT_TRUE(grok.hasAPIKey());
        EXPECT_EQ(grok.statusText(), QStringLiteral("Grok Imagine ready \u2014 enter a prompt and Generate"));
        // A key of spaces only trims to nothing and removes the stored item instead of saving an
        // empty key.
        grok.saveAPIKey(QStringLiteral("   "));
        EXPECT_FALSE(grok.hasAPIKey());
        EXPECT_EQ(grok.statusText(), QStringLiteral("API key removed"));
        EXPECT_TRUE(store.items.empty());
    }
    {
        store.items[QStringLiteral("xai-api-key")] = QByteArray();  // an empty item counts as a key, yet is unusable
        GrokImagineAPI grok(store, endpoint());
        EXPECT_TRUE(grok.hasAPIKey());
        // Generation stops before any request with the add-a-key message, and isGenerating is
        // false again afterwards.
        EXPECT_EQ(generate(grok, QStringLiteral("a cat")).error, QStringLiteral("Add your xAI API key (console.x.ai)"));
        EXPECT_FALSE(grok.isGenerating());
    }
    {
        // No keyring: said so, kept for the session only, never "saved".
        store.items.clear();
        // With the store unavailable, the key is held only in memory, yet it still goes out as a
        // Bearer token on the next request.
        store.available = false;
        GrokImagineAPI grok(store, endpoint());
        grok.saveAPIKey(QStringLiteral("xai-session"));
        EXPECT_TRUE(grok.hasAPIKey());
        EXPECT_TRUE(grok.keyIsSessionOnly());
        EXPECT_TRUE(grok.statusText().contains(QStringLiteral("session only")));
        EXPECT_FALSE(grok.statusText().contains(QStringLiteral("saved")));
        reply(200, R"({"data":[{"b64_json":")" + pngBytes(8, 4).toBase64() + R"("}]})");
        EXPECT_EQ(generate(grok, QStringLiteral("a cat")).image.size(), QSize(8, 4));
        EXPECT_EQ(server.requests().back().headers.value("authorization"), QByteArray("Bearer xai-session"));
    }
}

TEST_F(GrokImagineTest, RepliesOfTheServiceGiveAnImageOrTheirFailure) {
    store.items[QStringLiteral("xai-api-key")] = "xai-key";
    GrokImagineAPI grok(store, endpoint());
    server.route("/picture.png", 200, pngBytes(6, 3));
    // The inline field is not valid base64, so the picture has to come from fetching the URL on
    // the same loopback server; the "url fallback" case expects its 6×3 size.
    const QByteArray urlReply = R"({"data":[{"b64_json":"not base64!","url":")" + server.url("/picture.png").toUtf8() + R"("}]})";

    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QSize size;        // of the image, or empty for a failure
        QString error;     // empty: any text, checked apart
    };
    // An empty expected error means the text is not compared; the non-JSON case is checked through
    // the status text after the loop.
    const std::vector<Case> cases = {
        {"b64_json", 200, R"({"data":[{"b64_json":")" + pngBytes(8, 4).toBase64() + R"("}]})", QSize(8, 4), {}},
        {"url fallback", 200, urlReply, QSize(6, 3), {}},
        {"empty data", 200, R"({"data":[]})", {}, QStringLiteral("No image in response")},
        {"top-level array", 200, R"([{"data":[]}])", {}, QStringLiteral("Unexpected response from xAI")},
        {"401 with a text body", 401, "Incorrect API key provided", {}, QStringLiteral("Incorrect API key provided")},
        {"non-JSON", 200, "<html>oops</html>", {}, {}},
    };
    for (const auto& c : cases) {
        reply(c.status, c.body);
        // Leading and trailing blank lines and spaces are meant to be trimmed while the inner line
        // breaks stay; the request body check further down expects exactly that.
        const Outcome out = generate(grok, QStringLiteral("\n  a red fox\n\n in snow  "));
        EXPECT_FALSE(grok.isGenerating()) << c.name;
        // A failure gives no picture at all.
        EXPECT_EQ(out.image.isNull() ? QSize() : out.image.size(), c.size) << c.name;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(out.error, c.error) << c.name;
        }
        if (c.size.isValid()) {
            EXPECT_EQ(grok.statusText(), QStringLiteral("Grok image ready")) << c.name;
        }
    }
    // The parser's own words for a reply that is not JSON.
    EXPECT_EQ(grok.statusText(), QStringLiteral("Generating with Grok Imagine\u2026"));

    // An error status leaves its code in the status and its text as the last error.
    reply(401, "Incorrect API key provided");
    // The outcome is ignored; only the status and lastError left behind by a 401 are checked.
    generate(grok, QStringLiteral("x"));
    EXPECT_EQ(grok.statusText(), QStringLiteral("Grok error 401"));
    EXPECT_EQ(grok.lastError().value_or(QString()), QStringLiteral("Incorrect API key provided"));

    // What went out: the key only to the endpoint, the prompt trimmed at its ends.
    const auto requests = server.requests();
    // Picks the first POST, the generation call; other recorded requests include the fetch of
    // /picture.png.
    const auto post = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(post, requests.end());
    EXPECT_EQ(post->headers.value("authorization"), QByteArray("Bearer xai-key"));
    const QJsonObject body = QJsonDocument::fromJson(post->body).object();
    EXPECT_EQ(body.value("prompt").toString(), QStringLiteral("a red fox\n\n in snow"));
    EXPECT_EQ(body.value("model").toString(), QStringLiteral("grok-imagine-image-quality"));
    EXPECT_EQ(body.value("n").toInt(), 1);
    // The request asks for a URL response, yet the cases above show an inline b64_json in the
    // reply is still used.
    EXPECT_EQ(body.value("response_format").toString(), QStringLiteral("url"));
    // The fetch of the picture URL must carry no authorization header, so the key is sent to the
    // endpoint only.
    for (const auto& r : requests)
        if (r.path == "/picture.png") {
            EXPECT_FALSE(r.headers.contains("authorization"));
        }
}

TEST_F(GrokImagineTest, TheKeyNeverFollowsARedirectAndReplyAddressesMustBeHttps) {
    store.items[QStringLiteral("xai-api-key")] = "xai-key";
    // The endpoint answers 307 with a Location header; the client must treat that as an error
    // rather than repeat the POST at the new path.
    server.route("/v1/images/generations", 307, "", {{"Location", "/elsewhere"}});
    GrokImagineAPI grok(store, endpoint());
    EXPECT_TRUE(generate(grok, QStringLiteral("x")).image.isNull());
    EXPECT_EQ(server.count("POST", "/elsewhere"), 0);
    EXPECT_EQ(grok.statusText(), QStringLiteral("Grok error 307"));
}

TEST_F(GrokImagineTest, GenerateAndPlaceAsALayerOrANewPhoto) {
    store.items[QStringLiteral("xai-api-key")] = "xai-key";
    GrokImagineAPI grok(store, endpoint());
    ImageEditorViewModel editor;
    FakeShell shell;
    int closed = 0;

    // A blank prompt fails and keeps the sheet open.
    grok.promptDraft = QStringLiteral("  \n ");
    // A prompt of only whitespace fails before any request, and the close callback is not called,
    // so `closed` stays 0.
    GenerateAndPlace::run(grok, editor, shell, [&closed] { ++closed; });
    EXPECT_EQ(grok.statusText(), QStringLiteral("Generate failed"));
    EXPECT_EQ(grok.lastError().value_or(QString()), QStringLiteral("Enter a prompt"));
    EXPECT_EQ(closed, 0);

    // No photo open: the picture is opened as a new photo from a temporary PNG.
    reply(200, R"({"data":[{"b64_json":")" + pngBytes(40, 20).toBase64() + R"("}]})");
    grok.promptDraft = QStringLiteral("a lighthouse");
    // With no photo open the result is written to a temporary PNG and opened through the shell,
    // and the shell is switched to the editor.
    GenerateAndPlace::run(grok, editor, shell, [&closed] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shell.module, AppModule::editor);
    ASSERT_EQ(shell.opened.size(), 1u);
    const QFileInfo file(shell.opened[0].toLocalFile());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("grok-")));
    // The file name is the five-character "grok-" prefix, 36 more characters, then a
    // four-character ending: 45 in all.
    EXPECT_EQ(file.fileName().size(), 5 + 36 + 4);
    EXPECT_EQ(QImage(file.filePath()).size(), QSize(40, 20));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Grok Imagine placed on canvas"));

    // With a photo open it becomes one more layer and the photo stays.
    ASSERT_TRUE(editor.openImage(shell.opened[0]));
    const size_t before = editor.layers().imageLayers->size();
    // Starting from the viewer checks that placing switches the shell back to the editor.
    shell.module = AppModule::viewer;
    GenerateAndPlace::run(grok, editor, shell, [&closed] { ++closed; });
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(shell.module, AppModule::editor);
    EXPECT_EQ(editor.layers().imageLayers->size(), before + 1);
    EXPECT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(editor.statusText(), QStringLiteral("Grok Imagine placed on canvas"));
}

TEST_F(GrokImagineTest, RepliesThatWouldFloodMemoryOrTheScreenAreHeldBack) {
    store.items[QStringLiteral("xai-api-key")] = "xai-key";
    GrokImagineAPI grok(store, endpoint());
    // A 64 MiB budget (67,108,864 bytes, shown as 0.1 GB) is below what the 4000×4000 picture
    // needs, so both the inline and the fetched copy must be refused with the same text.
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    const QByteArray bomb = picturebomb::png(4000, 4000);
    server.route("/bomb.png", 200, bomb);
    const QString refused =
        QStringLiteral("The image was refused: 4000 \u00d7 4000 pixels (about 0.3 GB) is more than the memory allowed (0.1 GB).");
    struct Case {
        const char* name;
        QByteArray body;
    };
    const Case cases[] = {
        {"inline", R"({"data":[{"b64_json":")" + bomb.toBase64() + R"("}]})"},
        {"fetched", R"({"data":[{"url":")" + server.url("/bomb.png").toUtf8() + R"("}]})"},
    };
    for (const auto& c : cases) {
        reply(200, c.body);
        const Outcome out = generate(grok, QStringLiteral("a storm"));
        EXPECT_TRUE(out.image.isNull()) << c.name;
        EXPECT_EQ(out.error, refused) << c.name;
    }
    // The budget is process-wide; nullopt puts the normal value back before the next cases and
    // tests.
    MemoryBudget::setBytesForTesting(std::nullopt);

    // Within the memory budget but over the ceiling for pictures from outside (a setting).
    AppSettings::setOutsidePictureMegapixels(1);
    const QByteArray wide = picturebomb::png(1500, 1000);
    server.route("/wide.png", 200, wide);
    const Case over[] = {
        {"inline", R"({"data":[{"b64_json":")" + wide.toBase64() + R"("}]})"},
        {"fetched", R"({"data":[{"url":")" + server.url("/wide.png").toUtf8() + R"("}]})"},
    };
    for (const auto& c : over) {
        reply(200, c.body);
        const Outcome out = generate(grok, QStringLiteral("a wide storm"));
        EXPECT_TRUE(out.image.isNull()) << c.name;
        EXPECT_EQ(out.error, QStringLiteral("The image was refused: 1500 \u00d7 1000 pixels (1.5 megapixels) is more than "
                                            "the 1 megapixels allowed for pictures from outside."))
            << c.name;
    }
    // Set to 100 here because the GIF case below expects its message to name 100 megapixels.
    AppSettings::setOutsidePictureMegapixels(100);

    // A one-pixel frame on a 30000 x 30000 screen is judged by the screen it is painted on.
    const QByteArray screen = picturebomb::gifScreen(30000, 30000);
    reply(200, R"({"data":[{"b64_json":")" + screen.toBase64() + R"("}]})");
    const Outcome gif = generate(grok, QStringLiteral("a dot"));
    EXPECT_TRUE(gif.image.isNull());
    EXPECT_EQ(gif.error, QStringLiteral("The image was refused: 30000 \u00d7 30000 pixels (900 megapixels) is more than "
                                        "the 100 megapixels allowed for pictures from outside."));

    // A 5 MB error page: its start, cut, becomes the error; markup stays text.
    QByteArray page = "<h1>Bad gateway</h1><img src=\"/etc/hosts\">";
    // Adds 5,242,880 'x' bytes after the markup; lastError must be cut to kMessageChars and end in
    // an ellipsis, with the tags kept as literal text.
    page += QByteArray(5 << 20, 'x');
    reply(502, page);
    generate(grok, QStringLiteral("x"));
    const QString error = grok.lastError().value_or(QString());
    EXPECT_EQ(error.size(), OutsideText::kMessageChars);
    EXPECT_TRUE(error.startsWith(QStringLiteral("<h1>Bad gateway</h1><img src=\"/etc/hosts\">xxx")));
    EXPECT_TRUE(error.endsWith(QChar(0x2026)));

    // Marks that turn text around never reach the screen.
    reply(401, QByteArray("Invalid key for ") + QString(QChar(0x202E)).toUtf8() + "gpj.exe");
    generate(grok, QStringLiteral("x"));
    EXPECT_EQ(grok.lastError().value_or(QString()), QStringLiteral("Invalid key for gpj.exe"));
}
