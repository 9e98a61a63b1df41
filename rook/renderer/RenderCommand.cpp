#include "rook/renderer/RenderCommand.h"


namespace rook {

RenderCommand::DepthProvider RenderCommand::s_depthProvider = nullptr;

void RenderCommand::setDepthProvider(DepthProvider provider) { s_depthProvider = provider; }

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        // The depth comes from the visiting camera; with no camera visiting it keeps its value.
        if (s_depthProvider) _depth = s_depthProvider(modelViewTransform, _depth);
        _is3D = true;
    } else {
        _is3D = false;
        _depth = 0.f;
    }
}

} // namespace rook
