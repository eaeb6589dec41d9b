/*
 * Holds the API key and runs image generations. The key is read from the secret store
 * asynchronously at construction, and is saved or removed on request. The in-memory copy changes
 * at once; the store's later answers only change status fields. generateImage checks its
 * preconditions on the calling thread, then copies endpoint, key and prompt into a worker task
 * that runs requestImage. The image or the Failure comes back through a delivery that updates the
 * published state and then calls done.
 */
#include "app/generation/ops/GrokImagineAPI.h"

#include "app/generation/ops/GenerationReply.h"
#include "platform/net/HttpClient.h"
#include "platform/system/SecretStore.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kAccount = QStringLiteral("xai-api-key");
// 48 << 20 is 48 MiB (50,331,648 bytes), the cap for the JSON reply; a fetched image may take up
// to 64 MiB.
constexpr qint64 kMaxReplyBytes = 48ll << 20;
constexpr qint64 kMaxImageBytes = 64ll << 20;

// Thrown inside requestImage and caught in generateImage's worker task. Only a non-2xx reply from
// the service sets httpStatus, and that alone decides whether the status line shows the code.
struct Failure {
    QString text;
    std::optional<int> httpStatus;  // set for an error status of the service
};

// The whole exchange, on a worker. Throws Failure.
QImage requestImage(const QUrl& endpoint, bool loopback, const QByteArray& key, const QString& prompt,
                    const QString& model) {
    net::HttpRequest post;
    post.url = endpoint;
    post.method = "POST";
    post.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + key}};
    post.body = QJsonDocument(QJsonObject{{"model", model}, {"prompt", prompt}, {"n", 1}, {"response_format", "url"}})
                    .toJson(QJsonDocument::Compact);
    post.timeoutSeconds = 120;
    post.maxBytes = kMaxReplyBytes;
    post.maxRedirects = 0;  // the key goes to the endpoint and nowhere else
    // Outside tests, both requests may reach public addresses only; a test's loopback endpoint
    // needs any address.
    post.addresses = loopback ? net::AddressPolicy::any : net::AddressPolicy::publicOnly;
    net::HttpResponse reply;
    try {
        reply = net::perform(post);
    } catch (const net::HttpError& e) {
        throw Failure{e.text(), std::nullopt};
    }
    // Any status outside 200–299, for example 429, becomes a Failure that carries the body's text
    // and the status.
    if (reply.status < 200 || reply.status > 299) throw Failure{errorReplyText(reply.status, reply.body), reply.status};
    const GenerationReply read = readGenerationReply(reply.body);
    if (!read.image.isNull()) return read.image;
    if (read.imageURL) {
        const QUrl& url = *read.imageURL;
        // The picture's address comes from the reply: fetched without the
        // key, over HTTPS only, from a public address.
        if (url.scheme() != QLatin1String("https") && !(loopback && url.scheme() == QLatin1String("http")))
            throw Failure{QStringLiteral("Refused the image address: only https is fetched."), std::nullopt};
        net::HttpRequest get;
        get.url = url;
        get.timeoutSeconds = 120;
        get.maxBytes = kMaxImageBytes;
        get.addresses = loopback ? net::AddressPolicy::any : net::AddressPolicy::publicOnly;
        net::HttpResponse image;
        try {
            image = net::perform(get);
        } catch (const net::HttpError& e) {
            throw Failure{e.text(), std::nullopt};
        }
        if (image.status < 200 || image.status > 299)
            throw Failure{QStringLiteral("The image could not be fetched (HTTP %1).").arg(image.status), std::nullopt};
        QString refusal;
        const QImage picture = decodeReplyImage(image.body, &refusal);
        if (picture.isNull())
            throw Failure{refusal.isEmpty() ? GrokImagineAPI::noImageText() : refusal, std::nullopt};
        return picture;
    }
    // Reached when the body held neither a picture nor a usable url; read.failure then holds the
    // JSON parse error or the no-image text.
    throw Failure{read.failure, std::nullopt};
}

}  // namespace

GrokImagineAPI& GrokImagineAPI::shared() {
    // Deliberately never destroyed: it lives as long as the process, and a
    // QObject torn down after the application object would be unsafe.
    static GrokImagineAPI* instance = new GrokImagineAPI;
    return *instance;
}

