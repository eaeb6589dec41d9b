#pragma once
#include "app/core/RGBAColor.h"
#include "platform/observation/Binding.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QPointer>

// A colour well over a bound colour: it shows the colour opaque and opens a
// colour dialog that writes every colour the user passes through at once, as
// red, green and blue with alpha 1 (the dialog's alpha is shown, never kept).
class ColorWell : public QAbstractButton {
    Q_OBJECT
public:
    ColorWell(Binding<RGBAColor> color, int width, QWidget* parent = nullptr);

    // What a colour picked in the dialog stores.
    static RGBAColor opaque(const QColor& picked);
    // The colour shown: the bound one without its alpha.
    static QColor shown(const RGBAColor& color);

    // Writes a picked colour, as the dialog does.
    void pick(const QColor& color);
    void openDialog();
    QColorDialog* dialog() const { return dialog_; }

    QSize sizeHint() const override { return {width_, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Binding<RGBAColor> color_;
    int width_;
    QPointer<QColorDialog> dialog_;
};
