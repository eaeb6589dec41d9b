#pragma once
// Files inside a project package, reached without ever leaving it: only plain
// path components are walked and none of them may be a link. Used by the
// package reader and by the writer when it carries files over.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>
#include <utility>

namespace ProjectPackage::files {

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset();

private:
    int fd_;
};

// Why something could not be had, as the end of a sentence ("is missing").
struct Opened {
    Fd fd;
    QString failure;
    bool missing = false;  // nothing there (as opposed to refused)
    bool ok() const { return bool(fd); }
};

struct ReadOutcome {
    QByteArray bytes;
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

// The plain components of a package-relative path ("." and empty ones
// dropped), or none with the failure ("leads outside the project", …).
std::optional<QStringList> components(const QString& relative, QString* failure);

// The folder that holds the last component, opened for *at calls.
Opened openParent(const QString& root, const QStringList& parts);

// The file `relative` inside `root`, opened non-blocking (never followed
// when it is a link); it is not checked to be a regular file yet.
Opened openFile(const QString& root, const QString& relative);

// The whole of an opened file when it is a regular file within maxBytes.
ReadOutcome readOpened(const Fd& fd, qint64 maxBytes);
ReadOutcome readBeneath(const QString& root, const QString& relative, qint64 maxBytes);
// A file named by full path (a legacy project's photo), links followed.
ReadOutcome readAnywhere(const QString& path, qint64 maxBytes);

// Device and inode of an opened file, to tell two names of one file.
std::optional<std::pair<dev_t, ino_t>> identity(const Fd& fd);

}  // namespace ProjectPackage::files
