#include "tests/support/ArmatureFiles.h"

#include <cstdio>
#include <sstream>

#include "rook/foundation/Value.h"
#include "tests/support/CompactJson.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

namespace rooktest {

namespace {

ArmatureKeyFrame key(int duration, float x, float y, int z)
{
    ArmatureKeyFrame f;
    f.duration = duration;
    f.x = x;
    f.y = y;
    f.z = z;
    return f;
}

ArmatureDescription makeHero()
{
    ArmatureDescription hero;
    hero.name = "hero";
    hero.bones = {
        {"body", "", 0, {"body.png"}},
        {"arm", "body", 1, {"arm_a.png", "arm_b.png"}},
        {"hand", "arm", 2, {"hand.png"}},
    };

    ArmatureMovement walk;
    walk.name = "walk";
    walk.duration = 20;
    walk.durationTo = 0;
    walk.durationTween = 20;
    walk.loop = true;
    ArmatureKeyFrame step = key(10, 20, 0, 0);
    step.event = "step";
    ArmatureKeyFrame armUp = key(10, 10, 15, 1);
    armUp.displayIndex = 1;
    ArmatureKeyFrame handStart = key(10, 12, 0, 2);
    handStart.easing = 4; // quadratic in
    ArmatureKeyFrame handTurned = key(10, 12, 0, 2);
    handTurned.kX = handTurned.kY = 60;
    handTurned.scaleX = handTurned.scaleY = 1.5f;
    walk.tracks = {
        {"body", {key(10, 0, 0, 0), step}},
        {"arm", {key(10, 10, 5, 1), armUp}},
        {"hand", {handStart, handTurned}},
    };

    ArmatureMovement wave;
    wave.name = "wave";
    wave.duration = 10;
    wave.durationTo = 5;
    wave.durationTween = 10;
    wave.loop = false;
    wave.easing = 7; // cubic in
    ArmatureKeyFrame raised = key(5, 10, 25, 1);
    raised.blendMode = 8;
    raised.tween = false;
    ArmatureKeyFrame handDown = key(10, 12, 0, 2);
    handDown.kX = handDown.kY = -30;
    wave.tracks = {
        {"arm", {key(5, 10, 5, 1), raised}},
        {"hand", {handDown}},
    };
    hero.movements = {walk, wave};

    ArmatureTexture body{"body", 32, 32, rook::Vec2(0.5f, 0.5f), {}, RGBA{255, 0, 0, 255}};
    ArmatureTexture armA{"arm_a", 16, 32, rook::Vec2(0.5f, 0.25f), {}, RGBA{0, 255, 0, 255}};
    ArmatureTexture armB{"arm_b", 16, 32, rook::Vec2(0.5f, 0.25f), {}, RGBA{0, 0, 255, 255}};
    ArmatureTexture hand{"hand", 16, 16, rook::Vec2(0.5f, 0.5f),
                         {{rook::Vec2(-8, -8), rook::Vec2(8, -8), rook::Vec2(8, 8), rook::Vec2(-8, 8)}},
                         RGBA{255, 255, 255, 255}};
    hero.textures = {body, armA, armB, hand};
    return hero;
}

std::string num(double value)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The editor's blend factors of a blend mode.
void blendOf(int mode, int* src, int* dst)
{
    *src = mode == 8 ? 770 : 1;
    *dst = mode == 8 ? 1 : 771;
}

// The start frame of each key frame of a track.
std::vector<int> starts(const ArmatureTrack& track)
{
    std::vector<int> result;
    int total = 0;
    for (const ArmatureKeyFrame& f : track.frames) {
        result.push_back(total);
        total += f.duration;
    }
    return result;
}

// The key frame of the track whose span holds the frame (the last one past the end).
size_t frameAt(const ArmatureTrack& track, int frame)
{
    const std::vector<int> s = starts(track);
    size_t found = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] <= frame)
            found = i;
    return found;
}

// A key frame's position in the armature's space as the XML writes it: its own plus those of
// its ancestors' key frames at the same time (the fixture's parents only move, they do not turn).
rook::Vec2 absolutePosition(const ArmatureDescription& armature, const ArmatureMovement& movement,
                            const std::string& boneName, int frame, rook::Vec2 own)
{
    const std::string& parent = armature.bone(boneName).parent;
    if (parent.empty())
        return own;
    const ArmatureTrack* parentTrack = armature.track(movement.name, parent);
    if (parentTrack == nullptr)
        return own;
    const ArmatureKeyFrame& p = parentTrack->frames[frameAt(*parentTrack, frame)];
    const rook::Vec2 parentStart(p.x, p.y);
    const int parentFrameStart = starts(*parentTrack)[frameAt(*parentTrack, frame)];
    return own + absolutePosition(armature, movement, parent, parentFrameStart, parentStart);
}

} // namespace

const ArmatureMovement& ArmatureDescription::movement(const std::string& movementName) const
{
    for (const ArmatureMovement& m : movements)
        if (m.name == movementName)
            return m;
    return movements.front();
}

