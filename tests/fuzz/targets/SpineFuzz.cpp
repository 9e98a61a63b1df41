// The skeletal animation runtime's readers: skeleton JSON data (then a skeleton posed by every
// animation through an animation state, in every skin) and atlas text.
#include <memory>
#include <string>

#include "tests/fuzz/FuzzTargets.h"
#include "third_party/spine/AnimationState.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonJson.h"

int fuzzSkeletonJson(const uint8_t* data, size_t size)
{
    spine::SkeletonJson json(nullptr);
    std::shared_ptr<spine::SkeletonData> skeletonData = json.readSkeletonData(std::string(reinterpret_cast<const char*>(data), size));
    if (!skeletonData)
        return 0;
    spine::Skeleton skeleton(skeletonData);
    spine::AnimationState state(std::make_shared<spine::AnimationStateData>(skeletonData));
    state.getData().defaultMix = 0.2f;
    int played = 0;
    for (const auto& animation : skeletonData->animations) {
        if (played++ == 8)
            break;
        state.setAnimation(played % 3, animation.get(), played % 2 == 0);
        state.addAnimation(played % 3, animation.get(), false, 0);
        for (int i = 0; i < 4; ++i) {
            state.update(0.1f + static_cast<float>(i));
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    state.setEmptyAnimations(0.1f);
    state.update(0.1f);
    state.apply(skeleton);
    for (const auto& skin : skeletonData->skins)
        skeleton.setSkin(skin->getName());
    state.clearTracks();
    return 0;
}

int fuzzSpineAtlas(const uint8_t* data, size_t size)
{
    std::string error;
    std::shared_ptr<spine::Atlas> atlas =
        spine::Atlas::parse(std::string(reinterpret_cast<const char*>(data), size), "", nullptr, &error);
    if (!atlas)
        return 0;
    for (const spine::AtlasRegion& region : atlas->getRegions()) {
        spine::RegionAttachment attachment(region.name);
        attachment.width = 10;
        attachment.height = 10;
        attachment.setRegion(&region);
    }
    return 0;
}