// The program's own instance uses the fixed HTTPS endpoint and the standard store and executor,
// and starts loading the key at once.
GrokImagineAPI::GrokImagineAPI()
    : store_(SecretStore::standard()),
      endpoint_(QStringLiteral("https://api.x.ai/v1/images/generations")),
      executor_(WorkExecutor::standard()) {
    loadKey();
}

GrokImagineAPI::GrokImagineAPI(SecretStore& store, const QUrl& loopbackEndpoint, WorkExecutor* executor)
    : store_(store), endpoint_(loopbackEndpoint), loopbackForTests_(true),
      executor_(executor ? *executor : WorkExecutor::standard()) {
    loadKey();
}

GrokImagineAPI::~GrokImagineAPI() = default;

QString GrokImagineAPI::missingKeyText() { return QStringLiteral("Add your xAI API key (%1)").arg(consoleHost()); }

void GrokImagineAPI::loadKey() {
    QPointer<GrokImagineAPI> self(this);
    store_.read(kAccount, [self](const SecretStore::Result& r) {
        // The store answers later; if saveAPIKey set a key before the answer arrived, that key is
        // kept. A failed read leaves the key absent and the status at its initial text.
        if (!self || self->key_) return;  // a key saved meanwhile wins
        if (!r.ok()) return;
        self->key_ = r.secret;
        self->hasAPIKey = true;
        self->statusText = QStringLiteral("Grok Imagine ready \u2014 enter a prompt and Generate");
    });
}

void GrokImagineAPI::saveAPIKey(const QString& key) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        deleteAPIKey();
        return;
    }
    // The key can be used for generation at once, before the store answers; the write's result
    // only sets keyIsSessionOnly and the status text.
    key_ = trimmed.toUtf8();
    hasAPIKey = true;
    lastError = std::nullopt;
    QPointer<GrokImagineAPI> self(this);
    store_.write(kAccount, *key_, [self](const SecretStore::Result& r) {
        if (!self) return;
        self->keyIsSessionOnly = !r.ok();
        if (r.ok())
            self->statusText = QStringLiteral("API key saved securely in keyring");
        else
            self->statusText = QStringLiteral("No keyring answered \u2014 the key cannot be stored securely and is kept "
                                              "for this session only");
    });
}

void GrokImagineAPI::deleteAPIKey() {
    // The in-memory key is dropped first, whatever the store then answers. A notFound answer still
    // counts as removed.
    key_.reset();
    hasAPIKey = false;
    keyIsSessionOnly = false;
    QPointer<GrokImagineAPI> self(this);
    store_.remove(kAccount, [self](const SecretStore::Result& r) {
        if (!self) return;
        if (r.ok() || r.outcome == SecretStore::Outcome::notFound)
            self->statusText = QStringLiteral("API key removed");
        else
            self->statusText = QStringLiteral("Key forgotten for this session; the keyring could not remove it: ") + r.error;
    });
}

void GrokImagineAPI::generateImage(const QString& prompt, const QString& model, Done done) {
    // Both precondition failures call done synchronously, before any state changes, so
    // isGenerating is never set for them.
    if (!key_ || key_->isEmpty()) return done({}, missingKeyText());
    const QString trimmed = prompt.trimmed();
    if (trimmed.isEmpty()) return done({}, emptyPromptText());
    isGenerating = true;
    lastError = std::nullopt;
    statusText = QStringLiteral("Generating with Grok Imagine\u2026");
    QPointer<GrokImagineAPI> self(this);
    // Endpoint, flag, key and prompt are captured by value, so the worker reads nothing of this
    // object. self is a QPointer that each delivery checks: a destroyed client is skipped, while
    // done still runs.
    executor_.run(this, [self, endpoint = endpoint_, loopback = loopbackForTests_, key = *key_, trimmed, model,
                         done = std::move(done)]() -> WorkExecutor::Delivery {
        try {
            QImage image = requestImage(endpoint, loopback, key, trimmed, model);
            return [self, image = std::move(image), done] {
                if (self) {
                    self->isGenerating = false;
                    self->statusText = QStringLiteral("Grok image ready");
                }
                done(image, QString());
            };
        } catch (const Failure& f) {
            return [self, f, done] {
                if (self) {
                    self->isGenerating = false;
                    // Only an error status from the service changes lastError and the status here,
                    // for example to "Grok error 429"; for other failures these are left to
                    // whoever handles done.
                    if (f.httpStatus) {
                        self->lastError = f.text;
                        self->statusText = QStringLiteral("Grok error ") + QString::number(*f.httpStatus);
                    }
                }
                done({}, f.text);
            };
        }
    });
}
