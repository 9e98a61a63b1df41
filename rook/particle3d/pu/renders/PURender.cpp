#include "rook/particle3d/pu/renders/PURender.h"

namespace rook {

PURender::PURender() = default;
PURender::~PURender() = default;

void PURender::copyAttributesTo(PURender* render)
{
    Particle3DRender::copyAttributesTo(render);
    render->renderType = renderType;
}

} // namespace rook
