#pragma once
// What the viewer lists of a folder: its own image files (no subfolders, no
// hidden files, nothing but regular files), in the order a file manager
// shows them.

#include <QString>
#include <QStringList>

#include <vector>

// One listed file: where it is and the stamp its thumbnail is kept under.
struct ViewerEntry {
    QString path;
    QString name;
    qint64 modified = 0;  // ms since the epoch
    qint64 bytes = 0;

    bool operator==(const ViewerEntry&) const = default;
};

namespace ViewerFolder {

// True for the file-name extensions of the types the program opens as
// photos (JPEG, PNG, HEIC, TIFF, GIF, WebP, BMP), in any letter case.
bool hasImageExtension(const QString& fileName);

// File-manager order: case-insensitive, runs of digits by their value
// ("Img_1.png", "img_2.jpg", "IMG_10.JPG").
void sortNaturally(QStringList& names);

// The folder's direct image files, sorted by name: named with an image
// extension, or starting with the bytes of one of those types whatever the
// name (a PNG saved as "scan.dat"). A pipe, device or link
// to anything but a regular file is left out even when named like an
// image; an unreadable folder lists nothing.
std::vector<ViewerEntry> listImages(const QString& folder);

}  // namespace ViewerFolder
