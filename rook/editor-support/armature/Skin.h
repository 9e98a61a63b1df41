// rookstudio::Skin: the sprite a bone shows. Its transform is kept in the armature's space (the
// bone's transform after the skin's own pose inside the bone), and it is drawn by the armature
// with one quad command whose corners it computes before each draw, under the model-view matrix
// of the armature's visit.
#pragma once

#include <string>

#include "rook/editor-support/armature/data/BaseData.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/QuadCommand.h"
#include "rook/scene/Sprite.h"

namespace rookstudio {

class Armature;
class Bone;

class Skin : public rook::Sprite {
public:
    // Autoreleased; null when the initialisation fails.
    static Skin* create();
    static Skin* create(const std::string& fileName);
    // The sprite frame cache's frame of that name; null when the cache lacks it.
    static Skin* createWithSpriteFrameName(const std::string& frameName);

    Skin() = default;
    ~Skin() override = default;

    bool initWithSpriteFrameName(const std::string& frameName) override;
    bool initWithFile(const std::string& fileName) override;

    // Takes the pose as the skin's place in its bone and recomputes its armature transform.
    virtual void setSkinPose(const BaseData* pose);
    virtual const BaseData& getSkinPose() const { return _skinPose; }
    // The bone and its armature (neither retained).
    virtual void setBone(Bone* bone);
    virtual Bone* getBone() const { return _bone; }
    virtual const std::string& getDisplayName() const { return _displayName; }

    // The node transform becomes the bone's armature transform after the skin's own.
    void updateArmatureTransform();
    // The world transform with its translation at the anchor point.
    rook::Mat4 getNodeToWorldTransformAR() const;

    // The quad's corners in the armature's space (collapsed while invisible).
    void updateTransform() override;
    void draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags) override;
    rook::Mat4 getNodeToWorldTransform() const override;

private:
    BaseData _skinPose;
    Bone* _bone = nullptr;
    Armature* _armature = nullptr;
    rook::Mat4 _skinTransform;
    std::string _displayName;
    rook::QuadCommand _quadCommand;
};

} // namespace rookstudio
