#include "third_party/spine/SkeletonJson.h"

#include <algorithm>
#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "third_party/spine/Animation.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/SkeletonData.h"

namespace spine {

namespace {

using Json = rapidjson::Value;

float jsonFloat(const Json& object, const char* key, float fallback)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? static_cast<float>(it->value.GetDouble()) : fallback;
}

int jsonInt(const Json& object, const char* key, int fallback)
{
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber())
        return fallback;
    const double value = it->value.GetDouble();
    return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int>(value) : fallback;
}

// The string under `key`; `fallback` when missing or not a string (null included).
std::string jsonString(const Json& object, const char* key, const std::string& fallback)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                            : fallback;
}

const Json* jsonMember(const Json& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string jsonName(const Json& name) { return std::string(name.GetString(), name.GetStringLength()); }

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
    out[3] = 1;
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return true;
}

class Reader {
public:
    Reader(const Atlas* atlas, float scale, std::string& error, std::vector<std::string>& warnings)
        : _atlas(atlas), _scale(scale), _error(error), _warnings(warnings)
    {
    }

    bool read(const Json& root, SkeletonData& data);

private:
    bool fail(const std::string& why)
    {
        _error = why;
        return false;
    }
    void warn(const std::string& what)
    {
        if (std::find(_warnings.begin(), _warnings.end(), what) == _warnings.end())
            _warnings.push_back(what);
    }

    bool readBones(const Json& bones, SkeletonData& data);
    bool readSlots(const Json& slots, SkeletonData& data);
    bool readSkin(const std::string& name, const Json& slots, SkeletonData& data);
    bool readEvents(const Json& events, SkeletonData& data);
    bool readAnimation(const std::string& name, const Json& map, SkeletonData& data);
    bool readCurve(const Json& frame, Curve& curve);
    template <int N, class Fill>
    bool readFrames(const Json& frames, CurveTimeline<N>& timeline, const std::string& where, Fill fill);

    const Atlas* _atlas;
    float _scale;
    std::string& _error;
    std::vector<std::string>& _warnings;
};

bool Reader::read(const Json& root, SkeletonData& data)
{
    if (!root.IsObject())
        return fail("skeleton data is not a JSON object");
    if (const Json* skeleton = jsonMember(root, "skeleton"); skeleton && skeleton->IsObject()) {
        data.width = jsonFloat(*skeleton, "width", 0) * _scale;
        data.height = jsonFloat(*skeleton, "height", 0) * _scale;
    }
    const Json* bones = jsonMember(root, "bones");
    if (bones && !readBones(*bones, data))
        return false;
    const Json* slots = jsonMember(root, "slots");
    if (slots && !readSlots(*slots, data))
        return false;
    for (const char* constraint : {"ik", "transform", "path"})
        if (const Json* list = jsonMember(root, constraint); list && list->IsArray() && !list->Empty())
            warn(std::string(constraint) + " constraints are left out");
    if (const Json* skins = jsonMember(root, "skins")) {
        if (skins->IsObject()) {
            for (auto it = skins->MemberBegin(); it != skins->MemberEnd(); ++it)
                if (!readSkin(jsonName(it->name), it->value, data))
                    return false;
        } else if (skins->IsArray()) {
            for (const Json& skin : skins->GetArray()) {
                if (!skin.IsObject())
                    return fail("a skin is not an object");
                const Json* attachments = jsonMember(skin, "attachments");
                static const Json none(rapidjson::kObjectType);
                if (!readSkin(jsonString(skin, "name", ""), attachments ? *attachments : none, data))
                    return false;
            }
        } else {
            return fail("skins are neither an object nor an array");
        }
    }
    const Json* events = jsonMember(root, "events");
    if (events && !readEvents(*events, data))
        return false;
    if (const Json* animations = jsonMember(root, "animations")) {
        if (!animations->IsObject())
            return fail("animations are not an object");
        for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it)
            if (!readAnimation(jsonName(it->name), it->value, data))
                return false;
    }
    return true;
}

