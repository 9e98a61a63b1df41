// A tessellated sphere per active particle, sized by the particle's width.
#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/math/Mat4.h"
#include "rook/particle3d/ParticleSystem3D.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"

namespace rook {

PUSphereRender* PUSphereRender::create(const std::string& texFile)
{
    return createWith<PUSphereRender>(texFile);
}

// One row more than the rings and one column more than the slices: the last column repeats the
// positions of the first with u = 1, so the texture closes at the seam. 16 rings and 16 slices
// give 17 * 17 = 289 vertices.
size_t PUSphereRender::verticesPerSphere() const
{
    return (static_cast<size_t>(_numberOfRings) + 1) * (static_cast<size_t>(_numberOfSlices) + 1);
}

// Six indices for each vertex of each row but the last, the seam column included: 16 rings and 16
// slices give 16 * 17 * 6 = 1632.
size_t PUSphereRender::indicesPerSphere() const
{
    return static_cast<size_t>(_numberOfRings) * (static_cast<size_t>(_numberOfSlices) + 1) * 6;
}

void PUSphereRender::setNumberOfRings(uint16_t rings)
{
    if (rings == _numberOfRings)
        return;
    _numberOfRings = rings;
    // render rebuilds the template and the indices only when a buffer is missing, so a new count
    // has to drop the buffers.
    dropBuffers();
}

void PUSphereRender::setNumberOfSlices(uint16_t slices)
{
    if (slices == _numberOfSlices)
        return;
    _numberOfSlices = slices;
    dropBuffers();
}

void PUSphereRender::buildBuffers(size_t count)
{
    // The unit sphere is the same for every particle: kept once. The indices number the vertices
    // of count spheres from the first of their window.
    _vertexTemplate.clear();
    // Both counts are divisors here and below, so neither may be zero; render returns early in
    // that case.
    const double ringStep = M_PI / _numberOfRings;
    const double sliceStep = 2.0 * M_PI / _numberOfSlices;
    const size_t slices = _numberOfSlices;
    for (size_t j = 0; j <= _numberOfRings; ++j) {
        const auto phi = static_cast<float>(static_cast<double>(j) * ringStep);
        for (size_t k = 0; k <= slices; ++k) {
            const auto theta = static_cast<float>(static_cast<double>(k) * sliceStep);
            PUVertexInfo vertex;
            // Row 0 is the pole at (0, 1, 0) with v = 1. Theta 0 faces +z, so the point halfway
            // down the first column is (0, 0, 1).
            vertex.position = Vec3(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            vertex.color = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
            vertex.uv = Vec2(static_cast<float>(k) / static_cast<float>(slices),
                             1.0f - static_cast<float>(j) / static_cast<float>(_numberOfRings));
            _vertexTemplate.push_back(vertex);
        }
    }
    size_t c = 0, p = 0;
    for (size_t sphere = 0; sphere < count; ++sphere) {
        for (size_t j = 0; j <= _numberOfRings; ++j) {
            for (size_t k = 0; k <= slices; ++k) {
                if (j != _numberOfRings) {
                    // A row is slices + 1 long, so c + slices + 1 lies under c. With 4 slices,
                    // vertex 0 gives the triangles 5, 0, 4 and 5, 1, 0; vertex 4 is the seam twin
                    // of 0, so the first has no area. In the last column the second triangle
                    // collapses in the same way.
                    const size_t pattern[6] = {c + slices + 1, c, c + slices, c + slices + 1, c + 1, c};
                    for (size_t i = 0; i < 6; ++i)
                        _indices[p + i] = static_cast<uint16_t>(pattern[i]);
                    p += 6;
                }
                // Counts the last row too, though it adds no indices, so that the next sphere
                // starts at its own first vertex.
                ++c;
            }
        }
    }
}

void PUSphereRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    ParticlePool& pool = system->getParticlePool();
    if (!_isVisible || pool.activeCount() == 0 || _numberOfRings == 0 || _numberOfSlices == 0)
        return;
    Vec3 backward;
    cameraBasis(nullptr, nullptr, &backward);
    const size_t perSphere = verticesPerSphere();
    const size_t indicesPer = indicesPerSphere();
    if (!_vertexBuffer || !_indexBuffer) {
        if (!createBuffers(system->getParticleQuota(), perSphere, indicesPer))
            return;
        // The vertices cover every sphere the buffers hold; the index pattern those of one
        // window, which serve every window.
        _vertices.resize(perSphere * _capacity);
        const size_t patterned = std::min(_capacity, particlesPerWindow(perSphere));
        _indices.resize(indicesPer * patterned);
        buildBuffers(patterned);
    }

    size_t i = 0;
    for (Particle3D* particle : pool.activeList()) {
        // The buffers hold _capacity spheres; active particles beyond that are not drawn.
        if (i >= _capacity)
            break;
        Mat4 m;
        Mat4::createRotation(particle->orientation, &m);
        // The unit sphere has radius 1, so a width of 10 needs a scale of 5. The position is
        // written into the translation elements afterwards and so is not scaled.
        m.scale(particle->width * 0.5f);
        m.m[12] = particle->position.x;
        m.m[13] = particle->position.y;
        m.m[14] = particle->position.z;
        Mat4 texRotation;
        // Turns the texture coordinates about the origin of texture space, not its centre; the z
        // that results is dropped.
        Mat4::createRotation(backward, static_cast<PUParticle3D*>(particle)->zRotation, &texRotation);
        for (size_t k = 0; k < perSphere; ++k) {
            const PUVertexInfo& unit = _vertexTemplate[k];
            PUVertexInfo& vertex = _vertices[i * perSphere + k];
            m.transformPoint(unit.position, &vertex.position);
            Vec3 uv;
            texRotation.transformVector(Vec3(unit.uv.x, unit.uv.y, 0.0f), &uv);
            vertex.uv = Vec2(uv.x, uv.y);
            vertex.color = particle->color;
        }
        ++i;
    }
    // i counts the spheres written this time. Vertices after them may be left from an earlier
    // frame and stay out of the draw.
    if (!_vertices.empty() && !_indices.empty())
        submit(renderer, transform, system->getBlendFunc(), i, perSphere, indicesPer);
}

PUSphereRender* PUSphereRender::clone()
{
    PUSphereRender* render = create(_texFile);
    if (!render)
        return nullptr;
    copyAttributesTo(render);
    render->_numberOfRings = _numberOfRings;
    render->_numberOfSlices = _numberOfSlices;
    return render;
}

} // namespace rook
