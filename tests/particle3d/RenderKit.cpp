/*
 * Places particles by hand or loads whole effects from scripts, for tests that look at what a
 * render draws. Hand-made techniques get their records straight from the pool, with no emitter
 * involved, and particle reads them back in the order they were added. makeSystem writes the
 * optional material and the script, then loads the script.
 */
#include "tests/particle3d/RenderKit.h"

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "tests/support/ImageEncoders.h"

using namespace rook;

namespace rooktest {

void RenderFixture::TearDown()
{
    // The pool goes first, so autoreleased objects let go while the base fixture is still set up.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    Sprite3DFixture::TearDown();
}

PUParticleSystem3D* RenderFixture::techniqueWithParticles(uint32_t quota, size_t count, const std::vector<Vec3>& positions)
{
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->setParticleQuota(quota);
    for (size_t i = 0; i < count; ++i) {
        auto* p = new PUParticle3D();
        // With two positions and four particles the indices used are 0, 1, 1, 1. The list must not
        // be empty, since size() - 1 would wrap.
        p->position = positions[std::min(i, positions.size() - 1)];
        p->width = 2;
        p->height = 4;
        p->depth = 6;
        technique->getParticlePool().addFree(p);
        technique->getParticlePool().takeFree();
    }
    return technique;
}

PUParticle3D* RenderFixture::particle(PUParticleSystem3D* technique, size_t i)
{
    auto it = technique->getParticlePool().activeList().begin();
    // There is no bounds check: i must be below the number of active particles.
    std::advance(it, static_cast<std::ptrdiff_t>(i));
    return static_cast<PUParticle3D*>(*it);
}

std::string RenderFixture::writeTexture(const std::string& relative, const Vec4& colour)
{
    Bytes pixels;
    // Sixteen equal pixels fill the 4 x 4 picture. Colour parts run from 0 to 1 and are cut, not
    // rounded: 0.5 becomes 127.
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {static_cast<uint8_t>(colour.x * 255), static_cast<uint8_t>(colour.y * 255),
                                     static_cast<uint8_t>(colour.z * 255), static_cast<uint8_t>(colour.w * 255)});
    const Bytes png = encodePng(pixels, 4, 4, 4);
    return dir.write(relative, std::string(png.begin(), png.end()));
}

PUParticleSystem3D* RenderFixture::makeSystem(const std::string& name, const std::vector<ScriptObject>& objects,
                                              const std::vector<ScriptObject>& materials)
{
    // Written before the script is loaded, so that the material file is already there.
    if (!materials.empty())
        dir.write("materials/" + name + ".material", scriptOf(materials));
    return PUParticleSystem3D::create(dir.write("scripts/" + name + ".pu", scriptOf(objects)));
}

PUParticleSystem3D* RenderFixture::technique(PUParticleSystem3D* system, size_t i)
{
    if (!system || i >= system->getChildrenCount())
        return nullptr;
    return dynamic_cast<PUParticleSystem3D*>(system->getChildren()[i]);
}

} // namespace rooktest
