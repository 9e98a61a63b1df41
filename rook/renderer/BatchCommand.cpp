/*
 * Init only records what a draw needs and execute later turns the record into GL calls, so the
 * shader and atlas, kept as plain pointers without a retain, must outlive the command's execution.
 */
#include "rook/renderer/BatchCommand.h"

#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"

namespace rook {

BatchCommand::BatchCommand() { _type = Type::BATCH_COMMAND; }

void BatchCommand::init(float globalZOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelViewTransform, uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
    // The name is read now, so a texture put into the atlas afterwards is not the one bound.
    _textureID = textureAtlas && textureAtlas->getTexture() ? textureAtlas->getTexture()->getName() : 0;
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _mv = modelViewTransform;
}

void BatchCommand::execute()
{
    if (!_shader || !_textureAtlas) return;
    _shader->use();
    _shader->setUniformsForBuiltins(_mv);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

} // namespace rook
