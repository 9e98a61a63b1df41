// An axis-aligned box per active particle, its texture turned by the particle's z rotation.
#include <algorithm>
#include <new>

#include "rook/foundation/math/Mat4.h"
#include "rook/particle3d/ParticleSystem3D.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"

namespace rook {

// The texture file is all a caller has to give: createWith runs the GL set-up, while the buffers
// wait for the first draw that has an active particle.
PUParticle3DBoxRender* PUParticle3DBoxRender::create(const std::string& texFile)
{
    return createWith<PUParticle3DBoxRender>(texFile);
}

void PUParticle3DBoxRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    ParticlePool& pool = system->getParticlePool();
    if (!_isVisible || pool.activeCount() == 0)
        return;
    Vec3 backward;
    cameraBasis(nullptr, nullptr, &backward);
    // Entered at the first draw, and again after a failed try, since createBuffers leaves what it
    // could not make null. Room is made for the whole quota at once, so later draws only rewrite
    // vertices.
    if (!_vertexBuffer || !_indexBuffer) {
        if (!createBuffers(system->getParticleQuota(), 8, 36))
            return;
        // The vertices cover every box the buffers hold; the index pattern those of one window,
        // which serve every window; both written once.
        _vertices.resize(8 * _capacity);
        // The highest index of a full window is 8 * 8191 + 7 = 65535, the last a uint16_t holds;
        // one more box would wrap to vertex 0.
        const size_t patterned = std::min(_capacity, MAX_BOXES);
        _indices.resize(36 * patterned);
        // Two triangles a face, each counterclockwise seen from outside. Keep that order:
        // setUpDrawing culls back faces, so a triangle with two indices swapped would vanish from
        // the box.
        static const uint16_t pattern[36] = {0, 2, 3, 0, 1, 2, 1, 7, 2, 1, 4, 7, 4, 6, 7, 4, 5, 6,
                                             5, 3, 6, 5, 0, 3, 3, 7, 6, 3, 2, 7, 5, 1, 0, 5, 4, 1};
        for (size_t b = 0; b < patterned; ++b)
            for (size_t k = 0; k < 36; ++k)
                _indices[36 * b + k] = static_cast<uint16_t>(8 * b + pattern[k]);
    }

    static const float corners[8][3] = {{-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                                        {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}};
    static const float uvs[8][2] = {{0, 0.75f}, {0, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f},
                                    {0, 0},     {0, 1},     {0.5f, 1},     {0.5f, 0}};
    size_t b = 0;
    for (Particle3D* particle : pool.activeList()) {
        if (b >= _capacity)
            break;
        // Half sizes, because the corners run from -1 to 1: a width of 4 puts them at x - 2 and x
        // + 2.
        const float w = particle->width * 0.5f, h = particle->height * 0.5f, d = particle->depth * 0.5f;
        Mat4 rotation;
        // The turn acts on the texture coordinates alone. The positions never pass through it, so
        // the box keeps to the axes.
        Mat4::createRotation(backward, static_cast<PUParticle3D*>(particle)->zRotation, &rotation);
        for (size_t k = 0; k < 8; ++k) {
            PUVertexInfo& vertex = _vertices[8 * b + k];
            vertex.position = particle->position + Vec3(corners[k][0] * w, corners[k][1] * h, corners[k][2] * d);
            Vec3 uv;
            rotation.transformVector(Vec3(uvs[k][0], uvs[k][1], 0.0f), &uv);
            vertex.uv = Vec2(uv.x, uv.y);
            vertex.color = particle->color;
        }
        ++b;
    }
    // b counts the boxes written in this draw, so vertices left over from a fuller frame are
    // neither uploaded nor drawn.
    if (!_vertices.empty() && !_indices.empty())
        submit(renderer, transform, _particleSystem ? _particleSystem->getBlendFunc() : system->getBlendFunc(), b, 8,
               36);
}

PUParticle3DBoxRender* PUParticle3DBoxRender::clone()
{
    PUParticle3DBoxRender* render = create(_texFile);
    if (render)
        copyAttributesTo(render);
    return render;
}

} // namespace rook
