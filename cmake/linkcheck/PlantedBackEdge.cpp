// An editor-side file that calls into the shell, which the editor does not
// declare: linking it with the editor's dependencies must fail.
#include "app/shell/AppViewModel.h"

void plantedBackEdge(AppViewModel& app) { app.openProject(); }
