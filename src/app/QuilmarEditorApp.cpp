#include "app/QuilmarEditorApp.h"

#include <QApplication>
#include <QMainWindow>

namespace QuilmarEditorApp {
int run(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quilmar Studio"));
    window.resize(1380, 860);
    window.show();
    return app.exec();
}
}  // namespace QuilmarEditorApp
