#pragma once
// Secrets (the user's API key) in the desktop keyring, through the Secret
// Service. Answers arrive later, on the main thread. Nothing here ever writes
// a secret to a file: without a keyring the caller keeps it in memory.

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

class SecretStore {
public:
    enum class Outcome { ok, notFound, unavailable, failed };
    struct Result {
        Outcome outcome = Outcome::failed;
        QByteArray secret;  // read only
        QString error;      // the keyring's words when not ok
        bool ok() const { return outcome == Outcome::ok; }
    };
    using Done = std::function<void(const Result&)>;

    virtual ~SecretStore() = default;
    virtual void read(const QString& account, Done done) = 0;
    virtual void write(const QString& account, const QByteArray& secret, Done done) = 0;
    virtual void remove(const QString& account, Done done) = 0;

    // The desktop keyring, unless a test program installed another store.
    static SecretStore& standard();
    static void setStandard(SecretStore* store);  // null restores the keyring
    // The service name the program's items are filed under.
    static QString serviceName();
};

// Answers at once from memory; `available` false plays a desktop without a keyring.
class MemorySecretStore final : public SecretStore {
public:
    bool available = true;
    std::map<QString, QByteArray> items;

    void read(const QString& account, Done done) override;
    void write(const QString& account, const QByteArray& secret, Done done) override;
    void remove(const QString& account, Done done) override;
};
