// Quads facing the camera or set directions, one per active particle.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/math/Mat4.h"
#include "rook/particle3d/ParticleSystem3D.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"

namespace rook {

PUParticle3DQuadRender* PUParticle3DQuadRender::create(const std::string& texFile)
{
    return createWith<PUParticle3DQuadRender>(texFile);
}

void PUParticle3DQuadRender::setType(Type type)
{
    _type = type;
    if (_meshStateBlock)
        _meshStateBlock->setCullFace(type != PERPENDICULAR_COMMON && type != PERPENDICULAR_SELF);
}

// A count of 0 keeps a step of 1 (the whole texture) instead of dividing by zero.
void PUParticle3DQuadRender::setTextureCoordsRows(uint16_t rows)
{
    _textureCoordsRows = rows;
    _textureCoordsRowStep = rows ? 1.0f / rows : 1.0f;
}

void PUParticle3DQuadRender::setTextureCoordsColumns(uint16_t columns)
{
    _textureCoordsColumns = columns;
    _textureCoordsColStep = columns ? 1.0f / columns : 1.0f;
}

void PUParticle3DQuadRender::determineUVCoords(PUParticle3D* particle) const
{
    if (_textureCoordsRows == 1 && _textureCoordsColumns == 1)
        return;
    const unsigned index = particle->textureCoordsCurrent;
    const unsigned row = _textureCoordsColumns ? index / _textureCoordsColumns : 0u;
    const unsigned col = index - _textureCoordsColumns * row;
    const auto rowFromBottom = static_cast<uint16_t>(_textureCoordsRows - 1u - row);
    particle->uvLeftBottom = Vec2(static_cast<float>(col) * _textureCoordsColStep,
                                  static_cast<float>(rowFromBottom) * _textureCoordsRowStep);
    particle->uvRightTop = particle->uvLeftBottom + Vec2(_textureCoordsColStep, _textureCoordsRowStep);
}

void PUParticle3DQuadRender::getOriginOffset(Origin origin, int* offX, int* offY)
{
    static const int offsets[9][2] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    const int i = (origin >= TOP_LEFT && origin <= BOTTOM_RIGHT) ? origin : TOP_LEFT;
    *offX = offsets[i][0];
    *offY = offsets[i][1];
}

namespace {

Vec3 crossOf(const Vec3& a, const Vec3& b)
{
    Vec3 c;
    Vec3::cross(a, b, &c);
    return c;
}

Vec3 normalised(Vec3 v)
{
    v.normalize();
    return v;
}

} // namespace

void PUParticle3DQuadRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    ParticlePool& pool = system->getParticlePool();
    if (!_isVisible || pool.activeCount() == 0)
        return;
    if (!_vertexBuffer || !_indexBuffer) {
        if (!createBuffers(system->getParticleQuota(), 4, 6))
            return;
    }
    const size_t drawn = std::min(pool.activeCount(), _capacity);
    if (_vertices.size() < 4 * drawn) {
        _vertices.resize(4 * drawn);
        _indices.resize(6 * drawn);
    }

    Vec3 right, up, backward;
    cameraBasis(&right, &up, &backward);
    if (_type == ORIENTED_COMMON) {
        up = normalised(_commonDir);
        right = normalised(crossOf(up, backward));
    } else if (_type == PERPENDICULAR_COMMON) {
        up = normalised(_commonUp);
        right = normalised(crossOf(up, _commonDir));
        backward = _commonDir;
    }
    int offX = 0, offY = 0;
    getOriginOffset(_origin, &offX, &offY);

    size_t v = 0, n = 0;
    for (Particle3D* base : pool.activeList()) {
        if (v / 4 >= drawn)
            break;
        auto* particle = static_cast<PUParticle3D*>(base);
        determineUVCoords(particle);
        if (_type == ORIENTED_SELF) {
            up = normalised(particle->direction);
            right = normalised(crossOf(particle->direction, backward));
        } else if (_type == ORIENTED_SHAPE) {
            const Quaternion& q = particle->orientation;
            up = normalised(Vec3(q.x, q.y, q.z));
            right = normalised(crossOf(up, backward));
        } else if (_type == PERPENDICULAR_SELF) {
            const Vec3 d = normalised(particle->direction);
            right = normalised(crossOf(_commonUp, d));
            up = normalised(crossOf(d, right));
            backward = d;
        }
        const Vec3 hw = right * (particle->width * 0.5f);
        const Vec3 hh = up * (particle->height * 0.5f);
        const Vec3 off = hw * static_cast<float>(offX) + hh * static_cast<float>(offY);
        const Vec3 corners[4] = {-hw - hh + off, hw - hh + off, -hw + hh + off, hw + hh + off};
        const Vec2 uvs[4] = {particle->uvLeftBottom, Vec2(particle->uvRightTop.x, particle->uvLeftBottom.y),
                             Vec2(particle->uvLeftBottom.x, particle->uvRightTop.y), particle->uvRightTop};

        if (_rotateType == VERTEX) {
            Mat4 rotation;
            Mat4::createRotation(backward, -particle->zRotation, &rotation);
            for (int k = 0; k < 4; ++k) {
                Vec3 corner;
                rotation.transformVector(corners[k], &corner);
                _vertices[v + k].position = particle->position + corner;
                _vertices[v + k].uv = uvs[k];
            }
        } else {
            const Vec2 centre = (uvs[0] + uvs[3]) * 0.5f;
            const float c = std::cos(particle->zRotation), s = std::sin(particle->zRotation);
            for (int k = 0; k < 4; ++k) {
                const Vec2 d = uvs[k] - centre;
                _vertices[v + k].position = particle->position + corners[k];
                _vertices[v + k].uv = centre + Vec2(d.x * c + d.y * s, d.y * c - d.x * s);
            }
        }
        for (int k = 0; k < 4; ++k)
            _vertices[v + k].color = particle->color;

        const auto base16 = static_cast<uint16_t>(v);
        const uint16_t pattern[6] = {0, 1, 3, 0, 3, 2};
        for (int k = 0; k < 6; ++k)
            _indices[n + k] = static_cast<uint16_t>(base16 + pattern[k]);
        v += 4;
        n += 6;
    }
    _vertices.resize(v);
    _indices.resize(n);
    if (!_vertices.empty() && !_indices.empty())
        submit(renderer, transform, system->getBlendFunc(), v, n);
}

PUParticle3DQuadRender* PUParticle3DQuadRender::clone()
{
    PUParticle3DQuadRender* render = create(_texFile);
    if (!render)
        return nullptr;
    copyAttributesTo(render);
    render->_type = _type;
    render->_origin = _origin;
    render->_rotateType = _rotateType;
    render->_commonDir = _commonDir;
    render->_commonUp = _commonUp;
    render->_textureCoordsRows = _textureCoordsRows;
    render->_textureCoordsColumns = _textureCoordsColumns;
    render->_textureCoordsRowStep = _textureCoordsRowStep;
    render->_textureCoordsColStep = _textureCoordsColStep;
    return render;
}

} // namespace rook
