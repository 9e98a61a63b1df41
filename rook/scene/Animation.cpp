/*
 * Builds animations from sprite frames or ready-made animation frames and counts the delay units
 * as it goes. The static creators run an init method on a fresh object, and sprite frames, image
 * files and textures all end in addSpriteFrame, which wraps them in animation frames. The duration
 * is derived from the running total, so code that changes the frames has to mind the total as
 * well.
 */
#include "rook/scene/Animation.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/AnimationFrame.h"
#include "rook/scene/SpriteFrame.h"

namespace rook {

Animation* Animation::create()
{
    return makeAutoreleased(new (std::nothrow) Animation(), [](Animation* a) { return a->init(); });
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& spriteFrames, float delay,
                                             unsigned int loops)
{
    return makeAutoreleased(new (std::nothrow) Animation(),
                            [&](Animation* a) { return a->initWithSpriteFrames(spriteFrames, delay, loops); });
}

Animation* Animation::create(const Vector<AnimationFrame*>& animationFrames, float delayPerUnit,
                             unsigned int loops)
{
    return makeAutoreleased(new (std::nothrow) Animation(), [&](Animation* a) {
        return a->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
    });
}

Animation::~Animation() = default;

bool Animation::init()
{
    _loops = 1;
    _delayPerUnit = 0.0f;
    return true;
}

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& spriteFrames, float delay, unsigned int loops)
{
    _delayPerUnit = delay;
    _loops = loops;
    for (SpriteFrame* spriteFrame : spriteFrames)
        addSpriteFrame(spriteFrame);
    return true;
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& animationFrames, float delayPerUnit,
                                        unsigned int loops)
{
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    setFrames(animationFrames);
    // The sum is made here because setFrames leaves the total alone. Frames of 1, 2 and 1 units
    // give 4, which at 0.1 s a unit is a duration of 0.4 s.
    for (AnimationFrame* frame : _frames)
        _totalDelayUnits += frame->getDelayUnits();
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* spriteFrame)
{
    AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
    // A frame that could not be allocated adds nothing to the total either.
    if (!frame)
        return;
    _frames.pushBack(frame);
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture)
        return;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect)
{
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames) { _frames = frames; }

Animation* Animation::clone() const
{
    // create sums the units of the shared frames again; the restore flag is not among its
    // arguments and is set separately.
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    if (copy)
        copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

} // namespace rook
