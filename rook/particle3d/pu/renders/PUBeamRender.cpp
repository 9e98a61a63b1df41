/*
 * Runs the beams on a pool of visual data, one entry per particle of the quota, each tied to one
 * chain of a shared billboard chain. prepare builds both, particleEmitted takes an entry from the
 * free list and particleExpired gives it back. In between, updateRender moves the intermediate
 * points and render lays a spline through them into the chain's elements. A non-null
 * _billboardChain marks the render as prepared, and beamOf uses the same pointer to recognise its
 * own beams.
 */
#include "rook/particle3d/pu/renders/PUBeamRender.h"

#include <algorithm>
#include <new>

#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/PURandom.h"
#include "rook/particle3d/pu/PUSaturating.h"
#include "rook/particle3d/pu/attributes/PUSimpleSpline.h"

namespace rook {

void PUParticle3DBeamVisualData::setVisible(bool visible, float width)
{
    if (!billboardChain)
        return;
    // Width 0 puts both vertices of an element on one point, so a hidden strip covers no area
    // while its elements stay in the ring.
    const float w = visible ? width : 0.0f;
    const size_t count = billboardChain->getMaxChainElements();
    for (size_t j = 0; j < count; ++j) {
        PUBillboardChain::Element element = billboardChain->getChainElement(chainIndex, j);
        element.width = w;
        billboardChain->updateChainElement(chainIndex, j, element);
    }
}

PUBeamRender::PUBeamRender()
{
    autoRotate = true;
}

PUBeamRender::~PUBeamRender()
{
    if (_particleSystem)
        unPrepare();
}

PUBeamRender* PUBeamRender::create(const std::string& texFile)
{
    auto* render = new (std::nothrow) PUBeamRender();
    if (!render)
        return nullptr;
    render->_texFile = texFile;
    render->autorelease();
    return render;
}

void PUBeamRender::setUseVertexColours(bool useVertexColours)
{
    _useVertexColours = useVertexColours;
    if (_billboardChain) {
        _billboardChain->setUseVertexColours(useVertexColours);
        _billboardChain->setUseTextureCoords(!useVertexColours);
    }
}

void PUBeamRender::setNumberOfSegments(size_t numberOfSegments)
{
    // half and destinationHalf have this fixed length and the loops over them test nothing else. 0
    // is allowed and gives a straight beam.
    _numberOfSegments = std::min(numberOfSegments, PUParticle3DBeamVisualData::MAX_SEGMENTS);
}

PUParticle3DBeamVisualData* PUBeamRender::beamOf(PUParticle3D* particle) const
{
    // visualData may belong to another render, even another PUBeamRender, so the type alone does
    // not settle it; the chain pointer does.
    auto* data = dynamic_cast<PUParticle3DBeamVisualData*>(particle->visualData);
    return data && _billboardChain && data->billboardChain == _billboardChain ? data : nullptr;
}

void PUBeamRender::prepare()
{
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    if (!system || _billboardChain)
        return;
    system->addListener(this);
    _quota = system->getParticleQuota();

    _billboardChain = new PUBillboardChain(_texFile, 20, 1, true, true, true);
    _billboardChain->setDynamic(true);
    // Setting either count empties all chains, so both calls must come before the elements are
    // added.
    _billboardChain->setNumberOfChains(_quota);
    _billboardChain->setMaxChainElements(_maxChainElements);
    _billboardChain->setTextureCoordDirection(_texCoordDirection);
    setUseVertexColours(_useVertexColours);
    _billboardChain->setOtherTextureCoordRange(0.0f, 1.0f);
    _billboardChain->setDepthTest(_depthTest);
    _billboardChain->setDepthWrite(_depthWrite);

    const float width = _rendererScale.x * system->getDefaultWidth();
    for (size_t i = 0; i < _quota; ++i) {
        // Fills the ring exactly: with 10 elements the first lands in slot 9 and the last in slot
        // 0, so element j is then slot j and later calls only overwrite.
        for (size_t j = 0; j < _maxChainElements; ++j)
            _billboardChain->addChainElement(i, PUBillboardChain::Element(Vec3::ZERO, width, 0.0f,
                                                                          Vec4(1.0f, 1.0f, 1.0f, 1.0f),
                                                                          Quaternion::identity()));
        auto* data = new PUParticle3DBeamVisualData(i, _billboardChain);
        // This list stands for the reference that unPrepare releases; _visualData names the same
        // objects only while they are free.
        _allVisualData.push_back(data);
        _visualData.push_back(data);
    }
}

void PUBeamRender::unPrepare()
{
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    if (!system || !_billboardChain)
        return;
    system->removeListener(this);
    // Records keep no pointer to the visual data that go now.
    detachVisualData([this](Ref* data) {
        // Compares with the chain pointer, so the detaching has to run before the pointer is
        // deleted and cleared.
        auto* beam = dynamic_cast<PUParticle3DBeamVisualData*>(data);
        return beam && beam->billboardChain == _billboardChain;
    });
    delete _billboardChain;
    _billboardChain = nullptr;
    for (PUParticle3DBeamVisualData* data : _allVisualData)
        data->release();
    _allVisualData.clear();
    _visualData.clear();
}

void PUBeamRender::particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle)
{
    if (particle->visualData || _visualData.empty() || particle->particleType != PUParticle3D::VISUAL)
        return;
    PUParticle3DBeamVisualData* data = _visualData.back();
    particle->visualData = data;
    // particleExpired left the width at 0, and render sets one only for particles with
    // ownDimensions; the others keep this width for life.
    data->setVisible(true, _rendererScale.x * particleSystem->getDefaultWidth());
    _visualData.pop_back();
}