const ArmatureTrack* ArmatureDescription::track(const std::string& movementName, const std::string& boneName) const
{
    for (const ArmatureTrack& t : movement(movementName).tracks)
        if (t.bone == boneName)
            return &t;
    return nullptr;
}

const ArmatureBone& ArmatureDescription::bone(const std::string& boneName) const
{
    for (const ArmatureBone& b : bones)
        if (b.name == boneName)
            return b;
    return bones.front();
}

const ArmatureDescription& heroArmature()
{
    static const ArmatureDescription hero = makeHero();
    return hero;
}

std::string armatureXml(const ArmatureDescription& armature)
{
    std::ostringstream xml;
    xml << "<skeleton name=" << quoted(armature.name) << " frameRate=\"60\" version=\"1.5\">\n";
    xml << " <armatures>\n  <armature name=" << quoted(armature.name) << ">\n";
    for (const ArmatureBone& b : armature.bones) {
        xml << "   <b name=" << quoted(b.name);
        if (!b.parent.empty())
            xml << " parent=" << quoted(b.parent);
        xml << " z=\"" << b.z << "\">";
        for (const std::string& d : b.displays)
            xml << "<d name=" << quoted(d) << " isArmature=\"0\"/>";
        xml << "</b>\n";
    }
    xml << "  </armature>\n </armatures>\n";

    xml << " <animations>\n  <animation name=" << quoted(armature.name) << ">\n";
    for (const ArmatureMovement& m : armature.movements) {
        xml << "   <mov name=" << quoted(m.name) << " dr=\"" << m.duration << "\" to=\"" << m.durationTo
            << "\" drTW=\"" << m.durationTween << "\" lp=\"" << (m.loop ? 1 : 0) << "\" twE=\""
            << (m.easing == 0 ? std::string("NaN") : std::to_string(m.easing)) << "\">\n";
        for (const ArmatureTrack& t : m.tracks) {
            xml << "    <b name=" << quoted(t.bone) << " sc=\"1\" dl=\"0\">\n";
            const std::vector<int> s = starts(t);
            for (size_t i = 0; i < t.frames.size(); ++i) {
                const ArmatureKeyFrame& f = t.frames[i];
                const rook::Vec2 position = absolutePosition(armature, m, t.bone, s[i], rook::Vec2(f.x, f.y));
                xml << "     <f x=\"" << num(position.x) << "\" y=\"" << num(-position.y) << "\" kX=\"" << num(f.kX)
                    << "\" kY=\"" << num(f.kY) << "\" cX=\"" << num(f.scaleX) << "\" cY=\"" << num(f.scaleY)
                    << "\" dr=\"" << f.duration << "\" dI=\"" << f.displayIndex << "\" z=\"" << f.z
                    << "\" twE=\"" << (f.easing == 0 ? std::string("NaN") : std::to_string(f.easing))
                    << "\" tweenFrame=\"" << (f.tween ? "true" : "false") << "\" bd=\"" << f.blendMode << "\"";
                if (!f.event.empty())
                    xml << " evt=" << quoted(f.event);
                xml << "/>\n";
            }
            xml << "    </b>\n";
        }
        xml << "   </mov>\n";
    }
    xml << "  </animation>\n </animations>\n";

    xml << " <TextureAtlas name=" << quoted(armature.name) << ">\n";
    for (const ArmatureTexture& t : armature.textures) {
        xml << "  <SubTexture name=" << quoted(t.name) << " width=\"" << t.width << "\" height=\"" << t.height
            << "\" pX=\"" << num(t.pivot.x * t.width) << "\" pY=\"" << num(t.height - t.pivot.y * t.height) << "\">";
        for (const auto& contour : t.contours) {
            xml << "<con>";
            for (const rook::Vec2& v : contour)
                xml << "<con_vt x=\"" << num(v.x) << "\" y=\"" << num(-v.y) << "\"/>";
            xml << "</con>";
        }
        xml << "</SubTexture>\n";
    }
    xml << " </TextureAtlas>\n</skeleton>\n";
    return xml.str();
}

