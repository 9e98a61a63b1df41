/*
 * Turns a SpineModel into skeleton data, either JSON text or the binary form, and implements the
 * calls that build a model. json() and binary() each create a short-lived writer that refers to
 * the model and walks it in the same sequence: bones, slots, constraints, skins, events,
 * animations. The JSON writer refers to things by name; the binary writer turns names into
 * positions in the model's vectors or in a table of shared strings, so the order of the records
 * matters there. The building calls return references into vectors, which hold until the vector
 * next grows.
 */
#include "tests/support/SpineModel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace rooktest {

namespace {

using Model = SpineModel;
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Finds the first item with that name, or -1. Most binary callers write the result as it is, so
// the names a model refers to must exist in it: varint would turn -1 into the five bytes of
// 0xffffffff.
template <class T>
int indexOf(const std::vector<T>& items, const std::string& name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Writes exactly `digits` digits, the highest first, and drops anything above them: hex(0x102030,
// 6) gives "102030".
std::string hex(uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = digits - 1; i >= 0; --i)
        text += kDigits[(value >> (4 * i)) & 15];
    return text;
}

uint32_t colorBytes(const std::vector<float>& values, size_t first, size_t count)
{
    uint32_t color = 0;
    for (size_t i = 0; i < count; ++i)
        color = (color << 8) | static_cast<uint32_t>(std::clamp(values[first + i], 0.0f, 1.0f) * 255 + 0.5f);
    return color;
}

// In these tables a name's position is the number the binary form writes, so entries must not be
// reordered.
const char* const kTransformModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"};
const char* const kBlendModes[] = {"normal", "additive", "multiply", "screen"};
const char* const kPositionModes[] = {"fixed", "percent"};
const char* const kSpacingModes[] = {"length", "fixed", "percent"};
const char* const kRotateModes[] = {"tangent", "chain", "chainScale"};
// The positions are also the case numbers in Binary::attachment.
const char* const kAttachmentTypes[] = {"region", "boundingbox", "mesh", "linkedmesh", "path", "point", "clipping"};

// An unknown name falls back to 0, the first entry of its table, so a misspelt blend mode is
// written as "normal".
template <size_t N>
int modeIndex(const char* const (&names)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<int>(i);
    return 0;
}

// ---- JSON ----

class Json {
public:
    explicit Json(const Model& model) : _model(model), _w(_buffer) {}

    // Nothing clears the buffer, so a Json object serves for one call.
    std::string write()
    {
        _w.StartObject();
        _w.Key("skeleton");
        _w.StartObject();
        string("hash", _model.hash);
        string("spine", _model.version);
        number("x", _model.x);
        number("y", _model.y);
        number("width", _model.width);
        number("height", _model.height);
        number("fps", _model.fps);
        string("images", _model.images);
        string("audio", _model.audio);
        _w.EndObject();
        bones();
        slots();
        constraints();
        skins();
        events();
        animations();
        _w.EndObject();
        // The copy stops at the first zero byte, which is the end of the text: RapidJSON escapes
        // control characters inside strings.
        return _buffer.GetString();
    }

private:
    void string(const char* key, const std::string& value)
    {
        _w.Key(key);
        // The size is passed along, so a zero byte in the value would not cut it short.
        _w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    // The float is widened to double, so 0.1f appears as 0.10000000149011612, which reads back as
    // the same float. The value must be finite: by default RapidJSON writes nothing for NaN or
    // infinity, which would leave the key without a value.
    void number(const char* key, float value)
    {
        _w.Key(key);
        _w.Double(static_cast<double>(value));
    }
    void integer(const char* key, int value)
    {
        _w.Key(key);
        _w.Int(value);
    }
    void boolean(const char* key, bool value)
    {
        _w.Key(key);
        _w.Bool(value);
    }
    void fields(std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [key, value] : values)
            number(key, value);
    }
    void flags(std::initializer_list<std::pair<const char*, bool>> values)
    {
        for (const auto& [key, value] : values)
            boolean(key, value);
    }
    // Whole numbers pass through Double too, so the triangle 0, 1, 2 appears as 0.0, 1.0, 2.0.
    template <class T>
    void numbers(const char* key, const std::vector<T>& values)
    {
        _w.Key(key);
        _w.StartArray();
        for (T value : values)
            _w.Double(static_cast<double>(value));
        _w.EndArray();
    }
    // An empty list is still written, as [].
    void names(const char* key, const std::vector<std::string>& values)
    {
        _w.Key(key);
        _w.StartArray();
        for (const std::string& value : values)
            _w.String(value.c_str());
        _w.EndArray();
    }

    void bones()
    {
        _w.Key("bones");
        _w.StartArray();
        for (const Model::Bone& bone : _model.bones) {
            _w.StartObject();
            string("name", bone.name);
            // A bone without a parent gets no "parent" key at all, rather than an empty name.
            if (!bone.parent.empty())
                string("parent", bone.parent);
            fields({{"length", bone.length}, {"x", bone.x}, {"y", bone.y}, {"rotation", bone.rotation}, {"scaleX", bone.scaleX},
                    {"scaleY", bone.scaleY}, {"shearX", bone.shearX}, {"shearY", bone.shearY}});
            string("transform", bone.transform);
            boolean("skin", bone.skin);
            string("color", hex(bone.color, 8));
            _w.EndObject();
        }
        _w.EndArray();
    }

    void slots()
    {
        _w.Key("slots");
        _w.StartArray();
        for (const Model::Slot& slot : _model.slots) {
            _w.StartObject();
            string("name", slot.name);
            string("bone", slot.bone);
            string("color", hex(slot.color, 8));
            // Six digits, since the dark colour has no alpha; a slot without one leaves the key
            // out.
            if (slot.hasDark)
                string("dark", hex(slot.dark, 6));
            if (!slot.attachment.empty())
                string("attachment", slot.attachment);
            string("blend", slot.blend);
            _w.EndObject();
        }
        _w.EndArray();
    }

    // Shared start of the three kinds of constraint. The target is a name here whether it is a
    // bone or a slot, unlike in the binary form, where the index depends on the kind.
    void constraintHead(const Model::Constraint& constraint)
    {
        string("name", constraint.name);
        integer("order", constraint.order);
        boolean("skin", constraint.skin);
        names("bones", constraint.bones);
        string("target", constraint.target);
    }

    void constraints()
    {
        _w.Key("ik");
        _w.StartArray();
        for (const Model::Ik& ik : _model.ik) {
            _w.StartObject();
            constraintHead(ik);
            fields({{"mix", ik.mix}, {"softness", ik.softness}});
            flags({{"bendPositive", ik.bendPositive}, {"compress", ik.compress}, {"stretch", ik.stretch}, {"uniform", ik.uniform}});
            _w.EndObject();
        }
        _w.EndArray();
        _w.Key("transform");
        _w.StartArray();
        for (const Model::Transform& t : _model.transform) {
            _w.StartObject();
            constraintHead(t);
            fields({{"rotation", t.rotation}, {"x", t.x}, {"y", t.y}, {"scaleX", t.scaleX}, {"scaleY", t.scaleY}, {"shearY", t.shearY},
                    {"rotateMix", t.rotateMix}, {"translateMix", t.translateMix}, {"scaleMix", t.scaleMix}, {"shearMix", t.shearMix}});
            flags({{"local", t.local}, {"relative", t.relative}});
            _w.EndObject();
        }
        _w.EndArray();
        _w.Key("path");
        _w.StartArray();
        for (const Model::Path& p : _model.path) {
            _w.StartObject();
            constraintHead(p);
            string("positionMode", p.positionMode);
            string("spacingMode", p.spacingMode);
            string("rotateMode", p.rotateMode);
            fields({{"rotation", p.rotation}, {"position", p.position}, {"spacing", p.spacing}, {"rotateMix", p.rotateMix},
                    {"translateMix", p.translateMix}});
            _w.EndObject();
        }
        _w.EndArray();
    }

    // Writes the keys that the attachment's type uses. Name, path, parent skin and clipping end
    // are left out when empty; numbers and flags that belong to the type are written even at their
    // defaults.
    void attachment(const Model::Attachment& a)
    {
        _w.Key(a.key.c_str());
        _w.StartObject();
        if (!a.name.empty())
            string("name", a.name);
        string("type", a.type);
        if (!a.path.empty())
            string("path", a.path);
        string("color", hex(a.color, 8));
        const bool region = a.type == "region", mesh = a.type == "mesh", linked = a.type == "linkedmesh";
        if (region || a.type == "point")
            fields({{"x", a.x}, {"y", a.y}, {"rotation", a.rotation}});
        if (region)
            fields({{"scaleX", a.scaleX}, {"scaleY", a.scaleY}});
        if (region || mesh || linked)
            fields({{"width", a.width}, {"height", a.height}});
        if (mesh) {
            numbers("uvs", a.uvs);
            numbers("triangles", a.triangles);
            integer("hull", a.hull);
            numbers("edges", a.edges);
        } else if (a.type != "point" && !region && !linked) {
            // Reached by boundingbox, path and clipping. A mesh gives its uvs instead of a count.
            integer("vertexCount", a.vertexCount);
        }
        // Meshes, bounding boxes, paths and clippings get here. Weighted vertices keep the flat
        // layout of the model: bone count, then bone index, x, y and weight for each bone.
        if (!region && !linked && a.type != "point")
            numbers("vertices", a.vertices);
        if (linked) {
            if (!a.parentSkin.empty())
                string("skin", a.parentSkin);
            string("parent", a.parent);
            boolean("deform", a.deform);
        }
        if (a.type == "path") {
            flags({{"closed", a.closed}, {"constantSpeed", a.constantSpeed}});
            numbers("lengths", a.lengths);
        }
        if (a.type == "clipping" && !a.end.empty())
            string("end", a.end);
        _w.EndObject();
    }

    void skins()
    {
        _w.Key("skins");
        _w.StartArray();
        for (const Model::Skin& skin : _model.skins) {
            _w.StartObject();
            string("name", skin.name);
            names("bones", skin.bones);
            names("ik", skin.ik);
            names("transform", skin.transform);
            names("path", skin.path);
            _w.Key("attachments");
            _w.StartObject();
            // Attachments are gathered by slot first, because a slot's key may be opened only once
            // in the object. The map sorts slots by name, while attachments within a slot keep the
            // model's order.
            std::map<std::string, std::vector<const Model::Attachment*>> bySlot;
            for (const Model::Attachment& a : skin.attachments)
                bySlot[a.slot].push_back(&a);
            for (const auto& [slot, list] : bySlot) {
                _w.Key(slot.c_str());
                _w.StartObject();
                for (const Model::Attachment* a : list)
                    attachment(*a);
                _w.EndObject();
            }
            _w.EndObject();
            _w.EndObject();
        }
        _w.EndArray();
    }

    void events()
    {
        _w.Key("events");
        _w.StartObject();
        for (const Model::Event& event : _model.events) {
            _w.Key(event.name.c_str());
            _w.StartObject();
            integer("int", event.intValue);
            number("float", event.floatValue);
            string("string", event.stringValue);
            // An event without sound has no volume or balance either.
            if (event.hasAudio()) {
                string("audio", event.audio);
                number("volume", event.volume);
                number("balance", event.balance);
            }
            _w.EndObject();
        }
        _w.EndObject();
    }

    // A linear curve writes nothing, so it is the absence of the key that marks it. A Bezier curve
    // puts its first control number under "curve" itself and the other three under "c2" to "c4".
    void curve(const Model::Curve& c)
    {
        if (c.kind == Model::Curve::Stepped) {
            string("curve", "stepped");
        } else if (c.kind == Model::Curve::Bezier) {
            number("curve", c.cx1);
            number("c2", c.cy1);
            number("c3", c.cx2);
            number("c4", c.cy2);
        }
    }

    // The keys of one timeline: time, its values under their names, curve.
    void keys(const Model::Timeline& timeline)
    {
        // The values have no names in the model; their position gives the meaning, according to
        // the kind. at() throws std::out_of_range when a key has too few, except for the colour
        // kinds, whose values are read by colorBytes without a check.
        _w.StartArray();
        for (const Model::Key& key : timeline.keys) {
            _w.StartObject();
            number("time", key.time);
            const std::vector<float>& v = key.values;
            const std::string& kind = timeline.kind;
            if (kind == "rotate") {
                number("angle", v.at(0));
            } else if (kind == "translate" || kind == "scale" || kind == "shear") {
                number("x", v.at(0));
                number("y", v.at(1));
            } else if (kind == "color") {
                string("color", hex(colorBytes(v, 0, 4), 8));
            } else if (kind == "twoColor") {
                string("light", hex(colorBytes(v, 0, 4), 8));
                string("dark", hex(colorBytes(v, 4, 3), 6));
            } else if (kind == "attachment") {
                // Null stands for showing no attachment from this time on.
                if (key.name.empty())
                    _w.Key("name"), _w.Null();
                else
                    string("name", key.name);
            } else if (kind == "ik") {
                number("mix", v.at(0));
                number("softness", v.at(1));
                // The model keeps the bend direction as a signed number: 1 becomes true and -1
                // false.
                boolean("bendPositive", v.at(2) > 0);
                boolean("compress", v.at(3) != 0);
                boolean("stretch", v.at(4) != 0);
            } else if (kind == "transform") {
                number("rotateMix", v.at(0));
                number("translateMix", v.at(1));
                number("scaleMix", v.at(2));
                number("shearMix", v.at(3));
            } else if (kind == "position" || kind == "spacing") {
                // These two kinds have the same name as the key of their value.
                number(kind.c_str(), v.at(0));
            } else if (kind == "mix") {
                number("rotateMix", v.at(0));
                number("translateMix", v.at(1));
            } else if (kind == "deform") {
                // A deform key without values leaves out the offset as well, so only its time and
                // curve remain.
                if (!v.empty()) {
                    integer("offset", key.offset);
                    numbers("vertices", v);
                }
            } else if (kind == "drawOrder") {
                // A key that restores the setup order consists of its time alone; otherwise the
                // offsets are written even when the list is empty.
                if (!key.setupOrder) {
                    _w.Key("offsets");
                    _w.StartArray();
                    for (const auto& [slot, offset] : key.drawOrder) {
                        _w.StartObject();
                        string("slot", slot);
                        integer("offset", offset);
                        _w.EndObject();
                    }
                    _w.EndArray();
                }
            }
            // Attachment and draw order changes take place at once, so they have no curve. For the
            // other kinds the last key's curve is written too, which the binary form omits.
            if (kind != "attachment" && kind != "drawOrder")
                curve(key.curve);
            _w.EndObject();
        }
        _w.EndArray();
    }

    // Timelines grouped as the JSON form nests them: by `group` (a target), then kind.
    void grouped(const Model::Animation& animation, const char* key, const std::function<bool(const Model::Timeline&)>& picks,
                 const std::function<std::string(const Model::Timeline&)>& group, bool byKind)
    {
        // Collected before anything is written, for two reasons: a section without timelines must
        // not appear at all, and the timelines of a target may lie apart in the model but have to
        // share one object.
        std::map<std::string, std::vector<const Model::Timeline*>> groups;
        for (const Model::Timeline& t : animation.timelines)
            if (picks(t))
                groups[group(t)].push_back(&t);
        if (groups.empty())
            return;
        _w.Key(key);
        _w.StartObject();
        for (const auto& [name, list] : groups) {
            _w.Key(name.c_str());
            if (byKind) {
                _w.StartObject();
                // The kind becomes an object key, so a target should have at most one timeline of
                // each kind.
                for (const Model::Timeline* t : list) {
                    _w.Key(t->kind.c_str());
                    keys(*t);
                }
                _w.EndObject();
            } else {
                // Without a level for kinds the target maps straight to its keys, so there is room
                // for one timeline: the first.
                keys(*list.front());
            }
        }
        _w.EndObject();
    }

    void animations()
    {
        _w.Key("animations");
        _w.StartObject();
        for (const Model::Animation& animation : _model.animations) {
            _w.Key(animation.name.c_str());
            _w.StartObject();
            // Makes a predicate that tests for any of the listed kinds. The initializer_list does
            // not own its elements, which last until the end of the full expression, so the
            // predicate is passed straight to grouped() and must not be stored in a variable.
            const auto kindIs = [](std::initializer_list<const char*> kinds) {
                return [kinds](const Model::Timeline& t) {
                    return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return t.kind == k; });
                };
            };
            const auto target = [](const Model::Timeline& t) { return t.target; };
            grouped(animation, "bones", kindIs({"rotate", "translate", "scale", "shear"}), target, true);
            grouped(animation, "slots", kindIs({"attachment", "color", "twoColor"}), target, true);
            grouped(animation, "ik", kindIs({"ik"}), target, false);
            grouped(animation, "transform", kindIs({"transform"}), target, false);
            // The values of one path constraint are keyed separately by kind, hence the extra
            // level that ik and transform do not have.
            grouped(animation, "path", kindIs({"position", "spacing", "mix"}), target, true);
            // Deform keys nest by skin, slot and attachment.
            std::map<std::string, std::map<std::string, std::vector<const Model::Timeline*>>> deform;
            for (const Model::Timeline& t : animation.timelines)
                if (t.kind == "deform")
                    deform[t.skin][t.target].push_back(&t);
            if (!deform.empty()) {
                _w.Key("deform");
                _w.StartObject();
                // Three nested levels: for a timeline on skin "default", slot "front" and
                // attachment "mesh", the keys end up under default, front, mesh.
                for (const auto& [skin, slots] : deform) {
                    _w.Key(skin.c_str());
                    _w.StartObject();
                    for (const auto& [slot, list] : slots) {
                        _w.Key(slot.c_str());
                        _w.StartObject();
                        for (const Model::Timeline* t : list) {
                            _w.Key(t->attachment.c_str());
                            keys(*t);
                        }
                        _w.EndObject();
                    }
                    _w.EndObject();
                }
                _w.EndObject();
            }
            // Draw order concerns all slots at once, so its keys sit directly in the animation,
            // without a target. An animation should have one such timeline.
            for (const Model::Timeline& t : animation.timelines)
                if (t.kind == "drawOrder") {
                    _w.Key("drawOrder");
                    keys(t);
                }
            if (!animation.events.empty()) {
                _w.Key("events");
                _w.StartArray();
                for (const Model::EventKey& key : animation.events) {
                    _w.StartObject();
                    number("time", key.time);
                    string("name", key.name);
                    // Only values the key itself sets are written; a reader takes the rest from
                    // the event's definition.
                    if (key.hasInt)
                        integer("int", key.intValue);
                    if (key.hasFloat)
                        number("float", key.floatValue);
                    if (key.hasString)
                        string("string", key.stringValue);
                    _w.EndObject();
                }
                _w.EndArray();
            }
            _w.EndObject();
        }
        _w.EndObject();
    }

