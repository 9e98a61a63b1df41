// What the render tests share: the headless GL scene of the 3D tests (a perspective camera at
// (0, 0, 3) looking down -z, the test cube written as model files), techniques holding
// particles placed by hand, and effect scripts with materials and textures written beside them.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "tests/3d/Sprite3DFixture.h"
#include "tests/particle3d/ScriptText.h"

namespace rook {
class PUParticle3D;
class PUParticleSystem3D;
} // namespace rook

namespace rooktest {

class RenderFixture : public Sprite3DFixture {
protected:
    void TearDown() override;

    // A technique with the quota whose pool holds count active particles at the positions
    // (repeating the last), each 2 wide, 4 high and 6 deep, white.
    rook::PUParticleSystem3D* techniqueWithParticles(uint32_t quota, size_t count,
                                                     const std::vector<rook::Vec3>& positions = {rook::Vec3()});
    static rook::PUParticle3D* particle(rook::PUParticleSystem3D* technique, size_t i);

    // An effect script written to scripts/<name>.pu beside materials/<name>.material (the
    // material holding the texture file when not empty) and textures/<texture> (a solid
    // 4 x 4 picture of the colour); the system it makes.
    rook::PUParticleSystem3D* makeSystem(const std::string& name, const std::vector<ScriptObject>& objects,
                                         const std::vector<ScriptObject>& materials = {});
    std::string writeTexture(const std::string& relative, const rook::Vec4& colour);
    static rook::PUParticleSystem3D* technique(rook::PUParticleSystem3D* system, size_t i = 0);
};

} // namespace rooktest
