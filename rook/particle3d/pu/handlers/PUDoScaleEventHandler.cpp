/*
 * Changes the observed particle's time to live or its direction by a share of the present value at
 * each event. The share is the fraction times the elapsed time, so repeated events compound. The
 * same positive fraction shortens a life but raises a speed.
 */
#include "rook/particle3d/pu/handlers/PUDoScaleEventHandler.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUDoScaleEventHandler* PUDoScaleEventHandler::create()
{
    return puCreate<PUDoScaleEventHandler>();
}

void PUDoScaleEventHandler::handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed)
{
    if (!particle)
        return;
    switch (_scaleType) {
    case ST_TIME_TO_LIVE:
        // With 10 seconds left, a fraction of 0.2 and 0.5 seconds elapsed, 10 * 0.2 * 0.5 = 1 is
        // taken off and 9 remain. A negative fraction lengthens the life.
        particle->timeToLive -= particle->timeToLive * _scaleFraction * timeElapsed;
        break;
    case ST_VELOCITY:
        // The direction's length carries the speed: a length of 10 with the same numbers becomes
        // 11, and the heading stays.
        particle->direction += particle->direction * (_scaleFraction * timeElapsed);
        break;
    }
}

void PUDoScaleEventHandler::copyAttributesTo(PUEventHandler* eventHandler)
{
    PUEventHandler::copyAttributesTo(eventHandler);
    auto* scale = dynamic_cast<PUDoScaleEventHandler*>(eventHandler);
    if (!scale)
        return;
    scale->_scaleFraction = _scaleFraction;
    scale->_scaleType = _scaleType;
}

bool PUDoScaleEventHandlerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* handler = static_cast<PUDoScaleEventHandler*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_SCALE_FRACTION}))
        return apply(readReal, compiler, prop, handler, &PUDoScaleEventHandler::setScaleFraction);
    if (isOneOf(prop->name, {PU_KW_SCALE_TYPE})) {
        std::string word;
        if (!readString(compiler, prop, &word))
            return false;
        // Each type has two accepted keywords; any other word fails the property and leaves the
        // type unchanged.
        if (isOneOf(word, {PU_KW_TIME_TO_LIVE, PU_KW_ST_TIME_TO_LIVE}))
            handler->setScaleType(PUDoScaleEventHandler::ST_TIME_TO_LIVE);
        else if (isOneOf(word, {PU_KW_VELOCITY, PU_KW_ST_VELOCITY}))
            handler->setScaleType(PUDoScaleEventHandler::ST_VELOCITY);
        else
            return false;
        return true;
    }
    return false;
}

} // namespace rook
