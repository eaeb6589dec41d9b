#pragma once
#include "app/core/AppModule.h"

#include <QWidget>

// The module area of a module that has no view yet: the window background,
// with the module's symbol and name drawn faintly in the middle.
class EmptyModuleArea : public QWidget {
    Q_OBJECT
public:
    explicit EmptyModuleArea(AppModule module, QWidget* parent = nullptr);
    AppModule module() const { return module_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModule module_;
};
