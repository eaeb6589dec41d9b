/*
 * Builds the renderer, falling back to a fresh render context and the shared font resolver when
 * the caller passes null for either.
 */
#include "app/editor/frames/FrameTextRenderer.h"

#include "app/editor/text/TextFontResolver.h"

FrameTextRenderer::FrameTextRenderer(std::shared_ptr<imaging::RenderContext> context, const TextFontResolver* fonts)
    : context_(context ? std::move(context) : makeContext()), fonts_(fonts ? fonts : &TextFontResolver::shared()) {}

std::shared_ptr<imaging::RenderContext> FrameTextRenderer::makeContext() {
    return std::make_shared<imaging::RenderContext>();
}
