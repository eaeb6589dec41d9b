/*
 * Shows GrabPhotosModel's found images as rows of a list view and draws each row. The list model
 * reads candidates, ticks and thumbnails from GrabPhotosModel on every data() call and keeps only
 * shownIDs_, the ids the view was last told about. sync() must run after the model's list changes
 * so the row count follows it. The delegate draws the tick, thumbnail and three text lines, and
 * turns a click on the tick into setData, which hands the new tick to
 * GrabPhotosModel::setSelected.
 */
#include "app/grabber/view/GrabCandidateList.h"

#include "app/core/KVTheme.h"
#include "app/core/OutsideText.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/grabber/ops/WebGalleryGrabber.h"

#include "platform/ui/TextStyle.h"
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// Goes through candidateName, so a row shows the address's last part without bidirectional or
// other invisible format marks.
QString rowName(const WebGalleryCandidate& c) { return WebGalleryGrabber::candidateName(c.url); }

// Side of the square thumbnail in pixels; in a 64 px row it leaves 4 px above and below.
constexpr int kThumb = 56;

}  // namespace

GrabCandidateListModel::GrabCandidateListModel(GrabPhotosModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
    // Seeded from the list so rowCount matches it from the start; sync() later compares the live
    // list against these ids.
    for (const auto& c : model_.candidates.get()) shownIDs_ << c.id;
}

int GrabCandidateListModel::rowCount(const QModelIndex& parent) const {
    // Counts shownIDs_, not the live list, so the view sees a new length only after sync() resets
    // the rows.
    return parent.isValid() ? 0 : int(shownIDs_.size());
}

QVariant GrabCandidateListModel::data(const QModelIndex& index, int role) const {
    const auto& list = model_.candidates.get();
    // The live list may already be shorter than the rows the view knows about until sync() runs,
    // so a row past its end yields an empty value.
    if (!index.isValid() || size_t(index.row()) >= list.size()) return {};
    const WebGalleryCandidate& c = list[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return OutsideText::cut(rowName(c), OutsideText::kLineChars);
    case AddressRole: return OutsideText::cut(c.url.toString(QUrl::FullyEncoded), OutsideText::kLineChars);
    case SizeLineRole:
        return GrabPhotosModel::dimLabel(c) + QStringLiteral(" \u00b7 ") +
               OutsideText::cut(c.sourceHint, OutsideText::kLineChars);
    // Ticks are looked up by candidate id in the selection set, not by row.
    case Qt::CheckStateRole: return model_.selectedIDs->contains(c.id) ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole: {
        const auto it = model_.thumbnails->constFind(c.id);
        // With no thumbnail yet the value is empty, and the delegate draws the faint placeholder
        // instead.
        return it != model_.thumbnails->constEnd() ? QVariant::fromValue(*it) : QVariant();
    }
    case Qt::ToolTipRole: return OutsideText::cut(c.url.toString(QUrl::FullyEncoded), OutsideText::kLineChars);
    default: return {};
    }
}

bool GrabCandidateListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const auto& list = model_.candidates.get();
    // Only the tick is writable; any other role, or a row past the live list, is refused.
    if (role != Qt::CheckStateRole || !index.isValid() || size_t(index.row()) >= list.size()) return false;
    model_.setSelected(list[size_t(index.row())].id, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags GrabCandidateListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}

void GrabCandidateListModel::sync() {
    const auto& list = model_.candidates.get();
    bool same = qsizetype(list.size()) == shownIDs_.size();
    // Rows stand for the same candidates only if the length and every id match in order: [a,b,c]
    // becoming [a,c] fails and resets.
    for (size_t i = 0; same && i < list.size(); ++i) same = list[i].id == shownIDs_[qsizetype(i)];
    if (!same) {
        beginResetModel();
        shownIDs_.clear();
        shownIDs_.reserve(qsizetype(list.size()));
        for (const auto& c : list) shownIDs_ << c.id;
        endResetModel();
    } else if (!shownIDs_.isEmpty()) {
        // Same ids: every row is marked changed for ticks and thumbnails only. An empty list skips
        // this, since the last row would be -1.
        emit dataChanged(index(0), index(int(shownIDs_.size()) - 1), {Qt::CheckStateRole, Qt::DecorationRole});
    }
}

