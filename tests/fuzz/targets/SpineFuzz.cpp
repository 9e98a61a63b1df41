// The skeletal animation runtime's readers: skeleton data in its JSON and binary forms (then a
// skeleton posed by every animation through an animation state, in every skin, with its
// constraints applied, every attachment's world positions worked out and triangles clipped as
// drawing clips them) and atlas text.
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"
#include "third_party/spine/AnimationState.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/ClippingAttachment.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/PointAttachment.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonBinary.h"
#include "third_party/spine/SkeletonClipping.h"
#include "third_party/spine/SkeletonJson.h"

namespace {

// Every slot's attachment placed in the world, as drawing and hit tests would, and the triangles
// of regions and meshes clipped by the clipping attachments before them up to their end slots,
// as drawing does.
void placeAttachments(const spine::Skeleton& skeleton)
{
    // Two triangles over a region's four corners, 0-1-2 and 2-3-0, sharing the edge between
    // corners 0 and 2.
    static const unsigned short kQuad[6] = {0, 1, 2, 2, 3, 0};
    std::vector<float> world, clipped;
    spine::SkeletonClipping clipper;
    // Holds a slot index only while a clip is open. The test at the end of the loop asks
    // isClipping() first, so a value left by an earlier clip has no effect.
    int clipEnd = -1;
    for (const spine::Slot* slot : skeleton.getDrawOrder()) {
        const spine::Attachment* attachment = slot->attachment;
        const unsigned short* triangles = nullptr;
        int indexCount = 0;
        const float* uvs = nullptr;
        // An empty slot has nothing to place, but it must still reach the end of the loop body,
        // since it may be the slot where the open clip ends.
        if (!attachment) {
        } else if (attachment->getType() == spine::AttachmentType::Region) {
            world.assign(8, 0);
            static_cast<const spine::RegionAttachment*>(attachment)->computeWorldVertices(slot->bone, world.data());
            triangles = kQuad;
            indexCount = 6;
            uvs = static_cast<const spine::RegionAttachment*>(attachment)->getUVs();
        } else if (attachment->getType() == spine::AttachmentType::Point) {
            float x, y;
            static_cast<const spine::PointAttachment*>(attachment)->computeWorldPosition(slot->bone, &x, &y);
        } else {
            const auto* vertices = static_cast<const spine::VertexAttachment*>(attachment);
            // worldVerticesLength counts floats, two per vertex, hence the halving wherever a
            // vertex count is needed.
            world.assign(static_cast<size_t>(vertices->worldVerticesLength), 0);
            vertices->computeWorldVertices(*slot, world.data());
            if (attachment->getType() == spine::AttachmentType::Clipping) {
                // While one clip is open, a further clipping attachment is ignored, and the end
                // slot is stored only when clipStart accepts the polygon.
                if (!clipper.isClipping() && clipper.clipStart(world.data(), static_cast<int>(world.size() / 2)))
                    clipEnd = static_cast<const spine::ClippingAttachment*>(attachment)->endSlot;
                continue;
            }
            if (attachment->getType() == spine::AttachmentType::Mesh) {
                const auto* mesh = static_cast<const spine::MeshAttachment*>(attachment);
                triangles = mesh->triangles.data();
                indexCount = static_cast<int>(mesh->triangles.size());
                // The copy loop below reads two UV floats per world vertex, so a mesh whose UV
                // count differs from its world floats gets no UVs and is not clipped.
                uvs = mesh->getUVs().size() == world.size() ? mesh->getUVs().data() : nullptr;
            }
        }
        if (triangles && uvs) {
            // x, y, u, v per vertex, as the renderer hands them over.
            const size_t vertexCount = world.size() / 2;
            // A region has 8 world floats, so 4 vertices and 16 floats here. The stride of 4
            // passed to clipTriangles must match this layout.
            clipped.resize(vertexCount * 4);
            for (size_t i = 0; i < vertexCount; ++i) {
                clipped[4 * i] = world[2 * i], clipped[4 * i + 1] = world[2 * i + 1];
                clipped[4 * i + 2] = uvs[2 * i], clipped[4 * i + 3] = uvs[2 * i + 1];
            }
            clipper.clipTriangles(clipped.data(), static_cast<int>(vertexCount), 4, triangles, indexCount);
        }
        if (clipper.isClipping() && slot->data.index == clipEnd)
            clipper.clipEnd();
    }
    // Closes a clip whose end slot never came up in the draw order.
    clipper.clipEnd();
}

void play(const std::shared_ptr<spine::SkeletonData>& skeletonData)
{
    // Both skeleton readers pass their result straight in, so data they refused arrives here as
    // null.
    if (!skeletonData)
        return;
    spine::Skeleton skeleton(skeletonData);
    spine::AnimationState state(std::make_shared<spine::AnimationStateData>(skeletonData));
    state.getData().defaultMix = 0.2f;
    int played = 0;
    for (const auto& animation : skeletonData->animations) {
        // The count is compared before it is raised, so eight animations play and the ninth ends
        // the loop, which bounds the time one input can take.
        if (played++ == 8)
            break;
        // played is already raised here, so the tracks run 1, 2, 0, 1 and so on. The fourth
        // animation lands on track 1 again and replaces the first one's entries, which brings in
        // the 0.2 second default mix. Even counts loop.
        state.setAnimation(played % 3, animation.get(), played % 2 == 0);
        state.addAnimation(played % 3, animation.get(), false, 0);
        for (int i = 0; i < 4; ++i) {
            // The steps grow, 0.1, 1.1, 2.1 and 3.1 seconds, 6.4 in all, so short animations also
            // pass their end and the queued entry can take over.
            state.update(0.1f + static_cast<float>(i));
            state.apply(skeleton);
            // apply sets the bones' local pose, and the world transforms must follow from it
            // before attachments are placed, or they would use the previous step's bones.
            skeleton.updateWorldTransform();
            placeAttachments(skeleton);
        }
    }
    // Fades every track out over 0.1 seconds, and the update that follows covers that whole time.
    state.setEmptyAnimations(0.1f);
    state.update(0.1f);
    state.apply(skeleton);
    int skins = 0;
    for (const auto& skin : skeletonData->skins) {
        if (skins++ == 8)
            break;
        skeleton.setSkin(skin->getName());
        // Comes after setSkin so that the slots take their setup attachments from the new skin.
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
    // The attachments live for one pass and are given the address of a region that the atlas owns,
    // so the atlas has to outlive them.
    for (const spine::AtlasRegion& region : atlas->getRegions()) {
        spine::RegionAttachment attachment(region.name);
        attachment.width = 10;
        attachment.height = 10;
        attachment.setRegion(&region);
        spine::MeshAttachment mesh(region.name);
        // One triangle with corners (0, 0), (1, 0) and (0.5, 1), set before setRegion so that the
        // mesh has coordinates when the region arrives.
        mesh.regionUVs = {0, 0, 1, 0, 0.5f, 1};
        mesh.setRegion(&region);
    }
    return 0;
}
