// One small armature described once and written by the tests in each form of the armature
// editor's data files: its XML (y down, degrees, key frames in the armature's space), its JSON
// export and that export in compact binary JSON; with a sprite sheet of its four skins.
//
// The armature "hero" has three bones (body, its child arm, its child hand), two skins on the
// arm, two movements ("walk" looping with an event frame "step" on the body at frame 10, "wave"
// played once with its own easing, leaving the body out) and the texture descriptions of the
// skins, the hand's with a square collision contour.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "tests/support/Bytes.h"
#include "tests/support/HeadlessGL.h"

namespace rooktest {

class TempDir;

struct ArmatureKeyFrame {
    int duration = 1;
    float x = 0.0f, y = 0.0f;  // relative to the parent bone's key frame at the same time
    float kX = 0.0f, kY = 0.0f; // degrees as the editor writes them
    float scaleX = 1.0f, scaleY = 1.0f;
    int displayIndex = 0;
    int z = 0;
    int easing = 0;
    std::string event;
    bool tween = true;
    int blendMode = 0; // the editor's: 0 normal, 8 additive

    // The engine's skews: kX·π/180 and −kY·π/180 (in floats, as the readers compute them).
    float skewX() const { return kX * 0.017453292f; }
    float skewY() const { return kY * -0.017453292f; }
};

struct ArmatureTrack {
    std::string bone;
    std::vector<ArmatureKeyFrame> frames;
};

struct ArmatureMovement {
    std::string name;
    int duration = 0;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int easing = 0;
    std::vector<ArmatureTrack> tracks;
};

struct ArmatureBone {
    std::string name;
    std::string parent;
    int z = 0;
    std::vector<std::string> displays;
};

struct ArmatureTexture {
    std::string name;   // the skin's sprite frame is name + ".png"
    int width = 0, height = 0;
    rook::Vec2 pivot;   // fractions of the size, y up
    std::vector<std::vector<rook::Vec2>> contours; // relative to the anchor, y up
    RGBA color;         // the skin's colour in the sheet
};

struct ArmatureDescription {
    std::string name;
    std::vector<ArmatureBone> bones;
    std::vector<ArmatureMovement> movements;
    std::vector<ArmatureTexture> textures;

    const ArmatureMovement& movement(const std::string& name) const;
    const ArmatureTrack* track(const std::string& movement, const std::string& bone) const;
    const ArmatureBone& bone(const std::string& name) const;
};

const ArmatureDescription& heroArmature();

// The three forms. The JSON names "<sheet>.png" as the sprite sheet it needs; its data version
// is 0.1 (frames with durations), which reads exactly as the XML does.
std::string armatureXml(const ArmatureDescription& armature);
std::string armatureJson(const ArmatureDescription& armature, const std::string& sheet = "hero");
// The JSON's members are in the order the compact binary form reads by position.
Bytes armatureBinary(const ArmatureDescription& armature, const std::string& sheet = "hero");

// Writes <dir>/<sub>hero.xml, hero.json, hero.rsb and the sheet hero.plist / hero.png; returns
// the folder's path (ending in "/").
std::string writeHeroFiles(const TempDir& dir, const std::string& sub = "");

} // namespace rooktest
