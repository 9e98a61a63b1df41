/*
 * Computes a noise-based force for points inside a box of space. The field turns a world position
 * into one relative to the box's minimum corner, and its factory maps that to the range 0 to 1 and
 * samples the noise around it. Changing a noise setting goes from the field to the factory, which
 * stores the value and generates again. The field owns its factory and replaces it when a
 * real-time field is initialised.
 */
#include "rook/particle3d/pu/affectors/forces/PUForceField.h"

#include <new>

namespace rook {

// ---- factories ----

PUForceFieldCalculationFactory::~PUForceFieldCalculationFactory() = default;

// The value is stored first because regenerate() reads its arguments from the members; the setters
// below keep the same order.
void PUForceFieldCalculationFactory::setOctaves(unsigned short octaves)
{
    _octaves = octaves;
    regenerate();
}

void PUForceFieldCalculationFactory::setFrequency(double frequency)
{
    _frequency = frequency;
    regenerate();
}

void PUForceFieldCalculationFactory::setAmplitude(double amplitude)
{
    _amplitude = amplitude;
    regenerate();
}

void PUForceFieldCalculationFactory::setPersistence(double persistence)
{
    _persistence = persistence;
    regenerate();
}

void PUForceFieldCalculationFactory::setForceFieldSize(unsigned int forceFieldSize)
{
    if (forceFieldSize == 0)
        return;
    // The size is handed straight to generate(), as this class has no member for it; regenerate()
    // passes on what getForceFieldSize() returns.
    generate(forceFieldSize, _octaves, _frequency, _amplitude, _persistence, _worldSize);
}

void PUForceFieldCalculationFactory::setWorldSize(const Vec3& worldSize)
{
    // A zero size is refused before it is stored, so the last usable one stays in force.
    if (worldSize.isZero())
        return;
    _worldSize = worldSize;
    regenerate();
}

void PURealTimeForceFieldCalculationFactory::generate(unsigned int forceFieldSize, unsigned short octaves,
                                                      double frequency, double amplitude, double persistence,
                                                      const Vec3& worldSize)
{
    _octaves = octaves;
    _frequency = frequency;
    _amplitude = amplitude;
    _persistence = persistence;
    _worldSize = worldSize;
    _noise3D.initialise(octaves, frequency, amplitude, persistence);
    // The scale maps the box to the range 0 to 1: at size 500 it is 0.002, and a coordinate of 250
    // becomes 0.5. A zero size leaves the former scale unchanged.
    if (!worldSize.isZero())
        _mapScale.set(1.0f / worldSize.x, 1.0f / worldSize.y, 1.0f / worldSize.z);
}

void PURealTimeForceFieldCalculationFactory::determineForce(const Vec3& position, Vec3& force, float delta)
{
    _mappedPosition.set(position.x * _mapScale.x, position.y * _mapScale.y, position.z * _mapScale.z);
    const Vec3& m = _mappedPosition;
    // Leaves force untouched, so the caller must have cleared it beforehand, as
    // PUForceField::determineForce does. Points exactly on the faces count as inside.
    if (m.x < 0.0f || m.x > 1.0f || m.y < 0.0f || m.y > 1.0f || m.z < 0.0f || m.z > 1.0f)
        return;
    // The sample coordinates are formed in single precision.
    auto n = [this](float x, float y, float z) { return _noise3D.noise3D(x, y, z); };
    // The difference is not divided by the distance between the samples, so delta affects the
    // strength as well as the sampling width. It is measured in mapped units: at size 500, a delta
    // of 0.01 samples 5 world units to either side. Noise values of 0.7 and 0.4 give a force of
    // 0.3.
    force.x = static_cast<float>(n(m.x + delta, m.y, m.z) - n(m.x - delta, m.y, m.z));
    force.y = static_cast<float>(n(m.x, m.y + delta, m.z) - n(m.x, m.y - delta, m.z));
    force.z = static_cast<float>(n(m.x, m.y, m.z + delta) - n(m.x, m.y, m.z - delta));
}

// ---- the field ----

PUForceField::~PUForceField()
{
    delete _factory;
}

PUForceFieldCalculationFactory* PUForceField::createForceFieldCalculationFactory(PUForceFieldType type)
{
    _forceFieldType = type;
    // Returns the held factory, which may be null, so callers must check the result.
    if (type == FF_MATRIX_CALC)
        return _factory;
    auto* factory = new (std::nothrow) PURealTimeForceFieldCalculationFactory();
    // The old factory is deleted here, so pointers obtained earlier from the getter become
    // invalid. If the allocation failed, _factory becomes null and the field gives zero force.
    delete _factory;
    _factory = factory;
    return _factory;
}

void PUForceField::initialise(PUForceFieldType type, unsigned int forceFieldSize, unsigned short octaves,
                              double frequency, double amplitude, double persistence, const Vec3& worldSize)
{
    // A matrix field without a factory has nothing to generate: it gives no force.
    if (PUForceFieldCalculationFactory* factory = createForceFieldCalculationFactory(type))
        factory->generate(forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
}

void PUForceField::initialise(PUForceFieldType type, const Vec3& position, unsigned int forceFieldSize,
                              unsigned short octaves, double frequency, double amplitude, double persistence,
                              const Vec3& worldSize)
{
    initialise(type, forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
    // Half the size is subtracted to centre the box: position (0, 0, 0) with size 500 puts the
    // corner at -250 on each axis, and the centre then maps to 0.5.
    _forceFieldPositionBase = position - worldSize * 0.5f;
}

void PUForceField::determineForce(const Vec3& position, Vec3& force, float delta)
{
    // Cleared first because the factory writes nothing for a point outside the box.
    force.set(0.0f, 0.0f, 0.0f);
    if (_factory)
        _factory->determineForce(position - _forceFieldPositionBase, force, delta);
}

void PUForceField::setForceFieldType(PUForceFieldType type)
{
    _forceFieldType = type;
    // Uses the overload without a position, so the box stays where it is.
    if (_factory)
        initialise(type, _forceFieldSize, _octaves, _frequency, _amplitude, _persistence, _worldSize);
}

void PUForceField::setOctaves(unsigned short octaves)
{
    _octaves = octaves;
    if (_factory)
        _factory->setOctaves(octaves);
}

void PUForceField::setFrequency(double frequency)
{
    _frequency = frequency;
    if (_factory)
        _factory->setFrequency(frequency);
}

void PUForceField::setAmplitude(double amplitude)
{
    _amplitude = amplitude;
    if (_factory)
        _factory->setAmplitude(amplitude);
}

void PUForceField::setPersistence(double persistence)
{
    _persistence = persistence;
    if (_factory)
        _factory->setPersistence(persistence);
}

void PUForceField::setForceFieldSize(unsigned int forceFieldSize)
{
    _forceFieldSize = forceFieldSize;
    if (_factory)
        _factory->setForceFieldSize(forceFieldSize);
}

// The minimum corner stays put, so a box from -250 to 250 resized to 1000 spans -250 to 750 until
// it is initialised with a position again.
void PUForceField::setWorldSize(const Vec3& worldSize)
{
    _worldSize = worldSize;
    if (_factory)
        _factory->setWorldSize(worldSize);
}

} // namespace rook
