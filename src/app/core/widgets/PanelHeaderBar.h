#pragma once
#include <QWidget>

class QLabel;
class SymbolButton;

// The blue title bar of the tool option panels: back, the title, help, pin
// and close. It only lays out and reports; its owner decides what the
// buttons do and tells it whether the panel is pinned.
class PanelHeaderBar : public QWidget {
    Q_OBJECT
public:
    explicit PanelHeaderBar(const QString& title, QWidget* parent = nullptr);

    // "pin.fill" / "Unpin tool panel" while pinned, "pin" / "Pin tool panel" otherwise.
    void setPinned(bool pinned);

    QString title() const;
    SymbolButton* back() const { return back_; }
    SymbolButton* help() const { return help_; }
    SymbolButton* pin() const { return pin_; }
    SymbolButton* close() const { return close_; }

private:
    QLabel* title_ = nullptr;
    SymbolButton* back_ = nullptr;
    SymbolButton* help_ = nullptr;
    SymbolButton* pin_ = nullptr;
    SymbolButton* close_ = nullptr;
};
