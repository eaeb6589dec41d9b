#pragma once
// Reading a whole file that comes from outside the program (a photo, the
// defaults file, a project, a template, a launch operand) without ever
// blocking on it and without reading more than a stated limit. The file is
// opened non-blocking, so a pipe or a device never hangs the call; it must be
// a regular file no larger than the limit, or nothing is read at all.

#include <QByteArray>
#include <QString>

namespace SafeFileRead {

enum class Problem {
    none,
    missing,     // nothing at the path
    notAFile,    // a folder, pipe, device or socket
    link,        // a symbolic link where none may be followed
    tooLarge,    // over the limit for its kind
    unreadable,  // the system refused (permission, I/O error, …)
};

struct Result {
    QByteArray bytes;  // the whole file; empty unless ok()
    Problem problem = Problem::none;
    int error = 0;     // errno behind missing and unreadable
    QString reason;    // why, short, to follow a dash: "a pipe, not a file", "larger than 16 MB", "Permission denied"
    bool ok() const { return problem == Problem::none; }
};

enum class Links { follow, refuse };

// Reads the file at `path` when it is a regular file of at most `maxBytes`.
// With Links::refuse a symbolic link at the path itself is refused.
Result readFile(const QString& path, qint64 maxBytes, Links links = Links::follow);

// Reads a descriptor the caller opened with openFlags() (e.g. relative to a
// folder), under the same rules. The caller keeps and closes the descriptor.
Result readOpened(int fd, qint64 maxBytes);

// Looks at `path` without opening it (so without any effect on a device):
// ok() when a regular file of at most `maxBytes` is there; no bytes are read.
Result check(const QString& path, qint64 maxBytes, Links links = Links::follow);

// The open(2) flags for such a file: read-only, non-blocking, close-on-exec,
// never becoming the controlling terminal.
int openFlags();

// A byte count for a person: "900 bytes", "16 MB", "2 GB" (units of 1024).
QString sizeText(qint64 bytes);

}  // namespace SafeFileRead
