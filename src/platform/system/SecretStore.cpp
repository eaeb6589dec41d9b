#include "platform/system/SecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

SecretStore* installed = nullptr;

SecretStore::Result resultOf(const QKeychain::Job& job) {
    SecretStore::Result r;
    switch (job.error()) {
    case QKeychain::NoError: r.outcome = SecretStore::Outcome::ok; break;
    case QKeychain::EntryNotFound: r.outcome = SecretStore::Outcome::notFound; break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: r.outcome = SecretStore::Outcome::unavailable; break;
    default: r.outcome = SecretStore::Outcome::failed; break;
    }
    if (!r.ok()) r.error = job.errorString();
    return r;
}

template <typename JobType>
JobType* makeJob(const QString& account) {
    auto* job = new JobType(SecretStore::serviceName());
    job->setAutoDelete(true);
    // Never the library's plain-file fallback: a secret stays out of files.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

class KeyringSecretStore final : public SecretStore {
public:
    void read(const QString& account, Done done) override {
        auto* job = makeJob<QKeychain::ReadPasswordJob>(account);
        QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
            Result r = resultOf(*j);
            if (r.ok()) r.secret = static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData();
            done(r);
        });
        job->start();
    }
    void write(const QString& account, const QByteArray& secret, Done done) override {
        auto* job = makeJob<QKeychain::WritePasswordJob>(account);
        job->setBinaryData(secret);
        QObject::connect(job, &QKeychain::Job::finished,
                         [done = std::move(done)](QKeychain::Job* j) { done(resultOf(*j)); });
        job->start();
    }
    void remove(const QString& account, Done done) override {
        auto* job = makeJob<QKeychain::DeletePasswordJob>(account);
        QObject::connect(job, &QKeychain::Job::finished,
                         [done = std::move(done)](QKeychain::Job* j) { done(resultOf(*j)); });
        job->start();
    }
};

}  // namespace

SecretStore& SecretStore::standard() {
    if (installed) return *installed;
    static KeyringSecretStore keyring;
    return keyring;
}

void SecretStore::setStandard(SecretStore* store) { installed = store; }

QString SecretStore::serviceName() { return QStringLiteral("org.quilmar.studio"); }

void MemorySecretStore::read(const QString& account, Done done) {
    if (!available) return done({Outcome::unavailable, {}, QStringLiteral("No keyring is available.")});
    const auto it = items.find(account);
    if (it == items.end()) return done({Outcome::notFound, {}, QStringLiteral("No such item.")});
    done({Outcome::ok, it->second, {}});
}

void MemorySecretStore::write(const QString& account, const QByteArray& secret, Done done) {
    if (!available) return done({Outcome::unavailable, {}, QStringLiteral("No keyring is available.")});
    items[account] = secret;
    done({Outcome::ok, {}, {}});
}

void MemorySecretStore::remove(const QString& account, Done done) {
    if (!available) return done({Outcome::unavailable, {}, QStringLiteral("No keyring is available.")});
    done({items.erase(account) ? Outcome::ok : Outcome::notFound, {}, {}});
}
