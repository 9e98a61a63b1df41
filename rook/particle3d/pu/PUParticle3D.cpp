/*
 * Gives particle records their memory, their references and their behaviour copies. A record comes
 * from the slab allocator or from the general heap, one compile-time choice that new and delete
 * must share. It then takes an entity and behaviour clones, and its destructor gives back one
 * reference on each. Emission, update and expiry are passed on to the behaviour copies in the
 * order of the templates they were cloned from.
 */
#include "rook/particle3d/pu/PUParticle3D.h"

#include "rook/foundation/Ref.h"
#include "rook/foundation/SlabAllocator.h"
#include "rook/particle3d/pu/behaviours/PUBehaviour.h"

namespace rook {

float PUParticle3D::DEFAULT_TTL = 10.0f;
float PUParticle3D::DEFAULT_MASS = 1.0f;

namespace {

// Large enough for the records of a common technique in a few slabs.
constexpr std::size_t RECORD_SLAB_BYTES = 65536;

#if defined(ROOK_ADDRESS_SANITIZER)
constexpr bool RECORDS_IN_SLABS = false;
#else
constexpr bool RECORDS_IN_SLABS = true;
#endif

// Never destroyed: records may be deleted by destructors of static objects at exit.
SlabAllocator& recordSlabs()
{
    static auto* allocator =
        new SlabAllocator(__STDCPP_DEFAULT_NEW_ALIGNMENT__, 4 * sizeof(PUParticle3D), RECORD_SLAB_BYTES);
    return *allocator;
}

} // namespace

void* PUParticle3D::operator new(std::size_t size)
{
    if (void* block = operator new(size, std::nothrow))
        return block;
    throw std::bad_alloc();
}

void* PUParticle3D::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (RECORDS_IN_SLABS)
        return recordSlabs().allocate(size);
    return ::operator new(size, std::nothrow);
}

void PUParticle3D::operator delete(void* block, std::size_t size) noexcept
{
    if (RECORDS_IN_SLABS)
        recordSlabs().deallocate(block, size);
    else
        ::operator delete(block, size);
}

PUParticle3D::PUParticle3D() = default;

PUParticle3D::~PUParticle3D()
{
    if (entity)
        entity->release();
    for (PUBehaviour* behaviour : behaviours)
        behaviour->release();
}

void PUParticle3D::setEntity(Ref* newEntity)
{
    setRetained(entity, newEntity);
}

float PUParticle3D::calculateVelocity() const
{
    // With an emission velocity of 10, a scaled emission length of 2 and a direction now 3 long,
    // the speed is 10 * (3 / 2) = 15. A stored length of 0 cannot divide, so the direction's
    // length alone scales the speed then.
    if (emissionScaledDirectionLength != 0.0f)
        return emissionVelocity * (direction.length() / emissionScaledDirectionLength);
    return emissionVelocity * direction.length();
}

void PUParticle3D::updateBehaviours(float timeElapsed)
{
    for (PUBehaviour* behaviour : behaviours)
        behaviour->updateBehaviour(this, timeElapsed);
}

void PUParticle3D::copyBehaviours(const std::vector<PUBehaviour*>& templates)
{
    for (PUBehaviour* behaviour : templates) {
        PUBehaviour* copy = behaviour->clone();
        if (!copy)
            continue;
        copy->retain();
        behaviours.push_back(copy);
    }
}

void PUParticle3D::initForEmission()
{
    // Assigned, not or-ed: a record taken from the pool again still carries the EXPIRED flag of
    // its last life, and this drops it.
    eventFlags = EMITTED;
    timeFraction = 0.0f;
    frozen = false;
    for (PUBehaviour* behaviour : behaviours)
        behaviour->initParticleForEmission(this);
}

void PUParticle3D::initForExpiration(float timeElapsed)
{
    for (PUBehaviour* behaviour : behaviours)
        behaviour->initParticleForExpiration(this, timeElapsed);
}

} // namespace rook
