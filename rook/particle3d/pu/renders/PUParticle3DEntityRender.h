// The renders that turn every active particle into geometry of their own (quads, boxes,
// spheres): one vertex buffer, one index buffer and one mesh draw command per render, filled
// from the technique's active particles each frame.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/renders/PURender.h"
#include "rook/particle3d/pu/renders/PUVertexWindows.h"

namespace rook {

class GLProgramState;
class IndexBuffer;
class MeshCommand;
class Texture2D;
class VertexBuffer;

// The vertex of the entity renders and of the billboard chain: 36 bytes.
struct PUVertexInfo {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};
static_assert(sizeof(PUVertexInfo) == 36, "vertex layout: position, uv, colour");

// The shared GL part of the renders below and of the billboard chain.
namespace puGL {
// The program "Shader3DParticleTexture" when texture is set, else "Shader3DParticleColor", its
// three vertex attributes bound to the vertices of a buffer from firstVertex on; null when the
// program cannot be had.
GLProgramState* makeProgramState(Texture2D* texture, size_t firstVertex = 0);
// The draw set-up shared by the entity renders and the billboard chain: the program state for
// the texture (replacing the one held), a new draw command marked transparent and exempt from
// batching (replacing the one owned), and the state block's depth flags with back faces culled.
void setUpDrawing(Texture2D* texture, GLProgramState** programState, MeshCommand** command,
                  RenderState::StateBlock* block, bool depthTest, bool depthWrite);
// Queues the draw of the first indexCount indices of the two buffers as triangles in 3D through
// the command set up above: textured with texture (0 for none), transparent, exempt from
// batching, under a white "u_color".
void queueDraw(Renderer* renderer, MeshCommand* command, GLProgramState* programState, RenderState::StateBlock* block,
               GLuint texture, VertexBuffer* vertices, IndexBuffer* indices, size_t indexCount, const Mat4& transform);
// Vertices 16-bit indices can number: what one draw reaches (PUVertexWindows draws more).
constexpr size_t MAX_VERTICES = 65536;
} // namespace puGL

class PUParticle3DEntityRender : public PURender {
public:
    // GL set-up: program, attribute bindings, a new draw command, the mesh state block's depth
    // flags from the render's. An empty name keeps the texture already set; a name that does
    // not load leaves the render untextured.
    bool initRender(const std::string& texFile);
    void reset() override;

    Texture2D* getTexture() const { return _texture; }
    RenderState::StateBlock* getMeshStateBlock() const { return _meshStateBlock; }
    MeshCommand* getMeshCommand() const { return _meshCommand; }
    VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
    IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
    const std::vector<PUVertexInfo>& getVertices() const { return _vertices; }
    const std::vector<uint16_t>& getIndices() const { return _indices; }
    // The particles whose geometry the buffers hold room for (0 before the first draw).
    size_t getCapacity() const { return _capacity; }
    // The particles of verticesPer vertices each that one draw reaches with 16-bit indices: the
    // index buffer holds the pattern of so many, numbered from the first vertex of their window.
    static size_t particlesPerWindow(size_t verticesPer) { return verticesPer ? puGL::MAX_VERTICES / verticesPer : 0; }
    // The bytes the first draw makes for quota particles of verticesPer vertices and indicesPer
    // indices each: the vertices in the vector and the vertex buffer, the indices of one window
    // in the vector and the index buffer.
    static uint64_t bytesOfBuffers(uint64_t quota, size_t verticesPer, size_t indicesPer);
    const std::string& getTextureFile() const { return _texFile; }

protected:
    PUParticle3DEntityRender();
    ~PUParticle3DEntityRender() override;

    // The create of the kinds: set up with the texture file, autoreleased; null when allocation
    // fails.
    template <class Kind>
    static Kind* createWith(const std::string& texFile)
    {
        auto* render = new (std::nothrow) Kind();
        if (!render)
            return nullptr;
        render->initRender(texFile);
        render->_texFile = texFile;
        render->autorelease();
        return render;
    }

    // Creates the vertex buffer for particles of verticesPer vertices each, and the index buffer
    // for the indicesPer indices of each particle of one window (particlesPerWindow); false when
    // either cannot be made, or one particle's vertices pass what 16-bit indices number.
    bool createBuffers(size_t particles, size_t verticesPer, size_t indicesPer);
    // Releases the buffers and the later windows' draws, and empties the vectors.
    void dropBuffers();
    // Uploads the vertices of the first `particles` particles and the indices of the first
    // window, and queues the draw of each window of them. With lastingIndices the indices once
    // uploaded never change (each particle's geometry has its fixed place): only those beyond the
    // ones already uploaded go up.
    void submit(Renderer* renderer, const Mat4& transform, const BlendFunc& blend, size_t particles,
                size_t verticesPer, size_t indicesPer, bool lastingIndices = false);
    // The visiting camera's backward axis (third column of its node-to-world matrix), with
    // right and up from the first two.
    static void cameraBasis(Vec3* right, Vec3* up, Vec3* backward);

