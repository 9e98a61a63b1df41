/*
 * Turns a block of bytes in the 3.8 binary skeleton layout into a SkeletonData. Input is a
 * forward-only cursor with a lasting "short" flag, and Reader walks it section by section, filling
 * the data and handing names, checks, regions and finished attachments to SkeletonLoader. The
 * bytes hold no section marks or sizes to skip by, so the order of reads is the format: a field
 * read too many, too few or out of turn shifts everything after it. Later sections refer to
 * earlier ones by index, so strings, bones, slots, constraints, skins and events are in place
 * before the animations are read. Methods return false on failure, and readSkeletonData then drops
 * the half-built data and returns null.
 */
#include "third_party/spine/SkeletonBinary.h"

#include <cstring>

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

// Bytes read from the front; past the end every read gives 0 and marks the input as short.
class Input {
public:
    Input(const unsigned char* bytes, size_t size) : _p(bytes), _end(bytes + size) {}

    // Once set, the flag is not cleared, so a caller can read a run of fields and check once at
    // the end. Values read in between may be zeros made up for lost bytes, so check before relying
    // on them.
    bool isShort() const { return _short; }
    size_t remaining() const { return static_cast<size_t>(_end - _p); }

    int byte()
    {
        if (_p == _end) {
            _short = true;
            return 0;
        }
        // The byte is sign extended: 0xff comes back as -1. The bend direction is read by its
        // sign, while readers of raw bits mask the result first.
        return static_cast<signed char>(*_p++);
    }
    bool boolean() { return byte() != 0; }
    uint32_t int32()
    {
        // A value cut off in the middle is not pieced together from the bytes left. Moving to the
        // end makes the reads after it come up empty too, instead of taking those stray bytes for
        // other fields.
        if (remaining() < 4) {
            _short = true;
            _p = _end;
            return 0;
        }
        // Big-endian, whatever the byte order of the machine: 00 00 01 2c gives 300. The casts to
        // unsigned come before the shifts so that a high first byte cannot overflow a signed int.
        const uint32_t value = (uint32_t(_p[0]) << 24) | (uint32_t(_p[1]) << 16) | (uint32_t(_p[2]) << 8) | uint32_t(_p[3]);
        _p += 4;
        return value;
    }
    float number()
    {
        const uint32_t bits = int32();
        float value;
        // Copies the bit pattern rather than converting the number, so 0x3f800000 becomes 1.0. NaN
        // and infinity pass through here unchanged.
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // Seven bits per byte, lowest group first, with the top bit saying that another byte follows:
    // 0x96 0x01 is 22 + (1 << 7) = 150. With `optimizePositive` false the result is also unfolded
    // from zigzag form, so 1, 2, 3 mean -1, 1, -2. The caller must know which form a field uses,
    // as the bytes do not tell.
    int varint(bool optimizePositive = true)
    {
        uint32_t value = 0;
        // At most five bytes are taken (shifts 0 to 28), so a run of set top bits cannot shift
        // past 32 bits. Past the end byte() gives 0, which has no top bit and ends the loop.
        for (int shift = 0; shift < 35; shift += 7) {
            const int b = byte();
            value |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        if (!optimizePositive)
            value = (value >> 1) ^ (0u - (value & 1));
        // A value with bit 31 set comes out negative, which is why callers test for below zero as
        // well as for too large.
        return static_cast<int>(value);
    }
    // A count of things each at least `size` bytes long: more than the bytes left can hold
    // makes the input short (and gives 0). The things are held as they are read, not reserved
    // from the count: most take more memory than bytes of the data, and reading may fail at
    // the first.
    int count(size_t size = 1)
    {
        const int n = varint();
        // Dividing the bytes left, instead of multiplying the count, keeps a huge count from
        // overflowing. With 12 bytes left and a size of 5, a count of 2 passes and 3 does not.
        // `size` must not be 0, and must be the least a thing can take, or good data is refused.
        if (n < 0 || static_cast<size_t>(n) > remaining() / size) {
            _short = true;
            _p = _end;
            return 0;
        }
        return n;
    }
    // A string; `none` tells a missing one from an empty one.
    std::string string(bool* none = nullptr)
    {
        // The stored length is one more than the number of bytes, leaving 0 free for a missing
        // string: a 6 is followed by 5 bytes of text. The text has no terminator in the data.
        const int length = count();
        if (none)
            *none = length == 0;
        if (length <= 1)
            return std::string();
        const size_t size = static_cast<size_t>(length - 1);
        if (size > remaining()) {
            _short = true;
            _p = _end;
            return std::string();
        }
        std::string text(reinterpret_cast<const char*>(_p), size);
        _p += size;
        return text;
    }

private:
    const unsigned char* _p;
    const unsigned char* _end;
    bool _short = false;
};

// Reads the curve that leads from one key frame to the next. On short input byte() gives 0, which
// counts as a known kind, so the caller still has to check for shortness.
Curve readCurveKind(Input& in, bool* known)
{
    Curve curve;
    *known = true;
    switch (in.byte()) {
    case 0:
        break;
    case 1:
        curve.kind = Curve::Stepped;
        break;
    case 2: {
        // The declarators run from left to right, so the four numbers are taken in stored order.
        // Read inside the argument list of bezier(), their order would be up to the compiler.
        const float cx1 = in.number(), cy1 = in.number(), cx2 = in.number(), cy2 = in.number();
        curve = SkeletonLoader::bezier(cx1, cy1, cx2, cy2);
        break;
    }
    default:
        *known = false;
    }
    return curve;
}

// Holds references to the loader, its data and the input, so these must outlive it. One Reader
// serves one read(): the string table and the nonessential flag gathered at the start steer the
// sections after it.
class Reader {
public:
    Reader(SkeletonLoader& loader, Input& in) : _loader(loader), _data(loader.data), _in(in), _scale(loader.scale) {}

    bool read();

private:
    // Gives the loader's result back so that a reader can end with `return fail(...)`. The form
    // `whole() && fail(...)` used below puts shortness first: an odd value that is only a zero
    // past the end is then reported as data that ends early, not as an unknown type or index.
    bool fail(const std::string& why) { return _loader.fail(why); }
    // Fails when the input ran short.
    bool whole()
    {
        return !_in.isShort() || fail("the data ends early");
    }
    // The string of the table at the index read; empty for none, false for an index outside
    // the table.
    bool stringRef(std::string& out);
    // An index read below `count`.
    bool index(int count, int& out, const char* what);
    // Red is in the top byte and alpha in the lowest, each mapped from 0..255 to 0..1: 0xff8000ff
    // gives 1, 0.502, 0, 1. `rgba` must have room for four floats.
    void color(float* rgba, uint32_t value)
    {
        rgba[0] = static_cast<float>((value >> 24) & 0xff) / 255.0f;
        rgba[1] = static_cast<float>((value >> 16) & 0xff) / 255.0f;
        rgba[2] = static_cast<float>((value >> 8) & 0xff) / 255.0f;
        rgba[3] = static_cast<float>(value & 0xff) / 255.0f;
    }
    template <class T>
    void setColor(T& target, uint32_t value)
    {
        float rgba[4];
        color(rgba, value);
        target.r = rgba[0], target.g = rgba[1], target.b = rgba[2], target.a = rgba[3];
    }

    bool readBones();
    bool readSlots();
    bool readConstraintHead(ConstraintData& constraint, SkeletonLoader::Kind kind, int index);
    bool readConstraints();
    bool readSkin(bool defaultSkin);
    bool readVertices(VertexAttachment& attachment, int vertexCount);
    bool readShorts(std::vector<unsigned short>& out);
    bool readAttachment(Skin& skin, int slotIndex);
    bool readEvents();
    bool readAnimation();
    // Key frames of `frameBytes` bytes at least each (a time and N floats unless said).
    template <int N, class Fill>
    bool readFrames(CurveTimeline<N>& timeline, Fill fill, size_t frameBytes = 4 * (N + 1));
    bool readCurve(Curve& curve);

    SkeletonLoader& _loader;
    SkeletonData& _data;
    Input& _in;
    const float _scale;
    // Whether the data carries the optional editor fields. It is set from the header and decides
    // in bones and attachments whether extra bytes follow, so it has to be known before either is
    // read.
    bool _nonessential = false;
    // Names shared by the later sections. It is filled once by read() and looked up by
    // stringRef(), which counts from 1.
    std::vector<std::string> _strings;
};

bool Reader::stringRef(std::string& out)
{
    // Index 0 means no string, so entry i is at i - 1; with three strings, 1 to 3 are valid and 4
    // fails. A missing name and an empty entry both leave `out` empty.
    const int i = _in.varint();
    out.clear();
    if (i == 0)
        return true;
    if (i < 0 || static_cast<size_t>(i) > _strings.size())
        return fail("a name outside the string table");
    return _loader.copyString(_strings[static_cast<size_t>(i - 1)], out);
}

bool Reader::index(int count, int& out, const char* what)
{
    out = _in.varint();
    // An empty list refuses every index, 0 included. When the list is not empty, a 0 made up past
    // the end is accepted here, and the shortness is left for a later whole() to report.
    if (out < 0 || out >= count)
        return whole() && fail(std::string("an index of a ") + what + " that is not there");
    return true;
}

bool Reader::read()
{
    _data.hash = _in.string();
    _data.version = _in.string();
    if (!whole())
        return false;
    // Accepts "3.8" itself and whatever starts with "3.8.", so "3.8.99" passes and "3.80" does
    // not. The check comes before the fields whose layout depends on the version; the hash and
    // version strings have to be read first to get to it.
    if (_data.version.compare(0, 4, "3.8.") != 0 && _data.version != "3.8")
        return fail("skeleton data of version '" + _data.version + "': only the 3.8 binary layout is read");
    // Lengths and positions are multiplied by the loader's scale as they are read; angles, scale
    // factors, shears and mixes are not. A new field has to be put on the right side of this line.
    _data.x = _in.number() * _scale;
    _data.y = _in.number() * _scale;
    _data.width = _in.number() * _scale;
    _data.height = _in.number() * _scale;
    _nonessential = _in.boolean();
    if (_nonessential) {
        _data.fps = _in.number();
        _data.imagesPath = _in.string();
        _data.audioPath = _in.string();
    }
    const int stringCount = _in.count();
    // The loop stops at the first short read instead of filling the table with empty strings up to
    // the count.
    for (int i = 0; i < stringCount && !_in.isShort(); ++i)
        _strings.push_back(_in.string());
    // Each section checks indices against the lists before it: slots name bones, transform targets
    // are checked against the bones and path targets against the slots.
    if (!whole() || !readBones() || !readSlots() || !readConstraints())
        return false;
    if (!readSkin(true))
        return false;
    const int skinCount = _in.count();
    for (int i = 0; i < skinCount; ++i)
        if (!readSkin(false))
            return false;
    // Linked meshes name their parent by skin and attachment, and that skin may come later in the
    // data, so they are joined only after the last skin. Events must be complete before
    // animations, since animation events keep pointers into that list.
    if (!whole() || !_loader.linkMeshes() || !readEvents())
        return false;
    const int animationCount = _in.count();
    for (int i = 0; i < animationCount; ++i)
        if (!readAnimation())
            return false;
    return whole();
}

bool Reader::readBones()
{
    const int count = _in.count();
    for (int i = 0; i < count; ++i) {
        BoneData bone;
        bone.index = i;
        bone.name = _in.string();
        // The first bone is the root and has no parent index in the data. The index of the others
        // is stored as read and goes through checkBone() below before the bone is kept.
        if (i > 0)
            bone.parent = _in.varint();
        bone.rotation = _in.number();
        bone.x = _in.number() * _scale;
        bone.y = _in.number() * _scale;
        bone.scaleX = _in.number();
        bone.scaleY = _in.number();
        bone.shearX = _in.number();
        bone.shearY = _in.number();
        bone.length = _in.number() * _scale;
        const int mode = _in.varint();
        // The range is tested before the cast, since a value outside the enum must not reach
        // bone.transformMode. This relies on NoScaleOrReflection being the last mode and on the
        // enum having the order of the stored numbers; the blend mode of slots works the same way.
        if (mode < 0 || mode > static_cast<int>(TransformMode::NoScaleOrReflection))
            return whole() && fail("bone '" + bone.name + "' has an unknown transform mode");
        bone.transformMode = static_cast<TransformMode>(mode);
        bone.skinRequired = _in.boolean();
        if (_nonessential)
            setColor(bone, _in.int32());
        // A bone joins the list only after passing these checks, so its position in the list
        // equals its index `i`.
        if (!whole() || !_loader.name(SkeletonLoader::BoneName, bone.name, i) || !_loader.checkBone(bone))
            return false;
        _data.bones.push_back(bone);
    }
    return true;
}

bool Reader::readSlots()
{
    const int count = _in.count();
    for (int i = 0; i < count; ++i) {
        SlotData slot;
        slot.index = i;
        slot.name = _in.string();
        if (!index(static_cast<int>(_data.bones.size()), slot.bone, "bone"))
            return false;
        setColor(slot, _in.int32());
        const uint32_t dark = _in.int32();
        // All bits set stands for a slot without a dark colour; then the flag and the dark fields
        // keep their defaults.
        if (dark != 0xffffffffu) {
            float rgba[4];
            // The dark colour is stored as RGB in the low three bytes. Shifting it up by 8 lines
            // it up with color(): 0x00ff8000 becomes 0xff800000 and gives 1, 0.502, 0. The fourth
            // float is then 0 and is not used.
            color(rgba, dark << 8);
            slot.hasDarkColor = true;
            slot.darkR = rgba[0], slot.darkG = rgba[1], slot.darkB = rgba[2];
        }
        if (!stringRef(slot.attachmentName))
            return false;
        const int blend = _in.varint();
        if (blend < 0 || blend > static_cast<int>(BlendMode::Screen))
            return whole() && fail("slot '" + slot.name + "' has an unknown blend mode");
        slot.blendMode = static_cast<BlendMode>(blend);
        if (!whole() || !_loader.name(SkeletonLoader::SlotName, slot.name, i))
            return false;
        _data.slots.push_back(slot);
    }
    return true;
}

// Reads the part the three kinds of constraint share: name, order, skin flag and bones. Names are
// registered per `kind`, with `i` the place in that kind's own list.
bool Reader::readConstraintHead(ConstraintData& constraint, SkeletonLoader::Kind kind, int i)
{
    constraint.name = _in.string();
    constraint.order = _in.varint();
    constraint.skinRequired = _in.boolean();
    const int boneCount = _in.count();
    // The bone indices are kept unchecked here. The caller passes the finished constraint to the
    // loader's check before adding it to the data, and a new caller has to do the same.
    for (int k = 0; k < boneCount && !_in.isShort(); ++k)
        constraint.bones.push_back(_in.varint());
    return whole() && _loader.name(kind, constraint.name, i);
}

bool Reader::readConstraints()
{
    const int ikCount = _in.count();
    for (int i = 0; i < ikCount; ++i) {
        IkConstraintData c;
        if (!readConstraintHead(c, SkeletonLoader::IkName, i))
            return false;
        c.target = _in.varint();
        c.mix = _in.number();
        c.softness = _in.number() * _scale;
        // Uses the sign of the byte: 0xff reads as -1 and bends the negative way, while 0 and
        // positive values give 1.
        c.bendDirection = _in.byte() < 0 ? -1 : 1;
        c.compress = _in.boolean();
        c.stretch = _in.boolean();
        c.uniform = _in.boolean();
        if (!whole() || !_loader.checkIkConstraint(c))
            return false;
        _data.ikConstraints.push_back(c);
    }
    const int transformCount = _in.count();
    for (int i = 0; i < transformCount; ++i) {
        TransformConstraintData c;
        if (!readConstraintHead(c, SkeletonLoader::TransformName, i))
            return false;
        c.target = _in.varint();
        c.local = _in.boolean();
        c.relative = _in.boolean();
        c.offsetRotation = _in.number();
        c.offsetX = _in.number() * _scale;
        c.offsetY = _in.number() * _scale;
        c.offsetScaleX = _in.number();
        c.offsetScaleY = _in.number();
        c.offsetShearY = _in.number();
        c.rotateMix = _in.number();
        c.translateMix = _in.number();
        c.scaleMix = _in.number();
        c.shearMix = _in.number();
        // The target of a transform constraint is checked as a bone index; for a path constraint
        // below it is a slot index.
        if (!whole() || !_loader.checkConstraint(c, "transform", c.target, _data.bones.size()))
            return false;
        _data.transformConstraints.push_back(c);
    }
    const int pathCount = _in.count();
    using Data = PathConstraintData;
    for (int i = 0; i < pathCount; ++i) {
        PathConstraintData c;
        if (!readConstraintHead(c, SkeletonLoader::PathName, i))
            return false;
        c.target = _in.varint();
        const int position = _in.varint(), spacing = _in.varint(), rotate = _in.varint();
        // The three modes are checked together before their casts. They also have to be set before
        // position and spacing are read, as they decide about the scaling.
        if (position < 0 || position > 1 || spacing < 0 || spacing > 2 || rotate < 0 || rotate > 2)
            return whole() && fail("path constraint '" + c.name + "' has an unknown mode");
        c.positionMode = static_cast<Data::PositionMode>(position);
        c.spacingMode = static_cast<Data::SpacingMode>(spacing);
        c.rotateMode = static_cast<Data::RotateMode>(rotate);
        c.offsetRotation = _in.number();
        c.position = _in.number();
        // A fixed position is a distance and is scaled; otherwise it is a share of the path and
        // stays as it is. With a scale of 0.5, a fixed 100 becomes 50 but a share of 0.25 stays
        // 0.25. Spacing follows the same idea, and the path timelines in readAnimation() must make
        // the same choice.
        if (c.positionMode == Data::PositionMode::Fixed)
            c.position *= _scale;
        c.spacing = _in.number();
        if (c.spacingMode != Data::SpacingMode::Percent)
            c.spacing *= _scale;
        c.rotateMix = _in.number();
        c.translateMix = _in.number();
        if (!whole() || !_loader.checkConstraint(c, "path", c.target, _data.slots.size()))
            return false;
        _data.pathConstraints.push_back(c);
    }
    return true;
}

// The default skin comes first and has a shorter form: no name and no lists of bones and
// constraints, just its slots. The named skins carry both before the slot count.
bool Reader::readSkin(bool defaultSkin)
{
    std::unique_ptr<Skin> skin;
    int slotCount;
    if (defaultSkin) {
        slotCount = _in.count();
        // No slots means there is no default skin. Nothing is added then, so the first named skin
        // gets index 0, and the skin indices of deform keys count accordingly.
        if (slotCount == 0)
            return whole();
        skin = std::make_unique<Skin>("default");
    } else {
        std::string name;
        if (!stringRef(name))
            return false;
        skin = std::make_unique<Skin>(name);
        // Each list is paired with the size its indices must stay below. The data has the four
        // lists in this order, so the rows cannot be swapped.
        const std::pair<std::vector<int>*, size_t> lists[] = {{&skin->bones, _data.bones.size()},
                                                              {&skin->ikConstraints, _data.ikConstraints.size()},
                                                              {&skin->transformConstraints, _data.transformConstraints.size()},
                                                              {&skin->pathConstraints, _data.pathConstraints.size()}};
        for (const auto& [list, size] : lists) {
            const int n = _in.count();
            for (int k = 0; k < n; ++k) {
                int i;
                if (!index(static_cast<int>(size), i, "skin's bone or constraint"))
                    return false;
                list->push_back(i);
            }
        }
        slotCount = _in.count();
    }
    if (!whole() || !_loader.name(SkeletonLoader::SkinName, skin->getName(), static_cast<int>(_data.skins.size())))
        return false;
    for (int i = 0; i < slotCount; ++i) {
        int slotIndex;
        if (!index(static_cast<int>(_data.slots.size()), slotIndex, "slot"))
            return false;
        const int attachmentCount = _in.count();
        for (int k = 0; k < attachmentCount; ++k)
            if (!readAttachment(*skin, slotIndex))
                return false;
    }
    // The plain pointer stays valid after the move below: the vector takes over the same Skin
    // object, and if the vector grows only the owning pointers move.
    if (defaultSkin)
        _data.defaultSkin = skin.get();
    _data.skins.push_back(std::move(skin));
    return whole();
}

// Gathers the values into one flat list for setVertices(). They are passed on as read, without the
// scale applied here.
bool Reader::readVertices(VertexAttachment& attachment, int vertexCount)
{
    // The same values the JSON form holds: 2 per vertex, or per vertex a bone count and then
    // index, x, y, weight per bone.
    std::vector<float> values;
    if (!_in.boolean()) {
        // A caller's count may vouch for just one byte per vertex, while a vertex here takes two
        // floats. Testing for 8 bytes each keeps the reserve below, and the doubling of the count,
        // in proportion to the data.
        if (static_cast<size_t>(vertexCount) > _in.remaining() / 8)
            return whole() && fail("the data ends early");
        values.reserve(static_cast<size_t>(vertexCount) * 2);
        for (int i = 0; i < vertexCount * 2; ++i)
            values.push_back(_in.number());
    } else {
        for (int i = 0; i < vertexCount; ++i) {
            // A bone entry takes at least 13 bytes: one for the index and 12 for x, y and weight.
            // A vertex on two bones adds 1 + 2 * 4 = 9 floats to the list. The bone index becomes
            // a float here to share the list with the weights.
            const int boneCount = _in.count(13);
            values.push_back(static_cast<float>(boneCount));
            for (int k = 0; k < boneCount; ++k) {
                values.push_back(static_cast<float>(_in.varint()));
                values.push_back(_in.number());
                values.push_back(_in.number());
                values.push_back(_in.number());
            }
            if (_in.isShort())
                break;
        }
    }
    return whole() && _loader.setVertices(attachment, values, vertexCount);
}

bool Reader::readShorts(std::vector<unsigned short>& out)
{
    const int n = _in.count(2);
    out.clear();
    // Reserving is fine here, unlike for most counts, because each number takes as many bytes in
    // the data as in memory.
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The masks undo the sign extension of byte(); without them a low byte of 0x80 or more
        // would fill the high one with ones. 01 2c gives 300.
        const int high = _in.byte() & 0xff, low = _in.byte() & 0xff;
        out.push_back(static_cast<unsigned short>((high << 8) | low));
    }
    return whole();
}

// Reads one attachment and gives it to the skin under `key`. The attachment's own name may differ
// from the key, and an empty one falls back to it; an empty path in turn falls back to the name.
bool Reader::readAttachment(Skin& skin, int slotIndex)
{
    std::string key, name;
    if (!stringRef(key) || !stringRef(name))
        return false;
    if (name.empty())
        name = key;
    const int type = _in.byte();
    std::unique_ptr<Attachment> attachment;
    const AtlasRegion* region = nullptr;
    switch (type) {
    case 0: { // region
        auto r = std::make_unique<RegionAttachment>(name);
        if (!stringRef(r->path))
            return false;
        if (r->path.empty())
            r->path = name;
        r->rotation = _in.number();
        r->x = _in.number() * _scale;
        r->y = _in.number() * _scale;
        r->scaleX = _in.number();
        r->scaleY = _in.number();
        r->width = _in.number() * _scale;
        r->height = _in.number() * _scale;
        setColor(*r, _in.int32());
        if (!whole() || !_loader.findRegion(r->path, &region))
            return false;
        r->setRegion(region);
        attachment = std::move(r);
        break;
    }
    case 1: { // bounding box
        auto box = std::make_unique<BoundingBoxAttachment>(name);
        // The vertex count is an argument, so it is read before readVertices() starts and looks
        // for the weights flag, which is the stored order.
        if (!readVertices(*box, _in.count()))
            return false;
        if (_nonessential)
            setColor(*box, _in.int32());
        attachment = std::move(box);
        break;
    }
    case 2: { // mesh
        auto mesh = std::make_unique<MeshAttachment>(name);
        if (!stringRef(mesh->path))
            return false;
        if (mesh->path.empty())
            mesh->path = name;
        setColor(*mesh, _in.int32());
        // One vertex count serves both the UVs, at 8 bytes each, and the positions that follow the
        // triangles.
        const int vertexCount = _in.count(8);
        mesh->regionUVs.reserve(static_cast<size_t>(vertexCount) * 2);
        for (int i = 0; i < vertexCount * 2; ++i)
            mesh->regionUVs.push_back(_in.number());
        if (!readShorts(mesh->triangles) || !readVertices(*mesh, vertexCount))
            return false;
        const int hull = _in.count();
        // The hull is stored in vertices and kept in floats. It is compared before doubling so
        // that a huge value cannot overflow: with a worldVerticesLength of 8, a hull of 4 gives 8
        // and one of 5 gives -1, which checkMesh() then gets to see. This must follow
        // readVertices().
        mesh->hullLength = hull <= mesh->worldVerticesLength / 2 ? hull * 2 : -1;
        if (_nonessential) {
            if (!readShorts(mesh->edges))
                return false;
            // Edge entries are halved in place, so a stored 6 becomes 3.
            for (unsigned short& i : mesh->edges)
                i = static_cast<unsigned short>(i / 2);
            mesh->width = _in.number() * _scale;
            mesh->height = _in.number() * _scale;
        }
        if (!whole() || !_loader.checkMesh(*mesh) || !_loader.findRegion(mesh->path, &region))
            return false;
        mesh->setRegion(region);
        attachment = std::move(mesh);
        break;
    }
    case 3: { // linked mesh
        auto mesh = std::make_unique<MeshAttachment>(name);
        std::string parentSkin, parent;
        if (!stringRef(mesh->path))
            return false;
        if (mesh->path.empty())
            mesh->path = name;
        setColor(*mesh, _in.int32());
        if (!stringRef(parentSkin) || !stringRef(parent))
            return false;
        const bool inheritDeform = _in.boolean();
        if (_nonessential) {
            mesh->width = _in.number() * _scale;
            mesh->height = _in.number() * _scale;
        }
        if (!whole() || !_loader.findRegion(mesh->path, &region))
            return false;
        mesh->setRegion(region);
        // The loader is given a plain pointer while ownership moves on to the skin; the mesh
        // itself does not move in memory. Its parent is looked up later by linkMeshes(), so the
        // names and the slot are noted now.
        _loader.addLinkedMesh(mesh.get(), parentSkin, slotIndex, parent, inheritDeform);
        attachment = std::move(mesh);
        break;
    }
    case 4: { // path
        auto path = std::make_unique<PathAttachment>(name);
        path->closed = _in.boolean();
        path->constantSpeed = _in.boolean();
        const int vertexCount = _in.count();
        if (!readVertices(*path, vertexCount))
            return false;
        // One length for every three vertices: 9 vertices are followed by 3 lengths. They are not
        // counted in the data, so the vertex count has to be kept for this.
        for (int i = 0; i < vertexCount / 3; ++i)
            path->lengths.push_back(_in.number() * _scale);
        if (_nonessential)
            setColor(*path, _in.int32());
        if (!whole() || !_loader.checkPath(*path))
            return false;
        attachment = std::move(path);
        break;
    }
    case 5: { // point
        auto point = std::make_unique<PointAttachment>(name);
        point->rotation = _in.number();
        point->x = _in.number() * _scale;
        point->y = _in.number() * _scale;
        if (_nonessential)
            setColor(*point, _in.int32());
        attachment = std::move(point);
        break;
    }
    case 6: { // clipping
        auto clipping = std::make_unique<ClippingAttachment>(name);
        // The end slot comes before the vertex count in the data; `||` guarantees that order and
        // skips the vertices when the index is bad.
        if (!index(static_cast<int>(_data.slots.size()), clipping->endSlot, "slot") || !readVertices(*clipping, _in.count()))
            return false;
        if (_nonessential)
            setColor(*clipping, _in.int32());
        attachment = std::move(clipping);
        break;
    }
    default:
        return whole() && fail("attachment '" + name + "' is of an unknown type");
    }
    // Catches shortness in the cases that do not check after their last field, such as the colour
    // of a bounding box or the whole of a point.
    if (!whole())
        return false;
    return _loader.addAttachment(skin, slotIndex, key, std::move(attachment));
}

bool Reader::readEvents()
{
    const int count = _in.count();
    for (int i = 0; i < count; ++i) {
        EventData event;
        if (!stringRef(event.name))
            return false;
        // Event integers are in the signed zigzag form, here and in the animation keys; read the
        // plain way, -1 would come out as 1.
        event.intValue = _in.varint(false);
        event.floatValue = _in.number();
        event.stringValue = _in.string();
        bool noAudio = true;
        event.audioPath = _in.string(&noAudio);
        // What counts is whether a path is present, not whether it has text: volume and balance
        // follow even an empty path. The flag is kept because the event keys of animations depend
        // on it too.
        event.hasAudio = !noAudio;
        if (event.hasAudio) {
            event.volume = _in.number();
            event.balance = _in.number();
        }
        if (!whole() || !_loader.name(SkeletonLoader::EventName, event.name, i))
            return false;
        _data.events.push_back(event);
    }
    return true;
}

bool Reader::readCurve(Curve& curve)
{
    bool known;
    curve = readCurveKind(_in, &known);
    return known || (whole() && fail("a key frame has an unknown curve"));
}

// Shared by the timelines whose frames have a time, N floats and a curve. `fill` must read exactly
// the bytes of one frame's values from the input, in stored order. `frameBytes` leaves out the
// curve byte, since the last frame has none: with N = 1, three frames need at least 24 bytes and
// take 26 when both curves are of kind 0.
template <int N, class Fill>
bool Reader::readFrames(CurveTimeline<N>& timeline, Fill fill, size_t frameBytes)
{
    const int frameCount = _in.count(frameBytes);
    for (int i = 0; i < frameCount; ++i) {
        typename CurveTimeline<N>::Frame frame;
        frame.time = _in.number();
        fill(frame.values);
        // A curve leads to the next frame, so none is stored after the last. Reading one there
        // would eat the first byte of what follows.
        if (i + 1 < frameCount && !readCurve(frame.curve))
            return false;
        if (_in.isShort())
            return whole();
        timeline.frames.push_back(frame);
    }
    SkeletonLoader::sortByTime(timeline.frames);
    return whole();
}

// Reads the timelines group by group, in the fixed order slots, bones, ik, transform and path
// constraints, deforms, draw order, events. Nothing reaches the data until the end, where the
// loader is given the whole animation.
bool Reader::readAnimation()
{
    const std::string name = _in.string();
    std::vector<std::unique_ptr<Timeline>> timelines;
    std::vector<Event> events;
    const int slotCount = static_cast<int>(_data.slots.size()), boneCount = static_cast<int>(_data.bones.size());

    const int slotTimelines = _in.count();
    for (int i = 0; i < slotTimelines; ++i) {
        int slot;
        if (!index(slotCount, slot, "slot"))
            return false;
        const int n = _in.count();
        for (int k = 0; k < n; ++k) {
            const int type = _in.byte();
            if (type == 0) {
                auto timeline = std::make_unique<AttachmentTimeline>(slot);
                // A key takes at least 5 bytes: the time and a one-byte name index. These frames
                // switch at once and have no curve, so readFrames() does not fit them. An empty
                // name is a valid key.
                const int frameCount = _in.count(5);
                for (int f = 0; f < frameCount; ++f) {
                    AttachmentTimeline::Frame frame;
                    frame.time = _in.number();
                    if (!stringRef(frame.name))
                        return false;
                    timeline->frames.push_back(frame);
                }
                SkeletonLoader::sortByTime(timeline->frames);
                timelines.push_back(std::move(timeline));
            } else if (type == 1) {
                auto timeline = std::make_unique<ColorTimeline>(slot);
                // A time and a colour.
                if (!readFrames(*timeline, [&](float* v) { color(v, _in.int32()); }, 8))
                    return false;
                timelines.push_back(std::move(timeline));
            } else if (type == 2) {
                auto timeline = std::make_unique<TwoColorTimeline>(slot);
                // A time and two colours.
                if (!readFrames(*timeline, [&](float* v) {
                        color(v, _in.int32());
                        float dark[4];
                        // The dark colour is packed as in readSlots(): the shift drops the unused
                        // top byte. Its three floats go after the four of the light colour.
                        color(dark, _in.int32() << 8);
                        v[4] = dark[0], v[5] = dark[1], v[6] = dark[2];
                    }, 12))
                    return false;
                timelines.push_back(std::move(timeline));
            } else {
                return whole() && fail("a slot timeline of an unknown type in animation '" + name + "'");
            }
        }
    }

    const int boneTimelines = _in.count();
    for (int i = 0; i < boneTimelines; ++i) {
        int bone;
        if (!index(boneCount, bone, "bone"))
            return false;
        const int n = _in.count();
        for (int k = 0; k < n; ++k) {
            const int type = _in.byte();
            if (type == 0) {
                auto timeline = std::make_unique<RotateTimeline>(bone);
                if (!readFrames(*timeline, [&](float* v) { v[0] = _in.number(); }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else if (type >= 1 && type <= 3) {
                const Timeline::Kind kind = type == 1 ? Timeline::Translate : type == 2 ? Timeline::Scale : Timeline::Shear;
                // Only translation is a distance and takes the scale; the scale and shear keys
                // share the same two-float layout but are kept as read.
                const float factor = kind == Timeline::Translate ? _scale : 1;
                auto timeline = std::make_unique<TranslateTimeline>(kind, bone);
                if (!readFrames(*timeline, [&](float* v) {
                        v[0] = _in.number() * factor;
                        v[1] = _in.number() * factor;
                    }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else {
                return whole() && fail("a bone timeline of an unknown type in animation '" + name + "'");
            }
        }
    }

    const int ikTimelines = _in.count();
    for (int i = 0; i < ikTimelines; ++i) {
        int constraint;
        if (!index(static_cast<int>(_data.ikConstraints.size()), constraint, "ik constraint"))
            return false;
        auto timeline = std::make_unique<IkConstraintTimeline>(constraint);
        // A time, the mix and softness, then a byte each for the bend, compress and stretch.
        if (!readFrames(*timeline, [&](float* v) {
                v[IkConstraintTimeline::Mix] = _in.number();
                v[IkConstraintTimeline::Softness] = _in.number() * _scale;
                v[IkConstraintTimeline::BendDirection] = _in.byte() < 0 ? -1.0f : 1.0f;
                v[IkConstraintTimeline::Compress] = _in.boolean() ? 1.0f : 0.0f;
                v[IkConstraintTimeline::Stretch] = _in.boolean() ? 1.0f : 0.0f;
            }, 15))
            return false;
        timelines.push_back(std::move(timeline));
    }

    const int transformTimelines = _in.count();
    for (int i = 0; i < transformTimelines; ++i) {
        int constraint;
        if (!index(static_cast<int>(_data.transformConstraints.size()), constraint, "transform constraint"))
            return false;
        auto timeline = std::make_unique<TransformConstraintTimeline>(constraint);
        if (!readFrames(*timeline, [&](float* v) {
                for (int k = 0; k < 4; ++k)
                    v[k] = _in.number();
            }))
            return false;
        timelines.push_back(std::move(timeline));
    }

    const int pathTimelines = _in.count();
    using Data = PathConstraintData;
    for (int i = 0; i < pathTimelines; ++i) {
        int constraint;
        if (!index(static_cast<int>(_data.pathConstraints.size()), constraint, "path constraint"))
            return false;
        const Data& data = _data.pathConstraints[static_cast<size_t>(constraint)];
        const int n = _in.count();
        for (int k = 0; k < n; ++k) {
            const int type = _in.byte();
            if (type == 0 || type == 1) {
                const bool position = type == 0;
                // Repeats the choice made in readConstraints(), so that the keys are in the same
                // unit as the constraint's own position or spacing.
                const float factor =
                    (position ? data.positionMode == Data::PositionMode::Fixed : data.spacingMode != Data::SpacingMode::Percent) ? _scale : 1;
                auto timeline = std::make_unique<PathConstraintTimeline>(
                    position ? Timeline::PathConstraintPosition : Timeline::PathConstraintSpacing, constraint);
                if (!readFrames(*timeline, [&](float* v) { v[0] = _in.number() * factor; }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else if (type == 2) {
                auto timeline = std::make_unique<PathConstraintMixTimeline>(constraint);
                if (!readFrames(*timeline, [&](float* v) {
                        v[0] = _in.number();
                        v[1] = _in.number();
                    }))
                    return false;
                timelines.push_back(std::move(timeline));
            } else {
                return whole() && fail("a path constraint timeline of an unknown type in animation '" + name + "'");
            }
        }
    }

    const int deformSkins = _in.count();
    for (int i = 0; i < deformSkins; ++i) {
        int skinIndex;
        if (!index(static_cast<int>(_data.skins.size()), skinIndex, "skin"))
            return false;
        const Skin& skin = *_data.skins[static_cast<size_t>(skinIndex)];
        const int slots = _in.count();
        for (int s = 0; s < slots; ++s) {
            int slot;
            if (!index(slotCount, slot, "slot"))
                return false;
            const int attachments = _in.count();
            for (int a = 0; a < attachments; ++a) {
                std::string attachmentName;
                if (!stringRef(attachmentName))
                    return false;
                // The name is the key the attachment was added under in this very skin and slot,
                // not the attachment's own name.
                const spine::Attachment* found = skin.getAttachment(slot, attachmentName);
                // Regions and points have no vertices to deform, and the cast below is unchecked,
                // so they have to be turned away here. A new attachment type without vertices
                // would need adding to this test.
                if (!found || found->getType() == AttachmentType::Region || found->getType() == AttachmentType::Point)
                    return fail("no vertex attachment '" + attachmentName + "' for deform keys in animation '" + name + "'");
                const auto& attachment = static_cast<const VertexAttachment&>(*found);
                // The timeline points at the attachment owned by the skin, so the skins must live
                // as long as the animations.
                auto timeline = std::make_unique<DeformTimeline>(slot, &attachment);
                const int frameCount = _in.count(5);
                std::vector<float> values;
                for (int f = 0; f < frameCount; ++f) {
                    DeformTimeline::Frame frame;
                    frame.time = _in.number();
                    const int valueCount = _in.count(4);
                    int offset = 0;
                    values.clear();
                    // A key without values has no offset in the data either; it goes to
                    // deformVertices() with offset 0 and an empty list.
                    if (valueCount > 0) {
                        offset = _in.varint();
                        for (int v = 0; v < valueCount; ++v)
                            values.push_back(_in.number());
                    }
                    // Shortness is tested before the values are used, so made-up zeros do not turn
                    // into vertices. The curve is read only after this, as it follows the values
                    // in the data.
                    if (!whole() || !_loader.deformVertices(attachment, offset, values, frame))
                        return false;
                    if (f + 1 < frameCount && !readCurve(frame.curve))
                        return false;
                    timeline->frames.push_back(std::move(frame));
                }
                SkeletonLoader::sortByTime(timeline->frames);
                timelines.push_back(std::move(timeline));
            }
        }
    }

    const int drawOrderCount = _in.count(5);
    // A count of 0 adds no timeline at all, rather than an empty one.
    if (drawOrderCount > 0) {
        auto timeline = std::make_unique<DrawOrderTimeline>();
        for (int i = 0; i < drawOrderCount; ++i) {
            DrawOrderTimeline::Frame frame;
            frame.time = _in.number();
            const int offsetCount = _in.count(2);
            std::vector<std::pair<int, int>> offsets;
            for (int k = 0; k < offsetCount; ++k) {
                // The slot is read into a variable first: two reads among the arguments of
                // emplace_back() could run in either order and swap slot and offset.
                const int slot = _in.varint();
                offsets.emplace_back(slot, _in.varint());
            }
            if (!whole() || !_loader.drawOrder(offsets, frame.moves))
                return false;
            timeline->frames.push_back(std::move(frame));
        }
        SkeletonLoader::sortByTime(timeline->frames);
        timelines.push_back(std::move(timeline));
    }

    const int eventCount = _in.count(6);
    for (int i = 0; i < eventCount; ++i) {
        Event event;
        event.time = _in.number();
        int eventIndex;
        if (!index(static_cast<int>(_data.events.size()), eventIndex, "event"))
            return false;
        const EventData& data = _data.events[static_cast<size_t>(eventIndex)];
        // Points into _data.events, so that vector must not grow or be reordered once animations
        // are being read.
        event.data = &data;
        event.intValue = _in.varint(false);
        event.floatValue = _in.number();
        // The flag says whether the key has its own string; without it the event's default text is
        // copied. The integer and float have no such flag and are stored with each key.
        if (_in.boolean())
            event.stringValue = _in.string();
        else if (!_loader.copyString(data.stringValue, event.stringValue))
            return false;
        // Whether these two floats are present depends on the event, not on the key, so the event
        // has to be looked up before the key can be read to its end.
        if (data.hasAudio) {
            event.volume = _in.number();
            event.balance = _in.number();
        }
        events.push_back(event);
    }
    // Shortness is checked first, so a cut-off animation is not added. The timelines and events
    // are handed over and must not be used afterwards.
    return whole() && _loader.addAnimation(name, std::move(timelines), std::move(events));
}

} // namespace

// The bytes are read only during the call; the strings are copied out of them. Empty input fails
// at the first string with the message that the data ends early.
std::shared_ptr<SkeletonData> SkeletonBinary::readSkeletonData(const unsigned char* bytes, size_t size)
{
    _error.clear();
    _warnings.clear();
    size_t first = 0;
    // Leading blanks are skipped just to recognise JSON text. The binary reader below still starts
    // at the first byte, as a blank there may be part of the data.
    while (first < size && (bytes[first] == ' ' || bytes[first] == '\t' || bytes[first] == '\r' || bytes[first] == '\n'))
        ++first;
    if (first < size && bytes[first] == '{') {
        _error = "skeleton data in the JSON form, not the binary one";
        return nullptr;
    }
    Input in(bytes, size);
    auto data = std::make_shared<SkeletonData>();
    // The loader gets references to _error and _warnings, so its messages end up in this object,
    // which must outlive the loader.
    SkeletonLoader loader(*data, _atlas.get(), scale, size, _error, _warnings);
    Reader reader(loader, in);
    if (!reader.read())
        return nullptr;
    // The attachments were given pointers to regions of this atlas, so the data shares ownership
    // of it and the atlas can outlive this reader.
    data->atlas = _atlas;
    return data;
}

} // namespace spine
