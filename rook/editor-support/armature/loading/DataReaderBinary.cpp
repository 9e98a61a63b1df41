// Armature data in the editors' compact binary JSON: the JSON export's content, reached through
// the container's nodes (some members by position rather than by key), every scalar stored as
// text. The root's members are handled in stored order.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/DataReaderHelper.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/foundation/StringUtils.h"

namespace rookstudio {

namespace {

// A light view that pairs a stored node with the loader needed to read it. It owns neither pointer
// and is copied freely. Values are converted from text at each call, so nothing is cached.
struct Node {
    RookLoader* loader;
    stExpRookNode* node;

    int childCount() const { return node->getChildCount(); }
    // The index is not checked: callers stay below childCount(), by a loop or by testing the count
    // first.
    Node child(int index) const { return Node{loader, &node->getChildRecords(loader)[index]}; }
    const char* key() const { return node->getName(loader); }
    bool is(const char* name) const { return std::strcmp(key(), name) == 0; }
    int type() const { return node->getType(loader); }
    const char* text() const { return node->getValue(loader); }
    float number() const { return static_cast<float>(rook::utils::atof(text())); }
    // Multiplies in double, so callers round to float just once: "10.5" at scale 2 gives 21.
    double scaled(double scale) const { return rook::utils::atof(text()) * scale; }
    int integer() const { return std::atoi(text()); }
    // Exactly "1" counts as true; any other text, "true" included, gives false.
    bool flag() const { return std::strcmp(text(), "1") == 0; }
};

// Each child, in stored order.
template <class Visit>
void forEachChild(const Node& node, Visit visit)
{
    for (int i = 0; i < node.childCount(); ++i)
        visit(node.child(i));
}

// The four colour channels of a colour node, by position, when it holds exactly four.
void readColor(const Node& color, BaseData* pose)
{
    // The order is alpha, red, green, blue. With another type or count the channels keep their
    // values, 255 each on a new pose, and hasColor is set all the same.
    if (color.type() == kRookObject && color.childCount() == 4) {
        pose->alpha = color.child(0).integer();
        pose->red = color.child(1).integer();
        pose->green = color.child(2).integer();
        pose->blue = color.child(3).integer();
    }
    pose->hasColor = true;
}

} // namespace

// Works in two passes over the root: the first enters armatures, animations and textures, the
// second the sprite sheets. Input that is null, too short, rejected by the loader or without an
// object at its root returns before the context is touched.
void DataReaderHelper::parseBinary(const unsigned char* bytes, size_t size, LoadContext* context)
{
    if (bytes == nullptr || size < RookLoader::kHeaderSize)
        return;
    RookLoader loader;
    if (!loader.loadBuffer(bytes, size))
        return;
    stExpRookNode* rootNode = loader.getRootNode();
    if (rootNode == nullptr || rootNode->getType(&loader) != kRookObject)
        return;
    const Node root{&loader, rootNode};

    // Reset for each file, so a file without content_scale does not inherit the scale of an
    // earlier one using the same context.
    context->contentScale = 1.0f;
    // Order matters for the context: content_scale affects only members stored after it. With
    // "0.5" stored first, a bone x of "40" becomes 20; stored after armature_data, that bone keeps
    // 40.
    forEachChild(root, [&](const Node& member) {
        if (member.is("content_scale")) {
            context->contentScale = member.number();
        } else if (member.is("armature_data")) {
            forEachChild(member, [&](const Node& n) { enterArmature(readArmature(n.loader, n.node, context), context); });
        } else if (member.is("animation_data")) {
            forEachChild(member,
                         [&](const Node& n) { enterAnimation(readAnimation(n.loader, n.node, context), context); });
        } else if (member.is("texture_data")) {
            forEachChild(member, [&](const Node& n) { enterTexture(readTexture(n.loader, n.node), context); });
        }
    });

    if (!autoLoadsSpriteFiles(context))
        return;
    // A second pass, so that the sheets follow all the data wherever config_file_path is stored in
    // the root.
    forEachChild(root, [&](const Node& member) {
        if (member.is("config_file_path"))
            forEachChild(member, [&](const Node& entry) { addSpriteSheetEntry(entry.text(), context, false); });
    });
}

// Reads the version, name and bones from positions 1, 2 and 3, without looking at their keys. Each
// position is tested against the child count, so a short node gives an armature with defaults for
// the rest.
ArmatureData* DataReaderHelper::readArmature(RookLoader* loader, stExpRookNode* node, LoadContext* context)
{
    const Node armatureNode{loader, node};
    auto* armature = new ArmatureData();
    const int count = armatureNode.childCount();
    if (count > 1) {
        // The version goes into the context before the bones are read, because readPose chooses
        // the colour layout by it. It stays there afterwards, so animations stored later are read
        // with the version of the last armature that gave one.
        armature->dataVersion = armatureNode.child(1).number();
        context->dataVersion = armature->dataVersion;
    }
    if (count > 2)
        armature->name = armatureNode.child(2).text();
    if (count > 3) {
        forEachChild(armatureNode.child(3), [&](const Node& n) {
            BoneData* bone = readBone(n.loader, n.node, context);
            armature->addBoneData(bone);
            // Drops the reader's own reference once the armature has the bone; without it the bone
            // would outlive the armature. The other readers do the same with their children.
            bone->release();
        });
    }
    return armature;
}

// Fills the pose members shared by bones and key frames. Unknown keys are passed over, so callers
// hand in their whole node and then walk it again for their own keys. Members missing from the
// file keep the pose's defaults, such as a scale of 1.
void DataReaderHelper::readPose(RookLoader* loader, stExpRookNode* node, BaseData* pose, LoadContext* context)
{
    const Node poseNode{loader, node};
    // Decides between two places for the colour: from kVersionColorMember on it is the member
    // "color", before that the first child, provided that child has children of its own.
    const bool colorMember = context->dataVersion >= kVersionColorMember;
    forEachChild(poseNode, [&](const Node& member) {
        if (member.is("x"))
            pose->x = static_cast<float>(member.scaled(context->contentScale));
        else if (member.is("y"))
            pose->y = static_cast<float>(member.scaled(context->contentScale));
        else if (member.is("z"))
            pose->zOrder = member.integer();
        else if (member.is("kX"))
            pose->skewX = member.number();
        else if (member.is("kY"))
            pose->skewY = member.number();
        else if (member.is("cX"))
            pose->scaleX = member.number();
        else if (member.is("cY"))
            pose->scaleY = member.number();
        else if (colorMember && member.is("color"))
            readColor(member, pose);
    });
    // Older files keep the colour as the pose's first child.
    if (!colorMember && poseNode.childCount() > 0 && poseNode.child(0).childCount() > 0)
        readColor(poseNode.child(0), pose);
}

// Reads a bone in two walks: readPose takes the pose keys, then the loop takes the name, the
// parent and the displays. Displays keep their stored order, which becomes their display index.
BoneData* DataReaderHelper::readBone(RookLoader* loader, stExpRookNode* node, LoadContext* context)
{
    auto* bone = new BoneData();
    readPose(loader, node, bone, context);
    forEachChild(Node{loader, node}, [&](const Node& member) {
        if (member.is("name")) {
            bone->name = member.text();
        } else if (member.is("parent")) {
            bone->parentName = member.text();
        } else if (member.is("display_data")) {
            forEachChild(member, [&](const Node& n) {
                // A null display is left out, so the displays after it move down: if the second of
                // three is malformed, the third gets index 1.
                if (DisplayData* display = readDisplay(n.loader, n.node, context)) {
                    bone->addDisplayData(display);
                    display->release();
                }
            });
        }
    });
    return bone;
}

// Builds the display kind that the type number asks for. Position 0 holds the name, position 1
// must be displayType and position 2 may hold the skin data. The caller receives its own
// reference, or null when the type is not where it is expected.
DisplayData* DataReaderHelper::readDisplay(RookLoader* loader, stExpRookNode* node, LoadContext* context)
{
    const Node displayNode{loader, node};
    if (displayNode.childCount() < 2 || !displayNode.child(1).is("displayType"))
        return nullptr;
    const int type = displayNode.child(1).integer();
    DisplayData* display = nullptr;
    switch (type) {
    case DISPLAY_SPRITE: {
        auto* sprite = new SpriteDisplayData();
        sprite->displayName = displayNode.child(0).text();
        // The skin data is a list of which only the first element is read; with none, the skin
        // pose keeps its defaults.
        if (displayNode.childCount() > 2 && displayNode.child(2).childCount() > 0) {
            BaseData& pose = sprite->skinPose;
            forEachChild(displayNode.child(2).child(0), [&](const Node& member) {
                if (member.is("x"))
                    pose.x = member.number();
                else if (member.is("y"))
                    pose.y = member.number();
                else if (member.is("cX"))
                    pose.scaleX = member.number();
                else if (member.is("cY"))
                    pose.scaleY = member.number();
                else if (member.is("kX"))
                    pose.skewX = member.number();
                else if (member.is("kY"))
                    pose.skewY = member.number();
            });
            // Scaled once after the loop, so the order of x and y among the members does not
            // matter. A missing coordinate is 0 and stays 0.
            pose.x = static_cast<float>(static_cast<double>(pose.x) * context->contentScale);
            pose.y = static_cast<float>(static_cast<double>(pose.y) * context->contentScale);
        }
        display = sprite;
        break;
    }
    case DISPLAY_ARMATURE:
        display = new ArmatureDisplayData();
        display->displayName = displayNode.child(0).text();
        break;
    case DISPLAY_PARTICLE:
        display = new ParticleDisplayData();
        // A particle's name is found by its key and gets the data file's base path in front: base
        // "fx/" and plist "fire.plist" give "fx/fire.plist".
        forEachChild(displayNode, [&](const Node& member) {
            if (member.is("plist"))
                display->displayName = context->basePath + member.text();
        });
        break;
    // Other numbers give a sprite display object without a name, so the class alone does not tell
    // the kind.
    default:
        display = new SpriteDisplayData();
        break;
    }
    // Stores the number from the file over the one the constructor set; for the default case, 3
    // gives a SpriteDisplayData whose displayType is 3.
    display->displayType = type;
    return display;
}

// Collects the movements of one animation in stored order and returns it with a reference the
// caller must hand on or release.
AnimationData* DataReaderHelper::readAnimation(RookLoader* loader, stExpRookNode* node, LoadContext* context)
{
    auto* animation = new AnimationData();
    forEachChild(Node{loader, node}, [&](const Node& member) {
        if (member.is("name")) {
            animation->name = member.text();
        } else if (member.is("mov_data")) {
            forEachChild(member, [&](const Node& n) {
                MovementData* movement = readMovement(n.loader, n.node, context);
                animation->addMovement(movement);
                movement->release();
            });
        }
    });
    return animation;
}

// Reads the clip's settings and its tracks. Members missing from the file keep the defaults of
// MovementData, so a movement without "lp" loops.
MovementData* DataReaderHelper::readMovement(RookLoader* loader, stExpRookNode* node, LoadContext* context)
{
    auto* movement = new MovementData();
    movement->scale = 1.0f;
    forEachChild(Node{loader, node}, [&](const Node& member) {
        if (member.is("name")) {
            movement->name = member.text();
        } else if (member.is("lp")) {
            movement->loop = member.flag();
        } else if (member.is("drTW")) {
            movement->durationTween = member.integer();
        } else if (member.is("to")) {
            movement->durationTo = member.integer();
        } else if (member.is("dr")) {
            movement->duration = member.integer();
        } else if (member.is("sc")) {
            movement->scale = member.number();
        } else if (member.is("twE")) {
            movement->easing = member.integer();
        } else if (member.is("mov_bone_data")) {
            forEachChild(member, [&](const Node& n) {
                MovementBoneData* track = readMovementBone(n.loader, n.node, context);
                // The track's name is its key in the movement, so readMovementBone must have
                // finished before this call. Two tracks of the same name leave just the later one.
                movement->addMovementBoneData(track);
                track->release();
            });
        }
    });
    return movement;
}

// Reads one bone's track, passing each key frame to addTrackFrame as soon as it is read.
MovementBoneData* DataReaderHelper::readMovementBone(RookLoader* loader, stExpRookNode* node, LoadContext* context)
{
    auto* track = new MovementBoneData();
    forEachChild(Node{loader, node}, [&](const Node& member) {
        if (member.is("name")) {
            track->name = member.text();
        } else if (member.is("dl")) {
            track->delay = member.number();
        } else if (member.is("frame_data")) {
            forEachChild(member,
                         [&](const Node& n) { addTrackFrame(track, readFrame(n.loader, n.node, context), context); });
        }
    });
    // Runs after the whole walk, when the name, the delay and all frames are in place whatever
    // order they were stored in.
    finishTrack(track, context);
    return track;
}

// Reads a key frame: the shared pose first, then the frame's own members. The version in the
// context decides whether its timing comes from "dr" or from "fi".
FrameData* DataReaderHelper::readFrame(RookLoader* loader, stExpRookNode* node, LoadContext* context)
{
    auto* frame = new FrameData();
    readPose(loader, node, frame, context);
    forEachChild(Node{loader, node}, [&](const Node& member) {
        if (member.is("twE")) {
            frame->easing = member.integer();
        } else if (member.is("dI")) {
            frame->displayIndex = member.integer();
        } else if (member.is("bd_src")) {
            frame->blendFunc.src = static_cast<uint32_t>(member.integer());
        } else if (member.is("bd_dst")) {
            frame->blendFunc.dst = static_cast<uint32_t>(member.integer());
        } else if (member.is("tweenFrame")) {
            frame->tweenFrame = member.flag();
        } else if (member.is("evt")) {
            frame->eventName = member.text();
        } else if (member.is("dr")) {
            // Before kVersionFrameIndex a frame gives its length and frameIndex stays 0 here; from
            // that version on "dr" is ignored and duration stays 1.
            if (context->dataVersion < kVersionFrameIndex)
                frame->duration = member.integer();
        } else if (member.is("fi")) {
            // The counterpart of "dr": newer files give the frame's start, and older ones have
            // this member ignored.
            if (context->dataVersion >= kVersionFrameIndex)
                frame->frameIndex = member.integer();
        } else if (member.is("twEP")) {
            if (member.childCount() > 0) {
                std::vector<float> values;
                // The values are gathered first because setEasingParams needs the whole array and
                // its count; it makes its own copy, so the vector may end with this block.
                forEachChild(member, [&](const Node& value) { values.push_back(value.number()); });
                frame->setEasingParams(values.data(), static_cast<int>(values.size()));
            }
        }
    });
    return frame;
}

// Takes no context: size and pivot are stored as written, without the content scale that bone
// positions get. A missing pivot stays at 0.5, the middle.
TextureData* DataReaderHelper::readTexture(RookLoader* loader, stExpRookNode* node)
{
    auto* texture = new TextureData();
    forEachChild(Node{loader, node}, [&](const Node& member) {
        if (member.is("name")) {
            texture->name = member.text();
        } else if (member.is("width")) {
            texture->width = member.number();
        } else if (member.is("height")) {
            texture->height = member.number();
        } else if (member.is("pX")) {
            texture->pivotX = member.number();
        } else if (member.is("pY")) {
            texture->pivotY = member.number();
        } else if (member.is("contour_data")) {
            forEachChild(member, [&](const Node& n) {
                ContourData* contour = readContour(n.loader, n.node);
                texture->addContourData(contour);
                contour->release();
            });
        }
    });
    return texture;
}

// Reads the polygon from the first member named "vertex"; without one the contour comes back
// empty, not null.
ContourData* DataReaderHelper::readContour(RookLoader* loader, stExpRookNode* node)
{
    auto* contour = new ContourData();
    const Node contourNode{loader, node};
    for (int i = 0; i < contourNode.childCount(); ++i) {
        const Node member = contourNode.child(i);
        if (!member.is("vertex"))
            continue;
        // Walks backwards, so the polygon's winding is reversed: stored A, B, C become C, B, A. A
        // vertex with fewer than two children is left out, and x and y are taken by position.
        for (int v = member.childCount(); v > 0; --v) {
            const Node vertex = member.child(v - 1);
            if (vertex.childCount() >= 2)
                contour->addVertex(rook::Vec2(vertex.child(0).number(), vertex.child(1).number()));
        }
        // Ends the search, so a second "vertex" member would not be added to the same polygon.
        break;
    }
    return contour;
}

} // namespace rookstudio
