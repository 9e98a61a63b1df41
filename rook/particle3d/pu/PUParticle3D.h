// The particle record of the particle-universe system: the base record plus what emitters,
// affectors, observers and renders of a technique track per particle. Emitter and technique
// particles carry a clone of the emitter or technique they stand for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "rook/particle3d/Particle3D.h"

namespace rook {

class PUBehaviour;
class PUEmitter;
class Ref;

class PUParticle3D : public Particle3D {
public:
    enum ParticleType : int32_t { VISUAL = 0, TECHNIQUE = 1, EMITTER = 2, AFFECTOR = 3, SYSTEM = 4 };
    enum ReservedFlags : uint32_t { EXPIRED = 1, EMITTED = 2, COLLIDED = 4 };

    static float DEFAULT_TTL;
    static float DEFAULT_MASS;

    PUParticle3D();
    // Releases the carried entity and the behaviour copies.
    ~PUParticle3D() override;
    PUParticle3D(const PUParticle3D&) = delete;
    PUParticle3D& operator=(const PUParticle3D&) = delete;

    // Records are cut out of slabs of their own, so that the records a technique makes one after
    // another (its pools' records, which it makes all at once) sit next to each other in memory
    // in the order it emits them. Under the address sanitizer they come from the general
    // allocator, so that a use after free is caught.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    // The speed: the emission speed scaled by how the direction's length changed since.
    float calculateVelocity() const;
    // Gives the particle its own size; a 0 keeps the current value of that dimension.
    void setOwnDimensions(float newWidth, float newHeight, float newDepth)
    {
        ownDimensions = true;
        if (newWidth != 0.0f)
            width = newWidth;
        if (newHeight != 0.0f)
            height = newHeight;
        if (newDepth != 0.0f)
            depth = newDepth;
        calculateBoundingSphereRadius();
    }
    void calculateBoundingSphereRadius() { radius = 0.5f * std::max(depth, std::max(width, height)); }
    // Ages the particle (time fraction) and runs its behaviours.
    void process(float timeElapsed)
    {
        timeFraction = (totalTimeToLive - timeToLive) / totalTimeToLive;
        if (!behaviours.empty())
            updateBehaviours(timeElapsed);
    }
    // Appends a retained clone of each template.
    void copyBehaviours(const std::vector<PUBehaviour*>& templates);
    void initForEmission();
    void initForExpiration(float timeElapsed);
    // Takes one reference on entity (releasing the one held before).
    void setEntity(Ref* newEntity);

    // What every update and draw of a particle reads first, right after the values of the base:
    // the record's first cache lines hold all of it.
    PUEmitter* parentEmitter = nullptr;
    // Side by side, the direction followed by the time to live: the plain update writes the
    // latest position as four floats, the fourth over the direction's first (written after it),
    // and reads the direction as four (the fourth unused). See the layout checks below.
    Vec3 latestPosition;
    Vec3 direction;
    float timeToLive = DEFAULT_TTL;
    float totalTimeToLive = DEFAULT_TTL;
    float timeFraction = 0.0f;
    float radius = 0.87f;
    float zRotation = 0.0f;
    uint32_t eventFlags = 0;
    bool ownDimensions = false;
    bool frozen = false;
    Vec4 emissionColor{1.0f, 1.0f, 1.0f, 1.0f};

    Ref* entity = nullptr;
    Ref* visualData = nullptr;
    ParticleType particleType = VISUAL;
    Vec3 emissionPosition;
    Vec3 emissionDirection;
    float emissionDirectionLength = 0.0f;
    float emissionVelocity = 0.0f;
    float emissionScaledDirectionLength = 0.0f;
    Vec3 rotationAxis{0.0f, 0.0f, 1.0f};
    float zRotationSpeed = 0.0f;
    Quaternion emissionOrientation;
    float rotationSpeed = 0.0f;
    std::vector<PUBehaviour*> behaviours;
    float mass = DEFAULT_MASS;
    float textureAnimationTimeStep = 0.1f;
    float textureAnimationTimeStepCount = 0.0f;
    uint16_t textureCoordsCurrent = 0;
    bool textureAnimationDirectionUp = true;

    bool hasEventFlags(uint32_t flags) const { return (eventFlags & flags) != 0; }
    void addEventFlags(uint32_t flags) { eventFlags |= flags; }

private:
    void updateBehaviours(float timeElapsed);
};

#if defined(__GNUC__)
// The layout that the four-float reads and writes rely on (the plain update's motion in
// PUParticleSystem3D.cpp, the growth kernel in PUParticleKernels.h, the quad render's corners):
// each reads four floats from a value of three and uses the first three, so the fourth must lie
// inside the record; the latest position is written as four, so the direction, written after it,
// must follow it at once. offsetof of a class with virtual functions is conditionally supported:
// GCC and Clang give the layout they build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace puLayout {
constexpr std::size_t floats(std::size_t n)
{
    return n * sizeof(float);
}
// The position, read with the orientation's first float.
static_assert(offsetof(PUParticle3D, orientation) == offsetof(PUParticle3D, position) + floats(3),
              "the orientation follows the position");
// The three sizes, read as four with what follows the depth (the first bytes of the values this
// record adds to the base's).
static_assert(offsetof(PUParticle3D, height) == offsetof(PUParticle3D, width) + floats(1) &&
                  offsetof(PUParticle3D, depth) == offsetof(PUParticle3D, width) + floats(2) &&
                  offsetof(PUParticle3D, width) + floats(4) <= sizeof(PUParticle3D),
              "the sizes lie side by side, within the record");
// The latest position, written as four over the direction's first; the direction, read with the
// time to live's.
static_assert(offsetof(PUParticle3D, direction) == offsetof(PUParticle3D, latestPosition) + floats(3),
              "the direction follows the latest position");
static_assert(offsetof(PUParticle3D, timeToLive) == offsetof(PUParticle3D, direction) + floats(3),
              "the time to live follows the direction");
} // namespace puLayout
#pragma GCC diagnostic pop
#endif

} // namespace rook
