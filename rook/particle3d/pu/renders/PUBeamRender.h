// Beams: for every visual particle a jittering strip from the technique's position to the
// particle, each one chain of one billboard chain, its elements along a spline through points
// pushed sideways at random every update interval.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/PUListener.h"
#include "rook/particle3d/pu/renders/PUBillboardChain.h"
#include "rook/particle3d/pu/renders/PURender.h"

namespace rook {

// The beam state of one particle.
class PUParticle3DBeamVisualData : public Ref {
public:
    static constexpr size_t MAX_SEGMENTS = 100;

    PUParticle3DBeamVisualData(size_t index, PUBillboardChain* chain) : chainIndex(index), billboardChain(chain) {}

    // Every element of the beam's chain takes the width (0 when hidden).
    virtual void setVisible(bool visible, float width);

    size_t chainIndex;
    Vec3 half[MAX_SEGMENTS];
    Vec3 destinationHalf[MAX_SEGMENTS];
    float timeSinceLastUpdate = 0.0f;
    PUBillboardChain* billboardChain;
};

class PUBeamRender : public PURender, public PUListener {
public:
    static PUBeamRender* create(const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void prepare() override;
    // One chain of the most elements per particle (each element with its vertices and indices),
    // and its visual data.
    uint64_t preparedBytes(uint32_t quota) const override;
    void unPrepare() override;
    void updateRender(PUParticle3D* particle, float timeElapsed, bool firstParticle) override;
    bool updatesParticles() const override { return true; }
    PUBeamRender* clone() override;

    void particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override;

    // A beam uses vertex colours or texture coordinates, never both.
    void setUseVertexColours(bool useVertexColours);
    bool isUseVertexColours() const { return _useVertexColours; }
    void setMaxChainElements(size_t maxChainElements) { _maxChainElements = maxChainElements; }
    size_t getMaxChainElements() const { return _maxChainElements; }
    void setUpdateInterval(float updateInterval) { _updateInterval = updateInterval; }
    float getUpdateInterval() const { return _updateInterval; }
    void setDeviation(float deviation) { _deviation = deviation; }
    float getDeviation() const { return _deviation; }
    // At most MAX_SEGMENTS intermediate points: larger counts are cut to it.
    void setNumberOfSegments(size_t numberOfSegments);
    size_t getNumberOfSegments() const { return _numberOfSegments; }
    void setJump(bool jump) { _jump = jump; }
    bool isJump() const { return _jump; }
    void setTexCoordDirection(PUBillboardChain::TexCoordDirection direction) { _texCoordDirection = direction; }
    PUBillboardChain::TexCoordDirection getTexCoordDirection() const { return _texCoordDirection; }

    PUBillboardChain* getBillboardChain() const { return _billboardChain; }
    const std::vector<PUParticle3DBeamVisualData*>& getAllVisualData() const { return _allVisualData; }
    // The visual data no particle holds.
    const std::vector<PUParticle3DBeamVisualData*>& getFreeVisualData() const { return _visualData; }
    const std::string& getTextureFile() const { return _texFile; }

protected:
    PUBeamRender();
    ~PUBeamRender() override;

    // The particle's beam, when it holds one of this render's.
    PUParticle3DBeamVisualData* beamOf(PUParticle3D* particle) const;

    std::string _texFile;
    PUBillboardChain* _billboardChain = nullptr;
    std::vector<PUParticle3DBeamVisualData*> _allVisualData;
    std::vector<PUParticle3DBeamVisualData*> _visualData;
    size_t _quota = 0;
    bool _useVertexColours = false;
    size_t _maxChainElements = 10;
    float _updateInterval = 0.1f;
    float _deviation = 300.0f;
    size_t _numberOfSegments = 2;
    bool _jump = false;
    PUBillboardChain::TexCoordDirection _texCoordDirection = PUBillboardChain::TCD_V;
};

} // namespace rook
