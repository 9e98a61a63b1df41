/*
 * Gives a sprite a colour offset by way of a shader uniform kept in a program state that the
 * sprite retains. The factories allocate without throwing and pass the object to an init function.
 * initWithTexture creates the state the first time it succeeds, installs it and writes the stored
 * offset into it. From then on setColorOffset updates the member and the uniform together, and
 * draw queues an empty command ahead of the base class's drawing.
 */
#include "rook/scene/SpriteLighten.h"

#include <new>

#include "rook/foundation/Macros.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/foundation/Log.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rook {

namespace {

const char* const kColorOffsetUniform = "u_colorOffset";

} // namespace

SpriteLighten* SpriteLighten::create()
{
    return makeAutoreleased(new (std::nothrow) SpriteLighten(), [](SpriteLighten* s) { return s->init(); });
}

SpriteLighten* SpriteLighten::create(const std::string& filename)
{
    return makeAutoreleased(new (std::nothrow) SpriteLighten(),
                            [&](SpriteLighten* s) { return s->initWithFile(filename); });
}

SpriteLighten* SpriteLighten::create(const std::string& filename, const Rect& rect)
{
    return makeAutoreleased(new (std::nothrow) SpriteLighten(),
                [&](SpriteLighten* s) { return s->initWithFile(filename, rect); });
}

SpriteLighten* SpriteLighten::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return nullptr;
    return makeAutoreleased(new (std::nothrow) SpriteLighten(),
                [&](SpriteLighten* s) { return s->initWithSpriteFrame(spriteFrame); });
}

SpriteLighten* SpriteLighten::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("SpriteLighten: no sprite frame named '%s'", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

SpriteLighten::~SpriteLighten() { RK_SAFE_RELEASE(_ownProgramState); }

// May run again on the same sprite: the existing state is then reinstalled instead of a second one
// being retained. If the program or its state can't be had, the result is still true and the
// sprite keeps whatever state the base class gave it.
bool SpriteLighten::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    const bool result = Sprite::initWithTexture(texture, rect, rotated);
    if (!result)
        return false;
    // A state of its own rather than the program's shared one: the offset of one lighten sprite
    // must not show on every other.
    if (!_ownProgramState) {
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_LIGHTEN_NO_MVP);
        if (GLProgramState* state = program ? GLProgramState::create(program) : nullptr) {
            // Balanced by the release in the destructor.
            state->retain();
            _ownProgramState = state;
        }
    }
    if (_ownProgramState) {
        // Must come before setColorOffset, which writes the uniform only while the sprite's
        // current state is its own. The call after it also delivers an offset that was set before
        // initialisation.
        setGLProgramState(_ownProgramState);
        setColorOffset(_colorOffset);
    }
    return result;
}

void SpriteLighten::setColorOffset(const Color4F& colorOffset)
{
    _colorOffset = colorOffset;
    // A program state that someone else set on the sprite is theirs to fill.
    if (_ownProgramState && _glProgramState == _ownProgramState) {
        _ownProgramState->setUniformVec4(kColorOffsetUniform,
                                         Vec4(colorOffset.r, colorOffset.g, colorOffset.b, colorOffset.a));
    }
}

void SpriteLighten::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // The visibility result is kept between frames and worked out again only when the transform
    // has changed.
    if (flags & FLAGS_TRANSFORM_DIRTY)
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (_insideBounds) {
        _lightenCommand.init(_globalZOrder, transform, flags);
        // Ends the triangle batch before this sprite; the offset itself travels in the state.
        _lightenCommand.func = [] {};
        // The renderer gets a pointer to the member, so the command has to outlive this call; a
        // local one would not.
        renderer->addCommand(&_lightenCommand);
    }
    Sprite::draw(renderer, transform, flags);
}

} // namespace rook
