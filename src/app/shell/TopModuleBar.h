#pragma once
#include "app/core/AppModule.h"
#include "platform/observation/Binding.h"

#include <QWidget>

#include <map>

class SymbolButton;

// The strip along the top of the main window: one button per module in
// module order, the product title and a gear that opens the library.
class TopModuleBar : public QWidget {
    Q_OBJECT
public:
    explicit TopModuleBar(Binding<AppModule> selection, QWidget* parent = nullptr);

    SymbolButton* buttonFor(AppModule module) const;
    SymbolButton* gearButton() const { return gear_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    Binding<AppModule> selection_;
    std::map<AppModule, SymbolButton*> buttons_;
    SymbolButton* gear_ = nullptr;
};
