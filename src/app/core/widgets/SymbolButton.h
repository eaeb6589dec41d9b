#pragma once
#include "platform/ui/TextStyle.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <functional>

// A borderless button that draws only its label: a symbol over a short title
// (or beside it). The bars of the main window are built from it.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Style {
        int symbolSize = 16;          // pixels
        QFont titleFont;
        int spacing = 2;              // between symbol and title
        int minWidth = 44;
        int padH = 4, padV = 4;       // around the label
        bool horizontal = false;      // symbol beside the title instead of over it
        QColor color;                 // label colour
        QColor background;            // behind the padded label; invalid = none
        QColor underline;             // a 2-pixel bar along the bottom; invalid = none
        int cornerRadius = 0;
    };

    // A bare symbol with no title, padded by `pad` on every side (the bars' gear and close buttons).
    static Style iconOnly(int symbolSize, int pad, const QColor& color);

    SymbolButton(const QString& symbol, const QString& title, const Style& style, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    const Style& style() const { return style_; }
    void setStyle(const Style& style);
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    QString symbol_;
    Style style_;
    bool hovered_ = false;
    bool keyboardFocus_ = false;  // focus ring only when reached from the keyboard
};
