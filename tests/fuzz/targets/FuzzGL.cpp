/*
 * Builds the shared context on the first call and keeps the outcome, even a failed one, so later
 * calls never retry creation and only make the context current.
 */
#include "tests/fuzz/targets/FuzzGL.h"

#include <memory>

#include "ios/GLContext.h"
#include "rook/foundation/Configuration.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"

bool fuzzGLContext()
{
    static std::unique_ptr<ios::GLContext> context = [] {
        auto made = ios::GLContext::createHeadless(16, 16);
        if (made) {
            rook::Configuration::getInstance()->gatherGPUInfo();
            rook::RenderState::initialize();
            rook::GL::invalidateStateCache();
        }
        return made;
    }();
    return context && context->makeCurrent();
}
