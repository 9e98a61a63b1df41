/*
 * Pushes particles with a noise force field whose box can swing back and forth. The affector keeps
 * its own copy of the field's settings, and prepare() hands them over to build the field around
 * the affector's position. Before the particles of a frame are handled, preUpdateAffector shifts
 * the box; each particle then samples the force at its position and adds it to its direction.
 * While a script is read, the setters store values without passing them to the field, so they
 * reach it through prepare().
 */
#include "rook/particle3d/pu/affectors/forces/PUForceFieldAffector.h"

#include <cmath>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUForceFieldAffector* PUForceFieldAffector::create()
{
    return puCreate<PUForceFieldAffector>();
}

void PUForceFieldAffector::setForceFieldType(PUForceFieldType type)
{
    // Stored even while generation is suppressed, because prepare() later reads the member. The
    // other setters that forward to the field follow the same pattern.
    _forceFieldType = type;
    if (!_suppressGeneration)
        _forceField.setForceFieldType(type);
}

void PUForceFieldAffector::setOctaves(unsigned short octaves)
{
    _octaves = octaves;
    if (!_suppressGeneration)
        _forceField.setOctaves(octaves);
}

void PUForceFieldAffector::setFrequency(double frequency)
{
    _frequency = frequency;
    if (!_suppressGeneration)
        _forceField.setFrequency(frequency);
}

void PUForceFieldAffector::setAmplitude(double amplitude)
{
    _amplitude = amplitude;
    if (!_suppressGeneration)
        _forceField.setAmplitude(amplitude);
}

void PUForceFieldAffector::setPersistence(double persistence)
{
    _persistence = persistence;
    if (!_suppressGeneration)
        _forceField.setPersistence(persistence);
}

void PUForceFieldAffector::setForceFieldSize(unsigned int size)
{
    _forceFieldSize = size;
    if (!_suppressGeneration)
        _forceField.setForceFieldSize(size);
}

void PUForceFieldAffector::setWorldSize(const Vec3& worldSize)
{
    _worldSize = worldSize;
    if (!_suppressGeneration)
        _forceField.setWorldSize(worldSize);
}

void PUForceFieldAffector::setMovement(const Vec3& movement)
{
    _movement = movement;
    _movementSet = !movement.isZero();
}

void PUForceFieldAffector::setMovementFrequency(float frequency)
{
    // The value is the duration of one full swing in the units of deltaTime, not a rate: 2 means
    // one swing per 2 units of time.
    _movementFrequency = frequency;
    _movementSet = frequency > 0.0f;
}

void PUForceFieldAffector::notifyStart()
{
    // Restarts the swing at phase zero, where the sine and so the displacement are 0.
    _movementFrequencyCount = 0.0f;
}

void PUForceFieldAffector::prepare()
{
    _forceField.initialise(_forceFieldType, getDerivedPosition(), _forceFieldSize, _octaves, _frequency, _amplitude,
                           _persistence, _worldSize);
    // Remembers the corner of the box at rest. preUpdateAffector overwrites the field's own
    // corner, so without this copy the displacements would add up from frame to frame.
    _basePosition = _forceField.getForceFieldPositionBase();
}

void PUForceFieldAffector::preUpdateAffector(float deltaTime)
{
    // A frame longer than a whole period is skipped and the box keeps its last place. This bound
    // is also what lets the single subtraction below bring the counter back into range.
    if (!_movementSet || deltaTime > _movementFrequency)
        return;
    _movementFrequencyCount += deltaTime;
    // With a period of 2, a count of 1.9 and a frame of 0.2, the count reaches 2.1 and wraps to
    // 0.1. Subtracting instead of resetting to 0 keeps the remainder, so the swing has no jump.
    if (_movementFrequencyCount > _movementFrequency)
        _movementFrequencyCount -= _movementFrequency;
    // One period spans a full sine wave, so the factor runs between -1 and 1. A count of 0.1 in a
    // period of 2 gives about 0.309, which moves the box by 3.09 for a movement of 10.
    const double swing = std::sin(static_cast<double>(_movementFrequencyCount) * 2.0 * M_PI / _movementFrequency);
    _displacement = _movement * static_cast<float>(swing);
    // Offsets from the resting corner, not from the present one.
    _forceField.setForceFieldPositionBase(_basePosition + _displacement);
}

void PUForceFieldAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // _force is a scratch member overwritten for each particle, and it is zero for a particle
    // outside the box.
    _forceField.determineForce(particle->position, _force, _delta);
    if (_ignoreNegativeX)
        _force.x = 0.0f;
    if (_ignoreNegativeY)
        _force.y = 0.0f;
    if (_ignoreNegativeZ)
        _force.z = 0.0f;
    // Scaled by the frame time, so the push builds up over time: a force of 0.3 with scale 400
    // over 0.05 adds 6 to the direction.
    particle->direction += _force * (_scaleForce * deltaTime);
}

void PUForceFieldAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* field = dynamic_cast<PUForceFieldAffector*>(affector);
    if (!field)
        return;
    // The members are written directly instead of through the setters, so copying generates
    // nothing in the target's field. The field itself, the resting corner and the swing counter
    // are not copied; the target's prepare() sets up the first two.
    field->_forceFieldType = _forceFieldType;
    field->_delta = _delta;
    field->_scaleForce = _scaleForce;
    field->_octaves = _octaves;
    field->_frequency = _frequency;
    field->_amplitude = _amplitude;
    field->_persistence = _persistence;
    field->_forceFieldSize = _forceFieldSize;
    field->_worldSize = _worldSize;
    field->_ignoreNegativeX = _ignoreNegativeX;
    field->_ignoreNegativeY = _ignoreNegativeY;
    field->_ignoreNegativeZ = _ignoreNegativeZ;
    field->_movementSet = _movementSet;
    field->_movementFrequency = _movementFrequency;
    field->_movement = _movement;
}

bool PUForceFieldAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUForceFieldAffector*>(prop->parent->context);
    const std::string& name = prop->name;
    // Every value is set with the field's generation suppressed.
    affector->suppressGeneration(true);
    // Stays false for an unknown property, an unknown type word or a value that cannot be read.
    bool taken = false;
    float real = 0.0f;
    unsigned count = 0;
    if (isOneOf(name, {PU_KW_FORCEFIELD_TYPE})) {
        std::string word;
        if (readString(compiler, prop, &word)) {
            if (isPUKeyword(word, PU_KW_REALTIME)) {
                affector->setForceFieldType(FF_REALTIME_CALC);
                taken = true;
            } else if (isPUKeyword(word, PU_KW_MATRIX)) {
                affector->setForceFieldType(FF_MATRIX_CALC);
                taken = true;
            }
        }
    } else if (isOneOf(name, {PU_KW_DELTA})) {
        taken = apply(readReal, compiler, prop, affector, &PUForceFieldAffector::setDelta);
    } else if (isOneOf(name, {PU_KW_FORCE})) {
        taken = apply(readReal, compiler, prop, affector, &PUForceFieldAffector::setScaleForce);
    } else if (isOneOf(name, {PU_KW_OCTAVES})) {
        // The assignment inside the condition is intended: it records the outcome and lets the
        // setter run only when a value was read. The cast keeps the low bits, so with a 16-bit
        // short 65537 becomes 1.
        if ((taken = readUInt(compiler, prop, &count)))
            affector->setOctaves(static_cast<unsigned short>(count));
    } else if (isOneOf(name, {PU_KW_FREQUENCY})) {
        // Read in single precision and widened to the double that the setter takes, as for the
        // amplitude and persistence below.
        if ((taken = readReal(compiler, prop, &real)))
            affector->setFrequency(real);
    } else if (isOneOf(name, {PU_KW_AMPLITUDE})) {
        if ((taken = readReal(compiler, prop, &real)))
            affector->setAmplitude(real);
    } else if (isOneOf(name, {PU_KW_PERSISTENCE})) {
        if ((taken = readReal(compiler, prop, &real)))
            affector->setPersistence(real);
    } else if (isOneOf(name, {PU_KW_FORCEFIELD_SIZE})) {
        taken = apply(readUInt, compiler, prop, affector, &PUForceFieldAffector::setForceFieldSize);
    } else if (isOneOf(name, {PU_KW_WORLDSIZE})) {
        taken = apply(readVector3, compiler, prop, affector, &PUForceFieldAffector::setWorldSize);
    } else if (isOneOf(name, {PU_KW_IGNORE_NEGATIVE_X})) {
        taken = apply(readBool, compiler, prop, affector, &PUForceFieldAffector::setIgnoreNegativeX);
    } else if (isOneOf(name, {PU_KW_IGNORE_NEGATIVE_Y})) {
        taken = apply(readBool, compiler, prop, affector, &PUForceFieldAffector::setIgnoreNegativeY);
    } else if (isOneOf(name, {PU_KW_IGNORE_NEGATIVE_Z})) {
        taken = apply(readBool, compiler, prop, affector, &PUForceFieldAffector::setIgnoreNegativeZ);
    } else if (isOneOf(name, {PU_KW_MOVEMENT})) {
        taken = apply(readVector3, compiler, prop, affector, &PUForceFieldAffector::setMovement);
    } else if (isOneOf(name, {PU_KW_MOVEMENT_FREQUENCY})) {
        taken = apply(readReal, compiler, prop, affector, &PUForceFieldAffector::setMovementFrequency);
    }
    // The branches above must fall through to this line rather than return early; otherwise
    // generation would stay suppressed and later setter calls would no longer reach the field.
    affector->suppressGeneration(false);
    return taken;
}

} // namespace rook
