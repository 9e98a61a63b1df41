// The force field of the force-field affector: a box of space (its minimum corner at the
// position base, its size the world size) in which the force at a point comes from a
// calculation factory. Also the factories: the real-time one evaluates the noise gradient anew
// for each particle and frame.
#pragma once

#include <cstdint>

#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/affectors/forces/PUNoise3D.h"

namespace rook {

enum PUForceFieldType : int32_t { FF_REALTIME_CALC = 0, FF_MATRIX_CALC = 1 };

class PUForceFieldCalculationFactory {
public:
    PUForceFieldCalculationFactory() = default;
    virtual ~PUForceFieldCalculationFactory();

    virtual void generate(unsigned int forceFieldSize, unsigned short octaves, double frequency, double amplitude,
                          double persistence, const Vec3& worldSize) = 0;
    // The force at position (relative to the box's minimum corner).
    virtual void determineForce(const Vec3& position, Vec3& force, float delta) = 0;

    // Each setter stores its value and generates again.
    virtual unsigned short getOctaves() const { return _octaves; }
    virtual void setOctaves(unsigned short octaves);
    virtual double getFrequency() const { return _frequency; }
    virtual void setFrequency(double frequency);
    virtual double getAmplitude() const { return _amplitude; }
    virtual void setAmplitude(double amplitude);
    virtual double getPersistence() const { return _persistence; }
    virtual void setPersistence(double persistence);
    virtual unsigned int getForceFieldSize() const { return 1; }
    // Nothing for a size of 0.
    virtual void setForceFieldSize(unsigned int forceFieldSize);
    virtual const Vec3& getWorldSize() const { return _worldSize; }
    // Nothing for a size of (0, 0, 0).
    virtual void setWorldSize(const Vec3& worldSize);

    const Vec3& getMapScale() const { return _mapScale; }
    const Vec3& getMappedPosition() const { return _mappedPosition; }

protected:
    void regenerate() { generate(getForceFieldSize(), _octaves, _frequency, _amplitude, _persistence, _worldSize); }

    PUNoise3D _noise3D;
    unsigned short _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 1.0;
    Vec3 _mapScale;
    Vec3 _worldSize{500.0f, 500.0f, 500.0f};
    Vec3 _mappedPosition;
};

class PURealTimeForceFieldCalculationFactory : public PUForceFieldCalculationFactory {
public:
    void generate(unsigned int forceFieldSize, unsigned short octaves, double frequency, double amplitude,
                  double persistence, const Vec3& worldSize) override;
    // The noise differences on both sides of the point along each axis; no force outside the box.
    void determineForce(const Vec3& position, Vec3& force, float delta) override;
};

class PUForceField {
public:
    PUForceField() = default;
    virtual ~PUForceField();
    PUForceField(const PUForceField&) = delete;
    PUForceField& operator=(const PUForceField&) = delete;

    // Makes the factory of type and generates, then centres the box on position.
    virtual void initialise(PUForceFieldType type, const Vec3& position, unsigned int forceFieldSize,
                            unsigned short octaves, double frequency, double amplitude, double persistence,
                            const Vec3& worldSize);
    virtual void initialise(PUForceFieldType type, unsigned int forceFieldSize, unsigned short octaves,
                            double frequency, double amplitude, double persistence, const Vec3& worldSize);
    // Each setter stores its value and passes it on to the factory, when there is one.
    virtual unsigned short getOctaves() const { return _octaves; }
    virtual void setOctaves(unsigned short octaves);
    virtual double getFrequency() const { return _frequency; }
    virtual void setFrequency(double frequency);
    virtual double getAmplitude() const { return _amplitude; }
    virtual void setAmplitude(double amplitude);
    virtual double getPersistence() const { return _persistence; }
    virtual void setPersistence(double persistence);
    virtual unsigned int getForceFieldSize() const { return _forceFieldSize; }
    virtual void setForceFieldSize(unsigned int forceFieldSize);
    virtual const Vec3& getWorldSize() const { return _worldSize; }
    virtual void setWorldSize(const Vec3& worldSize);

    // The force at a world position; zero without a factory.
    void determineForce(const Vec3& position, Vec3& force, float delta);
    const Vec3& getForceFieldPositionBase() const { return _forceFieldPositionBase; }
    void setForceFieldPositionBase(const Vec3& base) { _forceFieldPositionBase = base; }
    PUForceFieldType getForceFieldType() const { return _forceFieldType; }
    // With a factory, initialises again for the type.
    void setForceFieldType(PUForceFieldType type);
    // A new real-time factory (the matrix type makes none and keeps the one held).
    PUForceFieldCalculationFactory* createForceFieldCalculationFactory(PUForceFieldType type);
    PUForceFieldCalculationFactory* getForceFieldCalculationFactory() const { return _factory; }

private:
    unsigned short _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 1.0;
    Vec3 _worldSize{500.0f, 500.0f, 500.0f};
    unsigned int _forceFieldSize = 64;
    PUForceFieldCalculationFactory* _factory = nullptr;   // owned
    Vec3 _forceFieldPositionBase;
    PUForceFieldType _forceFieldType = FF_REALTIME_CALC;
};

} // namespace rook
