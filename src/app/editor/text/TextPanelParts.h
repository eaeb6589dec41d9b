#pragma once
// The small controls of the text tool panel: the layer buttons, the colour
// swatches, the alignment buttons and the titled sliders.

#include "app/core/RGBAColor.h"
#include "platform/observation/Binding.h"

#include <QAbstractButton>

#include <optional>

class NumberRow;

// A symbol on a 32 × 28 rounded tile, dimmed while disabled.
class ChromeButton : public QAbstractButton {
    Q_OBJECT
public:
    ChromeButton(const QString& symbol, QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override { return {32, 28}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
};

// A 28 × 28 swatch: a colour, the spectrum or the orange-to-red gradient. It
// shows no selected state.
class TextColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    TextColorSwatch(std::optional<RGBAColor> color, bool spectrum, bool gradient, QWidget* parent = nullptr);
    const std::optional<RGBAColor>& color() const { return color_; }
    bool spectrum() const { return spectrum_; }
    bool gradient() const { return gradient_; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<RGBAColor> color_;
    bool spectrum_, gradient_;
};

// One alignment choice on a 28 × 26 tile, tinted while it is the current one.
class AlignmentButton : public QAbstractButton {
    Q_OBJECT
public:
    AlignmentButton(const QString& symbol, int value, QWidget* parent = nullptr);
    int value() const { return value_; }
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    QSize sizeHint() const override { return {28, 26}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    int value_;
    bool current_ = false;
};

// The font row: the family name written in that family at 14 points and a
// chooser symbol, on a faint rounded tile.
class FontRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FontRowButton(QWidget* parent = nullptr);
    void setFamily(const QString& family);
    const QString& family() const { return family_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString family_;
    QFont face_;
};

namespace TextPanelParts {

// The title, a whole-number field that stores what is typed, and a slider
// over the range.
NumberRow* labeledSlider(const QString& title, Binding<double> value, double lo, double hi, QWidget* parent);

}  // namespace TextPanelParts
