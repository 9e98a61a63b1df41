/*
 * Parses skeleton JSON and fills a SkeletonData from it, stopping at the first error.
 * SkeletonJson::readSkeletonData parses the text, sets up a SkeletonLoader around the new data and
 * runs Reader over the document. Reader walks the sections in an order where names are known
 * before they are used: bones, slots, constraints, skins, events, then animations. It turns JSON
 * values into records, while the loader looks up names, checks records and takes in attachments
 * and animations. Failure travels up as false with the message left in the loader; kinds of
 * attachment or timeline that are not known are skipped with a warning.
 */
#include "third_party/spine/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "third_party/spine/Animation.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/BoundingBoxAttachment.h"
#include "third_party/spine/ClippingAttachment.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/PathAttachment.h"
#include "third_party/spine/PointAttachment.h"
#include "third_party/spine/SkeletonData.h"
#include "third_party/spine/SkeletonLoader.h"

namespace spine {

namespace {

using Json = rapidjson::Value;

// Missing keys and values of another type both give the fallback, so a wrongly typed number does
// not fail the read. As with the other helpers here, the value passed in must already be known to
// be an object, since FindMember requires one.
float jsonFloat(const Json& object, const char* key, float fallback)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? static_cast<float>(it->value.GetDouble()) : fallback;
}

// Accepts numbers written with a fraction and cuts the fraction off, so 3.9 becomes 3.
int jsonInt(const Json& object, const char* key, int fallback)
{
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber())
        return fallback;
    const double value = it->value.GetDouble();
    // The range is tested on the double, because converting a double that does not fit into an int
    // is undefined. A value such as 3000000000 therefore gives the fallback.
    return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int>(value) : fallback;
}

// Takes true and false alone; a 0 or 1 in their place counts as missing and gives the fallback.
bool jsonBool(const Json& object, const char* key, bool fallback)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : fallback;
}

// The string under `key`; `fallback` when missing or not a string (null included).
std::string jsonString(const Json& object, const char* key, const std::string& fallback)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                            : fallback;
}

