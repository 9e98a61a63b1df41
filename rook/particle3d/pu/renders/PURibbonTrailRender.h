// Ribbons behind the particles: every particle gets a scene node that follows it and a chain
// of one ribbon trail that follows the node; all trails draw through the one trail object.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/PUListener.h"
#include "rook/particle3d/pu/renders/PURender.h"

namespace rook {

class Node;
class ParticlePool;
class PURibbonTrail;

class PURibbonTrailVisualData : public Ref {
public:
    PURibbonTrailVisualData(Node* node, PURibbonTrail* ribbonTrail, size_t index)
        : trailNode(node), trail(ribbonTrail), chainIndex(index)
    {
    }
    // Adds the node to the trail or takes it out, once each way.
    virtual void setVisible(bool visible);

    Node* trailNode;
    bool addedToTrail = false;
    PURibbonTrail* trail;
    size_t chainIndex;
};

class PURibbonTrailRender : public PURender, public PUListener {
public:
    static PURibbonTrailRender* create(const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void notifyRescaled(const Vec3& scale) override;
    void prepare() override;
    // One chain of the most elements per particle (each element with its vertices and indices),
    // and its visual data.
    uint64_t preparedBytes(uint32_t quota) const override;
    void unPrepare() override;
    void updateRender(PUParticle3D* particle, float timeElapsed, bool firstParticle) override;
    bool updatesParticles() const override { return true; }
    PURibbonTrailRender* clone() override;

    void particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override;

    // Each takes effect at the next prepare.
    void setUseVertexColours(bool useVertexColours) { _useVertexColours = useVertexColours; }
    bool isUseVertexColours() const { return _useVertexColours; }
    void setMaxChainElements(size_t maxChainElements) { _maxChainElements = maxChainElements; }
    size_t getMaxChainElements() const { return _maxChainElements; }
    void setTrailLength(float trailLength);
    float getTrailLength() const { return _trailLength; }
    void setTrailWidth(float trailWidth);
    float getTrailWidth() const { return _trailWidth; }
    void setRandomInitialColour(bool randomInitialColour) { _randomInitialColour = randomInitialColour; }
    bool isRandomInitialColour() const { return _randomInitialColour; }
    void setInitialColour(const Vec4& initialColour) { _initialColourValue = initialColour; }
    const Vec4& getInitialColour() const { return _initialColourValue; }
    void setColourChange(const Vec4& colourChange) { _colourChangeValue = colourChange; }
    const Vec4& getColourChange() const { return _colourChangeValue; }

    PURibbonTrail* getTrail() const { return _trail; }
    Node* getChildNode() const { return _childNode; }
    const std::vector<PURibbonTrailVisualData*>& getAllVisualData() const { return _allVisualData; }
    const std::vector<PURibbonTrailVisualData*>& getFreeVisualData() const { return _visualData; }
    const std::string& getTextureFile() const { return _texFile; }

protected:
    PURibbonTrailRender();
    ~PURibbonTrailRender() override;

    // The particle's trail data, when it holds one of this render's.
    PURibbonTrailVisualData* trailOf(PUParticle3D* particle) const;
    // Gives the pool's active particles their nodes; true when the pool had any.
    bool bindPool(const ParticlePool& pool);

    std::vector<PURibbonTrailVisualData*> _allVisualData;
    std::vector<PURibbonTrailVisualData*> _visualData;
    size_t _numberOfChains = 0;
    PURibbonTrail* _trail = nullptr;
    bool _useVertexColours = true;
    size_t _maxChainElements = 10;
    float _trailLength = 400.0f;
    float _trailWidth = 5.0f;
    bool _randomInitialColour = true;
    bool _setLength = false;
    bool _setWidth = false;
    Vec4 _initialColourValue{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 _colourChangeValue{0.5f, 0.5f, 0.5f, 0.5f};
    Node* _childNode = nullptr;
    std::string _texFile;
};

} // namespace rook