QRect GrabCandidateDelegate::tickRect(const QRect& row) {
    // A 16 × 16 box 6 px from the row's left edge, centred vertically: a row with top 0 and height
    // 64 has centre y 31, so the box starts at y 23.
    return QRect(row.left() + 6, row.center().y() - 8, 16, 16);
}

QSize GrabCandidateDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Width 0 leaves the width to the view; the fixed height matches the uniform row size the list
    // view is told to use.
    return QSize(0, rowHeight);
}

void GrabCandidateDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Clip, render hints, font and pen are changed below; restore() at the end keeps them from
    // leaking into the next row.
    p->save();
    const QRect r = option.rect;
    QStyleOptionButton tick;
    tick.rect = tickRect(r);
    tick.state = QStyle::State_Enabled |
                 (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &tick, p, widget);

    // The thumbnail starts 11 px right of the tick: with the row at x 0 the tick's right edge is
    // 21, so the square spans x 32 to 88.
    const QRectF thumbRect(tick.rect.right() + 11, r.top() + (r.height() - kThumb) / 2.0, kThumb, kThumb);
    QPainterPath clip;
    clip.addRoundedRect(thumbRect, 6, 6);
    p->setRenderHint(QPainter::Antialiasing);
    const QImage thumb = index.data(Qt::DecorationRole).value<QImage>();
    if (!thumb.isNull()) {
        p->setClipPath(clip);
        // Scaled to fill the square, cropped to it.
        const QSizeF fill = QSizeF(thumb.size()).scaled(thumbRect.size(), Qt::KeepAspectRatioByExpanding);
        // Centred on the square, so the overflow is cropped evenly: a 200 × 100 image becomes 112
        // × 56, and 28 px are cut from each side.
        const QRectF target(thumbRect.center().x() - fill.width() / 2, thumbRect.center().y() - fill.height() / 2,
                            fill.width(), fill.height());
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(target, thumb);
        // Turned off again so the text lines are not clipped to the thumbnail.
        p->setClipping(false);
    } else {
        p->fillPath(clip, QColor(255, 255, 255, 15));
    }

    const int textLeft = int(thumbRect.right()) + 10;
    // Clamped at zero so a very narrow row draws no text rather than using a negative width.
    const int textWidth = std::max(0, r.right() - 4 - textLeft);
    // The name at the body size, the address and size a little smaller.
    const QFont nameFont = TextStyle::font(TextRole::headline);
    const QFont smallFont = TextStyle::font(TextRole::footnote);
    const QFontMetrics nameMetrics(nameFont), smallMetrics(smallFont);
    // Height of the three-line block: the name, two small lines and two 2 px gaps, which is used
    // to centre the block in the row.
    const int lines = nameMetrics.height() + 2 * smallMetrics.height() + 4;
    int y = r.top() + (r.height() - lines) / 2;
    const auto line = [&](const QString& text, const QFont& font, const QFontMetrics& fm, const QColor& color,
                          Qt::TextElideMode elide) {
        p->setFont(font);
        p->setPen(color);
        p->drawText(QRect(textLeft, y, textWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(text, elide, textWidth));
        // Each call moves y down one line plus the 2 px gap counted in `lines`.
        y += fm.height() + 2;
    };
    line(index.data(Qt::DisplayRole).toString(), nameFont, nameMetrics, KVTheme::text(), Qt::ElideRight);
    // The address is elided in the middle, so its host and its file part both stay visible.
    line(index.data(GrabCandidateListModel::AddressRole).toString(), smallFont, smallMetrics, QColor(255, 255, 255, 150),
         Qt::ElideMiddle);
    line(index.data(GrabCandidateListModel::SizeLineRole).toString(), smallFont, smallMetrics, KVTheme::textDim(),
         Qt::ElideRight);
    p->restore();
}

bool GrabCandidateDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    // Only a release counts; returning false leaves other events to the view.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The hit area is the tick grown by 4 px on each side, 24 × 24, so a near miss still toggles
    // it.
    if (mouse->button() != Qt::LeftButton || !tickRect(option.rect).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint()))
        return false;
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Writes the opposite of the current tick through setData, which passes it to the model's
    // selection.
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
