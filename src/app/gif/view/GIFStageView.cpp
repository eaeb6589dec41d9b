/*
 * Paints the selected frame as the export would render it, fitted inside a 16-pixel margin over a
 * hatched backdrop. Left-button drags become paint stamps on that frame while the model's paint
 * mode is on. shownImage composes the frame through GIFComposition and caches the result under a
 * text key built from its inputs, so repaints reuse it until one of them changes. framePoint runs
 * the drawing geometry backwards, from a widget point through the fitted output rectangle and any
 * scene-frame hole to source-picture pixels, and paintAt feeds those points to the model.
 */
#include "app/gif/view/GIFStageView.h"

#include "app/core/KVTheme.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/ops/GIFComposition.h"
#include "app/gif/ops/GIFSceneFrameCompositor.h"
#include "platform/observation/RefreshCoalescer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

GIFStageView::GIFStageView(GIFCreatorViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model), coalescer_(new RefreshCoalescer(&model, [this] { update(); }, this)) {
    setMinimumSize(240, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Scales both sides by the smaller of the two ratios and centres the result. Example: a 400×300
// picture in a 200×200 area gives ratios 0.5 and 0.667, so the scale is 0.5 and the result is
// 200×150 at (0, 25). A picture side of 1 or less is treated as 1.
QRectF GIFStageView::fitRect(QSizeF pic, QSizeF area) {
    const double sx = pic.width() > 1 ? area.width() / pic.width() : area.width();
    const double sy = pic.height() > 1 ? area.height() / pic.height() : area.height();
    const double s = std::min(sx, sy);
    const QSizeF d(pic.width() * s, pic.height() * s);
    return {(area.width() - d.width()) / 2, (area.height() - d.height()) / 2, d.width(), d.height()};
}

QRectF GIFStageView::area() const {
    // Drawing and hit testing both use this rectangle, shrunk by margin on every side.
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

QImage GIFStageView::shownImage() const {
    if (!model_.hasSelection()) return {};
    const int index = model_.selectedIndex.get();
    const auto& frame = model_.frames->at(std::size_t(index));
    // While this frame is being painted, its paint preview is shown instead of the stored picture.
    const bool painting = model_.paintingFrameIndex() == index && !model_.paintPreview().isNull();
    const QImage picture = painting ? model_.paintPreview() : model_.picture(frame.url);
    if (picture.isNull()) return {};
    // What the export writes for this frame: resized, captioned, inside the scene frame.
    const GIFComposition::Settings s = model_.compositionSettings();
    const GIFComposition::Caption& c = s.caption;
    const bool captioned = GIFComposition::captionApplies(c, index, s.selectedIndex);
    // The key holds what composeFrame depends on. The image's cacheKey changes when its pixels
    // change, and the caption fields are added only when the caption applies to this frame, so
    // caption edits do not recompose frames the caption does not touch.
    const QString key = QStringLiteral("%1|%2|%3x%4|%5|%6|%7")
                            .arg(frame.url.toString(), rawValue(s.scene))
                            .arg(s.canvas.width()).arg(s.canvas.height()).arg(index).arg(picture.cacheKey())
                            .arg(captioned ? QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                                 .arg(c.text, c.fontName)
                                                 .arg(c.outline).arg(c.align).arg(c.opacity).arg(c.marquee)
                                                 .arg(s.frameCount)
                                           : QString());
    // Only a changed key recomposes; both cache members are mutable so this const getter can
    // refill them.
    if (key != previewKey_) {
        preview_ = GIFComposition::composeFrame(picture, index, s);
        previewKey_ = key;
    }
    return preview_;
}

std::optional<QPointF> GIFStageView::framePoint(QPointF widgetPoint) const {
    if (!model_.hasSelection()) return std::nullopt;
    const auto& frame = model_.frames->at(std::size_t(model_.selectedIndex.get()));
    const QImage picture = model_.picture(frame.url);
    if (picture.isNull()) return std::nullopt;
    // The result is scaled to the size the model reports for the picture, or to the loaded image's
    // size when it reports none.
    const QSizeF full = QSizeF(model_.pictureSize(frame.url).value_or(picture.size()));
    const QRectF a = area();
    const GIFSceneFrameKind scene = model_.sceneFrame.get();
    // The stage shows the frame at the output size, stretched to it as the export does.
    const QSizeF shown = QSizeF(model_.resolvedOutputSize());
    const QRectF fit = fitRect(shown, a.size()).translated(a.topLeft());
    if (!fit.contains(widgetPoint) || fit.width() <= 0 || fit.height() <= 0) return std::nullopt;
    // In the shown picture's own coordinates (top-left origin).
    QPointF p((widgetPoint.x() - fit.x()) * shown.width() / fit.width(),
              (widgetPoint.y() - fit.y()) * shown.height() / fit.height());
    QRectF content(QPointF(0, 0), shown);
    if (scene != GIFSceneFrameKind::none) {
        // Through the hole the picture is drawn in, not the whole composite.
        using namespace GIFSceneFrameCompositor;
        // hole measures y from the bottom; topLeft flips a rectangle into the top-left coordinates
        // that p uses.
        const QRectF h = hole(scene, shown);
        auto topLeft = [&](const QRectF& r) { return QRectF(r.x(), shown.height() - r.bottom(), r.width(), r.height()); };
        QRectF holeTL = topLeft(h);
        if (hasSecondHole(scene)) {
            const QRectF second = topLeft(secondHole(h, shown));
            // A point in the second hole is moved by the offset between the two holes, so both
            // holes map onto the same picture area.
            if (second.contains(p)) p -= second.topLeft() - holeTL.topLeft();
        }
        const GIFViewport v = GIFSceneFrames::viewport(scene);
        QPainterPath clip;
        // Oval viewports and two-hole scenes are hit-tested against an ellipse. Other viewports
        // use a rounded rectangle whose radius is cornerRadius times the hole's shorter side.
        if (v.oval || hasSecondHole(scene)) clip.addEllipse(holeTL);
        else clip.addRoundedRect(holeTL, v.cornerRadius * std::min(holeTL.width(), holeTL.height()),
                                 v.cornerRadius * std::min(holeTL.width(), holeTL.height()));
        if (!clip.contains(p)) return std::nullopt;
        content = contentRectTopLeft(scene, shown, shown);
    }
    if (content.width() <= 0 || content.height() <= 0) return std::nullopt;
    // Example with no scene frame: an output of 200×100 fitted at (10, 10, 400, 200) turns a click
    // at (210, 110) into p = (100, 50). With a 1000×500 picture, that becomes (500, 250).
    return QPointF((p.x() - content.x()) / content.width() * full.width(),
                   (p.y() - content.y()) / content.height() * full.height());
}

void GIFStageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The canvas backdrop: dark diagonal hatch.
    p.fillRect(rect(), KVTheme::hatch());
    p.setPen(QPen(KVTheme::withOpacity(Qt::white, 0.04), 1));
    // The lines start at x = -height and step by 12, so the 45-degree lines, each spanning height
    // pixels to the right, also cover the left edge.
    for (int x = -height(); x < width(); x += 12) p.drawLine(x, height(), x + height(), 0);

    const QImage shown = shownImage();
    if (shown.isNull()) {
        const QRect r = rect();
        QFont title = font();
        title.setPointSizeF(15);
        title.setWeight(QFont::DemiBold);
        p.setFont(title);
        p.setPen(KVTheme::text());
        p.drawText(QRect(r.x(), r.center().y() - 30, r.width(), 26), Qt::AlignCenter,
                   QStringLiteral("Drop a movie or photos here"));
        QFont callout = font();
        callout.setPointSizeF(11);
        p.setFont(callout);
        p.setPen(KVTheme::textDim());
        p.drawText(QRect(r.x() + 8, r.center().y() + 6, r.width() - 16, 40), Qt::AlignHCenter | Qt::TextWordWrap,
                   QStringLiteral("or use Add / Import Movie \u2014 then Paint / Edit Frame with every editor tool"));
    } else {
        const QRectF a = area();
        p.drawImage(fitRect(shown.size(), a.size()).translated(a.topLeft()), shown);
    }
    // The badge is drawn over either state whenever paint mode is on, with the frame numbered from
    // 1.
    if (model_.paintMode.get()) {
        QFont f = font();
        f.setPointSizeF(11);
        f.setBold(true);
        p.setFont(f);
        const QString text = QStringLiteral("PAINT ON FRAME %1").arg(model_.selectedIndex.get() + 1);
        const QRectF tr = QFontMetricsF(f).boundingRect(text).adjusted(-6, -6, 6, 6);
        const QRectF badge(8, 8, tr.width(), tr.height());
        QPainterPath path;
        path.addRoundedRect(badge, 4, 4);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, KVTheme::withOpacity(QColor(255, 59, 48), 0.85));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
}

void GIFStageView::paintAt(QPointF widgetPoint) {
    if (!model_.paintMode.get()) return;
    const auto pt = framePoint(widgetPoint);
    if (!pt) return;  // outside the drawn picture: the stroke resumes when it comes back
    // The model's last stroke point is passed along with the new point.
    model_.stampPaint(*pt, model_.lastPaintPt.get());
}

void GIFStageView::mousePressEvent(QMouseEvent* e) {
    // Only the left button starts a stroke; other buttons leave dragging_ unchanged.
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    paintAt(e->position());
}

void GIFStageView::mouseMoveEvent(QMouseEvent* e) {
    // dragging_ limits painting to a stroke begun with a left press.
    if (dragging_) paintAt(e->position());
}

void GIFStageView::mouseReleaseEvent(QMouseEvent* e) {
    // A stroke ends only on a left release that follows a left press, so endPaintStroke is called
    // once per stroke.
    if (e->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    model_.endPaintStroke();
}

void GIFStageView::contextMenuEvent(QContextMenuEvent* e) {
    // No menu appears when no filler is set or when the filler adds no actions.
    if (!fillMenu) return;
    QMenu menu(this);
    fillMenu(menu);
    if (!menu.isEmpty()) menu.exec(e->globalPos());
}
