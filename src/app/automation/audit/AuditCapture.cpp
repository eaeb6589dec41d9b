#include "app/automation/audit/AuditCapture.h"

#include "app/core/NumberText.h"

#include <cmath>

#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/session/SiblingPhotos.h"
#include "platform/codecs/PngBytes.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/system/FileOps.h"
#include "platform/tasks/JobQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace UIAuditRunner {

QString editorPreviewPrint(const ImageEditorViewModel& editor) {
    const OptionalBitmap preview = editor.previewImage.get();
    return preview ? previewFingerprint(*preview) : QString();
}

QString passFail(bool pass) { return pass ? QStringLiteral("pass") : QStringLiteral("fail"); }
QString truth(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString whole(double value) {
    return std::isfinite(value) ? QString::number(qint64(std::trunc(value))) : QStringLiteral("?");
}

QString decimalText(double value) {
    QString text = NumberText::shortest(value);
    const bool plainNumber = std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'));
    if (plainNumber) text += QStringLiteral(".0");
    return text;
}

namespace {

QByteArray pngBytes(const QImage& image) { return codecs::pngBytes(image); }

QWidget* frontWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu")) return w;
    return QApplication::activeWindow();
}

// The program's main window; else the first visible window.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow")) return w;
    return frontWindow();
}

}  // namespace

namespace {

// The screens refresh from their state on a later turn of the event loop, so
// a shot taken right after a change would show the screen as it was. Only
// those refreshes and the relayouts they ask for run here: no timer, and so
// no later step of a run, can start inside a shot.
void bringScreensUpToDate(QWidget& window) {
    for (int round = 0; round < 4; ++round) {
        for (RefreshCoalescer* c : window.findChildren<RefreshCoalescer*>())
            if (c->pending()) QCoreApplication::sendPostedEvents(c, QEvent::MetaCall);
        // A layout that changes asks its parent's on the next turn: a few rounds reach the top.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

}  // namespace

bool captureMainWindow(const QString& path) {
    QWidget* window = mainWindow();
    if (!window) return false;
    bringScreensUpToDate(*window);
    QPixmap picture = window->grab();
    if (picture.isNull()) return false;
    // Palettes and sheets open over the window are part of what it shows.
    QPainter painter(&picture);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || !w->isWindow() || w->inherits("QMenu") || w->inherits("QToolTip") ||
            w->windowType() == Qt::ToolTip)
            continue;
        QPoint at = w->geometry().topLeft() - window->geometry().topLeft();
        if (!QRect(QPoint(), window->size()).contains(QRect(at, w->size()).center()))
            at = QPoint((window->width() - w->width()) / 2, (window->height() - w->height()) / 2);
        painter.drawPixmap(at, w->grab());
    }
    painter.end();
    const QByteArray png = pngBytes(picture.toImage());
    if (png.isEmpty()) return false;
    return FileOps::writeFileAtomically(path, png);
}

QImage grabShownCanvas() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* canvas = qobject_cast<ImageCanvasView*>(w); canvas && canvas->isVisible())
            return canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return {};
}

QRect changedBox(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) return {};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int left = x.width(), top = x.height(), right = -1, bottom = -1;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (p[col] != q[col]) {
                left = std::min(left, col), right = std::max(right, col);
                top = std::min(top, row), bottom = std::max(bottom, row);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

quint64 fnv1a64(const QByteArray& bytes) {
    quint64 h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

QString previewFingerprint(const QImage& image) {
    if (image.isNull()) return {};
    const QByteArray png = pngBytes(image);
    if (png.isEmpty()) return {};
    return QString::number(fnv1a64(png), 16);
}

bool editorBusy(const ImageEditorViewModel& e) {
    return e.isOpening() || e.hasWorkInFlight() || e.hasPendingPreviewUpdate() || e.isRenderingPreview() ||
           e.jobs().isBusy();
}

namespace {

void pollIdle(const ImageEditorViewModel& editor, QPointer<QObject> context, std::shared_ptr<QElapsedTimer> since,
              qint64 limitMs, std::function<void()> then) {
    if (!context) return;
    if (!editorBusy(editor) || since->elapsed() >= limitMs) return then();
    // Real time even when the run's pauses are cut to nothing: spinning here
    // would take a core from the work being waited for.
    QTimer::singleShot(15, context.data(), [&editor, context, since, limitMs, then = std::move(then)]() mutable {
        pollIdle(editor, context, since, limitMs, std::move(then));
    });
}

}  // namespace

void whenEditorIdle(const ImageEditorViewModel& editor, QObject* context, qint64 limitMs, std::function<void()> then) {
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    pollIdle(editor, QPointer<QObject>(context), since, limitMs, std::move(then));
}

void forEachInTurn(int count, std::function<void(int, std::function<void()>)> body, std::function<void()> done) {
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [count, body = std::move(body), done = std::move(done), weak = std::weak_ptr(step)](int i) {
        if (i >= count) return done();
        const auto self = weak.lock();
        body(i, [self, i] {
            if (self) (*self)(i + 1);
        });
    };
    (*step)(0);
}

void raiseFrontWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            w->raise();
            w->activateWindow();
            return;
        }
}

namespace {

// Starts an open that takes a callback; `then` runs once, from the callback or
// at once when the open failed before returning.
void startThen(const std::function<bool(std::function<void(bool)>)>& start, std::function<void()> then) {
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    auto proceed = [pending] {
        if (!*pending) return;
        std::exchange(*pending, {})();
    };
    if (!start([proceed](bool) { proceed(); })) proceed();
}

}  // namespace

void openThen(ImageEditorViewModel& editor, const QUrl& url, std::function<void()> then) {
    startThen([&editor, &url](std::function<void(bool)> done) { return editor.openImage(url, std::move(done)); },
              std::move(then));
}

void browseThen(ImageEditorViewModel& editor, int delta, std::function<void()> then) {
    startThen([&editor, delta](std::function<void(bool)> done) {
        return SiblingPhotos::navigateSiblingPhoto(editor, delta, std::move(done));
    }, std::move(then));
}

}  // namespace UIAuditRunner
