// The render interface of the 3D particle systems: draws a system's particles in the scene's
// draw pass. A render and its copies share one render-state block (depth and blending).
#pragma once

#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/RenderState.h"

namespace rook {

class Mat4;
class ParticleSystem3D;
class Renderer;

class Particle3DRender : public Ref {
public:
    ~Particle3DRender() override;

    virtual void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) = 0;
    virtual void notifyStart() { _isVisible = true; }
    virtual void notifyStop() { _isVisible = false; }
    virtual void notifyRescaled(const Vec3& scale) { _rendererScale = scale; }
    virtual void reset() {}

    bool isVisible() const { return _isVisible; }
    void setVisible(bool visible) { _isVisible = visible; }
    // Each stores the flag and hands it to the shared state block.
    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    // Reaches the shared state block only; the render keeps no copy.
    void setBlendFunc(const BlendFunc& blendFunc);

    bool isDepthTest() const { return _depthTest; }
    bool isDepthWrite() const { return _depthWrite; }
    RenderState::StateBlock* getStateBlock() const { return _stateBlock; }
    ParticleSystem3D* getParticleSystem() const { return _particleSystem; }

    // The target gives up its state block and shares this one; it takes the visible flag, the
    // scale and the two depth flags.
    void copyAttributesTo(Particle3DRender* target);

    // A new block as renders start theirs (held once by the caller): no culling of the back side,
    // no depth test or write, blending on.
    static RenderState::StateBlock* createParticleStateBlock();

protected:
    friend class ParticleSystem3D;
    Particle3DRender();

    ParticleSystem3D* _particleSystem = nullptr;   // not owned
    RenderState::StateBlock* _stateBlock = nullptr;
    bool _isVisible = true;
    Vec3 _rendererScale{1.0f, 1.0f, 1.0f};
    bool _depthTest = true;
    bool _depthWrite = false;
};

} // namespace rook
