/*
 * Gives particles ribbons by lending each one a scene node that a single shared trail follows.
 * prepare makes one node, chain and visual data per particle of the quota. render then binds
 * active particles to free visual data, moves their nodes and draws the trail, while updateRender
 * advances the chains. An expired particle's node leaves the trail, but the particle keeps its
 * visual data and joins the trail again when next active. unPrepare needs the particle system
 * still set.
 */
#include "rook/particle3d/pu/renders/PURibbonTrailRender.h"

#include <new>

#include "rook/particle3d/ParticlePool.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/PURandom.h"
#include "rook/particle3d/pu/PUSaturating.h"
#include "rook/particle3d/pu/renders/PURibbonTrail.h"
#include "rook/scene/Node.h"

namespace rook {

void PURibbonTrailVisualData::setVisible(bool visible)
{
    // addedToTrail makes repeated calls do nothing: bindPool passes true at each render for
    // particles already bound, and a second addNode would ask for another chain.
    if (visible && !addedToTrail) {
        trail->addNode(trailNode);
        addedToTrail = true;
    } else if (!visible && addedToTrail) {
        trail->removeNode(trailNode);
        addedToTrail = false;
    }
}

PURibbonTrailRender::PURibbonTrailRender() = default;

PURibbonTrailRender::~PURibbonTrailRender()
{
    if (_particleSystem)
        unPrepare();
}

PURibbonTrailRender* PURibbonTrailRender::create(const std::string& texFile)
{
    auto* render = new (std::nothrow) PURibbonTrailRender();
    if (!render)
        return nullptr;
    render->_texFile = texFile;
    render->autorelease();
    return render;
}

void PURibbonTrailRender::setTrailLength(float trailLength)
{
    _trailLength = trailLength;
    _setLength = true;
}

void PURibbonTrailRender::setTrailWidth(float trailWidth)
{
    _trailWidth = trailWidth;
    _setWidth = true;
}

PURibbonTrailVisualData* PURibbonTrailRender::trailOf(PUParticle3D* particle) const
{
    // The cast gives null for empty visual data or for another type of it. Comparing trails then
    // tells apart two ribbon renders whose data has the same type.
    auto* data = dynamic_cast<PURibbonTrailVisualData*>(particle->visualData);
    return data && _trail && data->trail == _trail ? data : nullptr;
}

// The cast to 64 bits comes before the multiplication, so a large quota cannot wrap at 32 bits. A
// quota of 100 adds 200 components to the bytes of the chains.
uint64_t PURibbonTrailRender::preparedBytes(uint32_t quota) const
{
    // Each chain's visual data and the node it follows.
    return puSaturatingAdd(PUBillboardChain::bytesOfChains(quota, _maxChainElements),
                           uint64_t(quota) * 2 * PUParticleSystem3D::COMPONENT_BYTES);
}

void PURibbonTrailRender::prepare()
{
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    if (!system || _trail)
        return;
    system->addListener(this);
    _numberOfChains = system->getParticleQuota();
    if (!_childNode) {
        if (Node* parent = system->getParent()) {
            // Held by the render too, so that it outlives a parent that goes first.
            _childNode = Node::create();
            _childNode->retain();
            parent->addChild(_childNode);
        }
        if (!_childNode)
            return;
    }

    _trail = new PURibbonTrail(_texFile, 20, 1, true, true);
    // Replaces the single chain of the constructor. The chains must exist before the loop below,
    // since the trail ignores colours and widths for indices at or above its chain count.
    _trail->setNumberOfChains(_numberOfChains);
    _trail->setMaxChainElements(_maxChainElements);
    // A length that was set wins over the system's default height: 400 with a y scale of 2 gives a
    // trail of 800.
    _trail->setTrailLength(_rendererScale.y * (_setLength ? _trailLength : system->getDefaultHeight()));
    _trail->setUseVertexColours(_useVertexColours);

    const float width = _rendererScale.x * (_setWidth ? _trailWidth : system->getDefaultWidth());
    for (size_t i = 0; i < _numberOfChains; ++i) {
        Node* node = Node::create();
        _childNode->addChild(node);
        auto* data = new PURibbonTrailVisualData(node, _trail, i);
        // Both lists hold the same pointers. _allVisualData keeps the reference that unPrepare
        // releases; _visualData is only the stack of those that no particle has taken.
        _allVisualData.push_back(data);
        _visualData.push_back(data);
        if (_randomInitialColour) {
            const float r = puRandomUnit();
            const float g = puRandomUnit();
            const float b = puRandomUnit();
            _trail->setInitialColour(i, r, g, b, 1.0f);
        } else {
            _trail->setInitialColour(i, _initialColourValue);
        }
        _trail->setColourChange(i, _colourChangeValue);
        _trail->setInitialWidth(i, width);
    }
    _trail->setParentNode(_childNode);
    _trail->setDepthTest(_depthTest);
    _trail->setDepthWrite(_depthWrite);
}

void PURibbonTrailRender::unPrepare()
{
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    if (!system)
        return;
    // Also when the preparation stopped early (no parent node), the system forgets the render.
    system->removeListener(this);
    if (!_trail || !_childNode)
        return;
    PURibbonTrail* trail = _trail;
    // Particles may still hold this trail's data, so it is detached before the data and the trail
    // go. The check leaves the data of other renders alone.
    detachVisualData([trail](Ref* data) {
        auto* ours = dynamic_cast<PURibbonTrailVisualData*>(data);
        return ours && ours->trail == trail;
    });
    _trail->setParentNode(nullptr);
    delete _trail;
    _trail = nullptr;
    for (PURibbonTrailVisualData* data : _allVisualData)
        data->release();
    _allVisualData.clear();
    _visualData.clear();
    _childNode->removeAllChildren();
    _childNode->removeFromParentAndCleanup(true);
    // Matches the retain in prepare; with the pointer cleared, a later prepare makes a new child
    // node.
    _childNode->release();
    _childNode = nullptr;
}

void PURibbonTrailRender::updateRender(PUParticle3D*, float timeElapsed, bool)
{
    if (_trail)
        _trail->update(timeElapsed);
}

bool PURibbonTrailRender::bindPool(const ParticlePool& pool)
{
    if (pool.activeCount() == 0)
        return false;
    for (Particle3D* record : pool.activeList()) {
        auto* particle = static_cast<PUParticle3D*>(record);
        PURibbonTrailVisualData* data = trailOf(particle);
        if (!data) {
            // Another render's data stays in place, and a particle that finds the stack empty goes
            // without a ribbon. The pools of emitted emitters and systems draw on the same stack,
            // whose size is the particle quota.
            if (particle->visualData || _visualData.empty())
                continue;
            data = _visualData.back();
            _visualData.pop_back();
            particle->visualData = data;
        }
        data->trailNode->setPosition3D(particle->position);
        if (particle->particleType == PUParticle3D::VISUAL && particle->ownDimensions) {
            // The chain the node follows, or the one it is about to get.
            const size_t chain = _trail->chainForNode(data->trailNode);
            _trail->setInitialWidth(chain, particle->width);
        }
        data->setVisible(true);
    }
    return true;
}

void PURibbonTrailRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (!_isVisible || !_trail)
        return;
    auto* technique = static_cast<PUParticleSystem3D*>(system);
    bool any = bindPool(technique->getParticlePool());
    // bindPool stands left of the || so that it runs for every pool; the other way round, one pool
    // with particles would keep the later ones from being bound.
    for (const auto& entry : technique->getEmittedEmitterParticlePool())
        any = bindPool(entry.second) || any;
    for (const auto& entry : technique->getEmittedSystemParticlePool())
        any = bindPool(entry.second) || any;
    if (!any)
        return;
    _trail->render(renderer, transform, system);
}

