// The base 3D particle system node: one emitter and a list of affectors run over the system's
// particle pool each update, one render draws it. It makes no particles itself: a derived system
// fills the pool and counts its particles (this class reports none, so it never draws).
#pragma once

#include <cstdint>
#include <vector>

#include "rook/particle3d/ParticlePool.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"

namespace rook {

class Particle3DAffector;
class Particle3DEmitter;
class Particle3DRender;

class ParticleSystem3D : public Node, public BlendProtocol {
public:
    enum class State : int32_t { STOP = 0, RUNNING = 1, PAUSE = 2 };

    // The most records any pool of a system may be given; larger quotas are cut to it.
    static constexpr uint32_t MAX_PARTICLE_QUOTA = 65536;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void update(float delta) override;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blend = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blend; }

    virtual void startParticleSystem();
    virtual void stopParticleSystem();
    virtual void pauseParticleSystem();
    virtual void resumeParticleSystem();
    virtual int getAliveParticleCount() const { return 0; }

    // Null clears the slot. A component that leaves (replaced, cleared, or with the system)
    // stops pointing at the system.
    void setEmitter(Particle3DEmitter* emitter);
    Particle3DEmitter* getEmitter() const { return _emitter; }
    virtual void setRender(Particle3DRender* render);
    Particle3DRender* getRender() const { return _render; }
    // Ignores null and an affector already in the list.
    void addAffector(Particle3DAffector* affector);
    // Ignores an index outside the list.
    void removeAffector(int index);
    void removeAllAffector();
    const std::vector<Particle3DAffector*>& getAffectors() const { return _affectors; }

    // Quotas above MAX_PARTICLE_QUOTA are cut to it.
    void setParticleQuota(uint32_t quota);
    uint32_t getParticleQuota() const { return _particleQuota; }
    void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
    bool isKeepLocal() const { return _keepLocal; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    State getState() const { return _state; }
    ParticlePool& getParticlePool() { return _particlePool; }

    // Public for the scripts' constructor row.
    ParticleSystem3D();

protected:
    ~ParticleSystem3D() override;

    // Points slot at component (owned by this system), releasing what it held.
    template <class T>
    void adopt(T*& slot, T* component);

    State _state = State::STOP;
    Particle3DEmitter* _emitter = nullptr;
    std::vector<Particle3DAffector*> _affectors;
    Particle3DRender* _render = nullptr;
    ParticlePool _particlePool;
    uint32_t _particleQuota = 0;
    BlendFunc _blend{0x0302, 0x0303};   // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    bool _keepLocal = false;
    bool _isEnabled = true;
};

} // namespace rook
