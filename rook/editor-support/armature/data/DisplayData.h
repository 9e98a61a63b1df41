// rookstudio::DisplayData and its kinds: what a bone of an armature can show. A sprite display
// names a texture (a sprite frame) and carries the skin's pose inside its bone; an armature
// display names another armature shown as a child armature; a particle display names a particle
// file. The numbers of DisplayType are those the data files write under "displayType".
#pragma once

#include <string>

#include "rook/editor-support/armature/data/BaseData.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

enum DisplayType {
    DISPLAY_SPRITE = 0,
    DISPLAY_ARMATURE = 1,
    DISPLAY_PARTICLE = 2,
    DISPLAY_NONE = 3,
};

class DisplayData : public rook::Ref {
public:
    static DisplayData* create();
    // The name without its last extension: everything from the last "." on is removed; a name
    // without "." comes back unchanged.
    static std::string changeDisplayToTexture(const std::string& displayName);

    DisplayData() = default;
    ~DisplayData() override = default;

    // The display name and type of other.
    virtual void copy(DisplayData* other);

    int displayType = DISPLAY_NONE;
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create();

    SpriteDisplayData() { displayType = DISPLAY_SPRITE; }
    ~SpriteDisplayData() override = default;

    // Also the skin pose when other is a sprite display.
    void copy(DisplayData* other) override;

    BaseData skinPose;
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create();

    ArmatureDisplayData() { displayType = DISPLAY_ARMATURE; }
    ~ArmatureDisplayData() override = default;
};

class ParticleDisplayData : public DisplayData {
public:
    static ParticleDisplayData* create();

    ParticleDisplayData() { displayType = DISPLAY_PARTICLE; }
    ~ParticleDisplayData() override = default;
};

} // namespace rookstudio