void PURibbonTrailRender::particleEmitted(PUParticleSystem3D*, PUParticle3D*) {}

void PURibbonTrailRender::particleExpired(PUParticleSystem3D*, PUParticle3D* particle)
{
    if (PURibbonTrailVisualData* data = trailOf(particle))
        data->setVisible(false);
}

void PURibbonTrailRender::notifyRescaled(const Vec3& scale)
{
    // Kept even without a trail, as prepare multiplies the length and width by it.
    _rendererScale = scale;
    if (_trail) {
        _trail->setTrailLength(scale.y * _trailLength);
        for (size_t i = 0; i < _trail->getNumberOfChains(); ++i)
            _trail->setInitialWidth(i, scale.x * _trailWidth);
    }
}

// Copies settings only: the clone has no trail, nodes or visual data until its own prepare.
PURibbonTrailRender* PURibbonTrailRender::clone()
{
    PURibbonTrailRender* render = create(_texFile);
    if (!render)
        return nullptr;
    copyAttributesTo(render);
    render->_useVertexColours = _useVertexColours;
    render->_maxChainElements = _maxChainElements;
    render->_trailLength = _trailLength;
    render->_trailWidth = _trailWidth;
    render->_randomInitialColour = _randomInitialColour;
    render->_initialColourValue = _initialColourValue;
    render->_colourChangeValue = _colourChangeValue;
    render->_setLength = true;
    render->_setWidth = true;
    return render;
}

} // namespace rook
