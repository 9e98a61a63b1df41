// The mesh-surface emitter: particles start on the triangles of a named mesh, picked by a
// distribution (evenly, favouring the first triangles, at corners or on edges); with auto
// direction they leave along the surface normal there. The triangles come from a source that
// the application installs; without one the list stays empty and particles keep whatever
// position they had.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUMeshSurfaceEmitter : public PUEmitter {
public:
    enum MeshSurfaceDistribution : int32_t { HOMOGENEOUS = 0, HETEROGENEOUS_1 = 1, HETEROGENEOUS_2 = 2, VERTEX = 3, EDGE = 4 };

    // One triangle of a mesh, in the emitter's local frame.
    struct Triangle {
        float squareSurface = 0.0f;   // the triangle's area measure (not read here)
        Vec3 surfaceNormal;
        Vec3 v1, v2, v3;              // corners A, B, C
        Vec3 vn1, vn2, vn3;           // corner normals
        Vec3 en1, en2, en3;           // normals of the edges A-B, B-C and C-A
    };

    // The triangles of a mesh and the distribution they were built for.
    struct MeshInfo {
        std::vector<Triangle> triangles;
        MeshSurfaceDistribution distribution = HOMOGENEOUS;
    };

    // Delivers the triangles of a mesh by its name (empty when it has none).
    using TriangleSource = std::function<std::vector<Triangle>(const std::string& meshName)>;
    static void setTriangleSource(TriangleSource source);

    static PUMeshSurfaceEmitter* create();
    ~PUMeshSurfaceEmitter() override;
    PUMeshSurfaceEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    // Rebuilds the triangle list when a mesh is named.
    void prepare() override;
    // Nothing until a mesh has been named.
    unsigned short calculateRequestedParticles(float timeElapsed) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    // Stores the name and, with build, rebuilds the triangle list.
    void setMeshName(const std::string& meshName, bool build = true);
    const std::string& getMeshName() const { return _meshName; }
    void setDistribution(MeshSurfaceDistribution distribution) { _distribution = distribution; }
    MeshSurfaceDistribution getDistribution() const { return _distribution; }
    void setScale(const Vec3& scale) { _scale = scale; }
    const Vec3& getScale() const { return _scale; }
    const MeshInfo* getMeshInfo() const { return _meshInfo; }

private:
    void buildMeshInfo();
    size_t pickTriangle() const;
    // A point of the triangle and the normal there, by the distribution.
    void pickPoint(const Triangle& triangle, Vec3* point, Vec3* normal) const;

    std::string _meshName;
    Quaternion _orientation;
    Vec3 _scale{1.0f, 1.0f, 1.0f};
    MeshSurfaceDistribution _distribution = HOMOGENEOUS;
    MeshInfo* _meshInfo = nullptr;
    size_t _triangleIndex = 0;
    bool _directionSet = false;
};

class PUMeshSurfaceEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