    // Held by reference: the model must outlive the writer.
    const Model& _model;
    // Must be declared before _w, which is constructed from it; members are initialised in the
    // order of their declaration.
    rapidjson::StringBuffer _buffer;
    JsonWriter _w;
};

// ---- binary ----

class Binary {
public:
    Binary(const Model& model, bool nonessential) : _model(model), _nonessential(nonessential) {}

    // Writes the body and the head into separate strings and joins them, the head in front. The
    // head holds the string table, and the body refers to it by position.
    std::string write()
    {
        // Must come first: stringRef only looks positions up and never adds a string.
        collectStrings();
        std::string body;
        _out = &body;
        bones();
        slots();
        constraints();
        skins();
        events();
        animations();
        std::string head;
        _out = &head;
        string(_model.hash);
        string(_model.version);
        number(_model.x);
        number(_model.y);
        number(_model.width);
        number(_model.height);
        // Tells the reader whether the optional fields follow, here and in bones and attachments.
        // Each place that tests _nonessential has to agree with this flag.
        boolean(_nonessential);
        if (_nonessential) {
            number(_model.fps);
            string(_model.images);
            string(_model.audio);
        }
        varint(static_cast<int>(_strings.size()));
        for (const std::string& s : _strings)
            string(s);
        return head + body;
    }

private:
    // Keeps the low eight bits, so -1 is written as 0xff.
    void byte(int value) { _out->push_back(static_cast<char>(value)); }
    void boolean(bool value) { byte(value ? 1 : 0); }
    // Highest byte first: 0x11223344 is written as 11 22 33 44.
    void int32(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            byte(static_cast<int>((value >> shift) & 0xff));
    }
    // Writes the bit pattern of the float, highest byte first: 1.0 gives 3f 80 00 00. memcpy reads
    // the bits without breaking the aliasing rules.
    void number(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        int32(bits);
    }
    // Seven bits per byte, the lowest first, with the high bit set while more follow: 300 gives ac
    // 02. Without optimizePositive the sign is folded into the lowest bit, so that small negative
    // numbers stay short: -7 becomes 13 and 12 becomes 24.
    void varint(int value, bool optimizePositive = true)
    {
        uint32_t v = optimizePositive ? static_cast<uint32_t>(value)
                                      : (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
        while (v >= 0x80) {
            byte(static_cast<int>((v & 0x7f) | 0x80));
            v >>= 7;
        }
        byte(static_cast<int>(v));
    }
    // Empty strings are written as none.
    void string(const std::string& value)
    {
        if (value.empty()) {
            varint(0);
            return;
        }
        // The length is stored plus one, which keeps 0 free for no string: "root" is 5 and then
        // its four characters.
        varint(static_cast<int>(value.size()) + 1);
        _out->append(value);
    }
    // Writes a string's position in the table plus one, or 0 for an empty string. The third entry
    // is therefore 3. The value must have been gathered by collectStrings, since a missing one
    // would get a number past the end of the table.
    void stringRef(const std::string& value)
    {
        if (value.empty()) {
            varint(0);
            return;
        }
        auto it = std::find(_strings.begin(), _strings.end(), value);
        varint(static_cast<int>(it - _strings.begin()) + 1);
    }
    // Keeps one copy of each string, in the order of first appearance, and leaves out empty ones,
    // which stringRef writes as 0.
    void addString(const std::string& value)
    {
        if (!value.empty() && std::find(_strings.begin(), _strings.end(), value) == _strings.end())
            _strings.push_back(value);
    }
    // A count, then two bytes for each value, the higher first: 258 gives 01 02. Values must fit
    // into 16 bits, as higher bits are dropped.
    void shorts(const std::vector<int>& values)
    {
        varint(static_cast<int>(values.size()));
        for (int value : values) {
            byte((value >> 8) & 0xff);
            byte(value & 0xff);
        }
    }
    // The number of the enumerator is written as it is, so the order of Curve::Kind is part of the
    // data. Control points follow only for a Bezier curve.
    void curve(const Model::Curve& c)
    {
        byte(static_cast<int>(c.kind));
        if (c.kind == Model::Curve::Bezier) {
            number(c.cx1);
            number(c.cy1);
            number(c.cx2);
            number(c.cy2);
        }
    }

    // Visits every field that is passed to stringRef anywhere in this class. A new stringRef call
    // needs its field added here too. Names written with string(), such as those of bones, slots
    // and animations, do not belong in the table.
    void collectStrings()
    {
        for (const Model::Slot& slot : _model.slots)
            addString(slot.attachment);
        for (const Model::Skin& skin : _model.skins) {
            addString(skin.name);
            for (const Model::Attachment& a : skin.attachments) {
                addString(a.key);
                addString(a.name);
                addString(a.path);
                addString(a.parentSkin);
                addString(a.parent);
            }
        }
        for (const Model::Event& event : _model.events)
            addString(event.name);
        for (const Model::Animation& animation : _model.animations)
            for (const Model::Timeline& t : animation.timelines) {
                addString(t.attachment);
                for (const Model::Key& key : t.keys)
                    addString(key.name);
            }
    }

    void bones()
    {
        varint(static_cast<int>(_model.bones.size()));
        for (size_t i = 0; i < _model.bones.size(); ++i) {
            const Model::Bone& bone = _model.bones[i];
            string(bone.name);
            // The first bone is taken as the root and gets no parent index, so the root must be
            // added first. For the hero, torso writes 0 and head writes 1.
            if (i > 0)
                varint(indexOf(_model.bones, bone.parent));
            // The binary data carries no field names, so this sequence is all a reader has to go
            // by. It differs from the JSON: rotation comes first and length last.
            number(bone.rotation);
            number(bone.x);
            number(bone.y);
            number(bone.scaleX);
            number(bone.scaleY);
            number(bone.shearX);
            number(bone.shearY);
            number(bone.length);
            varint(modeIndex(kTransformModes, bone.transform));
            boolean(bone.skin);
            if (_nonessential)
                int32(bone.color);
        }
    }

    void slots()
    {
        varint(static_cast<int>(_model.slots.size()));
        for (const Model::Slot& slot : _model.slots) {
            string(slot.name);
            varint(indexOf(_model.bones, slot.bone));
            int32(slot.color);
            // All bits set means no dark colour. Masking a real one to 24 bits keeps it distinct:
            // white is 0x00ffffff.
            int32(slot.hasDark ? slot.dark & 0xffffff : 0xffffffffu);
            stringRef(slot.attachment);
            varint(modeIndex(kBlendModes, slot.blend));
        }
    }

    // The target is left to the callers, because it is a bone index for ik and transform but a
    // slot index for path.
    void constraintHead(const Model::Constraint& c)
    {
        string(c.name);
        varint(c.order);
        boolean(c.skin);
        varint(static_cast<int>(c.bones.size()));
        for (const std::string& bone : c.bones)
            varint(indexOf(_model.bones, bone));
    }

    void constraints()
    {
        varint(static_cast<int>(_model.ik.size()));
        for (const Model::Ik& ik : _model.ik) {
            constraintHead(ik);
            varint(indexOf(_model.bones, ik.target));
            number(ik.mix);
            number(ik.softness);
            // A signed direction, 1 or 0xff for -1, not a 0 or 1 flag like the three that follow.
            byte(ik.bendPositive ? 1 : -1);
            boolean(ik.compress);
            boolean(ik.stretch);
            boolean(ik.uniform);
        }
        varint(static_cast<int>(_model.transform.size()));
        for (const Model::Transform& t : _model.transform) {
            constraintHead(t);
            varint(indexOf(_model.bones, t.target));
            boolean(t.local);
            boolean(t.relative);
            // The flags come before the numbers here, the other way round from the JSON. The list
            // fixes the order of the ten floats.
            for (float v : {t.rotation, t.x, t.y, t.scaleX, t.scaleY, t.shearY, t.rotateMix, t.translateMix, t.scaleMix, t.shearMix})
                number(v);
        }
        varint(static_cast<int>(_model.path.size()));
        for (const Model::Path& p : _model.path) {
            constraintHead(p);
            // Looked up among the slots, since a path constraint follows the path attachment of a
            // slot.
            varint(indexOf(_model.slots, p.target));
            varint(modeIndex(kPositionModes, p.positionMode));
            varint(modeIndex(kSpacingModes, p.spacingMode));
            varint(modeIndex(kRotateModes, p.rotateMode));
            for (float v : {p.rotation, p.position, p.spacing, p.rotateMix, p.translateMix})
                number(v);
        }
    }

    // Writes the weighted flag and the coordinates but no vertex count; the callers write that
    // beforehand.
    void vertices(const Model::Attachment& a)
    {
        const bool weighted = a.weighted();
        boolean(weighted);
        if (!weighted) {
            for (float v : a.vertices)
                number(v);
            return;
        }
        // Walks the flat list with i. In 2, 1, 3, 4, 0.25, 2, -1, 0, 0.75 the count is 2, then i
        // takes two steps of four and stops at the next vertex's count. Counts and bone indices
        // are held as floats in the model and become varints here. The list must be complete, as
        // the reads are not checked.
        for (size_t i = 0; i < a.vertices.size();) {
            const int count = static_cast<int>(a.vertices[i++]);
            varint(count);
            for (int k = 0; k < count; ++k, i += 4) {
                varint(static_cast<int>(a.vertices[i]));
                number(a.vertices[i + 1]);
                number(a.vertices[i + 2]);
                number(a.vertices[i + 3]);
            }
        }
    }

    void attachment(const Model::Attachment& a)
    {
        stringRef(a.key);
        stringRef(a.name);
        // An unknown type yields 0 and is therefore written as a region.
        const int type = modeIndex(kAttachmentTypes, a.type);
        byte(type);
        switch (type) {
        case 0: // region
            stringRef(a.path);
            for (float v : {a.rotation, a.x, a.y, a.scaleX, a.scaleY, a.width, a.height})
                number(v);
            // Regions, meshes and linked meshes have their colour in any case; the other types
            // write it only along with the nonessential data.
            int32(a.color);
            break;
        case 1: // bounding box
            varint(a.vertexCount);
            vertices(a);
            if (_nonessential)
                int32(a.color);
            break;
        case 2: // mesh
            stringRef(a.path);
            int32(a.color);
            // This count serves for the uvs and for the vertices below, neither of which has its
            // own, so the three must agree.
            varint(a.countVertices());
            for (float v : a.uvs)
                number(v);
            shorts(a.triangles);
            vertices(a);
            varint(a.hull);
            if (_nonessential) {
                // Edges and size are left out with the other optional fields, while the hull above
                // is written regardless.
                shorts(a.edges);
                number(a.width);
                number(a.height);
            }
            break;
        case 3: // linked mesh
            stringRef(a.path);
            int32(a.color);
            stringRef(a.parentSkin);
            stringRef(a.parent);
            boolean(a.deform);
            if (_nonessential) {
                number(a.width);
                number(a.height);
            }
            break;
        case 4: // path
            boolean(a.closed);
            boolean(a.constantSpeed);
            varint(a.vertexCount);
            vertices(a);
            // No count goes before the lengths, so a reader has to derive it from vertexCount.
            // spineEverythingModel has 6 vertices and 2 lengths.
            for (float length : a.lengths)
                number(length);
            if (_nonessential)
                int32(a.color);
            break;
        case 5: // point
            // Rotation comes before x and y here, unlike in the JSON form.
            number(a.rotation);
            number(a.x);
            number(a.y);
            if (_nonessential)
                int32(a.color);
            break;
        default: // clipping
            // The field cannot be left out, so an empty or unknown end slot is written as slot 0.
            varint(std::max(indexOf(_model.slots, a.end), 0));
            varint(a.vertexCount);
            vertices(a);
            if (_nonessential)
                int32(a.color);
            break;
        }
    }

    // Groups the attachments by slot index, as each slot may appear once with its own count. The
    // map puts the slots in index order, not in name order as in the JSON.
    void skinAttachments(const Model::Skin& skin)
    {
        std::map<int, std::vector<const Model::Attachment*>> bySlot;
        for (const Model::Attachment& a : skin.attachments)
            bySlot[indexOf(_model.slots, a.slot)].push_back(&a);
        varint(static_cast<int>(bySlot.size()));
        for (const auto& [slot, list] : bySlot) {
            varint(slot);
            varint(static_cast<int>(list.size()));
            for (const Model::Attachment* a : list)
                attachment(*a);
        }
    }

    // Writes a count and then the position of each name in `items`; an empty list is a single 0.
    template <class T>
    void indices(const std::vector<T>& items, const std::vector<std::string>& names)
    {
        varint(static_cast<int>(names.size()));
        for (const std::string& name : names)
            varint(indexOf(items, name));
    }

    void skins()
    {
        // The default skin goes first wherever it stands in the model, and only its attachments
        // are written, without a name or lists. If there is none, a slot count of 0 takes its
        // place.
        const int defaultIndex = indexOf(_model.skins, "default");
        if (defaultIndex >= 0)
            skinAttachments(_model.skins[static_cast<size_t>(defaultIndex)]);
        else
            varint(0);
        // Counts the skins that the loop below writes, so the default skin is taken off when it
        // exists.
        varint(static_cast<int>(_model.skins.size()) - (defaultIndex >= 0 ? 1 : 0));
        for (const Model::Skin& skin : _model.skins) {
            if (skin.name == "default")
                continue;
            stringRef(skin.name);
            indices(_model.bones, skin.bones);
            indices(_model.ik, skin.ik);
            indices(_model.transform, skin.transform);
            indices(_model.path, skin.path);
            skinAttachments(skin);
        }
    }

    void events()
    {
        varint(static_cast<int>(_model.events.size()));
        for (const Model::Event& event : _model.events) {
            stringRef(event.name);
            // Signed form, because event integers may be negative: the -7 of "boom" takes one
            // byte, 13.
            varint(event.intValue, false);
            number(event.floatValue);
            string(event.stringValue);
            // A given but empty sound name must differ from none at all. 1 is length 0 plus one,
            // an empty string, while string() would write 0.
            if (event.audioGiven && event.audio.empty())
                varint(1);
            else
                string(event.audio);
            // Has to agree with the name just written, because the reader can tell only from that
            // name whether two more floats follow.
            if (event.hasAudio()) {
                number(event.volume);
                number(event.balance);
            }
        }
    }

    // The index of a skin as the binary form numbers them: the default skin first.
    int skinIndex(const std::string& name) const
    {
        const int defaultIndex = indexOf(_model.skins, "default");
        if (name == "default")
            return 0;
        int index = defaultIndex >= 0 ? 1 : 0;
        for (const Model::Skin& skin : _model.skins) {
            if (skin.name == name)
                return index;
            // The default skin is not counted where it stands, since it already holds number 0.
            // For the skins red, default, blue the numbers are red 1, default 0, blue 2.
            if (skin.name != "default")
                ++index;
        }
        return -1;
    }

    // The keys of curve timelines: time, the values, a curve but after the last.
    void curveKeys(const Model::Timeline& t, const std::function<void(const Model::Key&)>& values)
    {
        varint(static_cast<int>(t.keys.size()));
        for (size_t i = 0; i < t.keys.size(); ++i) {
            number(t.keys[i].time);
            values(t.keys[i]);
            // A curve leads from one key to the next, so three keys have two curves. One written
            // after the last key would be read as the start of whatever follows.
            if (i + 1 < t.keys.size())
                curve(t.keys[i].curve);
        }
    }

    // No count is written, so the number of values must suit the kind: 1 for rotate, 2 for
    // translate, 4 for transform.
    void floats(const Model::Key& key)
    {
        for (float v : key.values)
            number(v);
    }

    // Timelines picked by `picks`, grouped by `target` index, each with its type byte.
    void groupedTimelines(const Model::Animation& animation, const std::function<int(const Model::Timeline&)>& typeOf,
                          const std::function<int(const Model::Timeline&)>& target,
                          const std::function<void(const Model::Timeline&)>& body)
    {
        // typeOf does two jobs: a negative result leaves the timeline out, and any other is its
        // type byte. The map gathers the timelines of one target, which may lie apart in the
        // model, and puts the targets in index order.
        std::map<int, std::vector<const Model::Timeline*>> groups;
        for (const Model::Timeline& t : animation.timelines)
            if (typeOf(t) >= 0)
                groups[target(t)].push_back(&t);
        // Written even when it is 0, because the sections of an animation are told apart by
        // position only.
        varint(static_cast<int>(groups.size()));
        for (const auto& [index, list] : groups) {
            varint(index);
            varint(static_cast<int>(list.size()));
            for (const Model::Timeline* t : list) {
                byte(typeOf(*t));
                body(*t);
            }
        }
    }

    // Writes the sections in a fixed sequence: slots, bones, ik, transform, path, deform, draw
    // order and events. Each begins with a count, so an animation without content is its name and
    // eight zeros.
    void animation(const Model::Animation& animation)
    {
        string(animation.name);
        const auto slotTarget = [this](const Model::Timeline& t) { return indexOf(_model.slots, t.target); };
        const auto boneTarget = [this](const Model::Timeline& t) { return indexOf(_model.bones, t.target); };
        groupedTimelines(
            animation,
            [](const Model::Timeline& t) { return t.kind == "attachment" ? 0 : t.kind == "color" ? 1 : t.kind == "twoColor" ? 2 : -1; },
            slotTarget, [this](const Model::Timeline& t) {
                // Attachment keys cannot use curveKeys, as no curve stands between them.
                if (t.kind == "attachment") {
                    varint(static_cast<int>(t.keys.size()));
                    for (const Model::Key& key : t.keys) {
                        number(key.time);
                        stringRef(key.name);
                    }
                } else if (t.kind == "color") {
                    curveKeys(t, [this](const Model::Key& key) { int32(colorBytes(key.values, 0, 4)); });
                } else {
                    curveKeys(t, [this](const Model::Key& key) {
                        int32(colorBytes(key.values, 0, 4));
                        // Three values leave the top byte 0, so the dark colour {1, 0.5, 0} is
                        // written as 00 ff 80 00.
                        int32(colorBytes(key.values, 4, 3));
                    });
                }
            });
        groupedTimelines(
            animation,
            [](const Model::Timeline& t) {
                return t.kind == "rotate" ? 0 : t.kind == "translate" ? 1 : t.kind == "scale" ? 2 : t.kind == "shear" ? 3 : -1;
            },
            boneTarget, [this](const Model::Timeline& t) { curveKeys(t, [this](const Model::Key& key) { floats(key); }); });
        // Two separate lists, ik first, each with its own count. There is no grouping or type
        // byte, because a constraint of these kinds has just one kind of timeline.
        for (const char* kind : {"ik", "transform"}) {
            std::vector<const Model::Timeline*> list;
            for (const Model::Timeline& t : animation.timelines)
                if (t.kind == kind)
                    list.push_back(&t);
            varint(static_cast<int>(list.size()));
            for (const Model::Timeline* t : list) {
                if (t->kind == "ik") {
                    varint(indexOf(_model.ik, t->target));
                    curveKeys(*t, [this](const Model::Key& key) {
                        // Not floats(): of the five values only mix and softness are stored as
                        // floats, and the other three shrink to a byte each.
                        number(key.values.at(0));
                        number(key.values.at(1));
                        byte(key.values.at(2) > 0 ? 1 : -1);
                        boolean(key.values.at(3) != 0);
                        boolean(key.values.at(4) != 0);
                    });
                } else {
                    varint(indexOf(_model.transform, t->target));
                    curveKeys(*t, [this](const Model::Key& key) { floats(key); });
                }
            }
        }
        // The type bytes are 0 for position, 1 for spacing and 2 for mix. Position and spacing
        // keys carry one float, mix keys two.
        groupedTimelines(
            animation,
            [](const Model::Timeline& t) { return t.kind == "position" ? 0 : t.kind == "spacing" ? 1 : t.kind == "mix" ? 2 : -1; },
            [this](const Model::Timeline& t) { return indexOf(_model.path, t.target); },
            [this](const Model::Timeline& t) { curveKeys(t, [this](const Model::Key& key) { floats(key); }); });

        // Deform keys by skin, slot and attachment.
        std::map<int, std::map<int, std::vector<const Model::Timeline*>>> deform;
        for (const Model::Timeline& t : animation.timelines)
            if (t.kind == "deform")
                deform[skinIndex(t.skin)][indexOf(_model.slots, t.target)].push_back(&t);
        varint(static_cast<int>(deform.size()));
        for (const auto& [skin, slots] : deform) {
            varint(skin);
            varint(static_cast<int>(slots.size()));
            for (const auto& [slot, list] : slots) {
                varint(slot);
                varint(static_cast<int>(list.size()));
                for (const Model::Timeline* t : list) {
                    stringRef(t->attachment);
                    varint(static_cast<int>(t->keys.size()));
                    for (size_t i = 0; i < t->keys.size(); ++i) {
                        const Model::Key& key = t->keys[i];
                        number(key.time);
                        // A count of 0 ends the key's values, and no offset follows. With three
                        // values at offset 3 the key writes 3, 3 and then the floats.
                        varint(static_cast<int>(key.values.size()));
                        if (!key.values.empty()) {
                            varint(key.offset);
                            floats(key);
                        }
                        if (i + 1 < t->keys.size())
                            curve(key.curve);
                    }
                }
            }
        }

        // The form has room for one draw order timeline; if a model holds several, the last one is
        // used.
        const Model::Timeline* drawOrder = nullptr;
        for (const Model::Timeline& t : animation.timelines)
            if (t.kind == "drawOrder")
                drawOrder = &t;
        varint(drawOrder ? static_cast<int>(drawOrder->keys.size()) : 0);
        if (drawOrder)
            for (const Model::Key& key : drawOrder->keys) {
                number(key.time);
                // setupOrder itself is not looked at: such a key holds no offsets, and the count
                // of 0 stands for the setup order.
                varint(static_cast<int>(key.drawOrder.size()));
                for (const auto& [slot, offset] : key.drawOrder) {
                    varint(indexOf(_model.slots, slot));
                    // Offsets may be negative and use the plain form, in which -4 takes five
                    // bytes: fc ff ff ff 0f.
                    varint(offset);
                }
            }

        varint(static_cast<int>(animation.events.size()));
        for (const Model::EventKey& key : animation.events) {
            const int index = indexOf(_model.events, key.name);
            // An event name the model does not define gives index -1, and at() then throws
            // std::out_of_range.
            const Model::Event& event = _model.events.at(static_cast<size_t>(index));
            number(key.time);
            varint(index);
            // The form cannot leave out the integer or the float, so the event's own value is
            // repeated when the key sets none. A string has a flag in front and can be left out.
            varint(key.hasInt ? key.intValue : event.intValue, false);
            number(key.hasFloat ? key.floatValue : event.floatValue);
            boolean(key.hasString);
            if (key.hasString)
                string(key.stringValue);
            // Volume and balance come from the event's definition, as keys have none of their own.
            // hasAudio() must give the same answer as in events(), since the reader decides by the
            // sound named there.
            if (event.hasAudio()) {
                number(event.volume);
                number(event.balance);
            }
        }
    }

    void animations()
    {
        varint(static_cast<int>(_model.animations.size()));
        for (const Model::Animation& a : _model.animations)
            animation(a);
    }

    const Model& _model;
    const bool _nonessential;
    // The shared strings in table order. It must not change once the body has been started,
    // because positions in it are already written.
    std::vector<std::string> _strings;
    // Where byte() and string() append. It points to a local string of write(), so the writing
    // methods work only during that call.
    std::string* _out = nullptr;
};

} // namespace

