// Transitions that fade.
//
//   TransitionFade      – a layer of one colour fades in over the out scene, the scenes are
//                         swapped beneath it at half time, and it fades out over the in scene
//   TransitionCrossFade – pictures of both scenes are taken once; the out picture fades away
//                         over the in picture (the live scenes are not drawn meanwhile)
#pragma once

#include "rook/foundation/Types.h"
#include "rook/scene/transitions/TransitionScene.h"

namespace rook {

class TransitionFade : public TransitionScene {
public:
    // Through black.
    static TransitionFade* create(float t, Scene* scene);
    static TransitionFade* create(float t, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;

    bool initWithDuration(float t, Scene* scene);
    bool initWithDuration(float t, Scene* scene, const Color3B& color);

protected:
    Color4B _color;
};

class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float t, Scene* scene);

    // Only the pictures are drawn; when they could not be taken the live scenes are.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;
    void onExit() override;

protected:
    bool _captured = false;
};

} // namespace rook
