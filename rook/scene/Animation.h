// A frame-by-frame animation: an ordered list of animation frames, each shown for a number of
// delay units, the length of one unit in seconds, a loop count and whether the sprite gets back
// the frame it showed before at the end.
#pragma once

#include <string>

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/AnimationFrame.h"
#include "rook/scene/SpriteFrame.h"

namespace rook {

class Texture2D;

class Animation : public Ref, public Clonable {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& spriteFrames, float delay = 0.0f,
                                             unsigned int loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& animationFrames, float delayPerUnit,
                             unsigned int loops = 1);

    Animation() = default;
    ~Animation() override;

    bool init();
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& spriteFrames, float delay = 0.0f, unsigned int loops = 1);
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& animationFrames, float delayPerUnit,
                                 unsigned int loops);

    // Appends a frame of one delay unit.
    void addSpriteFrame(SpriteFrame* spriteFrame);
    // The whole image of the file; nothing when it does not load.
    void addSpriteFrameWithFile(const std::string& filename);
    // Rect in points.
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    // Replaces the frames; the total delay units stay as they were.
    void setFrames(const Vector<AnimationFrame*>& frames);
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

    // A new autoreleased animation sharing this one's frame objects.
    Animation* clone() const override;

protected:
    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 0;
};

} // namespace rook