bool Reader::readBones(const Json& bones, SkeletonData& data)
{
    if (!bones.IsArray())
        return fail("bones are not an array");
    for (const Json& map : bones.GetArray()) {
        if (!map.IsObject())
            return fail("a bone is not an object");
        BoneData bone;
        bone.name = jsonString(map, "name", "");
        if (bone.name.empty())
            return fail("a bone has no name");
        if (data.findBone(bone.name))
            return fail("bone '" + bone.name + "' appears twice");
        bone.index = static_cast<int>(data.bones.size());
        const std::string parent = jsonString(map, "parent", "");
        if (!parent.empty()) {
            const BoneData* parentData = data.findBone(parent);
            if (!parentData)
                return fail("parent bone '" + parent + "' of '" + bone.name + "' does not come before it");
            bone.parent = parentData->index;
        }
        bone.length = jsonFloat(map, "length", 0) * _scale;
        bone.x = jsonFloat(map, "x", 0) * _scale;
        bone.y = jsonFloat(map, "y", 0) * _scale;
        bone.rotation = jsonFloat(map, "rotation", 0);
        bone.scaleX = jsonFloat(map, "scaleX", 1);
        bone.scaleY = jsonFloat(map, "scaleY", 1);
        if (jsonFloat(map, "shearX", 0) != 0 || jsonFloat(map, "shearY", 0) != 0)
            warn("bone shear is left out");
        const std::string transform = jsonString(map, "transform", "normal");
        if (transform != "normal" || jsonMember(map, "inheritRotation") || jsonMember(map, "inheritScale"))
            warn("bone transform inheritance other than normal is left out");
        data.bones.push_back(bone);
    }
    return true;
}

bool Reader::readSlots(const Json& slots, SkeletonData& data)
{
    if (!slots.IsArray())
        return fail("slots are not an array");
    for (const Json& map : slots.GetArray()) {
        if (!map.IsObject())
            return fail("a slot is not an object");
        SlotData slot;
        slot.name = jsonString(map, "name", "");
        if (slot.name.empty())
            return fail("a slot has no name");
        if (data.findSlot(slot.name))
            return fail("slot '" + slot.name + "' appears twice");
        slot.index = static_cast<int>(data.slots.size());
        const std::string boneName = jsonString(map, "bone", "");
        const BoneData* bone = data.findBone(boneName);
        if (!bone)
            return fail("slot '" + slot.name + "' names no bone ('" + boneName + "')");
        slot.bone = bone->index;
        if (const Json* color = jsonMember(map, "color"); color && color->IsString()) {
            float rgba[4];
            if (!parseColor(color->GetString(), rgba))
                return fail("bad colour of slot '" + slot.name + "'");
            slot.r = rgba[0], slot.g = rgba[1], slot.b = rgba[2], slot.a = rgba[3];
        }
        if (jsonMember(map, "dark"))
            warn("two-colour slots are drawn with their light colour only");
        slot.attachmentName = jsonString(map, "attachment", "");
        const std::string blend = jsonString(map, "blend", "normal");
        if (blend == "additive")
            slot.blendMode = BlendMode::Additive;
        else if (blend == "multiply")
            slot.blendMode = BlendMode::Multiply;
        else if (blend == "screen")
            slot.blendMode = BlendMode::Screen;
        else if (blend != "normal")
            return fail("slot '" + slot.name + "' has an unknown blend mode '" + blend + "'");
        data.slots.push_back(slot);
    }
    return true;
}

bool Reader::readSkin(const std::string& name, const Json& slots, SkeletonData& data)
{
    if (!slots.IsObject())
        return fail("skin '" + name + "' is not an object");
    if (data.findSkin(name))
        return fail("skin '" + name + "' appears twice");
    auto skin = std::make_unique<Skin>(name);
    for (auto slotIt = slots.MemberBegin(); slotIt != slots.MemberEnd(); ++slotIt) {
        const std::string slotName = jsonName(slotIt->name);
        const SlotData* slot = data.findSlot(slotName);
        if (!slot)
            return fail("skin '" + name + "' names no slot ('" + slotName + "')");
        if (!slotIt->value.IsObject())
            return fail("attachments of slot '" + slotName + "' are not an object");
        for (auto it = slotIt->value.MemberBegin(); it != slotIt->value.MemberEnd(); ++it) {
            const Json& map = it->value;
            if (!map.IsObject())
                return fail("attachment '" + jsonName(it->name) + "' is not an object");
            const std::string type = jsonString(map, "type", "region");
            if (type != "region") {
                warn(type + " attachments are left out");
                continue;
            }
            auto attachment = std::make_unique<RegionAttachment>(jsonName(it->name));
            attachment->path = jsonString(map, "path", jsonString(map, "name", attachment->getName()));
            attachment->x = jsonFloat(map, "x", 0) * _scale;
            attachment->y = jsonFloat(map, "y", 0) * _scale;
            attachment->rotation = jsonFloat(map, "rotation", 0);
            attachment->scaleX = jsonFloat(map, "scaleX", 1);
            attachment->scaleY = jsonFloat(map, "scaleY", 1);
            attachment->width = jsonFloat(map, "width", 32) * _scale;
            attachment->height = jsonFloat(map, "height", 32) * _scale;
            if (const Json* color = jsonMember(map, "color"); color && color->IsString()) {
                float rgba[4];
                if (!parseColor(color->GetString(), rgba))
                    return fail("bad colour of attachment '" + attachment->getName() + "'");
                attachment->r = rgba[0], attachment->g = rgba[1], attachment->b = rgba[2], attachment->a = rgba[3];
            }
            const AtlasRegion* region = nullptr;
            if (_atlas) {
                region = _atlas->findRegion(attachment->path);
                if (!region)
                    return fail("region '" + attachment->path + "' is not in the atlas");
            }
            attachment->setRegion(region);
            skin->addAttachment(slot->index, std::move(attachment));
        }
    }
    if (name == "default")
        data.defaultSkin = skin.get();
    data.skins.push_back(std::move(skin));
    return true;
}

