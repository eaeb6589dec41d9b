#include "app/generation/ops/GrokImagineAPI.h"

GrokImagineAPI& GrokImagineAPI::shared() {
    // Deliberately never destroyed: it lives as long as the process, and a
    // QObject torn down after the application object would be unsafe.
    static GrokImagineAPI* instance = new GrokImagineAPI;
    return *instance;
}

GrokImagineAPI::GrokImagineAPI() = default;

GrokImagineAPI::~GrokImagineAPI() = default;
