/*
 * Draws particles as whole model sprites, which are visited one by one instead of being merged
 * into a shared buffer. The first visible draw makes the sprites and measures the model; every
 * draw then pairs the active particles with sprites by their place in the list. A sprite may
 * therefore serve another particle in the next frame, so its matrix, colour and opacity are set
 * anew each time. The sprite list holds a reference to each sprite, which reset gives back.
 */
#include "rook/particle3d/pu/renders/PUParticle3DModelRender.h"

#include <new>

#include "rook/3d/AABB.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/particle3d/Particle3D.h"
#include "rook/particle3d/ParticleSystem3D.h"
#include "rook/scene/Node.h"

namespace rook {

namespace {

// A colour channel of 0..1 as a byte, truncated; channels outside 0..1 (affectors may overshoot)
// are held at the ends instead of wrapping.
uint8_t byteOf(float channel)
{
    if (!(channel > 0.0f)) // NaN too
        return 0;
    // Truncation makes 0.5 into 127, and 1.5 is held at 255.
    return static_cast<uint8_t>((channel < 1.0f ? channel : 1.0f) * 255.0f);
}

} // namespace

PUParticle3DModelRender::PUParticle3DModelRender()
{
    autoRotate = true;
}

PUParticle3DModelRender::~PUParticle3DModelRender()
{
    reset();
}

PUParticle3DModelRender* PUParticle3DModelRender::create(const std::string& modelFile, const std::string& texFile)
{
    auto* render = new (std::nothrow) PUParticle3DModelRender();
    if (!render)
        return nullptr;
    // Only the names are noted here; the model is first loaded by render.
    render->_modelFile = modelFile;
    render->_texFile = texFile;
    render->autorelease();
    return render;
}

void PUParticle3DModelRender::reset()
{
    for (Sprite3D* sprite : _spriteList)
        sprite->release();
    _spriteList.clear();
}

void PUParticle3DModelRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (!_isVisible)
        return;
    if (_spriteList.empty()) {
        for (uint32_t i = 0; i < system->getParticleQuota(); ++i) {
            Sprite3D* sprite = Sprite3D::create(_modelFile);
            if (!sprite)
                continue;
            sprite->setTexture(_texFile);
            // Copied when the sprite is made: a later change of the system's blend function
            // reaches the sprites only after a reset.
            sprite->setBlendFunc(system->getBlendFunc());
            sprite->setCullFaceEnabled(false);
            sprite->retain();
            _spriteList.push_back(sprite);
        }
        if (_spriteList.empty()) {
            // When not one sprite could be made the render hides itself, so that later frames do
            // not try the whole quota again.
            _isVisible = false;
            return;
        }
        // One sprite's box serves for all, since they share the model file. A model 2 wide under a
        // particle 5 wide is scaled by 2.5.
        const AABB& box = _spriteList[0]->getAABB();
        _spriteSize = box._max - box._min;
    }

    Quaternion q;
    transform.getRotation(&q);
    size_t i = 0;
    for (Particle3D* particle : system->getParticlePool().activeList()) {
        if (i >= _spriteList.size())
            break;
        Mat4 m;
        // The particle's own orientation acts first, then the rotation of the system's transform.
        Mat4::createRotation(q * particle->orientation, &m);
        // A flat model (zero extent along an axis) keeps its unit scale along that axis.
        m.scale(_spriteSize.x != 0.0f ? particle->width / _spriteSize.x : 1.0f,
                _spriteSize.y != 0.0f ? particle->height / _spriteSize.y : 1.0f,
                _spriteSize.z != 0.0f ? particle->depth / _spriteSize.z : 1.0f);
        // Written straight into the translation column, so neither the rotation nor the scale
        // moves the position.
        m.m[12] = particle->position.x;
        m.m[13] = particle->position.y;
        m.m[14] = particle->position.z;
        Sprite3D* sprite = _spriteList[i];
        if (sprite->getCameraMask() != system->getCameraMask())
            sprite->setCameraMask(system->getCameraMask());
        const Vec4& c = particle->color;
        sprite->setColor(Color3B(byteOf(c.x), byteOf(c.y), byteOf(c.z)));
        sprite->setOpacity(byteOf(c.w));
        sprite->visit(renderer, m, FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY);
        ++i;
    }
}

PUParticle3DModelRender* PUParticle3DModelRender::clone()
{
    // The copy starts with no sprites and makes its own at its first draw.
    PUParticle3DModelRender* render = create(_modelFile, _texFile);
    if (render)
        copyAttributesTo(render);
    return render;
}

} // namespace rook
