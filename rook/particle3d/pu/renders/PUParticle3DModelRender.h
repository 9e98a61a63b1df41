// One 3D model sprite per particle, turned and sized by the particle. The sprites are made at
// the first draw, one per unit of particle quota; particles beyond them are not drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/renders/PURender.h"

namespace rook {

class Sprite3D;

class PUParticle3DModelRender : public PURender {
public:
    static PUParticle3DModelRender* create(const std::string& modelFile, const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PUParticle3DModelRender* clone() override;
    // Gives up the sprites; the next draw makes them again.
    void reset() override;
    // A sprite per unit of quota, each counted as SPRITE_BYTES.
    uint64_t preparedBytes(uint32_t quota) const override { return uint64_t(quota) * SPRITE_BYTES; }
    // What a sprite of the model takes, estimated: the node, its meshes' commands and program
    // states (the model's vertices are shared by its sprites).
    static constexpr uint64_t SPRITE_BYTES = 4096;

    const std::string& getModelFile() const { return _modelFile; }
    const std::string& getTextureFile() const { return _texFile; }
    const std::vector<Sprite3D*>& getSprites() const { return _spriteList; }
    const Vec3& getSpriteSize() const { return _spriteSize; }

protected:
    PUParticle3DModelRender();
    ~PUParticle3DModelRender() override;

    std::vector<Sprite3D*> _spriteList;
    std::string _modelFile;
    std::string _texFile;
    Vec3 _spriteSize;
};

} // namespace rook
