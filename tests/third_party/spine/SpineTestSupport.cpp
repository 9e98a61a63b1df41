/*
 * Reads a skeleton through a texture loader that makes no textures, and turns skeleton data into
 * text by which two readings can be compared. The hero's atlas and skeleton share one loader,
 * which is handed back with them so that a test can look at what it saw. The text comes from one
 * writer object that walks the data section by section and appends to a single stream, its helpers
 * adding lists, colours and curves to the line in progress. Only an animation's timelines leave
 * that order: each is written apart and the blocks are sorted before they join the rest.
 */
#include "tests/third_party/spine/SpineTestSupport.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/SpineFiles.h"
#include "third_party/spine/Animation.h"
#include "third_party/spine/BoundingBoxAttachment.h"
#include "third_party/spine/ClippingAttachment.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/PathAttachment.h"
#include "third_party/spine/PointAttachment.h"
#include "third_party/spine/SkeletonJson.h"

namespace spinetest {

// Both sizes are replaced when either one is missing: a page of 0 by 32 becomes 128 by 64 with the
// default image size, not 128 by 32.
void RecordingLoader::load(spine::AtlasPage& page, const std::string& path)
{
    loaded.push_back(path);
    // The address is this loader's own, so unload can tell that a page comes back to the loader
    // that filled it. It is only compared, never read through.
    page.rendererObject = &loaded; // any non-null marker
    if (page.width <= 0 || page.height <= 0) {
        page.width = imageWidth;
        page.height = imageHeight;
    }
}

// A marker from elsewhere fails the running test but is still counted, so the count is of calls,
// not of matching pages.
void RecordingLoader::unload(void* rendererObject)
{
    EXPECT_EQ(rendererObject, &loaded);
    ++unloaded;
}

// Null is tested before the kind is asked for, so a caller can pass the result of a lookup that
// found nothing.
const spine::RegionAttachment* asRegion(const spine::Attachment* attachment)
{
    return attachment && attachment->getType() == spine::AttachmentType::Region ? static_cast<const spine::RegionAttachment*>(attachment)
                                                                               : nullptr;
}

// The checks here are EXPECT rather than ASSERT, because gtest's ASSERT can only return from a
// void function. After a failure the record still comes back, with a null atlas or data, so
// callers must test the pointers before using them.
Hero readHero()
{
    Hero hero;
    hero.loader = std::make_shared<RecordingLoader>();
    std::string error;
    hero.atlas = spine::Atlas::parse(rooktest::spineHeroAtlas("hero.png"), "art/", hero.loader, &error);
    EXPECT_TRUE(hero.atlas) << error;
    spine::SkeletonJson json(hero.atlas);
    hero.data = json.readSkeletonData(rooktest::spineHeroJson());
    // The error text is read from the same reader object that did the reading, so the reader has
    // to outlive the call above.
    EXPECT_TRUE(hero.data) << json.getError();
    return hero;
}

namespace {

// Good for one description: the stream is never emptied, so a second call on the same object would
// return the first text with the second after it. Floats go out with the stream's default six
// significant digits, so 0.12345678 prints as 0.123457 and smaller differences do not show.
class Describer {
public:
    explicit Describer(bool nonessential) : _nonessential(nonessential) {}

