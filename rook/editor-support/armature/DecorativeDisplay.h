// rookstudio::DecorativeDisplay: one display slot of a bone: the display data, the render node
// built from it (a skin, a child armature or a particle system) and, for a sprite with collision
// contours, its collider detector. Each may be null; each is retained.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {
class Node;
}

namespace rookstudio {

class ColliderDetector;
class DisplayData;

class DecorativeDisplay : public rook::Ref {
public:
    static DecorativeDisplay* create();

    DecorativeDisplay() = default;
    ~DecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual void setRenderNode(rook::Node* node);
    virtual rook::Node* getRenderNode() const { return _renderNode; }
    virtual void setData(DisplayData* data);
    virtual DisplayData* getData() const { return _data; }
    virtual void setCollider(ColliderDetector* collider);
    virtual ColliderDetector* getCollider() const { return _collider; }

private:
    rook::Node* _renderNode = nullptr;
    DisplayData* _data = nullptr;
    ColliderDetector* _collider = nullptr;
};

} // namespace rookstudio