std::string armatureJson(const ArmatureDescription& armature, const std::string& sheet)
{
    std::ostringstream json;
    json << "{\"content_scale\": 1,\n \"armature_data\": [{\"remark\": \"hero rig\", \"version\": 0.1, \"name\": "
         << quoted(armature.name) << ", \"bone_data\": [\n";
    for (size_t i = 0; i < armature.bones.size(); ++i) {
        const ArmatureBone& b = armature.bones[i];
        json << (i ? ",\n" : "") << "  {\"name\": " << quoted(b.name) << ", \"parent\": " << quoted(b.parent)
             << ", \"x\": 0, \"y\": 0, \"z\": " << b.z << ", \"kX\": 0, \"kY\": 0, \"cX\": 1, \"cY\": 1, \"display_data\": [";
        for (size_t d = 0; d < b.displays.size(); ++d)
            json << (d ? ", " : "") << "{\"name\": " << quoted(b.displays[d]) << ", \"displayType\": 0, \"skin_data\": []}";
        json << "]}";
    }
    json << "]}],\n \"animation_data\": [{\"name\": " << quoted(armature.name) << ", \"mov_data\": [\n";
    for (size_t i = 0; i < armature.movements.size(); ++i) {
        const ArmatureMovement& m = armature.movements[i];
        json << (i ? ",\n" : "") << "  {\"name\": " << quoted(m.name) << ", \"dr\": " << m.duration << ", \"to\": "
             << m.durationTo << ", \"drTW\": " << m.durationTween << ", \"lp\": " << (m.loop ? "true" : "false")
             << ", \"twE\": " << m.easing << ", \"sc\": 1, \"mov_bone_data\": [";
        for (size_t t = 0; t < m.tracks.size(); ++t) {
            const ArmatureTrack& track = m.tracks[t];
            json << (t ? ",\n    " : "\n    ") << "{\"name\": " << quoted(track.bone) << ", \"dl\": 0, \"frame_data\": [";
            for (size_t k = 0; k < track.frames.size(); ++k) {
                const ArmatureKeyFrame& f = track.frames[k];
                int src = 1, dst = 771;
                blendOf(f.blendMode, &src, &dst);
                json << (k ? ", " : "") << "{\"dr\": " << f.duration << ", \"x\": " << num(f.x) << ", \"y\": " << num(f.y)
                     << ", \"z\": " << f.z << ", \"kX\": " << num(f.skewX()) << ", \"kY\": " << num(f.skewY())
                     << ", \"cX\": " << num(f.scaleX) << ", \"cY\": " << num(f.scaleY) << ", \"dI\": " << f.displayIndex
                     << ", \"twE\": " << f.easing << ", \"tweenFrame\": " << (f.tween ? "true" : "false")
                     << ", \"bd_src\": " << src << ", \"bd_dst\": " << dst;
                if (!f.event.empty())
                    json << ", \"evt\": " << quoted(f.event);
                json << "}";
            }
            json << "]}";
        }
        json << "]}";
    }
    json << "]}],\n \"texture_data\": [\n";
    for (size_t i = 0; i < armature.textures.size(); ++i) {
        const ArmatureTexture& t = armature.textures[i];
        json << (i ? ",\n" : "") << "  {\"name\": " << quoted(t.name) << ", \"pX\": " << num(t.pivot.x)
             << ", \"pY\": " << num(t.pivot.y) << ", \"contour_data\": [";
        for (size_t c = 0; c < t.contours.size(); ++c) {
            json << (c ? ", " : "") << "{\"vertex\": [";
            const auto& contour = t.contours[c];
            // The file lists a contour's vertices last first.
            for (size_t v = contour.size(); v > 0; --v)
                json << (v < contour.size() ? ", " : "") << "{\"x\": " << num(contour[v - 1].x)
                     << ", \"y\": " << num(contour[v - 1].y) << "}";
            json << "]}";
        }
        json << "]}";
    }
    json << "],\n \"config_file_path\": [" << quoted(sheet + ".png") << "]}\n";
    return json.str();
}

Bytes armatureBinary(const ArmatureDescription& armature, const std::string& sheet)
{
    return encodeCompactJson(armatureJson(armature, sheet).c_str(), true);
}

std::string writeHeroFiles(const TempDir& dir, const std::string& sub)
{
    const ArmatureDescription& hero = heroArmature();
    dir.write(sub + "hero.xml", armatureXml(hero));
    dir.write(sub + "hero.json", armatureJson(hero));
    const Bytes binary = armatureBinary(hero);
    dir.write(sub + "hero.rsb", std::string(binary.begin(), binary.end()));

    // The sheet: the skins side by side on a 64 x 48 image.
    const int width = 64, height = 48;
    std::vector<RGBA> texels(static_cast<size_t>(width * height), RGBA{0, 0, 0, 0});
    std::vector<SheetFrame> frames;
    int x = 0, y = 0;
    for (const ArmatureTexture& t : hero.textures) {
        if (x + t.width > width) {
            x = 0;
            y = 32;
        }
        for (int row = 0; row < t.height; ++row)
            for (int column = 0; column < t.width; ++column)
                texels[static_cast<size_t>((y + row) * width + x + column)] = t.color;
        SheetFrame frame;
        frame.name = t.name + ".png";
        frame.rect = rook::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(t.width),
                                static_cast<float>(t.height));
        frame.sourceSize = rook::Size(static_cast<float>(t.width), static_cast<float>(t.height));
        frames.push_back(frame);
        x += t.width;
    }
    writePng(dir, sub + "hero.png", texels, width, height);
    writePlist(dir, sub + "hero.plist", sheetDictionary(2, frames));
    return dir.path() + sub;
}

} // namespace rooktest
