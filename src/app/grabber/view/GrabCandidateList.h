#pragma once
#include <QAbstractListModel>
#include <QStyledItemDelegate>

class GrabPhotosModel;

// The found images as rows of a list view: only the rows on screen are asked
// for and drawn, so a page of ten thousand images costs no more than ten.
class GrabCandidateListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { AddressRole = Qt::UserRole + 1, SizeLineRole };

    explicit GrabCandidateListModel(GrabPhotosModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After the model's list, ticks or thumbnails changed: a new list resets
    // the rows, anything else repaints the ones on screen.
    void sync();

private:
    GrabPhotosModel& model_;
    QStringList shownIDs_;
};

// One row: the tick, the 56 × 56 thumbnail, then the name, the address and
// "<size> · <where found>", all drawn as plain text.
class GrabCandidateDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int rowHeight = 64;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where the tick of a row drawn in `row` sits.
    static QRect tickRect(const QRect& row);
};
