#pragma once
// The user's standard folders and the program's private temporary folder.

#include <QString>

namespace Folders {

QString home();
QString pictures();
QString downloads();
// Per-user application data (XDG data home); callers add their own subfolder.
QString applicationSupport();

// True when `path` is a folder a file panel may open in and list: an
// existing folder this user can read and enter, not inside the kernel's
// pseudo file systems (/proc, /sys, /dev and the like), whose entries are
// devices and live kernel files that listing or sniffing may block on.
bool isOrdinaryFolder(const QString& path);

// A folder only this user can enter (mode 0700), made on first use and removed
// with everything in it when the process exits. Every temporary file of the
// program lives here, never directly in the shared system temp folder.
// Empty when it cannot be created.
QString temporaryRoot();

// A new, empty, uniquely named file or folder inside temporaryRoot(), named
// prefix + random part + suffix. Returns its path, or an empty string (with the
// reason in *error) when it cannot be created.
QString makeTemporaryFile(const QString& prefix, const QString& suffix = {}, QString* error = nullptr);
QString makeTemporaryFolder(const QString& prefix, QString* error = nullptr);

// A folder of the program's own under the user's cache folder
// (XDG cache home / "QuilmarStudio" / name), only this user can enter
// (mode 0700). Unlike temporaryRoot() it outlives the process: files handed to
// other programs stay readable after exit. Empty (with the reason in *error)
// when it cannot be made, or when something other than this user's folder
// already has the name.
QString privateCacheFolder(const QString& name, QString* error = nullptr);

}  // namespace Folders