bool Reader::readEvents(const Json& events, SkeletonData& data)
{
    if (!events.IsObject())
        return fail("events are not an object");
    for (auto it = events.MemberBegin(); it != events.MemberEnd(); ++it) {
        if (!it->value.IsObject())
            return fail("event '" + jsonName(it->name) + "' is not an object");
        EventData event;
        event.name = jsonName(it->name);
        event.intValue = jsonInt(it->value, "int", 0);
        event.floatValue = jsonFloat(it->value, "float", 0);
        event.stringValue = jsonString(it->value, "string", "");
        data.events.push_back(event);
    }
    return true;
}

bool Reader::readCurve(const Json& frame, Curve& curve)
{
    const Json* value = jsonMember(frame, "curve");
    if (!value)
        return true;
    float points[4];
    if (value->IsString()) {
        const std::string kind = value->GetString();
        if (kind == "stepped")
            curve.kind = Curve::Stepped;
        else if (kind != "linear")
            return fail("unknown curve '" + kind + "'");
        return true;
    }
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
        points[1] = jsonFloat(frame, "c2", 0);
        points[2] = jsonFloat(frame, "c3", 1);
        points[3] = jsonFloat(frame, "c4", 1);
    } else {
        return fail("a curve is a name or numbers");
    }
    curve.kind = Curve::Bezier;
    // Control points' times stay within the segment, so that time maps to one value.
    curve.cx1 = std::clamp(points[0], 0.0f, 1.0f);
    curve.cy1 = points[1];
    curve.cx2 = std::clamp(points[2], 0.0f, 1.0f);
    curve.cy2 = points[3];
    return true;
}

template <int N, class Fill>
bool Reader::readFrames(const Json& frames, CurveTimeline<N>& timeline, const std::string& where, Fill fill)
{
    if (!frames.IsArray())
        return fail(where + " is not an array");
    for (const Json& map : frames.GetArray()) {
        if (!map.IsObject())
            return fail("a key frame of " + where + " is not an object");
        typename CurveTimeline<N>::Frame frame;
        frame.time = jsonFloat(map, "time", 0);
        if (!fill(map, frame.values) || !readCurve(map, frame.curve))
            return false;
        timeline.frames.push_back(frame);
    }
    std::stable_sort(timeline.frames.begin(), timeline.frames.end(),
                     [](const auto& x, const auto& y) { return x.time < y.time; });
    return true;
}

