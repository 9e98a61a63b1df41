/*
 * Allocates, frees and copies the parallel arrays that hold the particles' attributes. The float
 * arrays are handled through forEachFloatArray and atlasIndex, being of another type, separately
 * beside them. An init succeeds for all arrays or for none, so a non-null posx stands for the
 * whole set.
 */
#include "rook/scene/particles/ParticleData.h"

#include <cstdlib>
#include <cstring>

namespace rook {

// The pointers must be null before the first init, which begins by freeing them.
ParticleData::ParticleData()
{
    forEachFloatArray([](float*& array) { array = nullptr; });
    atlasIndex = nullptr;
    maxCount = 0;
}

bool ParticleData::init(int count)
{
    release();
    maxCount = 0;
    if (count <= 0 || static_cast<unsigned int>(count) > MAX_COUNT)
        return false;
    const size_t n = static_cast<size_t>(count);
    bool ok = true;
    forEachFloatArray([&](float*& array) {
        array = static_cast<float*>(std::malloc(n * sizeof(float)));
        // A failure is remembered while the loop goes on; release can then free the mixture, as
        // free ignores null.
        ok = ok && array != nullptr;
    });
    atlasIndex = static_cast<unsigned int*>(std::malloc(n * sizeof(unsigned int)));
    if (!ok || !atlasIndex) {
        release();
        return false;
    }
    maxCount = static_cast<unsigned int>(count);
    return true;
}

void ParticleData::release()
{
    forEachFloatArray([](float*& array) {
        std::free(array);
        array = nullptr;
    });
    std::free(atlasIndex);
    atlasIndex = nullptr;
}

void ParticleData::copyParticle(int p1, int p2)
{
    // The test of posx is needed because release keeps maxCount.
    if (!posx || p1 < 0 || p2 < 0 || static_cast<unsigned int>(p1) >= maxCount ||
        static_cast<unsigned int>(p2) >= maxCount)
        return;
    forEachFloatArray([p1, p2](float*& array) { array[p1] = array[p2]; });
    atlasIndex[p1] = atlasIndex[p2];
}

void ParticleData::copyParticlesFrom(const ParticleData& other, unsigned int count)
{
    if (!posx || !other.posx)
        return;
    if (count > maxCount)
        count = maxCount;
    if (count > other.maxCount)
        count = other.maxCount;
    if (count == 0)
        return;
    // The two records list their arrays in the same order.
    auto& source = const_cast<ParticleData&>(other);
    // The record has 25 float arrays, so 32 places suffice; the list must not outgrow them.
    float* sources[32];
    int k = 0;
    source.forEachFloatArray([&](float*& array) { sources[k++] = array; });
    k = 0;
    forEachFloatArray([&](float*& array) { std::memcpy(array, sources[k++], count * sizeof(float)); });
    std::memcpy(atlasIndex, other.atlasIndex, count * sizeof(unsigned int));
}

} // namespace rook
