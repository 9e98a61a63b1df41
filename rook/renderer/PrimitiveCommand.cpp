/*
 * Sets texture, blending and program state, draws one primitive and adds it to the renderer's
 * statistics. Init fills in the values that execute later reads, so it has to come first.
 */
#include "rook/renderer/PrimitiveCommand.h"

#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Primitive.h"
#include "rook/renderer/Renderer.h"

namespace rook {

PrimitiveCommand::PrimitiveCommand() { _type = Type::PRIMITIVE_COMMAND; }

void PrimitiveCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            Primitive* primitive, const Mat4& mv, uint32_t flags)
{
    RenderCommand::init(globalOrder, mv, flags);
    _primitive = primitive;
    _mv = mv;
    _textureID = textureID;
    _blendType = blendType;
    _glProgramState = glProgramState;
}

void PrimitiveCommand::execute() const
{
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(_mv);
    // Without a primitive the state above is still set, but nothing is drawn or counted.
    if (!_primitive) return;
    _primitive->draw();
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        // For an indexed primitive this is the number of indices, so shared vertices count
        // repeatedly.
        renderer->addDrawnVertices(static_cast<uint64_t>(_primitive->getCount()));
    }
}

} // namespace rook
