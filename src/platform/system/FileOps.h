#pragma once
// File replacement that never leaves half a file, and a rename that never
// overwrites what is already there.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace FileOps {

// Writes the whole file through a temporary file in the same folder and a
// rename, so readers see either the old or the new content. On failure the
// old file is untouched, *error (when given) holds a sentence naming the file
// and *reason (when given) only the system's text ("No space left on device").
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                         QString* reason = nullptr);

// Same, with the content streamed by `write` into a device that fails on any
// short write; returning false abandons the write. A symbolic link at `path`
// keeps pointing at the replaced file.
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                         QString* error = nullptr, QString* reason = nullptr);

enum class RenameOutcome { renamed, targetExists, failed };

struct RenameResult {
    RenameOutcome outcome = RenameOutcome::failed;
    QString error;  // empty when renamed
    bool ok() const { return outcome == RenameOutcome::renamed; }
};

// Moves `from` to `to` only when nothing exists at `to`; the check and the
// move are one step, so a file that appears in between is not replaced.
RenameResult renameNoReplace(const QString& from, const QString& to);

// Swaps two existing items (files or folders) in one step, so each name
// always holds one complete item. `unsupported` is set (and nothing changes)
// when the file system cannot swap; callers then fall back to two renames.
RenameResult exchange(const QString& a, const QString& b, bool* unsupported = nullptr);

}  // namespace FileOps
