/*
 * Tests a particle's position axis by axis, each axis with its own threshold, operator and on
 * switch. An axis takes part only after its threshold setter has run, and one passing axis is
 * enough to fire. The translator maps the three position keywords to the matching accessors and
 * then shares one reading path between them.
 */
#include "rook/particle3d/pu/observers/PUOnPositionObserver.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUOnPositionObserver* PUOnPositionObserver::create()
{
    return puCreate<PUOnPositionObserver>();
}

void PUOnPositionObserver::setPositionXThreshold(float threshold)
{
    _positionThreshold.x = threshold;
    // The switch is separate from the value because 0 is a valid threshold and could not also mean
    // "not set".
    _positionXThresholdSet = true;
}

void PUOnPositionObserver::setPositionYThreshold(float threshold)
{
    _positionThreshold.y = threshold;
    _positionYThresholdSet = true;
}

void PUOnPositionObserver::setPositionZThreshold(float threshold)
{
    _positionThreshold.z = threshold;
    _positionZThresholdSet = true;
}

bool PUOnPositionObserver::observe(PUParticle3D* particle, float timeElapsed)
{
    if (!particle)
        return false;
    const Vec3& p = particle->position;
    const Vec3& s = _observerScale;
    // The threshold is scaled, not the position: a threshold of 10 on an axis with scale 2 is
    // compared with 20. With no axis switched on the result is false.
    return (_positionXThresholdSet && puCompareExactly(_comparePositionX, p.x, _positionThreshold.x * s.x)) ||
           (_positionYThresholdSet && puCompareExactly(_comparePositionY, p.y, _positionThreshold.y * s.y)) ||
           (_positionZThresholdSet && puCompareExactly(_comparePositionZ, p.z, _positionThreshold.z * s.z));
}

void PUOnPositionObserver::copyAttributesTo(PUObserver* observer)
{
    PUObserver::copyAttributesTo(observer);
    auto* position = dynamic_cast<PUOnPositionObserver*>(observer);
    if (!position)
        return;
    position->_positionThreshold = _positionThreshold;
    // The switches must travel with the thresholds, or the copy would ignore its axes.
    position->_positionXThresholdSet = _positionXThresholdSet;
    position->_positionYThresholdSet = _positionYThresholdSet;
    position->_positionZThresholdSet = _positionZThresholdSet;
    position->_comparePositionX = _comparePositionX;
    position->_comparePositionY = _comparePositionY;
    position->_comparePositionZ = _comparePositionZ;
}

bool PUOnPositionObserverTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* observer = static_cast<PUOnPositionObserver*>(prop->parent->context);
    using Compare = PUComparisonOperator (PUOnPositionObserver::*)() const;
    using SetCompare = void (PUOnPositionObserver::*)(PUComparisonOperator);
    using SetThreshold = void (PUOnPositionObserver::*)(float);
    // These stay unset until a keyword matches; the one branch that sets none of them returns, so
    // the calls below have valid targets.
    Compare get;
    SetCompare setCompare;
    SetThreshold setThreshold;
    if (isOneOf(prop->name, {PU_KW_POSITION_X})) {
        get = &PUOnPositionObserver::getComparePositionX;
        setCompare = &PUOnPositionObserver::setComparePositionX;
        setThreshold = &PUOnPositionObserver::setPositionXThreshold;
    } else if (isOneOf(prop->name, {PU_KW_POSITION_Y})) {
        get = &PUOnPositionObserver::getComparePositionY;
        setCompare = &PUOnPositionObserver::setComparePositionY;
        setThreshold = &PUOnPositionObserver::setPositionYThreshold;
    } else if (isOneOf(prop->name, {PU_KW_POSITION_Z})) {
        get = &PUOnPositionObserver::getComparePositionZ;
        setCompare = &PUOnPositionObserver::setComparePositionZ;
        setThreshold = &PUOnPositionObserver::setPositionZThreshold;
    } else {
        return false;
    }
    // Starts from the axis's present operator, so storing it back changes nothing unless
    // puReadComparison wrote a new one.
    PUComparisonOperator compare = (observer->*get)();
    float threshold = 0.0f;
    const bool read = puReadComparison(prop, &compare, &threshold);
    (observer->*setCompare)(compare);
    // The threshold setter also switches the axis on, so it runs only after a successful read;
    // otherwise the axis would be tested against 0.
    if (read)
        (observer->*setThreshold)(threshold);
    return read;
}

} // namespace rook
