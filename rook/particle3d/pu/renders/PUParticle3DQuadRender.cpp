// Quads facing the camera or set directions, one per active particle.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/MathUtil.h"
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

// Equal to the bit (so that the same sums of them give the same results).
bool sameBits(float a, float b)
{
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

bool sameBits(const Vec2& a, const Vec2& b)
{
    static_assert(sizeof(Vec2) == sizeof(uint64_t), "two floats");
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// The texture coordinates of a quad's corners, its cell turned about its centre by the
// particle's 2D rotation; those of the last quad are kept while the next particle has the same
// cell and turn (most often every particle has).
class TurnedCorners {
public:
    const Vec2* of(const PUParticle3D& particle)
    {
        if (!_known || !fits(particle))
            turn(particle);
        return _corners;
    }
    // The corners known are those of the particle's cell and turn.
    bool fits(const PUParticle3D& particle) const
    {
        return sameBits(particle.zRotation, _turn) && sameBits(particle.uvLeftBottom, _leftBottom) &&
               sameBits(particle.uvRightTop, _rightTop);
    }

private:
    void __attribute__((noinline)) turn(const PUParticle3D& particle)
    {
        _leftBottom = particle.uvLeftBottom;
        _rightTop = particle.uvRightTop;
        _turn = particle.zRotation;
        _known = true;
        const Vec2& lb = _leftBottom;
        const Vec2& rt = _rightTop;
        const Vec2 uvs[4] = {lb, Vec2(rt.x, lb.y), Vec2(lb.x, rt.y), rt};
        const Vec2 centre = (uvs[0] + uvs[3]) * 0.5f;
        // The cosine and sine of no turn (of either sign) are 1 and the turn itself.
        const float c = _turn == 0.0f ? 1.0f : std::cos(_turn);
        const float s = _turn == 0.0f ? _turn : std::sin(_turn);
        for (int k = 0; k < 4; ++k) {
            const Vec2 d = uvs[k] - centre;
            _corners[k] = centre + Vec2(d.x * c + d.y * s, d.y * c - d.x * s);
        }
    }

    bool _known = false;
    float _turn = 0.0f;
    Vec2 _leftBottom, _rightTop;
    Vec2 _corners[4];
};

// The four vertices of a quad of half extents hw and hh about the particle, its corners
// -hw - hh, hw - hh, -hw + hh and hw + hh each shifted by off, with the texture coordinates
// uvs and the particle's colour. (-a) - b is -(a + b) and (-a) + b is -(a - b), to the bit.
inline void placeQuad(PUVertexInfo* out, const PUParticle3D& particle, const Vec3& hw, const Vec3& hh,
                      const Vec3& off, const Vec2* uvs)
{
    // Read before anything is written (as far as the compiler knows, out could overlap it).
    const float px = particle.position.x, py = particle.position.y, pz = particle.position.z;
    const float sx = hw.x + hh.x, sy = hw.y + hh.y, sz = hw.z + hh.z;
    const float dx = hw.x - hh.x, dy = hw.y - hh.y, dz = hw.z - hh.z;
    out[0].position.set(px + (-sx + off.x), py + (-sy + off.y), pz + (-sz + off.z));
    out[1].position.set(px + (dx + off.x), py + (dy + off.y), pz + (dz + off.z));
    out[2].position.set(px + (-dx + off.x), py + (-dy + off.y), pz + (-dz + off.z));
    out[3].position.set(px + (sx + off.x), py + (sy + off.y), pz + (sz + off.z));
    out[0].uv = uvs[0];
    out[1].uv = uvs[1];
    out[2].uv = uvs[2];
    out[3].uv = uvs[3];
    out[0].color = out[1].color = out[2].color = out[3].color = particle.color;
}

#if defined(__GNUC__)
// The texture coordinates of the four corners of a quad, two corners to a vector (where an array
// would stay in memory).
struct CornerUVs {
    detail::Lanes4 first, last;

    explicit CornerUVs(const Vec2* uvs) : first(detail::loadLanes(&uvs[0].x)), last(detail::loadLanes(&uvs[2].x)) {}
    // Corner k's pair of the two in lanes.
    static void put(Vec2& to, const detail::Lanes4& lanes, int k)
    {
        __builtin_memcpy(&to, reinterpret_cast<const char*>(&lanes) + k * sizeof(Vec2), sizeof(Vec2));
    }
};

// placeQuad four lanes at once, the same sums lane by lane: each corner's position is written as
// four floats, the fourth over the texture coordinates, which are written after it. The
// particle's position is read as four floats too, the fourth (the orientation's first, which
// follows it) going only into the lanes the texture coordinates overwrite.
inline void placeQuadLanes(PUVertexInfo* out, const PUParticle3D& particle, detail::Lanes4 hw, detail::Lanes4 hh,
                           detail::Lanes4 off, const CornerUVs& uvs)
{
    using detail::Lanes4;
    static_assert(offsetof(PUVertexInfo, uv) == 3 * sizeof(float), "the texture coordinates follow the position");
    // The orientation follows the position in the record: PUParticle3D.h checks it.
    const Lanes4 p = detail::loadLanes(&particle.position.x);
    const Vec4 colour = particle.color;
    const Lanes4 s = hw + hh;
    const Lanes4 d = hw - hh;
    const Lanes4 c0 = p + (-s + off), c1 = p + (d + off), c2 = p + (-d + off), c3 = p + (s + off);
    std::memcpy(&out[0].position.x, &c0, sizeof c0);
    std::memcpy(&out[1].position.x, &c1, sizeof c1);
    std::memcpy(&out[2].position.x, &c2, sizeof c2);
    std::memcpy(&out[3].position.x, &c3, sizeof c3);
    CornerUVs::put(out[0].uv, uvs.first, 0);
    CornerUVs::put(out[1].uv, uvs.first, 1);
    CornerUVs::put(out[2].uv, uvs.last, 0);
    CornerUVs::put(out[3].uv, uvs.last, 1);
    out[0].color = out[1].color = out[2].color = out[3].color = colour;
}
#endif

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
    if (_vertices.size() < 4 * drawn)
        _vertices.resize(4 * drawn);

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
    const float shiftX = static_cast<float>(offX), shiftY = static_cast<float>(offY);
    const bool atlas = !(_textureCoordsRows == 1 && _textureCoordsColumns == 1);
    const bool ownAxes = _type == ORIENTED_SELF || _type == ORIENTED_SHAPE || _type == PERPENDICULAR_SELF;

    TurnedCorners corners;
    PUVertexInfo* out = _vertices.data();
    size_t quads = 0;
    auto next = pool.activeList().begin();
    if (!ownAxes && _rotateType != VERTEX) {
        // The common case: one set of axes for all quads, the texture turned.
#if defined(__GNUC__)
        using detail::Lanes4;
        const Lanes4 across = {right.x, right.y, right.z, 0.0f};
        const Lanes4 upward = {up.x, up.y, up.z, 0.0f};
        const auto place = [&](PUVertexInfo* at, const PUParticle3D& particle, const CornerUVs& uvs) {
            const Lanes4 hw = across * (particle.width * 0.5f);
            const Lanes4 hh = upward * (particle.height * 0.5f);
            // Each product a statement of its own, summed after, as the scalar form does.
            const Lanes4 offAcross = hw * shiftX;
            const Lanes4 offUp = hh * shiftY;
            placeQuadLanes(at, particle, hw, hh, offAcross + offUp, uvs);
        };
        if (atlas) {
            for (; quads < drawn; ++quads, ++next, out += 4) {
                auto* particle = static_cast<PUParticle3D*>(*next);
                determineUVCoords(particle);
                // Before the sums, so that turning the corners anew holds no vector.
                place(out, *particle, CornerUVs(corners.of(*particle)));
            }
        } else {
            // Runs of particles of the same cell and turn, each in a loop that calls nothing, so
            // that it keeps what it needs in registers.
            while (quads < drawn) {
                const CornerUVs uvs(corners.of(*static_cast<PUParticle3D*>(*next)));
                do {
                    place(out, *static_cast<PUParticle3D*>(*next), uvs);
                    ++quads, ++next, out += 4;
                } while (quads < drawn && corners.fits(*static_cast<PUParticle3D*>(*next)));
            }
        }
#else
        for (; quads < drawn; ++quads, ++next, out += 4) {
            auto* particle = static_cast<PUParticle3D*>(*next);
            if (atlas)
                determineUVCoords(particle);
            const Vec3 hw = right * (particle->width * 0.5f);
            const Vec3 hh = up * (particle->height * 0.5f);
            placeQuad(out, *particle, hw, hh, hw * shiftX + hh * shiftY, corners.of(*particle));
        }
#endif
    } else {
        for (; quads < drawn; ++quads, ++next, out += 4) {
            auto* particle = static_cast<PUParticle3D*>(*next);
            if (atlas)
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
            const Vec3 off = hw * shiftX + hh * shiftY;
            if (_rotateType != VERTEX) {
                placeQuad(out, *particle, hw, hh, off, corners.of(*particle));
                continue;
            }
            const Vec2& lb = particle->uvLeftBottom;
            const Vec2& rt = particle->uvRightTop;
            const Vec3 turnedCorners[4] = {-hw - hh + off, hw - hh + off, -hw + hh + off, hw + hh + off};
            const Vec2 uvs[4] = {lb, Vec2(rt.x, lb.y), Vec2(lb.x, rt.y), rt};
            Mat4 rotation;
            Mat4::createRotation(backward, -particle->zRotation, &rotation);
            for (int k = 0; k < 4; ++k) {
                Vec3 corner;
                rotation.transformVector(turnedCorners[k], &corner);
                out[k].position = particle->position + corner;
                out[k].uv = uvs[k];
                out[k].color = particle->color;
            }
        }
    }
    _vertices.resize(4 * quads);
    // Quad i of a window always uses vertices 4i to 4i + 3 of the window in the same order: the
    // indices of one window serve every window, and once written (and uploaded) stay right.
    const size_t indexCount = 6 * std::min(quads, MAX_QUADS);
    const size_t written = _indices.size();
    _indices.resize(indexCount);
    for (size_t n = written; n < indexCount; n += 6) {
        const auto base16 = static_cast<uint16_t>(4 * (n / 6));
        const uint16_t pattern[6] = {0, 1, 3, 0, 3, 2};
        for (int k = 0; k < 6; ++k)
            _indices[n + k] = static_cast<uint16_t>(base16 + pattern[k]);
    }
    if (!_vertices.empty() && !_indices.empty())
        submit(renderer, transform, system->getBlendFunc(), quads, 4, 6, true);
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
