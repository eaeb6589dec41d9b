#pragma once
#include "app/collage/model/CollageLayout.h"

#include <QAbstractButton>

// One layout's button: the cells drawn small where the collage puts them,
// and the layout's title under them.
class CollageLayoutButton : public QAbstractButton {
    Q_OBJECT
public:
    CollageLayoutButton(CollageLayout layout, QWidget* parent = nullptr);
    CollageLayout layout() const { return layout_; }
    QSize sizeHint() const override { return {64, 70}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CollageLayout layout_;
};