// Null means the key is absent. A key present with a JSON null still gives a pointer, so callers
// that accept null have to test for it. The pointer is valid as long as the document is.
const Json* jsonMember(const Json& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The first of the keys that the object has (newer spelling first).
const Json* jsonMember(const Json& object, const char* key, const char* older)
{
    const Json* value = jsonMember(object, key);
    return value ? value : jsonMember(object, older);
}

// Built with the length, so a name holding a zero character is kept whole. The value must be a
// string, as member names are.
std::string jsonName(const Json& name) { return std::string(name.GetString(), name.GetStringLength()); }

// Gives 0 to 15 in either letter case, or -1 for a character that is not a hexadecimal digit.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" (or "RRGGBB", opaque) into four values from 0 to 1.
bool parseColor(const std::string& text, float* out)
{
    if (text.size() != 8 && text.size() != 6)
        return false;
    // Set first, so that six digits, which fill three values, leave the alpha opaque; eight digits
    // overwrite it.
    out[3] = 1;
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // Two digits make 0 to 255. For "ff8000" the second pair is 8 * 16 + 0 = 128, which gives
        // about 0.502. A bad digit in a later pair leaves the earlier values already written.
        out[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return true;
}

// Holds the state of one read: the loader, the data being filled and the scale. It owns none of
// them, so loader and data must outlive it. The methods that return bool give false once an error
// is reported, and a caller must pass that on at once, since the data is then half filled.
class Reader {
public:
    explicit Reader(SkeletonLoader& loader) : _loader(loader), _data(loader.data), _scale(loader.scale) {}

    bool read(const Json& root);

private:
    // Returns the loader's result, which lets a caller report and leave in one statement.
    bool fail(const std::string& why) { return _loader.fail(why); }
    void warn(const std::string& what) { _loader.warn(what); }

    // The colour under `key`, if any, into r, g, b, a.
    bool readColor(const Json& map, const char* key, float* rgba, const std::string& what);
    bool readFloats(const Json& map, const char* key, std::vector<float>& out, const std::string& what, bool required);
    bool readIndices(const Json& map, const char* key, std::vector<unsigned short>& out, const std::string& what);
    // A list of names of one kind of record, as indices.
    bool readNames(const Json& map, const char* key, SkeletonLoader::Kind kind, std::vector<int>& out, const std::string& what);
    bool readBones(const Json& bones);
    bool readSlots(const Json& slots);
    bool readConstraintBones(const Json& map, ConstraintData& constraint, const std::string& what);
    bool readIkConstraints(const Json& list);
    bool readTransformConstraints(const Json& list);
    bool readPathConstraints(const Json& list);
    bool readSkin(const std::string& name, const Json& slots, const Json* lists);
    bool readAttachment(const Json& map, const std::string& key, int slotIndex, Skin& skin);
    bool readEvents(const Json& events);
    bool readAnimation(const std::string& name, const Json& map);
    bool readCurve(const Json& frame, Curve& curve);
    template <int N, class Fill>
    bool readFrames(const Json& frames, CurveTimeline<N>& timeline, const std::string& where, Fill fill);
    bool readBoneTimelines(const Json& bones, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in);
    bool readSlotTimelines(const Json& slots, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in);
    bool readConstraintTimelines(const Json& map, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in);
    bool readDeformTimelines(const Json& deform, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in);
    bool readDrawOrderTimeline(const Json& keys, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in);

    SkeletonLoader& _loader;
    SkeletonData& _data;
    // Applied to lengths and positions as they are read; angles, scale factors and mixes are left
    // as they stand.
    const float _scale;
};

// Sections other than the ones named here are ignored, and an absent section is simply empty. The
// order of the steps matters, because later sections refer to earlier ones by name and are turned
// into indices on the spot.
bool Reader::read(const Json& root)
{
    if (!root.IsObject())
        return fail("skeleton data is not a JSON object");
    // The header is optional. Without it, or when it is not an object, the data keeps its own
    // defaults, such as 30 frames per second.
    if (const Json* skeleton = jsonMember(root, "skeleton"); skeleton && skeleton->IsObject()) {
        _data.hash = jsonString(*skeleton, "hash", "");
        _data.version = jsonString(*skeleton, "spine", "");
        _data.x = jsonFloat(*skeleton, "x", 0) * _scale;
        _data.y = jsonFloat(*skeleton, "y", 0) * _scale;
        _data.width = jsonFloat(*skeleton, "width", 0) * _scale;
        _data.height = jsonFloat(*skeleton, "height", 0) * _scale;
        _data.fps = jsonFloat(*skeleton, "fps", 30);
        _data.imagesPath = jsonString(*skeleton, "images", "");
        _data.audioPath = jsonString(*skeleton, "audio", "");
    }
    // Bones come before slots and constraints, whose bone names are resolved while they are read.
    const Json* bones = jsonMember(root, "bones");
    if (bones && !readBones(*bones))
        return false;
    const Json* slots = jsonMember(root, "slots");
    if (slots && !readSlots(*slots))
        return false;
    // Constraints come before skins, because a skin in the array form can list the constraints
    // that belong to it.
    const Json* ik = jsonMember(root, "ik");
    if (ik && !readIkConstraints(*ik))
        return false;
    const Json* transform = jsonMember(root, "transform");
    if (transform && !readTransformConstraints(*transform))
        return false;
    const Json* path = jsonMember(root, "path");
    if (path && !readPathConstraints(*path))
        return false;
    if (const Json* skins = jsonMember(root, "skins")) {
        // The object form maps a skin's name straight to its slots, so it has no place for lists
        // of bones and constraints, and null is passed for them.
        if (skins->IsObject()) {
            for (auto it = skins->MemberBegin(); it != skins->MemberEnd(); ++it)
                if (!readSkin(jsonName(it->name), it->value, nullptr))
                    return false;
        } else if (skins->IsArray()) {
            for (const Json& skin : skins->GetArray()) {
                if (!skin.IsObject())
                    return fail("a skin is not an object");
                const Json* attachments = jsonMember(skin, "attachments");
                // Stands in for a skin without attachments, which may still list bones or
                // constraints. It is a named object because rapidjson values cannot be copied, so
                // both sides of the choice below have to be things a reference can bind to.
                static const Json none(rapidjson::kObjectType);
                if (!readSkin(jsonString(skin, "name", ""), attachments ? *attachments : none, &skin))
                    return false;
            }
        } else {
            return fail("skins are neither an object nor an array");
        }
    }
    // Waits until the whole skin section is read, since a linked mesh may name a parent in a skin
    // that comes later. It also has to be done before animations, whose deform keys need the
    // meshes' vertices.
    if (!_loader.linkMeshes())
        return false;
    // Events are finished before animations start: event keys hold pointers into _data.events, and
    // a vector that grew afterwards could leave them dangling.
    const Json* events = jsonMember(root, "events");
    if (events && !readEvents(*events))
        return false;
    if (const Json* animations = jsonMember(root, "animations")) {
        if (!animations->IsObject())
            return fail("animations are not an object");
        for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it)
            if (!readAnimation(jsonName(it->name), it->value))
                return false;
    }
    return true;
}

// A missing colour, or one that is not a string, succeeds and leaves rgba alone, so the caller
// puts its default there first. Text that does not parse is an error.
bool Reader::readColor(const Json& map, const char* key, float* rgba, const std::string& what)
{
    const Json* color = jsonMember(map, key);
    if (!color || !color->IsString())
        return true;
    // Parsed into a local array, so a colour that is wrong halfway through does not leave rgba
    // partly changed.
    float parsed[4];
    if (!parseColor(color->GetString(), parsed))
        return fail("bad colour of " + what);
    std::copy(parsed, parsed + 4, rgba);
    return true;
}

// Fills out with a list of numbers. A missing list is an error when required, and otherwise an
// empty result; a single entry that is not a number fails the whole list.
bool Reader::readFloats(const Json& map, const char* key, std::vector<float>& out, const std::string& what, bool required)
{
    // Cleared before the key is looked up, so a caller that reuses one vector never sees numbers
    // from the list before.
    out.clear();
    const Json* list = jsonMember(map, key);
    if (!list) {
        if (required)
            return fail(what + " has no " + key);
        return true;
    }
    if (!list->IsArray())
        return fail("the " + std::string(key) + " of " + what + " are not an array");
    out.reserve(list->Size());
    for (const Json& value : list->GetArray()) {
        if (!value.IsNumber())
            return fail("the " + std::string(key) + " of " + what + " are not numbers");
        out.push_back(static_cast<float>(value.GetDouble()));
    }
    return true;
}

// Reads through readFloats, so a missing list gives no indices. Fractions are cut off.
bool Reader::readIndices(const Json& map, const char* key, std::vector<unsigned short>& out, const std::string& what)
{
    std::vector<float> values;
    if (!readFloats(map, key, values, what, false))
        return false;
    out.clear();
    out.reserve(values.size());
    for (float value : values) {
        // Written as a negated range test so that a value that is not a number would fail it too.
        // The bound is the largest that an unsigned short holds, and it is tested before the
        // conversion.
        if (!(value >= 0 && value <= 65535))
            return fail("the " + std::string(key) + " of " + what + " are not vertex indices");
        out.push_back(static_cast<unsigned short>(value));
    }
    return true;
}

// Turns names into indices and appends them to out, without clearing it, in the order of the list.
// A name that is not found fails the read, and the key serves as the word for the missing thing in
// the message. A missing list adds nothing.
bool Reader::readNames(const Json& map, const char* key, SkeletonLoader::Kind kind, std::vector<int>& out, const std::string& what)
{
    const Json* list = jsonMember(map, key);
    if (!list)
        return true;
    if (!list->IsArray())
        return fail("the " + std::string(key) + " of " + what + " are not an array");
    for (const Json& value : list->GetArray()) {
        const std::string name = value.IsString() ? jsonName(value) : std::string();
        const int index = _loader.find(kind, name);
        if (index < 0)
            return fail(what + " names no " + key + " '" + name + "'");
        out.push_back(index);
    }
    return true;
}

// Bones must be listed parents first, because a parent is looked up among the names given so far.
// That keeps a parent's index below its child's, so bones can be worked through from front to
// back.
bool Reader::readBones(const Json& bones)
{
    if (!bones.IsArray())
        return fail("bones are not an array");
    _data.bones.reserve(bones.Size());
    for (const Json& map : bones.GetArray()) {
        if (!map.IsObject())
            return fail("a bone is not an object");
        BoneData bone;
        bone.name = jsonString(map, "name", "");
        // The index is the place the bone will take once it is pushed at the end of the loop,
        // which holds because a bone that fails ends the read.
        bone.index = static_cast<int>(_data.bones.size());
        if (!_loader.name(SkeletonLoader::BoneName, bone.name, bone.index))
            return false;
        // A bone without a parent name keeps -1 and is a root.
        const std::string parent = jsonString(map, "parent", "");
        if (!parent.empty()) {
            bone.parent = _loader.find(SkeletonLoader::BoneName, parent);
            // The bone's own name has already been given to the loader, so a bone that names
            // itself as its parent can be found; the second test refuses that.
            if (bone.parent < 0 || bone.parent == bone.index)
                return fail("parent bone '" + parent + "' of '" + bone.name + "' does not come before it");
        }
        bone.length = jsonFloat(map, "length", 0) * _scale;
        bone.x = jsonFloat(map, "x", 0) * _scale;
        bone.y = jsonFloat(map, "y", 0) * _scale;
        bone.rotation = jsonFloat(map, "rotation", 0);
        bone.scaleX = jsonFloat(map, "scaleX", 1);
        bone.scaleY = jsonFloat(map, "scaleY", 1);
        bone.shearX = jsonFloat(map, "shearX", 0);
        bone.shearY = jsonFloat(map, "shearY", 0);
        const std::string transform = jsonString(map, "transform", "");
        if (transform.empty()) {
            // Older data says what is inherited with two flags.
            const bool rotation = jsonBool(map, "inheritRotation", true), scale = jsonBool(map, "inheritScale", true);
            // For example, rotation off and scale on gives NoRotationOrReflection, and both off
            // leaves OnlyTranslation. A missing flag counts as on, so a bone with neither the name
            // nor the flags is Normal.
            bone.transformMode = rotation ? (scale ? TransformMode::Normal : TransformMode::NoScale)
                                          : (scale ? TransformMode::NoRotationOrReflection : TransformMode::OnlyTranslation);
        } else if (transform == "normal") {
            bone.transformMode = TransformMode::Normal;
        } else if (transform == "onlyTranslation") {
            bone.transformMode = TransformMode::OnlyTranslation;
        } else if (transform == "noRotationOrReflection") {
            bone.transformMode = TransformMode::NoRotationOrReflection;
        } else if (transform == "noScale") {
            bone.transformMode = TransformMode::NoScale;
        } else if (transform == "noScaleOrReflection") {
            bone.transformMode = TransformMode::NoScaleOrReflection;
        } else {
            return fail("bone '" + bone.name + "' has an unknown transform '" + transform + "'");
        }
        bone.skinRequired = jsonBool(map, "skin", false);
        // Starts from the record's own defaults, so a bone without a colour keeps them.
        float color[4] = {bone.r, bone.g, bone.b, bone.a};
        if (!readColor(map, "color", color, "bone '" + bone.name + "'"))
            return false;
        bone.r = color[0], bone.g = color[1], bone.b = color[2], bone.a = color[3];
        // Checked after the last field is set and before the bone is stored, so the loader sees
        // the complete record and a refused bone is not added.
        if (!_loader.checkBone(bone))
            return false;
        _data.bones.push_back(bone);
    }
    return true;
}

// Needs the bones already read. Slots get their index from their place in the list, which is how
// skins, constraints and timelines refer to them afterwards.
bool Reader::readSlots(const Json& slots)
{
    if (!slots.IsArray())
        return fail("slots are not an array");
    _data.slots.reserve(slots.Size());
    for (const Json& map : slots.GetArray()) {
        if (!map.IsObject())
            return fail("a slot is not an object");
        SlotData slot;
        slot.name = jsonString(map, "name", "");
        slot.index = static_cast<int>(_data.slots.size());
        if (!_loader.name(SkeletonLoader::SlotName, slot.name, slot.index))
            return false;
        const std::string boneName = jsonString(map, "bone", "");
        slot.bone = _loader.find(SkeletonLoader::BoneName, boneName);
        if (slot.bone < 0)
            return fail("slot '" + slot.name + "' names no bone ('" + boneName + "')");
        float color[4] = {1, 1, 1, 1};
        if (!readColor(map, "color", color, "slot '" + slot.name + "'"))
            return false;
        slot.r = color[0], slot.g = color[1], slot.b = color[2], slot.a = color[3];
        // Having a dark colour is what turns two-colour tinting on, so the flag is set when the
        // key holds a string, even if that colour is black. A null or a missing key leaves it off.
        if (const Json* dark = jsonMember(map, "dark"); dark && dark->IsString()) {
            float rgba[4];
            if (!parseColor(dark->GetString(), rgba))
                return fail("bad dark colour of slot '" + slot.name + "'");
            slot.hasDarkColor = true;
            // The fourth value is dropped: a dark colour has no alpha, though eight digits are
            // accepted.
            slot.darkR = rgba[0], slot.darkG = rgba[1], slot.darkB = rgba[2];
        }
        // Kept as a name rather than looked up, because the skins that hold the attachments are
        // read later. A null or missing name gives an empty one, meaning none.
        slot.attachmentName = jsonString(map, "attachment", "");
        const std::string blend = jsonString(map, "blend", "normal");
        // Normal is the record's default, so it needs no assignment here; an unknown name is an
        // error rather than being drawn as normal.
        if (blend == "additive")
            slot.blendMode = BlendMode::Additive;
        else if (blend == "multiply")
            slot.blendMode = BlendMode::Multiply;
        else if (blend == "screen")
            slot.blendMode = BlendMode::Screen;
        else if (blend != "normal")
            return fail("slot '" + slot.name + "' has an unknown blend mode '" + blend + "'");
        _data.slots.push_back(slot);
    }
    return true;
}

// Reads what the three kinds of constraint share. The text in what names the constraint in error
// messages.
bool Reader::readConstraintBones(const Json& map, ConstraintData& constraint, const std::string& what)
{
    constraint.order = jsonInt(map, "order", 0);
    constraint.skinRequired = jsonBool(map, "skin", false);
    return readNames(map, "bones", SkeletonLoader::BoneName, constraint.bones, what);
}

// Like the other constraint readers, registers the name under the index the record is about to
// take, fills in a local record, and stores it after the loader has checked it.
bool Reader::readIkConstraints(const Json& list)
{
    if (!list.IsArray())
        return fail("ik constraints are not an array");
    for (const Json& map : list.GetArray()) {
        if (!map.IsObject())
            return fail("an ik constraint is not an object");
        IkConstraintData constraint;
        constraint.name = jsonString(map, "name", "");
        if (!_loader.name(SkeletonLoader::IkName, constraint.name, static_cast<int>(_data.ikConstraints.size())))
            return false;
        const std::string what = "ik constraint '" + constraint.name + "'";
        if (!readConstraintBones(map, constraint, what))
            return false;
        // A bone that is not found gives a negative index, which is not reported here but left in
        // the record passed to checkIkConstraint below.
        constraint.target = _loader.find(SkeletonLoader::BoneName, jsonString(map, "target", ""));
        constraint.mix = jsonFloat(map, "mix", 1);
        // Softness is a distance, so it is scaled; the mix is a proportion and is not.
        constraint.softness = jsonFloat(map, "softness", 0) * _scale;
        // The direction is kept as a sign, 1 for a positive bend and -1 for a negative one;
        // timelines use the same two values.
        constraint.bendDirection = jsonBool(map, "bendPositive", true) ? 1 : -1;
        constraint.compress = jsonBool(map, "compress", false);
        constraint.stretch = jsonBool(map, "stretch", false);
        constraint.uniform = jsonBool(map, "uniform", false);
        if (!_loader.checkIkConstraint(constraint))
            return false;
        _data.ikConstraints.push_back(constraint);
    }
    return true;
}

// The target here is a bone. Missing mixes count as 1, the full effect, and missing offsets as 0.
bool Reader::readTransformConstraints(const Json& list)
{
    if (!list.IsArray())
        return fail("transform constraints are not an array");
    for (const Json& map : list.GetArray()) {
        if (!map.IsObject())
            return fail("a transform constraint is not an object");
        TransformConstraintData constraint;
        constraint.name = jsonString(map, "name", "");
        if (!_loader.name(SkeletonLoader::TransformName, constraint.name, static_cast<int>(_data.transformConstraints.size())))
            return false;
        if (!readConstraintBones(map, constraint, "transform constraint '" + constraint.name + "'"))
            return false;
        constraint.target = _loader.find(SkeletonLoader::BoneName, jsonString(map, "target", ""));
        constraint.local = jsonBool(map, "local", false);
        constraint.relative = jsonBool(map, "relative", false);
        constraint.offsetRotation = jsonFloat(map, "rotation", 0);
        // Of the offsets, x and y are distances and take the scale. The scale offsets default to
        // 0, not 1 as a bone's scale does.
        constraint.offsetX = jsonFloat(map, "x", 0) * _scale;
        constraint.offsetY = jsonFloat(map, "y", 0) * _scale;
        constraint.offsetScaleX = jsonFloat(map, "scaleX", 0);
        constraint.offsetScaleY = jsonFloat(map, "scaleY", 0);
        constraint.offsetShearY = jsonFloat(map, "shearY", 0);
        constraint.rotateMix = jsonFloat(map, "rotateMix", 1);
        constraint.translateMix = jsonFloat(map, "translateMix", 1);
        constraint.scaleMix = jsonFloat(map, "scaleMix", 1);
        constraint.shearMix = jsonFloat(map, "shearMix", 1);
        // The size passed is that of the list the target indexes, here the bones.
        if (!_loader.checkConstraint(constraint, "transform", constraint.target, _data.bones.size()))
            return false;
        _data.transformConstraints.push_back(constraint);
    }
    return true;
}

// Differs from the other constraints in that the target is a slot, and in that the modes decide
// whether position and spacing are distances. The modes are therefore read before those two
// numbers.
bool Reader::readPathConstraints(const Json& list)
{
    if (!list.IsArray())
        return fail("path constraints are not an array");
    using Data = PathConstraintData;
    for (const Json& map : list.GetArray()) {
        if (!map.IsObject())
            return fail("a path constraint is not an object");
        PathConstraintData constraint;
        constraint.name = jsonString(map, "name", "");
        if (!_loader.name(SkeletonLoader::PathName, constraint.name, static_cast<int>(_data.pathConstraints.size())))
            return false;
        const std::string what = "path constraint '" + constraint.name + "'";
        if (!readConstraintBones(map, constraint, what))
            return false;
        constraint.target = _loader.find(SkeletonLoader::SlotName, jsonString(map, "target", ""));
        // The defaults match those of the record as far as the chains below rely on it: "percent",
        // "length" and "tangent" assign nothing and pass as known names.
        const std::string position = jsonString(map, "positionMode", "percent");
        const std::string spacing = jsonString(map, "spacingMode", "length");
        const std::string rotate = jsonString(map, "rotateMode", "tangent");
        if (position == "fixed")
            constraint.positionMode = Data::PositionMode::Fixed;
        else if (position != "percent")
            return fail(what + " has an unknown position mode '" + position + "'");
        if (spacing == "fixed")
            constraint.spacingMode = Data::SpacingMode::Fixed;
        else if (spacing == "percent")
            constraint.spacingMode = Data::SpacingMode::Percent;
        else if (spacing != "length")
            return fail(what + " has an unknown spacing mode '" + spacing + "'");
        if (rotate == "chain")
            constraint.rotateMode = Data::RotateMode::Chain;
        else if (rotate == "chainScale")
            constraint.rotateMode = Data::RotateMode::ChainScale;
        else if (rotate != "tangent")
            return fail(what + " has an unknown rotate mode '" + rotate + "'");
        constraint.offsetRotation = jsonFloat(map, "rotation", 0);
        constraint.position = jsonFloat(map, "position", 0);
        // A fixed position is a distance along the path, while a percent position is a fraction of
        // it. At scale 0.5 a fixed 40 becomes 20, but a percent 0.4 stays 0.4.
        if (constraint.positionMode == Data::PositionMode::Fixed)
            constraint.position *= _scale;
        constraint.spacing = jsonFloat(map, "spacing", 0);
        // Both the length and the fixed mode give spacing as a distance; percent is the one mode
        // that must not be scaled. The spacing timelines repeat this test.
        if (constraint.spacingMode != Data::SpacingMode::Percent)
            constraint.spacing *= _scale;
        constraint.rotateMix = jsonFloat(map, "rotateMix", 1);
        constraint.translateMix = jsonFloat(map, "translateMix", 1);
        // Slots rather than bones, since that is what this target indexes.
        if (!_loader.checkConstraint(constraint, "path", constraint.target, _data.slots.size()))
            return false;
        _data.pathConstraints.push_back(constraint);
    }
    return true;
}

// Reads one skin in either form. The slots value maps slot names to attachments by key; lists is
// the skin's own object in the array form and null in the object form. The skin joins the data
// after its attachments have been read.
bool Reader::readSkin(const std::string& name, const Json& slots, const Json* lists)
{
    if (!slots.IsObject())
        return fail("skin '" + name + "' is not an object");
    // The index given is the one the skin takes when it is pushed at the end; deform timelines use
    // it to get from a skin's name to the skin.
    if (!_loader.name(SkeletonLoader::SkinName, name, static_cast<int>(_data.skins.size())))
        return false;
    auto skin = std::make_unique<Skin>(name);
    const std::string what = "skin '" + name + "'";
    // The conditions run from left to right and stop at the first list that fails, so the message
    // is about that list.
    if (lists && (!readNames(*lists, "bones", SkeletonLoader::BoneName, skin->bones, what) ||
                  !readNames(*lists, "ik", SkeletonLoader::IkName, skin->ikConstraints, what) ||
                  !readNames(*lists, "transform", SkeletonLoader::TransformName, skin->transformConstraints, what) ||
                  !readNames(*lists, "path", SkeletonLoader::PathName, skin->pathConstraints, what)))
        return false;
    for (auto slotIt = slots.MemberBegin(); slotIt != slots.MemberEnd(); ++slotIt) {
        const std::string slotName = jsonName(slotIt->name);
        // Attachments are stored by slot index, so a name that matches no slot has nowhere to go
        // and fails the read.
        const int slot = _loader.find(SkeletonLoader::SlotName, slotName);
        if (slot < 0)
            return fail("skin '" + name + "' names no slot ('" + slotName + "')");
        if (!slotIt->value.IsObject())
            return fail("attachments of slot '" + slotName + "' are not an object");
        for (auto it = slotIt->value.MemberBegin(); it != slotIt->value.MemberEnd(); ++it)
            if (!readAttachment(it->value, jsonName(it->name), slot, *skin))
                return false;
    }
    // The pointer is taken before the skin is moved into the list. It stays valid afterwards,
    // because the move hands over ownership and leaves the Skin where it is in memory.
    if (name == "default")
        _data.defaultSkin = skin.get();
    _data.skins.push_back(std::move(skin));
    return true;
}

// Builds one attachment according to its type and hands it to the loader to add to the skin. The
// key is the name the skin finds it under; the attachment's own name may differ. Colour comes
// last, as it is common to the types kept.
bool Reader::readAttachment(const Json& map, const std::string& key, int slotIndex, Skin& skin)
{
    if (!map.IsObject())
        return fail("attachment '" + key + "' is not an object");
    // The names fall back in a chain: a missing name is the key, and a missing path is the name.
    // For the key "head" with nothing else given, the region looked up is "head" as well.
    const std::string name = jsonString(map, "name", key);
    const std::string what = "attachment '" + name + "'";
    const std::string type = jsonString(map, "type", "region");
    std::unique_ptr<Attachment> attachment;
    if (type == "region") {
        auto region = std::make_unique<RegionAttachment>(name);
        region->path = jsonString(map, "path", name);
        region->x = jsonFloat(map, "x", 0) * _scale;
        region->y = jsonFloat(map, "y", 0) * _scale;
        region->rotation = jsonFloat(map, "rotation", 0);
        region->scaleX = jsonFloat(map, "scaleX", 1);
        region->scaleY = jsonFloat(map, "scaleY", 1);
        // A region without a size is taken as 32 by 32 before scaling.
        region->width = jsonFloat(map, "width", 32) * _scale;
        region->height = jsonFloat(map, "height", 32) * _scale;
        const AtlasRegion* atlasRegion = nullptr;
        // False ends the read. The pointer starts as null, so a lookup that succeeds without
        // finding a region passes null on to setRegion.
        if (!_loader.findRegion(region->path, &atlasRegion))
            return false;
        region->setRegion(atlasRegion);
        attachment = std::move(region);
    } else if (type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") {
        auto mesh = std::make_unique<MeshAttachment>(name);
        mesh->path = jsonString(map, "path", name);
        mesh->width = jsonFloat(map, "width", 0) * _scale;
        mesh->height = jsonFloat(map, "height", 0) * _scale;
        const AtlasRegion* atlasRegion = nullptr;
        if (!_loader.findRegion(mesh->path, &atlasRegion))
            return false;
        // A linked mesh has no geometry of its own here. It is recorded with its parent's name and
        // the skin to look in, and linkMeshes completes it once the skins are read.
        if (type == "linkedmesh") {
            const std::string parent = jsonString(map, "parent", "");
            const Json* deform = jsonMember(map, "deform", "ffd");
            // Deform keys are shared with the parent unless the flag is there and false; a value
            // that is not true or false counts as true.
            const bool inheritDeform = !deform || !deform->IsBool() || deform->GetBool();
            // A raw pointer is recorded while ownership moves on to the skin below. That works
            // because moving a unique_ptr does not move the mesh itself.
            _loader.addLinkedMesh(mesh.get(), jsonString(map, "skin", ""), slotIndex, parent, inheritDeform);
        } else {
            std::vector<float> vertices;
            // Texture coordinates and vertices are required, whereas triangles and edges may be
            // missing and are then empty.
            if (!readFloats(map, "uvs", mesh->regionUVs, what, true) || !readFloats(map, "vertices", vertices, what, true) ||
                !readIndices(map, "triangles", mesh->triangles, what) || !readIndices(map, "edges", mesh->edges, what))
                return false;
            // Two texture coordinates belong to a vertex, so their count gives the number of
            // vertices: eight floats mean four. The vertex list cannot tell by itself, as it is
            // longer when it holds weights.
            if (!_loader.setVertices(*mesh, vertices, static_cast<int>(mesh->regionUVs.size() / 2)))
                return false;
            // Edges are given as offsets into the vertex list: twice the vertex index.
            for (unsigned short& index : mesh->edges)
                index = static_cast<unsigned short>(index / 2);
            const int hull = jsonInt(map, "hull", 0);
            // The hull is given in vertices and stored in floats, two for each. With four vertices
            // a hull of 4 is stored as 8, while 5 is out of range and becomes -1. This relies on
            // setVertices having run, as worldVerticesLength is the measure.
            mesh->hullLength = hull >= 0 && hull <= mesh->worldVerticesLength / 2 ? hull * 2 : -1;
            // Comes after the triangles, edges and hull are in their final form, so that the
            // checks see the values that will be kept.
            if (!_loader.checkMesh(*mesh))
                return false;
        }
        mesh->setRegion(atlasRegion);
        attachment = std::move(mesh);
    } else if (type == "boundingbox" || type == "path" || type == "clipping") {
        // The three types differ in a few fields but share the reading of vertices, so they meet
        // in a pointer to their common base.
        std::unique_ptr<VertexAttachment> vertexAttachment;
        if (type == "boundingbox") {
            vertexAttachment = std::make_unique<BoundingBoxAttachment>(name);
        } else if (type == "path") {
            auto path = std::make_unique<PathAttachment>(name);
            path->closed = jsonBool(map, "closed", false);
            // Constant speed is on unless switched off, and closed is off unless switched on.
            path->constantSpeed = jsonBool(map, "constantSpeed", true);
            if (!readFloats(map, "lengths", path->lengths, what, false))
                return false;
            // The lengths are distances along the curves, so they must follow the scale of the
            // vertices they belong to.
            for (float& length : path->lengths)
                length *= _scale;
            vertexAttachment = std::move(path);
        } else {
            auto clipping = std::make_unique<ClippingAttachment>(name);
            const std::string end = jsonString(map, "end", "");
            // With no end slot named, endSlot is left as constructed. A name that is given must
            // exist, rather than letting a misspelt one change how far the clipping reaches.
            if (!end.empty()) {
                clipping->endSlot = _loader.find(SkeletonLoader::SlotName, end);
                if (clipping->endSlot < 0)
                    return fail("clipping '" + name + "' ends at no slot ('" + end + "')");
            }
            vertexAttachment = std::move(clipping);
        }
        std::vector<float> vertices;
        // These types have no texture coordinates to count, so the number of vertices is read from
        // the data, with a negative one taken as 0. The numbers are passed on unscaled, together
        // with a loader that knows the scale.
        if (!readFloats(map, "vertices", vertices, what, false) ||
            !_loader.setVertices(*vertexAttachment, vertices, std::max(jsonInt(map, "vertexCount", 0), 0)))
            return false;
        // The cast is sound because this type made a PathAttachment above. The check waits for
        // both the lengths and the vertices.
        if (type == "path" && !_loader.checkPath(static_cast<const PathAttachment&>(*vertexAttachment)))
            return false;
        attachment = std::move(vertexAttachment);
    } else if (type == "point") {
        auto point = std::make_unique<PointAttachment>(name);
        point->x = jsonFloat(map, "x", 0) * _scale;
        point->y = jsonFloat(map, "y", 0) * _scale;
        point->rotation = jsonFloat(map, "rotation", 0);
        attachment = std::move(point);
    } else {
        // An unknown type is not an error: the rest of the skin is still read, and the warning
        // records what was dropped.
        warn(type + " attachments are left out");
        return true;
    }
    // White and opaque, so an attachment without a colour does not tint what is drawn.
    float color[4] = {1, 1, 1, 1};
    if (!readColor(map, "color", color, what))
        return false;
    attachment->r = color[0], attachment->g = color[1], attachment->b = color[2], attachment->a = color[3];
    return _loader.addAttachment(skin, slotIndex, key, std::move(attachment));
}

// The object's keys are the event names. The values read here are defaults, which a key in an
// animation may replace one by one.
bool Reader::readEvents(const Json& events)
{
    if (!events.IsObject())
        return fail("events are not an object");
    for (auto it = events.MemberBegin(); it != events.MemberEnd(); ++it) {
        if (!it->value.IsObject())
            return fail("event '" + jsonName(it->name) + "' is not an object");
        EventData event;
        event.name = jsonName(it->name);
        if (!_loader.name(SkeletonLoader::EventName, event.name, static_cast<int>(_data.events.size())))
            return false;
        event.intValue = jsonInt(it->value, "int", 0);
        event.floatValue = jsonFloat(it->value, "float", 0);
        event.stringValue = jsonString(it->value, "string", "");
        const Json* audio = jsonMember(it->value, "audio");
        // Whether there is audio is decided by the key holding a string, not by the string having
        // content, so an empty path still gets its volume and balance.
        event.hasAudio = audio && audio->IsString();
        event.audioPath = jsonString(it->value, "audio", "");
        if (event.hasAudio) {
            event.volume = jsonFloat(it->value, "volume", 1);
            event.balance = jsonFloat(it->value, "balance", 0);
        }
        _data.events.push_back(event);
    }
    return true;
}

// Reads how a key blends into the next one. There are four forms: no key at all, a name, an array
// of four numbers, or a number with the other three in keys beside it.
bool Reader::readCurve(const Json& frame, Curve& curve)
{
    const Json* value = jsonMember(frame, "curve");
    // Leaves the curve as the frame was constructed; "linear" below does the same.
    if (!value)
        return true;
    if (value->IsString()) {
        const std::string kind = value->GetString();
        if (kind == "stepped")
            curve.kind = Curve::Stepped;
        else if (kind != "linear")
            return fail("unknown curve '" + kind + "'");
        return true;
    }
    float points[4];
    if (value->IsArray()) {
        if (value->Size() != 4)
            return fail("a curve array holds four numbers");
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!(*value)[i].IsNumber())
                return fail("a curve array holds four numbers");
            points[i] = static_cast<float>((*value)[i].GetDouble());
        }
    } else if (value->IsNumber()) {
        points[0] = static_cast<float>(value->GetDouble());
        // The first number is the value of "curve" itself, and missing ones default to 0, 1 and 1.
        // So "curve": 0.25 with "c3": 0.75 gives the points 0.25, 0, 0.75, 1.
        points[1] = jsonFloat(frame, "c2", 0);
        points[2] = jsonFloat(frame, "c3", 1);
        points[3] = jsonFloat(frame, "c4", 1);
    } else {
        return fail("a curve is a name or numbers");
    }
    curve = SkeletonLoader::bezier(points[0], points[1], points[2], points[3]);
    return true;
}

