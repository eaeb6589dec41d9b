#include "app/viewer/model/ViewerFolder.h"

#include "platform/codecs/ImageFormat.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace {

QCollator naturalCollator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Digit runs compare by value and the text between them by the collation,
// so the order does not depend on the collation's own numeric mode (which
// the C locale lacks).
int naturalCompare(const QCollator& collator, const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a[i].isDigit(), db = b[j].isDigit();
        qsizetype ei = i, ej = j;
        while (ei < a.size() && a[ei].isDigit() == da) ++ei;
        while (ej < b.size() && b[ej].isDigit() == db) ++ej;
        const QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
        int order = 0;
        if (da && db) {
            // By value: leading zeros aside, the longer run is the larger number.
            qsizetype za = 0, zb = 0;
            while (za < ra.size() - 1 && ra[za] == u'0') ++za;
            while (zb < rb.size() - 1 && rb[zb] == u'0') ++zb;
            const QStringView va = ra.mid(za), vb = rb.mid(zb);
            order = va.size() != vb.size() ? (va.size() < vb.size() ? -1 : 1) : va.compare(vb);
        } else {
            order = collator.compare(ra, rb);
        }
        if (order != 0) return order;
        i = ei;
        j = ej;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// A regular file whose first bytes are one of the photo types, whatever its name.
bool hasImageHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(64);
    switch (codecs::sniffImageFormat(reinterpret_cast<const std::uint8_t*>(head.constData()), std::size_t(head.size()))) {
    case codecs::ImageFormat::JPEG:
    case codecs::ImageFormat::PNG:
    case codecs::ImageFormat::HEIC:
    case codecs::ImageFormat::TIFF:
    case codecs::ImageFormat::GIF:
    case codecs::ImageFormat::WebP:
    case codecs::ImageFormat::BMP: return true;
    case codecs::ImageFormat::Unknown:
    case codecs::ImageFormat::RAW: return false;
    }
    return false;
}

// Names that compare equal still get one fixed order.
bool naturalLess(const QCollator& collator, const QString& a, const QString& b) {
    const int order = naturalCompare(collator, a, b);
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

namespace ViewerFolder {

bool hasImageExtension(const QString& fileName) {
    static const QStringList extensions = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("png"),
        QStringLiteral("heic"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("bmp"),
    };
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    return extensions.contains(fileName.mid(dot + 1).toLower());
}

void sortNaturally(QStringList& names) {
    const QCollator collator = naturalCollator();
    std::sort(names.begin(), names.end(),
              [&collator](const QString& a, const QString& b) { return naturalLess(collator, a, b); });
}

std::vector<ViewerEntry> listImages(const QString& folder) {
    const QDir dir(folder);
    std::vector<ViewerEntry> found;
    // Hidden entries are never listed, nor folders.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
        // A link counts by what it points at, and only a regular file there:
        // opening a pipe named "x.jpg" would wait for a writer forever.
        struct stat st {};
        const QString path = entry.absoluteFilePath();
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Named as a photo, or one by its first bytes as the editor reads it.
        if (!hasImageExtension(entry.fileName()) && !hasImageHeader(path)) continue;
        found.push_back({path, entry.fileName(), qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                         qint64(st.st_size)});
    }
    const QCollator collator = naturalCollator();
    std::sort(found.begin(), found.end(), [&collator](const ViewerEntry& a, const ViewerEntry& b) {
        return naturalLess(collator, a.name, b.name);
    });
    return found;
}

}  // namespace ViewerFolder
