/*
 * Picks a start position inside a box for each new particle and reads the box's size from scripts.
 * The translator hands each size it reads to a setter, which stores the full size and its half
 * together. Positions are worked out from the halves alone, so a size has to change through its
 * setter to have an effect.
 */
#include "rook/particle3d/pu/emitters/RKPUBoxEmitter.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PURandom.h"
#include "rook/particle3d/pu/script/PUKeywords.h"

namespace rook {

RKPUBoxEmitter* RKPUBoxEmitter::create()
{
    return puCreate<RKPUBoxEmitter>();
}

RKPUBoxEmitter* RKPUBoxEmitter::clone()
{
    return puCloneOf(this);
}

// A width of 40 gives an _xRange of 20.
void RKPUBoxEmitter::setWidth(float width)
{
    _width = width;
    _xRange = 0.5f * width;
}

void RKPUBoxEmitter::setHeight(float height)
{
    _height = height;
    _yRange = 0.5f * height;
}

void RKPUBoxEmitter::setDepth(float depth)
{
    _depth = depth;
    _zRange = 0.5f * depth;
}

void RKPUBoxEmitter::initParticlePosition(PUParticle3D* particle)
{
    const float s1 = puRandomSigned();
    const float s2 = puRandomSigned();
    const float s3 = puRandomSigned();
    // Scaled before it is turned, so the scale acts along the box's own axes.
    const Vec3 offset = scaledByEmitter(Vec3(s1 * _xRange, s2 * _yRange, s3 * _zRange));
    particle->position = getDerivedPosition() + turnedWithTechnique(offset);
    // Taken after position is final; it keeps the start point once the particle moves on.
    particle->emissionPosition = particle->position;
}

void RKPUBoxEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* box = dynamic_cast<RKPUBoxEmitter*>(emitter);
    if (!box)
        return;
    box->_height = _height;
    box->_width = _width;
    box->_depth = _depth;
    // The setters are bypassed here, so the halves need copying too; otherwise the copy would keep
    // its own.
    box->_xRange = _xRange;
    box->_yRange = _yRange;
    box->_zRange = _zRange;
}

bool RKPUBoxEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* emitter = static_cast<RKPUBoxEmitter*>(prop->parent->context);
    const std::string& name = prop->name;
    if (isOneOf(name, {PU_KW_BOX_WIDTH, PU_KW_BOX_EM_WIDTH}))
        return apply(readReal, compiler, prop, emitter, &RKPUBoxEmitter::setWidth);
    if (isOneOf(name, {PU_KW_BOX_HEIGHT, PU_KW_BOX_EM_HEIGHT}))
        return apply(readReal, compiler, prop, emitter, &RKPUBoxEmitter::setHeight);
    if (isOneOf(name, {PU_KW_BOX_DEPTH, PU_KW_BOX_EM_DEPTH}))
        return apply(readReal, compiler, prop, emitter, &RKPUBoxEmitter::setDepth);
    return false;
}

} // namespace rook
