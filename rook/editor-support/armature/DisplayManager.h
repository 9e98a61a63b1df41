// rookstudio::DisplayManager: a bone's display slots, one of which is current. A slot pairs
// display data with the render node built from it once (a skin, a child armature or a particle
// system); key frames switch the current slot by index, scripts add, remove and switch slots.
// The current render node is no child in the scene graph: the armature draws it and the bone
// keeps its transform in step.
#pragma once

#include <string>

#include "rook/editor-support/armature/DecorativeDisplay.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {
class Node;
}

namespace rookstudio {

class Bone;
class BoneData;
class DisplayData;

class DisplayManager : public rook::Ref {
public:
    // Autoreleased; the slots come from the bone's data.
    static DisplayManager* create(Bone* bone);

    DisplayManager() = default;
    ~DisplayManager() override;

    bool init(Bone* bone);

    // One slot per display of the data (the data shared with it), each with its render node.
    virtual void rebuildDisplayList(BoneData* boneData);
    // Makes the slot current (null: none): the old render node leaves, the new one takes the
    // bone's colour and opacity and the manager's visibility.
    virtual void setCurrentDisplay(DecorativeDisplay* slot);
    virtual DecorativeDisplay* getCurrentDisplay() const { return _currentSlot; }
    virtual DecorativeDisplay* getDisplayAt(int index) const { return _slots.at(index); }
    // Only with a current render node.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    // Whether the point (world space) lies on the current sprite display.
    virtual bool containPoint(const rook::Vec2& point);
    virtual bool containPoint(float x, float y);
    virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

    // Index -1 (or any index outside the slots) appends a slot. A replaced current display is
    // shown again at once.
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(rook::Node* display, int index);
    void removeDisplay(int index);
    // Sets the force flag; while it is set key frames do not switch the display. A negative
    // index hides the display; an index beyond the slots is ignored.
    void changeDisplayWithIndex(int index, bool force);
    // The first slot whose display name matches.
    void changeDisplayWithName(const std::string& name, bool force);

    rook::Node* getDisplayRenderNode() const { return _renderNode; }
    // The current display's type, DISPLAY_NONE (3) without one.
    int getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }
    const rook::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _slots; }

    // The render node's, or zero without one.
    rook::Size getContentSize() const;
    rook::Rect getBoundingBox() const;
    rook::Vec2 getAnchorPoint() const;
    rook::Vec2 getAnchorPointInPoints() const;

    Bone* getBone() const { return _bone; }

private:
    // Takes the slot at the index, or appends a new one.
    DecorativeDisplay* slotForAdding(int index);
    // A render node that stops being shown leaves whatever holds it.
    static void detachRenderNode(rook::Node* node);

    rook::Vector<DecorativeDisplay*> _slots;
    rook::Node* _renderNode = nullptr; // retained
    int _displayType = 3;
    DecorativeDisplay* _currentSlot = nullptr;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
    Bone* _bone = nullptr;
};

// Whether the point (world space) lies in the sprite's rectangle; the point in the sprite's
// space goes to outPoint.
bool spriteContainsPoint(rook::Node* sprite, const rook::Vec2& point, rook::Vec2& outPoint);

} // namespace rookstudio
