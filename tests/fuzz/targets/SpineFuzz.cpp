// The skeletal animation runtime's readers: skeleton data in its JSON and binary forms (then a
// skeleton posed by every animation through an animation state, in every skin, with its
// constraints applied and every attachment's world positions worked out) and atlas text.
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"
#include "third_party/spine/AnimationState.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/PointAttachment.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonBinary.h"
#include "third_party/spine/SkeletonJson.h"

namespace {

// Every slot's attachment placed in the world, as drawing and hit tests would.
void placeAttachments(const spine::Skeleton& skeleton)
{
    std::vector<float> world;
    for (const spine::Slot* slot : skeleton.getDrawOrder()) {
        const spine::Attachment* attachment = slot->attachment;
        if (!attachment)
            continue;
        switch (attachment->getType()) {
        case spine::AttachmentType::Region: {
            float corners[8];
            static_cast<const spine::RegionAttachment*>(attachment)->computeWorldVertices(slot->bone, corners);
            break;
        }
        case spine::AttachmentType::Point: {
            float x, y;
            static_cast<const spine::PointAttachment*>(attachment)->computeWorldPosition(slot->bone, &x, &y);
            break;
        }
        default: {
            const auto* vertices = static_cast<const spine::VertexAttachment*>(attachment);
            world.assign(static_cast<size_t>(vertices->worldVerticesLength), 0);
            vertices->computeWorldVertices(*slot, world.data());
            break;
        }
        }
    }
}

void play(const std::shared_ptr<spine::SkeletonData>& skeletonData)
{
    if (!skeletonData)
        return;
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
            placeAttachments(skeleton);
        }
    }
    state.setEmptyAnimations(0.1f);
    state.update(0.1f);
    state.apply(skeleton);
    int skins = 0;
    for (const auto& skin : skeletonData->skins) {
        if (skins++ == 8)
            break;
        skeleton.setSkin(skin->getName());
        skeleton.setSlotsToSetupPose();
        skeleton.updateWorldTransform();
        placeAttachments(skeleton);
    }
    state.clearTracks();
}

} // namespace

int fuzzSkeletonJson(const uint8_t* data, size_t size)
{
    spine::SkeletonJson json(nullptr);
    play(json.readSkeletonData(std::string(reinterpret_cast<const char*>(data), size)));
    return 0;
}

int fuzzSkeletonBinary(const uint8_t* data, size_t size)
{
    spine::SkeletonBinary binary(nullptr);
    play(binary.readSkeletonData(data, size));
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
        spine::MeshAttachment mesh(region.name);
        mesh.regionUVs = {0, 0, 1, 0, 0.5f, 1};
        mesh.setRegion(&region);
    }
    return 0;
}
