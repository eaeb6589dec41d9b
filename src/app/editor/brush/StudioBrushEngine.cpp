/*
 * Creates the engine's render context, falling back to a colour-managed one that keeps no
 * intermediates when none is passed.
 */
#include "app/editor/brush/StudioBrushEngine.h"

#include "platform/imaging/RenderContext.h"

std::shared_ptr<imaging::RenderContext> StudioBrushEngine::makeDefaultContext() {
    imaging::RenderOptions options;
    options.cacheIntermediates = false;
    options.colorManaged = true;
    return std::make_shared<imaging::RenderContext>(options);
}

// healer_ is declared after context_, so it receives the resolved context.
StudioBrushEngine::StudioBrushEngine(std::shared_ptr<imaging::RenderContext> context)
    : context_(context ? std::move(context) : makeDefaultContext()), healer_(context_) {}
