#include "app/QuilmarEditorApp.h"

int main(int argc, char** argv) {
    return QuilmarEditorApp::run(argc, argv);
}