    std::string describe(const spine::SkeletonData& data)
    {
        _out << "skeleton " << data.hash << " " << data.version << " " << data.x << " " << data.y << " " << data.width << " "
             << data.height;
        if (_nonessential)
            _out << " fps " << data.fps << " " << data.imagesPath << " " << data.audioPath;
        _out << "\n";
        for (const spine::BoneData& b : data.bones) {
            _out << "bone " << b.index << " " << b.name << " parent " << b.parent << " " << b.length << " " << b.x << " " << b.y << " "
                 << b.rotation << " " << b.scaleX << " " << b.scaleY << " " << b.shearX << " " << b.shearY << " mode "
                 << static_cast<int>(b.transformMode) << " skin " << b.skinRequired;
            if (_nonessential)
                color(b.r, b.g, b.b, b.a);
            _out << "\n";
        }
        for (const spine::SlotData& s : data.slots) {
            _out << "slot " << s.index << " " << s.name << " bone " << s.bone << " '" << s.attachmentName << "' blend "
                 << static_cast<int>(s.blendMode);
            color(s.r, s.g, s.b, s.a);
            // A slot without a dark colour prints nothing here, so having none differs from having
            // black. The dark colour has no alpha of its own; the 1 only fills the helper's fourth
            // place.
            if (s.hasDarkColor)
                color(s.darkR, s.darkG, s.darkB, 1);
            _out << "\n";
        }
        for (const spine::IkConstraintData& c : data.ikConstraints) {
            constraint("ik", c, c.target);
            // The three flags run together as digits, since a stream prints a bool as 0 or 1:
            // compress and uniform without stretch gives 101.
            _out << " " << c.mix << " " << c.softness << " " << c.bendDirection << " " << c.compress << c.stretch << c.uniform << "\n";
        }
        for (const spine::TransformConstraintData& c : data.transformConstraints) {
            constraint("transform", c, c.target);
            _out << " " << c.local << c.relative;
            floats({c.offsetRotation, c.offsetX, c.offsetY, c.offsetScaleX, c.offsetScaleY, c.offsetShearY, c.rotateMix, c.translateMix,
                    c.scaleMix, c.shearMix});
            _out << "\n";
        }
        for (const spine::PathConstraintData& c : data.pathConstraints) {
            constraint("path", c, c.target);
            _out << " modes " << static_cast<int>(c.positionMode) << static_cast<int>(c.spacingMode) << static_cast<int>(c.rotateMode);
            floats({c.offsetRotation, c.position, c.spacing, c.rotateMix, c.translateMix});
            _out << "\n";
        }
        for (const auto& skin : data.skins) {
            // The default skin is found by address rather than by name, so the mark shows which
            // object the data really points to.
            _out << "skin " << skin->getName() << (skin.get() == data.defaultSkin ? " (default)" : "");
            list(" bones", skin->bones);
            list(" ik", skin->ikConstraints);
            list(" transform", skin->transformConstraints);
            list(" path", skin->pathConstraints);
            _out << "\n";
            // Slots are visited by index, so attachments come out grouped by slot in setup order.
            // Within a slot they keep the order the skin gives them in.
            for (size_t slot = 0; slot < data.slots.size(); ++slot)
                for (const auto& [key, attachment] : skin->getAttachments(static_cast<int>(slot)))
                    describe(static_cast<int>(slot), key, *attachment, data);
        }
        for (const spine::EventData& e : data.events)
            _out << "event " << e.name << " " << e.intValue << " " << e.floatValue << " '" << e.stringValue << "' '" << e.audioPath
                 << "'" << (e.hasAudio ? " audio " : " ") << e.volume << " " << e.balance << "\n";
        for (const auto& animation : data.animations)
            describe(*animation, data);
        return _out.str();
    }

private:
    void color(float r, float g, float b, float a) { _out << " rgba " << r << "," << g << "," << b << "," << a; }
    void floats(std::initializer_list<float> values)
    {
        for (float v : values)
            _out << " " << v;
    }
    // The brackets keep neighbouring lists apart and make an empty one visible: {1, 2} under "
    // bones" prints " bones [ 1 2 ]", and no values print " bones [ ]".
    template <class T>
    void list(const char* name, const std::vector<T>& values)
    {
        _out << name << " [";
        for (const T& v : values)
            _out << " " << v;
        _out << " ]";
    }
    void constraint(const char* kind, const spine::ConstraintData& c, int target)
    {
        _out << kind << " " << c.name << " order " << c.order << " skin " << c.skinRequired << " target " << target;
        list(" bones", c.bones);
    }
    static std::string nameOf(const spine::Attachment* attachment) { return attachment ? attachment->getName() : "-"; }

    void describe(int slot, const std::string& key, const spine::Attachment& a, const spine::SkeletonData&)
    {
        using spine::AttachmentType;
        _out << "  attachment " << slot << " " << key << " " << a.getName() << " type " << static_cast<int>(a.getType());
        const bool drawn = a.getType() == AttachmentType::Region || a.getType() == AttachmentType::Mesh;
        if (drawn || _nonessential)
            color(a.r, a.g, a.b, a.a);
        switch (a.getType()) {
        case AttachmentType::Region: {
            const auto& r = static_cast<const spine::RegionAttachment&>(a);
            _out << " " << r.path;
            floats({r.x, r.y, r.rotation, r.scaleX, r.scaleY, r.width, r.height});
            const float* uvs = r.getUVs();
            // Values 0, 1 and 4, 5 are the first and third corners. They lie opposite each other,
            // so two pairs are enough to show where the region sits on its page.
            floats({uvs[0], uvs[1], uvs[4], uvs[5]});
            break;
        }
        case AttachmentType::Point: {
            const auto& p = static_cast<const spine::PointAttachment&>(a);
            floats({p.x, p.y, p.rotation});
            break;
        }
        // Whatever is neither a region nor a point is cast to a vertex attachment without a check.
        // A new kind that has no vertices needs its own case above, or this cast is undefined
        // behaviour.
        default:
            vertices(static_cast<const spine::VertexAttachment&>(a));
            break;
        }
        if (a.getType() == AttachmentType::Mesh) {
            const auto& m = static_cast<const spine::MeshAttachment&>(a);
            // A mesh with no parent or no deform source prints "-" in that place, so a linked mesh
            // can be told from a plain one and the fields stay in step.
            _out << " " << m.path << " parent " << nameOf(m.getParentMesh()) << " deform " << nameOf(m.getDeformAttachment()) << " hull "
                 << m.hullLength;
            list(" regionUVs", m.regionUVs);
            list(" uvs", m.getUVs());
            list(" triangles", m.triangles);
            if (_nonessential) {
                list(" edges", m.edges);
                floats({m.width, m.height});
            }
        } else if (a.getType() == AttachmentType::Path) {
            const auto& p = static_cast<const spine::PathAttachment&>(a);
            _out << " closed " << p.closed << " constant " << p.constantSpeed;
            list(" lengths", p.lengths);
        } else if (a.getType() == AttachmentType::Clipping) {
            _out << " end " << static_cast<const spine::ClippingAttachment&>(a).endSlot;
        }
        _out << "\n";
    }

