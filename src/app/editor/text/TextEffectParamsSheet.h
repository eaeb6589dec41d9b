#pragma once
#include "app/editor/text/TextEffectKind.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "platform/observation/Binding.h"

#include <QDialog>

#include <functional>

class NumberRow;
class QLabel;
class QPushButton;

// Tunes one text effect live: size, spread or choke, opacity and offsets go
// straight through the binding while the sheet is open. It keeps no copy,
// so there is nothing to cancel; Reset restores the effect's defaults.
class TextEffectParamsSheet : public QDialog {
    Q_OBJECT
public:
    TextEffectParamsSheet(TextEffectKind kind, Binding<TextEffectParams> params, std::function<void()> onDone,
                          QWidget* parent = nullptr);

    // "Adjust size, spread, opacity, and offset." with the kind's second label.
    static QString hintText(TextEffectKind kind);

    TextEffectKind kind() const { return kind_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* hintLabel() const { return hint_; }
    // Size, spread or choke, opacity, offset x, offset y.
    NumberRow* row(int index) const { return rows_[index]; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* doneButton() const { return done_; }

    void reset();

private:
    Binding<double> component(double TextEffectParams::*member, double scale);

    TextEffectKind kind_;
    Binding<TextEffectParams> params_;
    std::function<void()> onDone_;
    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
    NumberRow* rows_[5] = {};
    QPushButton* reset_ = nullptr;
    QPushButton* done_ = nullptr;
};