// The shared loop for timelines whose keys hold N numbers and a curve. fill writes the numbers of
// one key into the frame and returns false, after reporting, to end the read. where names the
// timeline in messages.
template <int N, class Fill>
bool Reader::readFrames(const Json& frames, CurveTimeline<N>& timeline, const std::string& where, Fill fill)
{
    if (!frames.IsArray())
        return fail(where + " is not an array");
    timeline.frames.reserve(frames.Size());
    for (const Json& map : frames.GetArray()) {
        if (!map.IsObject())
            return fail("a key frame of " + where + " is not an object");
        typename CurveTimeline<N>::Frame frame;
        frame.time = jsonFloat(map, "time", 0);
        // The numbers are read before the curve, so of two errors in one key the one in the
        // numbers is reported.
        if (!fill(map, frame.values) || !readCurve(map, frame.curve))
            return false;
        timeline.frames.push_back(frame);
    }
    // Sorted after the last key is in, so the file need not list them in order of time.
    SkeletonLoader::sortByTime(timeline.frames);
    return true;
}

// Adds a timeline for each known kind under each bone. Like the other timeline readers it appends
// to the animation's list, so the timelines stand in the order they were read. The text in starts
// with a space and names the animation.
bool Reader::readBoneTimelines(const Json& bones, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in)
{
    if (!bones.IsObject())
        return fail("bone timelines" + in + " are not an object");
    for (auto boneIt = bones.MemberBegin(); boneIt != bones.MemberEnd(); ++boneIt) {
        const std::string boneName = jsonName(boneIt->name);
        const int bone = _loader.find(SkeletonLoader::BoneName, boneName);
        if (bone < 0)
            return fail("no bone '" + boneName + "'" + in);
        if (!boneIt->value.IsObject())
            return fail("timelines of bone '" + boneName + "'" + in + " are not an object");
        for (auto it = boneIt->value.MemberBegin(); it != boneIt->value.MemberEnd(); ++it) {
            const std::string kind = jsonName(it->name);
            const std::string where = kind + " of bone '" + boneName + "'" + in;
            if (kind == "rotate") {
                auto timeline = std::make_unique<RotateTimeline>(bone);
                if (!readFrames(it->value, *timeline, where, [](const Json& frame, float* v) {
                        // Takes "angle", or "value" when that is missing, or 0 when neither is a
                        // number. The inner call is worked out first and serves as the fallback of
                        // the outer one.
                        v[0] = jsonFloat(frame, "angle", jsonFloat(frame, "value", 0));
                        return true;
                    }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else if (kind == "translate" || kind == "scale" || kind == "shear") {
                const Timeline::Kind timelineKind =
                    kind == "translate" ? Timeline::Translate : kind == "scale" ? Timeline::Scale : Timeline::Shear;
                // Translate, scale and shear have the same two values, so one class serves them
                // and the kind tells them apart.
                auto timeline = std::make_unique<TranslateTimeline>(timelineKind, bone);
                // A missing axis must leave the bone unchanged, which is 1 for a scale and 0 for a
                // movement or a shear.
                const float fallback = timelineKind == Timeline::Scale ? 1 : 0;
                // Of the three kinds, only a translation is a distance. At scale 0.5 a key with x
                // 10 gives 5, while a scale key of 2 remains 2.
                const float factor = timelineKind == Timeline::Translate ? _scale : 1;
                if (!readFrames(it->value, *timeline, where, [&](const Json& frame, float* v) {
                        v[0] = jsonFloat(frame, "x", fallback) * factor;
                        v[1] = jsonFloat(frame, "y", fallback) * factor;
                        return true;
                    }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else {
                // Skipping just this timeline keeps the rest of the animation usable.
                warn(kind + " timelines of bones are left out");
            }
        }
    }
    return true;
}

// Works as the bone version does, with colours in place of movements, plus the attachment
// timeline, whose keys are names.
bool Reader::readSlotTimelines(const Json& slots, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in)
{
    if (!slots.IsObject())
        return fail("slot timelines" + in + " are not an object");
    for (auto slotIt = slots.MemberBegin(); slotIt != slots.MemberEnd(); ++slotIt) {
        const std::string slotName = jsonName(slotIt->name);
        const int slot = _loader.find(SkeletonLoader::SlotName, slotName);
        if (slot < 0)
            return fail("no slot '" + slotName + "'" + in);
        if (!slotIt->value.IsObject())
            return fail("timelines of slot '" + slotName + "'" + in + " are not an object");
        for (auto it = slotIt->value.MemberBegin(); it != slotIt->value.MemberEnd(); ++it) {
            const std::string kind = jsonName(it->name);
            const std::string where = kind + " of slot '" + slotName + "'" + in;
            if (kind == "color") {
                auto timeline = std::make_unique<ColorTimeline>(slot);
                if (!readFrames(it->value, *timeline, where, [&](const Json& frame, float* v) {
                        v[0] = v[1] = v[2] = v[3] = 1;
                        const std::string text = jsonString(frame, "color", "ffffffff");
                        // fail returns false, so a colour that parses gives true and a bad one
                        // reports itself and ends the read in the same expression.
                        return parseColor(text, v) || fail("bad colour '" + text + "' of " + where);
                    }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else if (kind == "twoColor") {
                auto timeline = std::make_unique<TwoColorTimeline>(slot);
                if (!readFrames(it->value, *timeline, where, [&](const Json& frame, float* v) {
                        const std::string light = jsonString(frame, "light", "ffffffff");
                        const std::string dark = jsonString(frame, "dark", "000000");
                        float rgba[4];
                        if (!parseColor(light, v) || !parseColor(dark, rgba))
                            return fail("bad colour '" + light + "' or '" + dark + "' of " + where);
                        // Seven values make a key: 0 to 3 are the light colour with its alpha, and
                        // 4 to 6 the dark one, whose alpha is dropped.
                        v[4] = rgba[0], v[5] = rgba[1], v[6] = rgba[2];
                        return true;
                    }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else if (kind == "attachment") {
                if (!it->value.IsArray())
                    return fail(where + " is not an array");
                // A name cannot be blended, so these keys have no curve and do not go through
                // readFrames.
                auto timeline = std::make_unique<AttachmentTimeline>(slot);
                for (const Json& frame : it->value.GetArray()) {
                    if (!frame.IsObject())
                        return fail("a key frame of " + where + " is not an object");
                    // A null or missing name is stored as empty, the same mark for no attachment
                    // that the slot's setup uses.
                    timeline->frames.push_back({jsonFloat(frame, "time", 0), jsonString(frame, "name", "")});
                }
                SkeletonLoader::sortByTime(timeline->frames);
                timelines.push_back(std::move(timeline));
            } else {
                warn(kind + " timelines of slots are left out");
            }
        }
    }
    return true;
}

// Handles the three constraint sections of an animation, each of which may be missing. Unlike
// bones and slots it gets the whole animation object, because the sections are separate members of
// it.
bool Reader::readConstraintTimelines(const Json& map, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in)
{
    if (const Json* ik = jsonMember(map, "ik")) {
        if (!ik->IsObject())
            return fail("ik timelines" + in + " are not an object");
        for (auto it = ik->MemberBegin(); it != ik->MemberEnd(); ++it) {
            const std::string name = jsonName(it->name);
            const int index = _loader.find(SkeletonLoader::IkName, name);
            if (index < 0)
                return fail("no ik constraint '" + name + "'" + in);
            auto timeline = std::make_unique<IkConstraintTimeline>(index);
            if (!readFrames(it->value, *timeline, "ik constraint '" + name + "'" + in, [&](const Json& frame, float* v) {
                    // The values of an ik key are floats throughout, so the flags are stored as 1
                    // or 0 and the bend as 1 or -1. The defaults are those of the setup reader,
                    // not the values this constraint was set up with.
                    v[IkConstraintTimeline::Mix] = jsonFloat(frame, "mix", 1);
                    v[IkConstraintTimeline::Softness] = jsonFloat(frame, "softness", 0) * _scale;
                    v[IkConstraintTimeline::BendDirection] = jsonBool(frame, "bendPositive", true) ? 1 : -1;
                    v[IkConstraintTimeline::Compress] = jsonBool(frame, "compress", false) ? 1 : 0;
                    v[IkConstraintTimeline::Stretch] = jsonBool(frame, "stretch", false) ? 1 : 0;
                    return true;
                }))
                return false;
            timelines.push_back(std::move(timeline));
        }
    }
    if (const Json* transform = jsonMember(map, "transform")) {
        if (!transform->IsObject())
            return fail("transform timelines" + in + " are not an object");
        for (auto it = transform->MemberBegin(); it != transform->MemberEnd(); ++it) {
            const std::string name = jsonName(it->name);
            const int index = _loader.find(SkeletonLoader::TransformName, name);
            if (index < 0)
                return fail("no transform constraint '" + name + "'" + in);
            auto timeline = std::make_unique<TransformConstraintTimeline>(index);
            // A missing mix counts as 1 here too, whatever the constraint's setup says.
            if (!readFrames(it->value, *timeline, "transform constraint '" + name + "'" + in, [](const Json& frame, float* v) {
                    v[0] = jsonFloat(frame, "rotateMix", 1);
                    v[1] = jsonFloat(frame, "translateMix", 1);
                    v[2] = jsonFloat(frame, "scaleMix", 1);
                    v[3] = jsonFloat(frame, "shearMix", 1);
                    return true;
                }))
                return false;
            timelines.push_back(std::move(timeline));
        }
    }
    // Takes "path" when present and "paths" otherwise; when both are there, the second is not
    // looked at.
    if (const Json* paths = jsonMember(map, "path", "paths")) {
        if (!paths->IsObject())
            return fail("path timelines" + in + " are not an object");
        using Data = PathConstraintData;
        for (auto it = paths->MemberBegin(); it != paths->MemberEnd(); ++it) {
            const std::string name = jsonName(it->name);
            const int index = _loader.find(SkeletonLoader::PathName, name);
            if (index < 0)
                return fail("no path constraint '" + name + "'" + in);
            if (!it->value.IsObject())
                return fail("timelines of path constraint '" + name + "'" + in + " are not an object");
            // The constraint's own modes are needed to tell whether its keys are distances, which
            // is one more reason for reading constraints before animations.
            const Data& data = _data.pathConstraints[static_cast<size_t>(index)];
            for (auto kindIt = it->value.MemberBegin(); kindIt != it->value.MemberEnd(); ++kindIt) {
                const std::string kind = jsonName(kindIt->name);
                const std::string where = kind + " of path constraint '" + name + "'" + in;
                if (kind == "position" || kind == "spacing") {
                    const bool position = kind == "position";
                    // Must agree with how the setup value was scaled, or the constraint would jump
                    // when an animation starts to drive it. A fixed position of 40 at scale 0.5
                    // gives 20 in both places.
                    const float factor = (position ? data.positionMode == Data::PositionMode::Fixed
                                                   : data.spacingMode != Data::SpacingMode::Percent)
                                             ? _scale
                                             : 1;
                    auto timeline = std::make_unique<PathConstraintTimeline>(
                        position ? Timeline::PathConstraintPosition : Timeline::PathConstraintSpacing, index);
                    if (!readFrames(kindIt->value, *timeline, where, [&](const Json& frame, float* v) {
                            // The number in a key is stored under the same name as its timeline,
                            // "position" or "spacing".
                            v[0] = jsonFloat(frame, kind.c_str(), 0) * factor;
                            return true;
                        }))
                        return false;
                    timelines.push_back(std::move(timeline));
                } else if (kind == "mix") {
                    auto timeline = std::make_unique<PathConstraintMixTimeline>(index);
                    if (!readFrames(kindIt->value, *timeline, where, [](const Json& frame, float* v) {
                            v[0] = jsonFloat(frame, "rotateMix", 1);
                            v[1] = jsonFloat(frame, "translateMix", 1);
                            return true;
                        }))
                        return false;
                    timelines.push_back(std::move(timeline));
                } else {
                    warn(kind + " timelines of path constraints are left out");
                }
            }
        }
    }
    return true;
}

// Deform keys are nested by skin, slot and attachment, and a timeline is made for each attachment.
// The skins must be complete, since the keys are worked out against the vertices of the attachment
// they move.
bool Reader::readDeformTimelines(const Json& deform, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in)
{
    if (!deform.IsObject())
        return fail("deform timelines" + in + " are not an object");
    for (auto skinIt = deform.MemberBegin(); skinIt != deform.MemberEnd(); ++skinIt) {
        const std::string skinName = jsonName(skinIt->name);
        const int skinIndex = _loader.find(SkeletonLoader::SkinName, skinName);
        if (skinIndex < 0)
            return fail("no skin '" + skinName + "'" + in);
        const Skin& skin = *_data.skins[static_cast<size_t>(skinIndex)];
        if (!skinIt->value.IsObject())
            return fail("deform timelines of skin '" + skinName + "'" + in + " are not an object");
        for (auto slotIt = skinIt->value.MemberBegin(); slotIt != skinIt->value.MemberEnd(); ++slotIt) {
            const std::string slotName = jsonName(slotIt->name);
            const int slot = _loader.find(SkeletonLoader::SlotName, slotName);
            if (slot < 0)
                return fail("no slot '" + slotName + "'" + in);
            if (!slotIt->value.IsObject())
                return fail("deform timelines of slot '" + slotName + "'" + in + " are not an object");
            for (auto it = slotIt->value.MemberBegin(); it != slotIt->value.MemberEnd(); ++it) {
                const std::string attachmentName = jsonName(it->name);
                const std::string where = "deform of '" + attachmentName + "' in slot '" + slotName + "'" + in;
                const Attachment* found = skin.getAttachment(slot, attachmentName);
                // Regions and points are not vertex attachments. Testing the type first is what
                // makes the cast below valid: the remaining types built by readAttachment all have
                // vertices.
                if (!found || found->getType() == AttachmentType::Region || found->getType() == AttachmentType::Point)
                    return fail("no vertex attachment '" + attachmentName + "' in slot '" + slotName + "' of skin '" + skinName + "'" +
                                in);
                const auto& attachment = static_cast<const VertexAttachment&>(*found);
                if (!it->value.IsArray())
                    return fail(where + " is not an array");
                // The timeline is given the attachment's address, not a copy. The skin owns the
                // attachment, and the data owns both the skin and the timeline.
                auto timeline = std::make_unique<DeformTimeline>(slot, &attachment);
                timeline->frames.reserve(it->value.Size());
                // One vector serves the keys in turn to save allocations; readFloats empties it
                // for each, so a key without vertices gets none rather than those of the key
                // before.
                std::vector<float> values;
                for (const Json& map : it->value.GetArray()) {
                    if (!map.IsObject())
                        return fail("a key frame of " + where + " is not an object");
                    DeformTimeline::Frame frame;
                    frame.time = jsonFloat(map, "time", 0);
                    if (!readFloats(map, "vertices", values, where, false) ||
                        !_loader.deformVertices(attachment, jsonInt(map, "offset", 0), values, frame) ||
                        !readCurve(map, frame.curve))
                        return false;
                    timeline->frames.push_back(std::move(frame));
                }
                SkeletonLoader::sortByTime(timeline->frames);
                timelines.push_back(std::move(timeline));
            }
        }
    }
    return true;
}

// Each key lists the slots that move and by how many places. The loader turns those pairs into the
// moves stored in the frame. An animation has one such timeline, so there is no name to look up.
bool Reader::readDrawOrderTimeline(const Json& keys, std::vector<std::unique_ptr<Timeline>>& timelines, const std::string& in)
{
    if (!keys.IsArray())
        return fail("draw order keys" + in + " are not an array");
    auto timeline = std::make_unique<DrawOrderTimeline>();
    for (const Json& map : keys.GetArray()) {
        if (!map.IsObject())
            return fail("a draw order key" + in + " is not an object");
        DrawOrderTimeline::Frame frame;
        frame.time = jsonFloat(map, "time", 0);
        // Missing or null offsets are valid: the key is still stored, with no moves in it, so it
        // takes its place in time.
        if (const Json* offsets = jsonMember(map, "offsets"); offsets && !offsets->IsNull()) {
            if (!offsets->IsArray())
                return fail("the offsets of a draw order key" + in + " are not an array");
            std::vector<std::pair<int, int>> moves;
            for (const Json& move : offsets->GetArray()) {
                if (!move.IsObject())
                    return fail("an offset of a draw order key" + in + " is not an object");
                const std::string slotName = jsonString(move, "slot", "");
                const int slot = _loader.find(SkeletonLoader::SlotName, slotName);
                if (slot < 0)
                    return fail("no slot '" + slotName + "'" + in);
                // The slot is held by its index and the offset is a signed number of places. A
                // missing offset counts as 0.
                moves.emplace_back(slot, jsonInt(move, "offset", 0));
            }
            if (!_loader.drawOrder(moves, frame.moves))
                return false;
        }
        timeline->frames.push_back(std::move(frame));
    }
    SkeletonLoader::sortByTime(timeline->frames);
    timelines.push_back(std::move(timeline));
    return true;
}

// Collects timelines and events in local lists and hands them to the loader in one go at the end.
// If a section fails, the lists free what was read, and the animation is not added.
bool Reader::readAnimation(const std::string& name, const Json& map)
{
    if (!map.IsObject())
        return fail("animation '" + name + "' is not an object");
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::vector<Event> events;
    // Put at the end of messages by the readers below, so that an error tells which animation it
    // is in.
    const std::string in = " in animation '" + name + "'";

    const Json* slots = jsonMember(map, "slots");
    if (slots && !readSlotTimelines(*slots, timelines, in))
        return false;
    const Json* bones = jsonMember(map, "bones");
    if (bones && !readBoneTimelines(*bones, timelines, in))
        return false;
    if (!readConstraintTimelines(map, timelines, in))
        return false;
    // Both this and the draw order below accept an older spelling, the newer one being tried
    // first.
    const Json* deform = jsonMember(map, "deform", "ffd");
    if (deform && !readDeformTimelines(*deform, timelines, in))
        return false;
    const Json* drawOrder = jsonMember(map, "drawOrder", "draworder");
    if (drawOrder && !readDrawOrderTimeline(*drawOrder, timelines, in))
        return false;
    if (const Json* keys = jsonMember(map, "events")) {
        if (!keys->IsArray())
            return fail("events" + in + " are not an array");
        for (const Json& frame : keys->GetArray()) {
            if (!frame.IsObject())
                return fail("an event key" + in + " is not an object");
            const std::string eventName = jsonString(frame, "name", "");
            const int eventIndex = _loader.find(SkeletonLoader::EventName, eventName);
            if (eventIndex < 0)
                return fail("no event '" + eventName + "'" + in);
            // A reference into the finished list of events, which no longer grows, so its address
            // can be kept in the key.
            const EventData& eventData = _data.events[static_cast<size_t>(eventIndex)];
            Event event;
            event.data = &eventData;
            event.time = jsonFloat(frame, "time", 0);
            // Each value missing from the key comes from the event's own record. An event with
            // intValue 5 gives 5 here unless the key has an "int" number of its own.
            event.intValue = jsonInt(frame, "int", eventData.intValue);
            event.floatValue = jsonFloat(frame, "float", eventData.floatValue);
            // The key's string is used when there is one, even if it is empty. Otherwise the
            // event's default is copied through the loader, which can refuse and end the read.
            if (const Json* string = jsonMember(frame, "string"); string && string->IsString())
                event.stringValue = jsonName(*string);
            else if (!_loader.copyString(eventData.stringValue, event.stringValue))
                return false;
            // Without audio on the event, a volume or balance in the key is ignored.
            if (eventData.hasAudio) {
                event.volume = jsonFloat(frame, "volume", eventData.volume);
                event.balance = jsonFloat(frame, "balance", eventData.balance);
            }
            events.push_back(event);
        }
    }
    // Ownership of both lists passes to the loader, whose answer is the result of the whole
    // animation.
    return _loader.addAnimation(name, std::move(timelines), std::move(events));
}

} // namespace

// Reads one text from start to finish. The result is null when the text does not parse or Reader
// fails, with the reason in _error; warnings gathered up to that point stay in _warnings.
std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& json)
{
    // Cleared at the start, since the object can be used for several reads and the last outcome
    // must not show through.
    _error.clear();
    _warnings.clear();
    // The document lives just for this call, so what goes into the data must be copied out of it,
    // as the string helpers do.
    rapidjson::Document document;
    // The iterative parser keeps its stack on the heap, so deeply nested input does not use up the
    // call stack as the recursive one could.
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError()) {
        _error = std::string("JSON error at offset ") + std::to_string(document.GetErrorOffset()) + ": " +
                 rapidjson::GetParseError_En(document.GetParseError());
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    // The loader gets the error and warning members to write into, which is why a failed read
    // below needs no message of its own. It borrows the atlas; _atlas keeps that alive meanwhile.
    SkeletonLoader loader(*data, _atlas.get(), scale, json.size(), _error, _warnings);
    Reader reader(loader);
    if (!reader.read(document))
        return nullptr;
    // The attachments refer to regions of the atlas, so the data takes a share in it and can
    // outlive this reader.
    data->atlas = _atlas;
    return data;
}

} // namespace spine
