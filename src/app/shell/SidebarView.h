#pragma once
#include "app/core/AppModule.h"
#include "platform/observation/Binding.h"

#include <QListWidget>

// The list of the fourteen modules, its selection bound to a module. No window shows it
// today; the main window's module bar offers the same choice.
class SidebarView : public QListWidget {
    Q_OBJECT
public:
    explicit SidebarView(Binding<AppModule> selection, QWidget* parent = nullptr);

private:
    void refresh();

    Binding<AppModule> selection_;
};
