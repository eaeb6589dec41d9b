/*
 * Drives and reads the photo canvas for automated runs. It finds the first visible ImageCanvasView
 * among the top-level windows, fakes a left-button drag by sending mouse events straight to it,
 * and renders the editor's selection mask into an image scaled to the requested size.
 */
#include "app/automation/audit/AuditCanvasGestures.h"

#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/selection/SelectionMasks.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"

#include <QApplication>
#include <QMouseEvent>

namespace UIAuditRunner {

ImageCanvasView* shownCanvas() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (ImageCanvasView* c : top->findChildren<ImageCanvasView*>())
            if (c->isVisible()) return c;
    return nullptr;
}

bool dragOnCanvas(QPointF by) {
    ImageCanvasView* canvas = shownCanvas();
    if (!canvas) return false;
    const QPointF from = QRectF(canvas->rect()).center();
    // Events go through sendEvent, so the canvas handles each one before the next is sent;
    // `buttons` holds what is still pressed.
    const auto send = [canvas](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Six moves at sixths of `by`; for by = (60, 30) the pointer passes (10, 5), (20, 10) … (60,
    // 30) from the centre.
    for (int k = 1; k <= 6; ++k) send(QEvent::MouseMove, from + by * (k / 6.0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    return true;
}

QImage selectionMaskPicture(const ImageEditorViewModel& editor, QSize size) {
    const auto source = editor.currentSourceImage();
    if (!source || !editor.selection().selectionMaskCIImage.get().has_value()) return {};
    const auto mask = SelectionOps::selectionMaskCI(editor, *source);
    if (!mask) return {};
    // Read as data: the grey level is the coverage, not a colour to encode.
    QImage picture;
    if (!SelectionMasks::dataContext()->renderToARGB32(*mask, source->extent(), picture)) return {};
    // The mask is scaled to `size` without keeping its aspect ratio.
    return picture.scaled(size);
}

}  // namespace UIAuditRunner
