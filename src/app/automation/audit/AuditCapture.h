#pragma once
// Screenshots and picture fingerprints of the self-audit.

#include <QImage>
#include <QString>

namespace UIAuditRunner {

// Writes a PNG of the program's first visible top-level window (else the
// active one) to `path`; false when there is no window or the write failed.
bool captureMainWindow(const QString& path);
// 64-bit FNV-1a of the picture's PNG encoding in lower-case hexadecimal;
// empty for a null picture.
QString previewFingerprint(const QImage& image);
// FNV-1a over bytes, as the fingerprints use it.
quint64 fnv1a64(const QByteArray& bytes);

}  // namespace UIAuditRunner
