#include "rook/renderer/RenderCommand.h"


namespace rook {

RenderCommand::DepthProvider RenderCommand::s_depthProvider = nullptr;

void RenderCommand::setDepthProvider(DepthProvider provider) { s_depthProvider = provider; }

void RenderCommand::init3D(const Mat4& modelViewTransform)
{
    // The depth comes from the visiting camera; with no camera visiting it keeps its value.
    if (s_depthProvider) _depth = s_depthProvider(modelViewTransform, _depth);
    _is3D = true;
}

} // namespace rook