// The temporary writer refers to this model and is gone when the call returns; the text is
// returned by value.
std::string SpineModel::json() const { return Json(*this).write(); }

std::string SpineModel::binary(bool nonessential) const { return Binary(*this, nonessential).write(); }

// Returns the skin of that name, adding an empty one at the end if there is none, so a skin can be
// filled without being declared first. Adding one may move the others, which ends earlier
// references to them.
SpineModel::Skin& SpineModel::skin(const std::string& name)
{
    for (Skin& s : skins)
        if (s.name == name)
            return s;
    skins.emplace_back();
    skins.back().name = name;
    return skins.back();
}

// Appends without checking. The order of the calls gives the bone's index, the root has to come
// first, and if two bones share a name, lookups find the earlier one.
SpineModel::Bone& SpineModel::addBone(const std::string& name, const std::string& parent)
{
    bones.emplace_back();
    bones.back().name = name;
    bones.back().parent = parent;
    return bones.back();
}

// The bone is stored by name and looked up only on writing, so it may be added after the slot. The
// slot's index, which is also its place in the draw order, is its place in the calls.
SpineModel::Slot& SpineModel::addSlot(const std::string& name, const std::string& bone, const std::string& attachment)
{
    slots.emplace_back();
    slots.back().name = name;
    slots.back().bone = bone;
    slots.back().attachment = attachment;
    return slots.back();
}

// Creates the skin on first use. `key` is the name the attachment goes by within its slot; the
// fields `name` and `path` can be set through the returned reference, which holds until the next
// attachment is added to this skin or a skin is added.
SpineModel::Attachment& SpineModel::addAttachment(const std::string& skinName, const std::string& slot, const std::string& key,
                                                  const std::string& type)
{
    Skin& s = skin(skinName);
    s.attachments.emplace_back();
    Attachment& a = s.attachments.back();
    a.slot = slot;
    a.key = key;
    a.type = type;
    return a;
}

} // namespace rooktest