bool Reader::readAnimation(const std::string& name, const Json& map, SkeletonData& data)
{
    if (!map.IsObject())
        return fail("animation '" + name + "' is not an object");
    if (data.findAnimation(name))
        return fail("animation '" + name + "' appears twice");
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::vector<Event> events;
    const std::string in = " in animation '" + name + "'";

    if (const Json* bones = jsonMember(map, "bones")) {
        if (!bones->IsObject())
            return fail("bone timelines" + in + " are not an object");
        for (auto boneIt = bones->MemberBegin(); boneIt != bones->MemberEnd(); ++boneIt) {
            const std::string boneName = jsonName(boneIt->name);
            const BoneData* bone = data.findBone(boneName);
            if (!bone)
                return fail("no bone '" + boneName + "'" + in);
            if (!boneIt->value.IsObject())
                return fail("timelines of bone '" + boneName + "'" + in + " are not an object");
            for (auto it = boneIt->value.MemberBegin(); it != boneIt->value.MemberEnd(); ++it) {
                const std::string kind = jsonName(it->name);
                const std::string where = kind + " of bone '" + boneName + "'" + in;
                if (kind == "rotate") {
                    auto timeline = std::make_unique<RotateTimeline>(bone->index);
                    if (!readFrames(it->value, *timeline, where, [](const Json& frame, float* v) {
                            v[0] = jsonFloat(frame, "angle", jsonFloat(frame, "value", 0));
                            return true;
                        }))
                        return false;
                    timelines.push_back(std::move(timeline));
                } else if (kind == "translate" || kind == "scale") {
                    const bool translate = kind == "translate";
                    auto timeline = std::make_unique<TranslateTimeline>(translate ? Timeline::Translate : Timeline::Scale, bone->index);
                    const float fallback = translate ? 0 : 1;
                    const float factor = translate ? _scale : 1;
                    if (!readFrames(it->value, *timeline, where, [&](const Json& frame, float* v) {
                            v[0] = jsonFloat(frame, "x", fallback) * factor;
                            v[1] = jsonFloat(frame, "y", fallback) * factor;
                            return true;
                        }))
                        return false;
                    timelines.push_back(std::move(timeline));
                } else {
                    warn(kind + " timelines of bones are left out");
                }
            }
        }
    }
    if (const Json* slots = jsonMember(map, "slots")) {
        if (!slots->IsObject())
            return fail("slot timelines" + in + " are not an object");
        for (auto slotIt = slots->MemberBegin(); slotIt != slots->MemberEnd(); ++slotIt) {
            const std::string slotName = jsonName(slotIt->name);
            const SlotData* slot = data.findSlot(slotName);
            if (!slot)
                return fail("no slot '" + slotName + "'" + in);
            if (!slotIt->value.IsObject())
                return fail("timelines of slot '" + slotName + "'" + in + " are not an object");
            for (auto it = slotIt->value.MemberBegin(); it != slotIt->value.MemberEnd(); ++it) {
                const std::string kind = jsonName(it->name);
                const std::string where = kind + " of slot '" + slotName + "'" + in;
                if (kind == "color") {
                    auto timeline = std::make_unique<ColorTimeline>(slot->index);
                    if (!readFrames(it->value, *timeline, where, [&](const Json& frame, float* v) {
                            v[0] = v[1] = v[2] = v[3] = 1;
                            const std::string text = jsonString(frame, "color", "ffffffff");
                            return parseColor(text, v) || fail("bad colour '" + text + "' of " + where);
                        }))
                        return false;
                    timelines.push_back(std::move(timeline));
                } else if (kind == "attachment") {
                    if (!it->value.IsArray())
                        return fail(where + " is not an array");
                    auto timeline = std::make_unique<AttachmentTimeline>(slot->index);
                    for (const Json& frame : it->value.GetArray()) {
                        if (!frame.IsObject())
                            return fail("a key frame of " + where + " is not an object");
                        timeline->frames.push_back({jsonFloat(frame, "time", 0), jsonString(frame, "name", "")});
                    }
                    std::stable_sort(timeline->frames.begin(), timeline->frames.end(),
                                     [](const auto& x, const auto& y) { return x.time < y.time; });
                    timelines.push_back(std::move(timeline));
                } else {
                    warn(kind + " timelines of slots are left out");
                }
            }
        }
    }
    if (const Json* keys = jsonMember(map, "events")) {
        if (!keys->IsArray())
            return fail("events" + in + " are not an array");
        for (const Json& frame : keys->GetArray()) {
            if (!frame.IsObject())
                return fail("an event key" + in + " is not an object");
            const std::string eventName = jsonString(frame, "name", "");
            const EventData* eventData = data.findEvent(eventName);
            if (!eventData)
                return fail("no event '" + eventName + "'" + in);
            Event event;
            event.data = eventData;
            event.time = jsonFloat(frame, "time", 0);
            event.intValue = jsonInt(frame, "int", eventData->intValue);
            event.floatValue = jsonFloat(frame, "float", eventData->floatValue);
            event.stringValue = jsonString(frame, "string", eventData->stringValue);
            events.push_back(event);
        }
    }
    for (const char* kind : {"ik", "transform", "paths", "deform", "ffd", "drawOrder", "draworder"})
        if (jsonMember(map, kind))
            warn(std::string(kind) + " timelines are left out");
    data.animations.push_back(std::make_unique<Animation>(name, std::move(timelines), std::move(events)));
    return true;
}

} // namespace

std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& json)
{
    _error.clear();
    _warnings.clear();
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError()) {
        _error = std::string("JSON error at offset ") + std::to_string(document.GetErrorOffset()) + ": " +
                 rapidjson::GetParseError_En(document.GetParseError());
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    Reader reader(_atlas.get(), scale, _error, _warnings);
    if (!reader.read(document, *data))
        return nullptr;
    data->atlas = _atlas;
    return data;
}

} // namespace spine
