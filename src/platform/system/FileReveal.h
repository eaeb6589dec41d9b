#pragma once
// Shows a file to the user in the desktop's file manager, selected.

#include <QString>

#include <functional>

namespace FileReveal {

// How the file was shown.
enum class Outcome { selectedInFileManager, folderOpened, failed };

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems)
// to show the file selected; where no file manager answers that interface,
// opens the file's folder with the desktop's default handler. Returns at once.
Outcome reveal(const QString& path);

// Replaces how files are revealed (tests record the path); an empty function
// restores the desktop.
void setRevealer(std::function<Outcome(const QString& path)> revealer);

}  // namespace FileReveal
