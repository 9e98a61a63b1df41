/*
 * Makes the display kinds and copies between them; the sprite kind extends the base copy with its
 * skin pose. The plain create helper serves here because these classes have no init.
 */
#include "rook/editor-support/armature/data/DisplayData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

DisplayData* DisplayData::create() { return newAutoreleased<DisplayData>(); }
SpriteDisplayData* SpriteDisplayData::create() { return newAutoreleased<SpriteDisplayData>(); }
ArmatureDisplayData* ArmatureDisplayData::create() { return newAutoreleased<ArmatureDisplayData>(); }
ParticleDisplayData* ParticleDisplayData::create() { return newAutoreleased<ParticleDisplayData>(); }

std::string DisplayData::changeDisplayToTexture(const std::string& displayName)
{
    // Only the last dot counts: "arm.v2.png" gives "arm.v2", and ".png" gives an empty name.
    const size_t dot = displayName.find_last_of('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}

void DisplayData::copy(DisplayData* other)
{
    if (other == nullptr)
        return;
    displayName = other->displayName;
    displayType = other->displayType;
}

void SpriteDisplayData::copy(DisplayData* other)
{
    DisplayData::copy(other);
    // For null or another kind the cast yields null, and skinPose stays as it was.
    if (auto* sprite = dynamic_cast<SpriteDisplayData*>(other))
        skinPose.copy(&sprite->skinPose);
}

} // namespace rookstudio
