// rookstudio::DisplayBuilder: builds the render node of a display slot from its data (a skin from
// a sprite frame, a child armature by name, a particle system from its file) and keeps the
// current display in step with its bone every frame.
#pragma once

#include <string>

namespace rook {
class Node;
}

namespace rookstudio {

class Bone;
class DecorativeDisplay;
class DisplayData;
class Skin;

class DisplayBuilder {
public:
    // The slot takes a copy of the data and a new render node built from it.
    static void attachDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData);
    // The slot's render node from the slot's own data.
    static void buildDisplay(Bone* bone, DecorativeDisplay* slot);
    // Called by every bone update: the current display follows the bone (sprites and colliders
    // only when dirty); child armatures and particle systems advance with it.
    static void refreshDisplay(Bone* bone, float dt, bool dirty);

    static void attachSpriteDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData);
    static void attachArmatureDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData);
    static void attachParticleDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData);
    static void buildSpriteDisplay(Bone* bone, DecorativeDisplay* slot);
    static void buildParticleDisplay(Bone* bone, DecorativeDisplay* slot);
    static void refreshParticleDisplay(Bone* bone, rook::Node* system, float dt);
    // The texture data of the display (its name without extension): the skin's anchor and,
    // when it has contours, the slot's collider.
    static void applyTextureData(Bone* bone, DecorativeDisplay* slot, const std::string& displayName, Skin* skin);
};

} // namespace rookstudio
