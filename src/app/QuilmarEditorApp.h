#pragma once

// Process entry: builds the application object, the root state object and the windows.
namespace QuilmarEditorApp {
int run(int argc, char** argv);
}
