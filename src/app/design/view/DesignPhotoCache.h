#pragma once
// Pictures of the photo objects, decoded on a worker at display size and
// kept: a repaint never reads or decodes a file. A larger size is decoded
// again when the page is zoomed in past what the cache holds.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <list>

class WorkExecutor;

class DesignPhotoCache : public QObject {
    Q_OBJECT
public:
    explicit DesignPhotoCache(WorkExecutor& executor, QObject* parent = nullptr);

    // The picture with a long edge of at least `longEdge` pixels when the file
    // has that many, or the best one held so far; null while the first decode
    // runs or when the file cannot be read. Starts a decode when needed.
    QImage picture(const QUrl& url, int longEdge);
    // True when the file was tried and cannot be shown.
    bool failed(const QUrl& url) const;
    // Decodes started so far (tests).
    int decodesStarted() const { return decodes_; }

    // The decode size asked of the worker: the next power of two from 256 up
    // to 4096 pixels.
    static int bucketFor(int longEdge);

signals:
    void pictureReady();

private:
    struct Entry {
        QImage image;
        int bucket = 0;         // the size asked for
        int pending = 0;        // a bucket being decoded, or 0
        bool failed = false;
        bool complete = false;  // the file has no more pixels than `image`
    };
    void install(const QString& key, int bucket, QImage image, bool complete);
    void touch(const QString& key);

    WorkExecutor& executor_;
    QHash<QString, Entry> entries_;
    std::list<QString> recent_;  // most recently used first
    int decodes_ = 0;
};
