// The process-wide store of animations by name, loaded from animation property lists of
// format 1 (frame names with one delay) or format 2 (frames with their own delay units and
// notifications, loops and restore flag). The sprite sheets a file names are loaded into the
// sprite-frame cache first.
#pragma once

#include <string>
#include <unordered_map>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

namespace rook {

class Animation;

class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    AnimationCache() = default;
    ~AnimationCache() override;
    bool init();

    // Stores the animation under the name (retained), releasing one stored there before.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    Animation* getAnimation(const std::string& name) const;

    void addAnimationsWithFile(const std::string& plist);
    // Sheets named in "properties" are found relative to `plist`.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);

    size_t getAnimationCount() const { return _animations.size(); }

protected:
    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);

    std::unordered_map<std::string, Animation*> _animations; // retained
};

} // namespace rook
