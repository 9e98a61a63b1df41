#include "rook/renderer/RenderCommand.h"

#include "rook/scene/Camera.h"

namespace rook {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        if (Camera* camera = Camera::getVisitingCamera()) _depth = camera->getDepthInView(modelViewTransform);
        _is3D = true;
    } else {
        _is3D = false;
        _depth = 0.f;
    }
}

} // namespace rook