    MeshCommand* _meshCommand = nullptr;
    RenderState::StateBlock* _meshStateBlock = nullptr;
    Texture2D* _texture = nullptr; // retained
    GLProgramState* _glProgramState = nullptr;
    IndexBuffer* _indexBuffer = nullptr;
    VertexBuffer* _vertexBuffer = nullptr;
    std::vector<PUVertexInfo> _vertices;
    std::vector<uint16_t> _indices;
    std::string _texFile;
    size_t _capacity = 0;
    size_t _indicesUploaded = 0;   // lasting indices in the index buffer
    PUVertexWindows _windows;
};

class PUParticle3DQuadRender : public PUParticle3DEntityRender {
public:
    enum Type : int32_t {
        POINT = 0,
        ORIENTED_COMMON = 1,
        ORIENTED_SELF = 2,
        ORIENTED_SHAPE = 3,
        PERPENDICULAR_COMMON = 4,
        PERPENDICULAR_SELF = 5,
    };
    enum Origin : int32_t {
        TOP_LEFT = 0,
        TOP_CENTER = 1,
        TOP_RIGHT = 2,
        CENTER_LEFT = 3,
        CENTER = 4,
        CENTER_RIGHT = 5,
        BOTTOM_LEFT = 6,
        BOTTOM_CENTER = 7,
        BOTTOM_RIGHT = 8,
    };
    enum RotateType : int32_t { TEXTURE_COORDS = 0, VERTEX = 1 };

    // Quads one draw reaches: four vertices each within 16-bit vertex numbers.
    static constexpr size_t MAX_QUADS = puGL::MAX_VERTICES / 4;

    static PUParticle3DQuadRender* create(const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PUParticle3DQuadRender* clone() override;
    uint64_t preparedBytes(uint32_t quota) const override { return bytesOfBuffers(quota, 4, 6); }

    // Perpendicular types draw both faces; the others cull back faces.
    void setType(Type type);
    Type getType() const { return _type; }
    void setOrigin(Origin origin) { _origin = origin; }
    Origin getOrigin() const { return _origin; }
    void setRotateType(RotateType type) { _rotateType = type; }
    RotateType getRotateType() const { return _rotateType; }
    void setCommonDirection(const Vec3& dir) { _commonDir = dir; }
    const Vec3& getCommonDirection() const { return _commonDir; }
    void setCommonUp(const Vec3& up) { _commonUp = up; }
    const Vec3& getCommonUp() const { return _commonUp; }
    void setTextureCoordsRows(uint16_t rows);
    uint16_t getTextureCoordsRows() const { return _textureCoordsRows; }
    void setTextureCoordsColumns(uint16_t columns);
    uint16_t getTextureCoordsColumns() const { return _textureCoordsColumns; }

    // The particle's cell of a texture atlas of rows x columns cells (cell 0 at the top left).
    void determineUVCoords(PUParticle3D* particle) const;
    // How far the origin shifts a quad, in half sizes along right and up.
    static void getOriginOffset(Origin origin, int* offX, int* offY);

protected:
    friend class PUParticle3DEntityRender;   // createWith
    PUParticle3DQuadRender() = default;

    Type _type = POINT;
    Origin _origin = CENTER;
    RotateType _rotateType = TEXTURE_COORDS;
    Vec3 _commonDir{0.0f, 0.0f, 1.0f};
    Vec3 _commonUp{0.0f, 1.0f, 0.0f};
    uint16_t _textureCoordsRows = 1;
    uint16_t _textureCoordsColumns = 1;
    float _textureCoordsRowStep = 1.0f;
    float _textureCoordsColStep = 1.0f;
};

class PUParticle3DBoxRender : public PUParticle3DEntityRender {
public:
    // Boxes one draw reaches: eight vertices each within 16-bit vertex numbers.
    static constexpr size_t MAX_BOXES = puGL::MAX_VERTICES / 8;

    static PUParticle3DBoxRender* create(const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PUParticle3DBoxRender* clone() override;
    uint64_t preparedBytes(uint32_t quota) const override { return bytesOfBuffers(quota, 8, 36); }

protected:
    friend class PUParticle3DEntityRender;   // createWith
    PUParticle3DBoxRender() = default;
};

class PUSphereRender : public PUParticle3DEntityRender {
public:
    static PUSphereRender* create(const std::string& texFile = "");

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PUSphereRender* clone() override;
    uint64_t preparedBytes(uint32_t quota) const override
    {
        return bytesOfBuffers(quota, verticesPerSphere(), indicesPerSphere());
    }

    // A new tessellation drops the buffers, which the next draw makes again.
    uint16_t getNumberOfRings() const { return _numberOfRings; }
    void setNumberOfRings(uint16_t rings);
    uint16_t getNumberOfSlices() const { return _numberOfSlices; }
    void setNumberOfSlices(uint16_t slices);
    // Vertices and indices of one sphere.
    size_t verticesPerSphere() const;
    size_t indicesPerSphere() const;
    const std::vector<PUVertexInfo>& getVertexTemplate() const { return _vertexTemplate; }

protected:
    friend class PUParticle3DEntityRender;   // createWith
    PUSphereRender() = default;
    // The unit sphere's vertices and every sphere's indices, for count spheres.
    void buildBuffers(size_t count);

    uint16_t _numberOfRings = 16;
    uint16_t _numberOfSlices = 16;
    std::vector<PUVertexInfo> _vertexTemplate;
};

} // namespace rook
