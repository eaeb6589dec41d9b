#pragma once
// Screenshots and picture fingerprints of the self-audit.

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class ImageEditorViewModel;
class QObject;
class QUrl;

namespace UIAuditRunner {

// Writes a PNG of the program's main window, the palettes and sheets open
// over it drawn in, to `path`; false when there is no window or the write failed.
bool captureMainWindow(const QString& path);
// 64-bit FNV-1a of the picture's PNG encoding in lower-case hexadecimal;
// empty for a null picture.
QString previewFingerprint(const QImage& image);
// FNV-1a over bytes, as the fingerprints use it.
quint64 fnv1a64(const QByteArray& bytes);
// The shortest decimal that reads back as the same double, with ".0" after
// whole numbers (90.0, 127.0, -1.0); never the user's locale.
QString decimalText(double value);
// The fingerprint of the editor's preview; empty when there is none.
QString editorPreviewPrint(const ImageEditorViewModel& editor);
// "pass" or "fail"; "true" or "false"; a double cut to a whole number ("?" when not finite).
QString passFail(bool pass);
QString truth(bool value);
QString whole(double value);
// True while the editor opens a photo, renders its preview or runs work.
bool editorBusy(const ImageEditorViewModel& editor);
// Calls `then` once the editor is no longer busy, or after `limitMs` of real
// time; checked on later event-loop turns, with `context` guarding the call.
void whenEditorIdle(const ImageEditorViewModel& editor, QObject* context, qint64 limitMs, std::function<void()> then);
// body(i, next) for i = 0 … count − 1, each after the one before has called
// its `next`, then done(). Each `next` holds the chain, so it lives until the
// last step has run.
void forEachInTurn(int count, std::function<void(int, std::function<void()>)> body, std::function<void()> done);
// What the photo canvas on screen shows now (painted afresh); null when no
// canvas is visible.
QImage grabShownCanvas();
// The box of pixels where two same-size pictures differ; empty when they
// are the same or differ in size.
QRect changedBox(const QImage& a, const QImage& b);
// Brings the program's first visible window to the front.
void raiseFrontWindow();
// Opens `url` in the editor and calls `then` once the open has ended,
// whatever its outcome (at once when it failed before returning).
void openThen(ImageEditorViewModel& editor, const QUrl& url, std::function<void()> then);
// Opens the photo `delta` places away in the folder and calls `then` once that
// has ended, or at once when there is none to open.
void browseThen(ImageEditorViewModel& editor, int delta, std::function<void()> then);

}  // namespace UIAuditRunner