    void vertices(const spine::VertexAttachment& v)
    {
        _out << " length " << v.worldVerticesLength;
        list(" bones", v.bones);
        list(" vertices", v.vertices);
    }

    // Control points are written for Bezier curves only, as they have no bearing on the other
    // kinds and could differ there without meaning.
    void curve(const spine::Curve& c)
    {
        _out << " curve " << static_cast<int>(c.kind);
        if (c.kind == spine::Curve::Bezier)
            floats({c.cx1, c.cy1, c.cx2, c.cy2});
    }

    // N must be the number of values the timeline was built with, because the cast is not checked.
    // The switch in describe for a timeline is what pairs each kind with its N.
    template <int N>
    void frames(const spine::Timeline& t)
    {
        for (const auto& f : static_cast<const spine::CurveTimeline<N>&>(t).frames) {
            _out << "    " << f.time;
            for (float v : f.values)
                _out << " " << v;
            curve(f.curve);
            _out << "\n";
        }
    }

    void describe(const spine::Animation& animation, const spine::SkeletonData& data)
    {
        _out << "animation " << animation.getName() << " " << animation.getDuration() << "\n";
        // Timelines by what they key: their order in the data does not matter.
        std::vector<std::string> blocks;
        for (const auto& timeline : animation.getTimelines()) {
            std::ostringstream block;
            // The helpers write only to _out, so the streams trade places: _out becomes empty and
            // collects one timeline while block keeps the text so far. The second swap puts that
            // text back and leaves the timeline's in block. Both swaps must run, or the earlier
            // text is lost.
            std::swap(block, _out);
            describe(*timeline);
            std::swap(block, _out);
            blocks.push_back(block.str());
        }
        // The order is that of text, so kind 10 comes before kind 2. That does no harm, as both
        // sides of a comparison are sorted alike, and timelines of the same kind and target fall
        // back on their frames.
        std::sort(blocks.begin(), blocks.end());
        for (const std::string& block : blocks)
            _out << block;
        for (const spine::Event& e : animation.getEvents())
            _out << "  event " << e.time << " " << (e.data ? static_cast<int>(e.data - data.events.data()) : -1) << " " << e.intValue << " "
                 << e.floatValue << " '" << e.stringValue << "' " << e.volume << " " << e.balance << "\n";
    }

    void describe(const spine::Timeline& t)
    {
        {
            _out << "  timeline " << static_cast<int>(t.getKind()) << " target " << t.getTarget() << "\n";
            // Kinds are grouped by how many values a key carries. There is no default, so a kind
            // not listed would print its heading and no frames.
            switch (t.getKind()) {
            case spine::Timeline::Rotate:
            case spine::Timeline::PathConstraintPosition:
            case spine::Timeline::PathConstraintSpacing:
                frames<1>(t);
                break;
            case spine::Timeline::Translate:
            case spine::Timeline::Scale:
            case spine::Timeline::Shear:
            case spine::Timeline::PathConstraintMix:
                frames<2>(t);
                break;
            case spine::Timeline::Color:
            case spine::Timeline::TransformConstraint:
                frames<4>(t);
                break;
            // Five values a key: mix, softness, bend direction, compress and stretch.
            case spine::Timeline::IkConstraint:
                frames<5>(t);
                break;
            // Seven values a key: four of the light colour and three of the dark, which has no
            // alpha.
            case spine::Timeline::TwoColor:
                frames<7>(t);
                break;
            case spine::Timeline::Attachment:
                for (const auto& f : static_cast<const spine::AttachmentTimeline&>(t).frames)
                    _out << "    " << f.time << " '" << f.name << "'\n";
                break;
            case spine::Timeline::Deform: {
                const auto& d = static_cast<const spine::DeformTimeline&>(t);
                _out << "    of " << d.attachment->getName() << "\n";
                for (const auto& f : d.frames) {
                    // The offset is printed beside the values as they are stored, so keys that
                    // pose the same vertices but are cut differently give different text.
                    _out << "    " << f.time << " from " << f.offset;
                    list("", f.values);
                    curve(f.curve);
                    _out << "\n";
                }
                break;
            }
            case spine::Timeline::DrawOrder:
                // Each move prints as a pair, such as 2>0. A frame that moves nothing leaves its
                // time alone on the line.
                for (const auto& f : static_cast<const spine::DrawOrderTimeline&>(t).frames) {
                    _out << "    " << f.time;
                    for (const auto& [slot, place] : f.moves)
                        _out << " " << slot << ">" << place;
                    _out << "\n";
                }
                break;
            }
        }
    }

    const bool _nonessential;
    std::ostringstream _out;
};

} // namespace

// A new writer for each call, so that no text carries over from the one before.
std::string describe(const spine::SkeletonData& data, bool nonessential) { return Describer(nonessential).describe(data); }

} // namespace spinetest