void PUBeamRender::particleExpired(PUParticleSystem3D*, PUParticle3D* particle)
{
    PUParticle3DBeamVisualData* data = beamOf(particle);
    if (!data)
        return;
    // render no longer visits this chain, but its elements stay in the shared vertex buffer; at
    // their old width the last strip would go on being drawn.
    data->setVisible(false, 0.0f);
    _visualData.push_back(data);
    particle->visualData = nullptr;
}

void PUBeamRender::updateRender(PUParticle3D* particle, float timeElapsed, bool)
{
    PUParticle3DBeamVisualData* data = beamOf(particle);
    if (!data)
        return;
    data->timeSinceLastUpdate -= timeElapsed;
    // Starts at 0, so the first positive step picks targets at once. With steps of 0.016 and an
    // interval of 0.1 it goes to -0.016, then up to 0.084, and the sixth step after that picks
    // again. Adding the interval instead of assigning it carries the overrun into the next round.
    if (data->timeSinceLastUpdate < 0.0f) {
        const Vec3 end = particle->position - static_cast<PUParticleSystem3D*>(_particleSystem)->getDerivedPosition();
        for (size_t i = 0; i < _numberOfSegments; ++i) {
            Vec3 r;
            r.x = puRandomSigned();
            r.y = puRandomSigned();
            r.z = puRandomSigned();
            Vec3 p;
            // The cross product is at right angles to the beam whatever r is, so the push goes
            // sideways. After normalizing, _deviation alone sets its length, before the scale of
            // each axis.
            Vec3::cross(end, r, &p);
            p.normalize();
            p = Vec3(_rendererScale.x * _deviation * p.x, _deviation * _rendererScale.y * p.y,
                     _deviation * _rendererScale.z * p.z);
            // Spreads the points evenly between the two ends, leaving the ends out: 2 segments sit
            // at 1/3 and 2/3 of the beam.
            data->destinationHalf[i] =
                end * (static_cast<float>(i + 1) / static_cast<float>(_numberOfSegments + 1)) + p;
        }
        data->timeSinceLastUpdate += _updateInterval;
    }
    for (size_t i = 0; i < _numberOfSegments; ++i) {
        // Without the jump a point covers the fraction timeElapsed of what is left: a step of
        // 0.016 closes 1.6 percent of the gap, so it drifts after its target.
        if (_jump)
            data->half[i] = data->destinationHalf[i];
        else
            data->half[i] += (data->destinationHalf[i] - data->half[i]) * timeElapsed;
    }
}

void PUBeamRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (!_isVisible || system->getParticlePool().activeCount() == 0 || !_billboardChain)
        return;
    const Vec3 base = static_cast<PUParticleSystem3D*>(system)->getDerivedPosition();
    for (Particle3D* item : system->getParticlePool().activeList()) {
        auto* particle = static_cast<PUParticle3D*>(item);
        PUParticle3DBeamVisualData* data = beamOf(particle);
        if (!data)
            continue;
        const Vec3 end = particle->position - base;
        PUSimpleSpline spline;
        spline.addPoint(Vec3::ZERO);
        for (size_t i = 0; i < _numberOfSegments; ++i)
            spline.addPoint(data->half[i]);
        spline.addPoint(end);
        for (size_t i = 0; i < _maxChainElements; ++i) {
            // A copy of the stored element, so the texture coordinate, and the width without
            // ownDimensions, go back unchanged.
            PUBillboardChain::Element element = _billboardChain->getChainElement(data->chainIndex, i);
            if (particle->ownDimensions)
                element.width = _rendererScale.x * particle->width;
            element.position = spline.interpolate(static_cast<float>(i) / static_cast<float>(_maxChainElements));
            element.color = particle->color;
            _billboardChain->updateChainElement(data->chainIndex, i, element);
        }
    }
    _billboardChain->render(renderer, transform, system);
}

uint64_t PUBeamRender::preparedBytes(uint32_t quota) const
{
    return puSaturatingAdd(PUBillboardChain::bytesOfChains(quota, _maxChainElements),
                           uint64_t(quota) * PUParticleSystem3D::COMPONENT_BYTES);
}

PUBeamRender* PUBeamRender::clone()
{
    PUBeamRender* render = create(_texFile);
    if (!render)
        return nullptr;
    // Only settings are copied. The clone has no chain or visual data until its own prepare.
    copyAttributesTo(render);
    render->setUseVertexColours(_useVertexColours);
    render->_maxChainElements = _maxChainElements;
    render->_updateInterval = _updateInterval;
    render->_deviation = _deviation;
    render->_numberOfSegments = _numberOfSegments;
    render->_jump = _jump;
    render->_texCoordDirection = _texCoordDirection;
    return render;
}

} // namespace rook
