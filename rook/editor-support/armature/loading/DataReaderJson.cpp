// The armature editor's JSON export: the same armatures, animations and textures as its XML,
// with positions and angles as the engine takes them, a content scale for positions, a data
// version that selects older layouts, and the list of sprite sheets the file needs.
#include <rapidjson/document.h>

#include <cstring>

#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/DataReaderHelper.h"
#include "rook/editor-support/formats/JsonValueHelper.h"

namespace rookstudio {

namespace {

JsonValueHelper* helper() { return JsonValueHelper::getInstance(); }

// Each element of the array member, in order.
template <class Visit>
void forEachElement(const rapidjson::Value& json, const char* key, Visit visit)
{
    // A member that is no array visits nothing, so the readers can ask for optional lists without
    // testing for them first.
    const rapidjson::Value& array = helper()->getChild(json, key);
    if (!array.IsArray())
        return;
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
        visit(array[i]);
}

std::string stringOf(const rapidjson::Value& json, const char* key)
{
    const char* text = helper()->getStringValue(json, key, "");
    // A null from the helper becomes an empty string here, because building a std::string from a
    // null pointer is undefined.
    return text != nullptr ? text : "";
}

bool isPresent(const rapidjson::Value& value) { return !value.IsNull(); }

} // namespace

// Puts the content scale in the context, then reads armatures, animations and textures and hands
// each one over as soon as it is built. Text that doesn't parse enters nothing.
void DataReaderHelper::parseJson(const std::string& text, LoadContext* context)
{
    size_t skip = 0;
    // Steps over a UTF-8 byte order mark in front of the JSON. The size test comes first so that
    // short text isn't indexed past its end, and the casts matter where char is signed: the byte
    // 0xEF would then be -17 and never equal 0xEF.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        skip = 3;
    rapidjson::Document document;
    if (!JsonValueHelper::parseDocument(document, text.data() + skip, text.size() - skip, context->filename))
        return;

    // Must be set before armatures and animations are read, since readPose and readDisplay
    // multiply positions by it. A file without the member gets 1, which leaves positions
    // unchanged.
    context->contentScale = helper()->getFloatValue(document, "content_scale", 1.0f);
    // Armatures come before animations because readArmature puts the data version in the context,
    // and readFrame and readPose choose their layout by it. With several armatures, the animations
    // are read with the version of the last one.
    forEachElement(document, "armature_data",
                   [&](const rapidjson::Value& v) { enterArmature(readArmature(v, context), context); });
    forEachElement(document, "animation_data",
                   [&](const rapidjson::Value& v) { enterAnimation(readAnimation(v, context), context); });
    forEachElement(document, "texture_data", [&](const rapidjson::Value& v) { enterTexture(readTexture(v), context); });

    if (!autoLoadsSpriteFiles(context))
        return;
    const rapidjson::Value& sheets = helper()->getChild(document, "config_file_path");
    if (!sheets.IsArray())
        return;
    for (rapidjson::SizeType i = 0; i < sheets.Size(); ++i) {
        if (sheets[i].IsNull())
            break; // the rest of the list is skipped
        // An entry of another type is passed over and the loop goes on, while null ends it: of
        // ["a", 7, "b", null, "c"], a and b are added and c isn't.
        if (sheets[i].IsString())
            addSpriteSheetEntry(sheets[i].GetString(), context, true);
    }
}

ArmatureData* DataReaderHelper::readArmature(const rapidjson::Value& json, LoadContext* context)
{
    auto* armature = new ArmatureData();
    armature->name = stringOf(json, "name");
    armature->dataVersion = helper()->getFloatValue(json, "version", 0.1f);
    context->dataVersion = armature->dataVersion;
    forEachElement(json, "bone_data", [&](const rapidjson::Value& v) {
        BoneData* bone = readBone(v, context);
        armature->addBoneData(bone);
        // Gives up the reference that came with new, once the armature has the bone. The armature
        // itself is returned with its first reference still in place, for the caller to pass on or
        // release.
        bone->release();
    });
    return armature;
}

BoneData* DataReaderHelper::readBone(const rapidjson::Value& json, LoadContext* context)
{
    auto* bone = new BoneData();
    readPose(json, bone, context);
    bone->name = stringOf(json, "name");
    bone->parentName = stringOf(json, "parent");
    forEachElement(json, "display_data", [&](const rapidjson::Value& v) {
        DisplayData* display = readDisplay(v, context);
        bone->addDisplayData(display);
        display->release();
    });
    return bone;
}

// Fills the fields that bones and key frames share. Positions are scaled and angles taken as they
// are; a missing scale is 1 and not 0, so a pose that leaves it out keeps its size.
void DataReaderHelper::readPose(const rapidjson::Value& json, BaseData* pose, LoadContext* context)
{
    JsonValueHelper* h = helper();
    // The product is formed in double and narrowed once: x 12 with a content scale of 0.5 is
    // stored as 6.
    pose->x = static_cast<float>(static_cast<double>(h->getFloatValue(json, "x", 0.0f)) * context->contentScale);
    pose->y = static_cast<float>(static_cast<double>(h->getFloatValue(json, "y", 0.0f)) * context->contentScale);
    pose->zOrder = h->getIntValue(json, "z", 0);
    pose->skewX = h->getFloatValue(json, "kX", 0.0f);
    pose->skewY = h->getFloatValue(json, "kY", 0.0f);
    pose->scaleX = h->getFloatValue(json, "cX", 1.0f);
    pose->scaleY = h->getFloatValue(json, "cY", 1.0f);

    // Older files keep the colour as the first element of a pose written as an array.
    const rapidjson::Value* color = nullptr;
    if (context->dataVersion < kVersionColorMember) {
        if (json.IsArray() && json.Size() > 0)
            color = &json[0];
    } else if (json.IsObject()) {
        const rapidjson::Value& member = h->getChild(json, "color");
        if (isPresent(member))
            color = &member;
    }
    // Without a colour the pose keeps the channel values it was constructed with, and hasColor
    // isn't touched.
    if (color == nullptr)
        return;
    // Channels missing from a colour that is there count as 255: {"r": 10} gives alpha 255, red
    // 10, green 255 and blue 255.
    pose->alpha = h->getIntValue(*color, "a", 255);
    pose->red = h->getIntValue(*color, "r", 255);
    pose->green = h->getIntValue(*color, "g", 255);
    pose->blue = h->getIntValue(*color, "b", 255);
    pose->hasColor = true;
}

DisplayData* DataReaderHelper::readDisplay(const rapidjson::Value& json, LoadContext* context)
{
    JsonValueHelper* h = helper();
    const int type = h->getIntValue(json, "displayType", DISPLAY_SPRITE);
    DisplayData* display = nullptr;
    switch (type) {
    case DISPLAY_SPRITE: {
        auto* sprite = new SpriteDisplayData();
        sprite->displayName = stringOf(json, "name");
        const rapidjson::Value& skins = h->getChild(json, "skin_data");
        // Only the first skin is used. Without one, skinPose stays as constructed.
        if (skins.IsArray() && skins.Size() > 0 && isPresent(skins[0])) {
            const rapidjson::Value& skin = skins[0];
            BaseData& pose = sprite->skinPose;
            pose.x = h->getFloatValue(skin, "x", 0.0f);
            pose.y = h->getFloatValue(skin, "y", 0.0f);
            pose.scaleX = h->getFloatValue(skin, "cX", 1.0f);
            pose.scaleY = h->getFloatValue(skin, "cY", 1.0f);
            pose.skewX = h->getFloatValue(skin, "kX", 1.0f);
            pose.skewY = h->getFloatValue(skin, "kY", 1.0f);
            pose.x = static_cast<float>(static_cast<double>(pose.x) * context->contentScale);
            pose.y = static_cast<float>(static_cast<double>(pose.y) * context->contentScale);
        }
        display = sprite;
        break;
    }
    case DISPLAY_ARMATURE:
        display = new ArmatureDisplayData();
        display->displayName = stringOf(json, "name");
        break;
    case DISPLAY_PARTICLE:
        display = new ParticleDisplayData();
        // The base path is joined in front without a separator: "fx/" and "fire.plist" give
        // "fx/fire.plist".
        display->displayName = context->basePath + stringOf(json, "plist");
        break;
    default:
        display = new SpriteDisplayData();
        break;
    }
    // The number from the file is stored even when the switch took its default branch, so an
    // unknown type yields a SpriteDisplayData with no name read and the unknown number in
    // displayType.
    display->displayType = type;
    return display;
}

AnimationData* DataReaderHelper::readAnimation(const rapidjson::Value& json, LoadContext* context)
{
    auto* animation = new AnimationData();
    animation->name = stringOf(json, "name");
    forEachElement(json, "mov_data", [&](const rapidjson::Value& v) {
        MovementData* movement = readMovement(v, context);
        animation->addMovement(movement);
        movement->release();
    });
    return animation;
}

MovementData* DataReaderHelper::readMovement(const rapidjson::Value& json, LoadContext* context)
{
    JsonValueHelper* h = helper();
    auto* movement = new MovementData();
    movement->loop = h->getBoolValue(json, "lp", true);
    movement->durationTween = h->getIntValue(json, "drTW", 0);
    movement->durationTo = h->getIntValue(json, "to", 0);
    movement->duration = h->getIntValue(json, "dr", 0);
    // "sc" counts only beside "dr"; a movement without a duration keeps its constructed scale,
    // whatever "sc" says.
    if (h->hasMember(json, "dr"))
        movement->scale = h->getFloatValue(json, "sc", 1.0f);
    movement->easing = h->getIntValue(json, "twE", 0);
    movement->name = stringOf(json, "name");
    forEachElement(json, "mov_bone_data", [&](const rapidjson::Value& v) {
        MovementBoneData* track = readMovementBone(v, context);
        movement->addMovementBoneData(track);
        track->release();
    });
    return movement;
}

MovementBoneData* DataReaderHelper::readMovementBone(const rapidjson::Value& json, LoadContext* context)
{
    auto* track = new MovementBoneData();
    track->delay = helper()->getFloatValue(json, "dl", 0.0f);
    track->name = stringOf(json, "name");
    forEachElement(json, "frame_data",
                   [&](const rapidjson::Value& v) { addTrackFrame(track, readFrame(v, context), context); });
    finishTrack(track, context);
    return track;
}

FrameData* DataReaderHelper::readFrame(const rapidjson::Value& json, LoadContext* context)
{
    JsonValueHelper* h = helper();
    auto* frame = new FrameData();
    readPose(json, frame, context);
    frame->easing = h->getIntValue(json, "twE", 0);
    frame->displayIndex = h->getIntValue(json, "dI", 0);
    // The defaults 1 and 771 are the same pair that blendOf in the XML reader falls back to.
    frame->blendFunc.src = static_cast<uint32_t>(h->getIntValue(json, "bd_src", 1));
    frame->blendFunc.dst = static_cast<uint32_t>(h->getIntValue(json, "bd_dst", 771));
    frame->tweenFrame = h->getBoolValue(json, "tweenFrame", true);
    frame->eventName = stringOf(json, "evt");
    // Only one of the two is read: older layouts give a frame its length, 1 when missing, and
    // newer ones its position on the track, 0 when missing.
    if (context->dataVersion < kVersionFrameIndex)
        frame->duration = h->getIntValue(json, "dr", 1);
    else
        frame->frameIndex = h->getIntValue(json, "fi", 0);

    const rapidjson::Value& params = h->getChild(json, "twEP");
    if (params.IsArray() && params.Size() > 0) {
        std::vector<float> values;
        // An entry that is no number becomes 0 instead of being dropped, so later parameters keep
        // their places: [0.5, null, 1] is passed on as 0.5, 0, 1 with a count of 3.
        for (rapidjson::SizeType i = 0; i < params.Size(); ++i)
            values.push_back(params[i].IsNumber() ? static_cast<float>(params[i].GetDouble()) : 0.0f);
        frame->setEasingParams(values.data(), static_cast<int>(values.size()));
    }
    return frame;
}

TextureData* DataReaderHelper::readTexture(const rapidjson::Value& json)
{
    JsonValueHelper* h = helper();
    auto* texture = new TextureData();
    texture->name = stringOf(json, "name");
    texture->width = h->getFloatValue(json, "width", 0.0f);
    texture->height = h->getFloatValue(json, "height", 0.0f);
    texture->pivotX = h->getFloatValue(json, "pX", 0.0f);
    texture->pivotY = h->getFloatValue(json, "pY", 0.0f);
    forEachElement(json, "contour_data", [&](const rapidjson::Value& v) {
        ContourData* contour = readContour(v);
        texture->addContourData(contour);
        contour->release();
    });
    return texture;
}

ContourData* DataReaderHelper::readContour(const rapidjson::Value& json)
{
    auto* contour = new ContourData();
    const rapidjson::Value& vertices = helper()->getChild(json, "vertex");
    if (vertices.IsArray()) {
        // Adds the vertices last to first, so A, B, C in the file become C, B, A in the contour.
        // Counting from Size down to 1 and indexing with i - 1 keeps the unsigned counter from
        // wrapping below zero, and an empty array never enters the loop.
        for (rapidjson::SizeType i = vertices.Size(); i > 0; --i) {
            const rapidjson::Value& vertex = vertices[i - 1];
            contour->addVertex(
                rook::Vec2(helper()->getFloatValue(vertex, "x", 0.0f), helper()->getFloatValue(vertex, "y", 0.0f)));
        }
    }
    return contour;
}

} // namespace rookstudio
