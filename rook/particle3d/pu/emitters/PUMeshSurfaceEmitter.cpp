/*
 * Starts particles on mesh triangles that one shared source delivers by mesh name. buildMeshInfo
 * fills the list, from setMeshName or prepare; for each particle initParticlePosition then picks a
 * triangle and a point on it, both by _distribution. With auto direction it also sets the
 * direction and raises _directionSet, which tells initParticleDirection to leave it alone, so
 * position has to come before direction.
 */
#include "rook/particle3d/pu/emitters/PUMeshSurfaceEmitter.h"

#include <algorithm>
#include <cmath>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PURandom.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"

namespace rook {

namespace {

// One source serves all mesh-surface emitters. As a static inside the function it is built at
// first use, so it can be installed even while other globals are still being set up.
PUMeshSurfaceEmitter::TriangleSource& triangleSource()
{
    static PUMeshSurfaceEmitter::TriangleSource source;
    return source;
}

} // namespace

void PUMeshSurfaceEmitter::setTriangleSource(TriangleSource source)
{
    // Lists already built stay as they are until their emitter builds again.
    triangleSource() = std::move(source);
}

PUMeshSurfaceEmitter* PUMeshSurfaceEmitter::create()
{
    return puCreate<PUMeshSurfaceEmitter>();
}

PUMeshSurfaceEmitter::~PUMeshSurfaceEmitter()
{
    delete _meshInfo;
}

PUMeshSurfaceEmitter* PUMeshSurfaceEmitter::clone()
{
    return puCloneOf(this);
}

void PUMeshSurfaceEmitter::buildMeshInfo()
{
    // Pointers handed out by getMeshInfo die here. Afterwards _meshInfo is not null even when no
    // source is installed, so an empty list has to be checked for separately.
    delete _meshInfo;
    _meshInfo = new MeshInfo();
    // This records the setting at build time; the picking reads _distribution itself, so a later
    // change takes effect without a rebuild.
    _meshInfo->distribution = _distribution;
    if (triangleSource())
        _meshInfo->triangles = triangleSource()(_meshName);
}

void PUMeshSurfaceEmitter::setMeshName(const std::string& meshName, bool build)
{
    _meshName = meshName;
    if (build)
        buildMeshInfo();
}

void PUMeshSurfaceEmitter::prepare()
{
    PUEmitter::prepare();
    // A clone gets the mesh name but no triangles, so this is where it builds its own list. It
    // also picks up a source installed after the mesh was named.
    if (!_meshName.empty())
        buildMeshInfo();
}

unsigned short PUMeshSurfaceEmitter::calculateRequestedParticles(float timeElapsed)
{
    if (!_meshInfo)
        return 0;
    return PUEmitter::calculateRequestedParticles(timeElapsed);
}

// The list must not be empty, or size() - 1 wraps around; initParticlePosition checks that first.
size_t PUMeshSurfaceEmitter::pickTriangle() const
{
    const float last = static_cast<float>(_meshInfo->triangles.size() - 1);
    switch (_distribution) {
    case HETEROGENEOUS_2:
    case VERTEX:
    case EDGE:
        // With 9 triangles last is 8, and a draw of 0.5 picks index 4.
        return static_cast<size_t>(puRandomUnit() * last);
    case HOMOGENEOUS:
    case HETEROGENEOUS_1: {
        // Half of a normal distribution, cut at 4: the first triangles are favoured.
        float x1 = 0.0f, w = 0.0f;
        // This is the polar method for normal numbers. Pairs outside the unit circle are drawn
        // again, because log(w) must be negative for the square root below.
        do {
            x1 = puRandomUnit();
            const float x2 = puRandomUnit();
            w = x1 * x1 + x2 * x2;
        } while (w >= 1.0f);
        float y = 0.0f;
        // A w of 0 would break the logarithm and the division; y then stays 0 and the first
        // triangle is picked.
        if (w > 0.0f)
            y = std::min(std::fabs(x1 * std::sqrt(-2.0f * std::log(w) / w)), 4.0f);
        // The cut at 4 maps to the last index: with last at 8, a y of 1 gives index 2 and a y of 4
        // gives index 8.
        return static_cast<size_t>(last * 0.25f * y);
    }
    }
    return 0;
}

void PUMeshSurfaceEmitter::pickPoint(const Triangle& t, Vec3* point, Vec3* normal) const
{
    switch (_distribution) {
    case HOMOGENEOUS:
    case HETEROGENEOUS_1:
    case HETEROGENEOUS_2: {
        float r1 = puRandomUnit();
        float r2 = puRandomUnit();
        // The third weight is 1 - r1 - r2 and must not go negative, or the point leaves the
        // triangle. Draws of 0.8 and 0.6 are folded to 0.2 and 0.4, which leaves 0.4 for the third
        // corner.
        if (r1 + r2 > 1.0f) {
            r1 = 1.0f - r1;
            r2 = 1.0f - r2;
        }
        *point = t.v1 * r1 + t.v2 * r2 + t.v3 * (1.0f - r1 - r2);
        *normal = t.surfaceNormal;
        return;
    }
    case VERTEX: {
        // Each corner gets a third of the range.
        const float b = puRandomUnit() * 3.0f;
        if (b < 1.0f) {
            *point = t.v1;
            *normal = t.vn1;
        } else if (b < 2.0f) {
            *point = t.v2;
            *normal = t.vn2;
        } else {
            *point = t.v3;
            *normal = t.vn3;
        }
        return;
    }
    case EDGE: {
        const float a = puRandomUnit();
        // b chooses the edge, whatever its length, and a the place along it.
        const float b = puRandomUnit() * 3.0f;
        if (b < 1.0f) {
            *point = t.v2 + (t.v1 - t.v2) * a;
            *normal = t.en1;
        } else if (b < 2.0f) {
            *point = t.v3 + (t.v2 - t.v3) * a;
            *normal = t.en2;
        } else {
            *point = t.v1 + (t.v3 - t.v1) * a;
            *normal = t.en3;
        }
        return;
    }
    }
    *point = Vec3();
    *normal = Vec3();
}

void PUMeshSurfaceEmitter::initParticlePosition(PUParticle3D* particle)
{
    // Cleared before the early return, so that a direction set for the previous particle does not
    // keep the base from setting this one's.
    _directionSet = false;
    if (!_meshInfo || _meshInfo->triangles.empty())
        return;
    const Vec3 d = getDerivedPosition();
    // A very large count can round up when turned into a float, so the index is held to the last
    // triangle.
    _triangleIndex = std::min(pickTriangle(), _meshInfo->triangles.size() - 1);
    Vec3 point, normal;
    pickPoint(_meshInfo->triangles[_triangleIndex], &point, &normal);

    if (!_autoDirection) {
        particle->position = d + turnedWithTechnique(scaledByEmitter(point));
    } else if (!normal.isZero()) {
        particle->position = d + turnedWithTechnique(scaledByEmitter(point));
        // The attribute's value is used as it is: no conversion from degrees, no random factor.
        const float angle = PUDynamicAttributeHelper::calculate(_dynAngle, techniqueTime(), 0.0f);
        particle->direction = angle != 0.0f ? randomDeviant(normal, angle, _upVector) : normal;
        particle->emissionDirection = particle->direction;
        _directionSet = true;
    }
    particle->emissionPosition = particle->position;
}

void PUMeshSurfaceEmitter::initParticleDirection(PUParticle3D* particle)
{
    if (!_directionSet)
        PUEmitter::initParticleDirection(particle);
}

void PUMeshSurfaceEmitter::copyAttributesTo(PUEmitter* emitter)
{
    // The triangle list is owned by each emitter and deleted with it, so the pointer must not be
    // shared with the copy.
    PUEmitter::copyAttributesTo(emitter);
    auto* mesh = dynamic_cast<PUMeshSurfaceEmitter*>(emitter);
    if (!mesh)
        return;
    mesh->_meshName = _meshName;
    mesh->_distribution = _distribution;
    mesh->_orientation = _orientation;
    mesh->_scale = _scale;
}

bool PUMeshSurfaceEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* emitter = static_cast<PUMeshSurfaceEmitter*>(prop->parent->context);
    const std::string& name = prop->name;
    std::string word;
    if (isOneOf(name, {PU_KW_MESH_NAME, PU_KW_MESH_SURFACE_MESH_NAME})) {
        if (!readString(compiler, prop, &word))
            return false;
        // Asks the source for the triangles at once, while the script is being translated.
        emitter->setMeshName(word, true);
        return true;
    }
    if (isOneOf(name, {PU_KW_MESH_SURFACE_DISTRIBUTION})) {
        if (!readString(compiler, prop, &word))
            return false;
        if (isPUKeyword(word, PU_KW_HOMOGENEOUS))
            emitter->setDistribution(PUMeshSurfaceEmitter::HOMOGENEOUS);
        else if (isPUKeyword(word, PU_KW_HETEROGENEOUS_1))
            emitter->setDistribution(PUMeshSurfaceEmitter::HETEROGENEOUS_1);
        else if (isPUKeyword(word, PU_KW_HETEROGENEOUS_2))
            emitter->setDistribution(PUMeshSurfaceEmitter::HETEROGENEOUS_2);
        else if (isPUKeyword(word, PU_KW_EDGE))
            emitter->setDistribution(PUMeshSurfaceEmitter::EDGE);
        else
            return false;
        return true;
    }
    if (isOneOf(name, {PU_KW_MESH_SURFACE_SCALE}))
        return apply(readVector3, compiler, prop, emitter, &PUMeshSurfaceEmitter::setScale);
    return false;
}

} // namespace rook
