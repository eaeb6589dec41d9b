#pragma once
#include "platform/observation/Published.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class SecretStore;
class WorkExecutor;

// The image-generation client. One shared instance exists, made on first use
// and used on the main thread only; the requests run on workers. The key
// lives in the desktop keyring; where none answers it is kept in memory for
// this session only and never written anywhere.
class GrokImagineAPI : public ObservableObject {
    Q_OBJECT
public:
    static GrokImagineAPI& shared();

    // For tests only: an endpoint on this machine (plain http allowed) and a
    // store of their own. The program always uses the fixed HTTPS endpoint.
    GrokImagineAPI(SecretStore& store, const QUrl& loopbackEndpoint, WorkExecutor* executor = nullptr);
    ~GrokImagineAPI() override;

    static QString consoleHost() { return QStringLiteral("console.x.ai"); }
    static QString defaultModel() { return QStringLiteral("grok-imagine-image-quality"); }
    // The failures' texts.
    static QString missingKeyText();
    static QString emptyPromptText() { return QStringLiteral("Enter a prompt"); }
    static QString badResponseText() { return QStringLiteral("Unexpected response from xAI"); }
    static QString noImageText() { return QStringLiteral("No image in response"); }

    Published<bool> hasAPIKey{this, false};
    Published<QString> statusText{this, QStringLiteral("Grok Imagine \u2014 paste your xAI API key to generate")};
    Published<bool> isGenerating{this, false};
    Published<std::optional<QString>> lastError{this, std::nullopt};
    Published<QString> promptDraft{this, QStringLiteral("A cinematic landscape photo, golden hour, ultra detailed")};
    // The key is held for this session only: no keyring took it.
    Published<bool> keyIsSessionOnly{this, false};

    void saveAPIKey(const QString& key);
    void deleteAPIKey();

    // One generation. `done` runs on the main thread with the image, or with
    // a null image and the failure's text.
    using Done = std::function<void(const QImage& image, const QString& error)>;
    void generateImage(const QString& prompt, const QString& model, Done done);

private:
    GrokImagineAPI();
    void loadKey();

    SecretStore& store_;
    QUrl endpoint_;
    bool loopbackForTests_ = false;
    WorkExecutor& executor_;
    std::optional<QByteArray> key_;
};
