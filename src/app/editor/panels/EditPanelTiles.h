#pragma once
// The buttons the Edit panel is built from: the named effect tile, the tool
// tile, the small icon button and the round quick-tone button.

#include <QAbstractButton>
#include <QColor>
#include <QList>

class ShrinkingLabel;

// A row of the effect's symbol and its name (shrinking to 70 % before it is
// cut) on the effect's tint, corners rounded by 6.
class EffectTile : public QAbstractButton {
    Q_OBJECT
public:
    EffectTile(const QString& name, QWidget* parent = nullptr);
    const QString& name() const { return name_; }
    QString symbol() const { return symbol_; }
    QColor tint() const { return tint_; }
    ShrinkingLabel* caption() const { return caption_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString name_, symbol_;
    QColor tint_;
    ShrinkingLabel* caption_ = nullptr;
};

// A round swatch: an angular gradient through `colors` in a 28-pt circle,
// ringed white while selected and faintly otherwise; or, with a symbol, the
// symbol over a circle outline (`filled` fills the circle faintly instead).
class QuickToneButton : public QAbstractButton {
    Q_OBJECT
public:
    QuickToneButton(QList<QColor> colors, QWidget* parent = nullptr);
    QuickToneButton(const QString& symbol, bool filled, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const QList<QColor>& colors() const { return colors_; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<QColor> colors_;
    QString symbol_;
    bool filled_ = false;
    bool selected_ = false;
};
