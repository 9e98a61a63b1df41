// The state of every particle of a particle system, kept as one C array per attribute, each
// holding one value per particle up to the maximum count.
//
// A plain record: no reference count, no virtual operations and no destructor work. Whoever
// initialises it releases its arrays (release), which leaves the record reusable.
#pragma once

namespace rook {

class ParticleData {
public:
    // The most particles one record (and so one particle system) may hold.
    static constexpr unsigned int MAX_COUNT = 65536;

    float* posx;
    float* posy;
    float* startPosX;
    float* startPosY;

    float* colorR;
    float* colorG;
    float* colorB;
    float* colorA;

    float* deltaColorR;
    float* deltaColorG;
    float* deltaColorB;
    float* deltaColorA;

    float* size;
    float* deltaSize;
    float* rotation;
    float* deltaRotation;
    float* timeToLive;
    unsigned int* atlasIndex;

    // Gravity mode.
    struct {
        float* dirX;
        float* dirY;
        float* radialAccel;
        float* tangentialAccel;
    } modeA;

    // Radius mode.
    struct {
        float* angle;
        float* degreesPerSecond;
        float* radius;
        float* deltaRadius;
    } modeB;

    unsigned int maxCount;

    // Count 0, every array null.
    ParticleData();

    // Allocates every array for count particles (0 < count <= MAX_COUNT) and sets the maximum
    // count; arrays of an earlier init are freed first. False, with every array freed and the
    // count 0, when an allocation fails or the count is out of range.
    bool init(int count);
    // Frees every array and sets it to null; the maximum count stays.
    void release();

    unsigned int getMaxCount() const { return maxCount; }

    // Copies every attribute of particle p2 into particle p1; nothing when either index is
    // outside the arrays (or there are none).
    void copyParticle(int p1, int p2);
    // Copies the first count particles of other (all attributes) into this record's first
    // slots; count is clipped to both records.
    void copyParticlesFrom(const ParticleData& other, unsigned int count);

    // Calls f with a reference to every float array pointer of the record.
    template <typename F>
    void forEachFloatArray(F f)
    {
        float** arrays[] = {&posx, &posy, &startPosX, &startPosY, &colorR, &colorG, &colorB, &colorA,
                            &deltaColorR, &deltaColorG, &deltaColorB, &deltaColorA, &size, &deltaSize,
                            &rotation, &deltaRotation, &timeToLive, &modeA.dirX, &modeA.dirY,
                            &modeA.radialAccel, &modeA.tangentialAccel, &modeB.angle,
                            &modeB.degreesPerSecond, &modeB.radius, &modeB.deltaRadius};
        for (float** array : arrays)
            f(*array);
    }
};

} // namespace rook
