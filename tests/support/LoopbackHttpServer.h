#pragma once
// A small HTTP server on 127.0.0.1 for tests of the network client: it runs
// on its own thread, answers each connection on a thread of its own (a client
// may hold several at once, as a browser-like loader does) from a table of
// routes, and records every request it saw.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int dripDelayMs = 0;  // > 0: send the body one byte at a time, this far apart
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names lower-cased
        QByteArray body;
    };

    LoopbackHttpServer() {
        std::atomic<bool> ready{false};
        thread_.reset(QThread::create([this, &ready] {
            Listener server;
            server.onConnection = [this](qintptr descriptor) {
                QMutexLocker lock(&mutex_);
                workers_.emplace_back([this, descriptor] {
                    QTcpSocket socket;
                    if (socket.setSocketDescriptor(descriptor)) serve(socket);
                });
            };
            server.listen(QHostAddress::LocalHost, 0);
            port_ = server.serverPort();
            ready = true;
            while (!stop_) server.waitForNewConnection(50);
        }));
        thread_->start();
        while (!ready) QThread::msleep(1);
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_->wait();
        std::vector<std::thread> workers;
        {
            QMutexLocker lock(&mutex_);
            workers.swap(workers_);
        }
        for (std::thread& w : workers) w.join();
    }

    void route(const QByteArray& path, Reply reply) {
        QMutexLocker lock(&mutex_);
        routes_[path] = std::move(reply);
    }
    void route(const QByteArray& path, int status, const QByteArray& body,
               QList<QPair<QByteArray, QByteArray>> headers = {}) {
        route(path, Reply{status, body, std::move(headers), 0});
    }
    QString url(const QByteArray& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(path));
    }
    std::vector<Request> requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }
    int count(const QByteArray& method, const QByteArray& path) const {
        int n = 0;
        for (const auto& r : requests())
            if (r.method == method && r.path == path) ++n;
        return n;
    }
    quint16 port() const { return port_; }

private:
    // Hands each accepted descriptor on instead of queueing a socket owned by
    // the listening thread.
    class Listener : public QTcpServer {
    public:
        std::function<void(qintptr)> onConnection;

    protected:
        void incomingConnection(qintptr descriptor) override { onConnection(descriptor); }
    };

    void serve(QTcpSocket& socket) {
        QByteArray data;
        qsizetype headerEnd = -1;
        while ((headerEnd = data.indexOf("\r\n\r\n")) < 0) {
            if (!socket.waitForReadyRead(2000)) return;
            data += socket.readAll();
        }
        Request request;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        request.body = data.mid(headerEnd + 4);
        while (request.body.size() < length && socket.waitForReadyRead(2000)) request.body += socket.readAll();
        Reply reply;
        {
            QMutexLocker lock(&mutex_);
            requests_.push_back(request);
            // "HEAD /path" answers that method alone; "/path" every method.
            reply = routes_.value(request.method + ' ' + request.path,
                                  routes_.value(request.path, Reply{404, "not found", {}, 0}));
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nConnection: close\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : reply.headers) {
            // An empty Content-Length means: send none, the body ends with the connection.
            if (!value.isEmpty()) head += name + ": " + value + "\r\n";
            hasLength |= name.toLower() == "content-length";
        }
        if (!hasLength) head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "\r\n";
        socket.write(head);
        if (request.method != "HEAD") {
            if (reply.dripDelayMs > 0) {
                for (char c : reply.body) {
                    if (stop_ || socket.state() != QAbstractSocket::ConnectedState) break;
                    socket.write(&c, 1);
                    socket.waitForBytesWritten(100);
                    QThread::msleep(reply.dripDelayMs);
                }
            } else {
                socket.write(reply.body);
            }
        }
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(2000)) {}
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(500);
    }

    std::unique_ptr<QThread> thread_;
    std::atomic<bool> stop_{false};
    std::atomic<quint16> port_{0};
    mutable QMutex mutex_;
    QMap<QByteArray, Reply> routes_;
    std::vector<Request> requests_;
    std::vector<std::thread> workers_;
};
