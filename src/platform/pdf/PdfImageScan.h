#pragma once
// The sizes of the images a PDF file holds, read from their dictionaries in
// the file's bytes without drawing anything: the renderer decodes each image
// whole when it draws it, whatever size it is drawn at, so its own pixels
// count against memory before a page is drawn.

#include <QByteArray>
#include <QSize>

#include <vector>

namespace pdf {

// Every image XObject whose /Width and /Height can be read (direct numbers
// or plain indirect objects, a few hundred of those); images whose sizes
// cannot be read are left out.
// At most `maxImages` are looked at.
std::vector<QSize> imageSizesIn(const QByteArray& bytes, int maxImages = 100000);

}  // namespace pdf
