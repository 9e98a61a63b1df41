// Turns the render commands that nodes queue while a scene is visited into GLES 2 draw calls:
// sorts them into five groups per queue, batches consecutive triangles commands of one
// material into single draw calls over shared vertex and index buffers, and empties the queues
// after each pass.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/RenderCommand.h"
#include "rook/renderer/RenderTypes.h"

namespace rook {

class TrianglesCommand;
class MeshCommand;
class GroupCommandManager;

class RenderQueue {
public:
    enum QUEUE_GROUP {
        GLOBALZ_NEG = 0,
        OPAQUE_3D = 1,
        TRANSPARENT_3D = 2,
        GLOBALZ_ZERO = 3,
        GLOBALZ_POS = 4,
        QUEUE_COUNT = 5,
    };

    void push_back(RenderCommand* command)
    {
        const float z = command->getGlobalOrder();
        if (z < 0)
            _commands[GLOBALZ_NEG].push_back(command);
        else if (z > 0)
            _commands[GLOBALZ_POS].push_back(command);
        else if (command->is3D())
            _commands[command->isTransparent() ? TRANSPARENT_3D : OPAQUE_3D].push_back(command);
        else
            _commands[GLOBALZ_ZERO].push_back(command);
    }
    ssize_t size() const;
    void sort();
    RenderCommand* operator[](ssize_t index) const;
    void clear();
    void realloc(size_t reserveSize);
    std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) { return _commands[group]; }
    ssize_t getSubQueueSize(QUEUE_GROUP group) const { return static_cast<ssize_t>(_commands[group].size()); }

    void saveRenderState();
    void restoreRenderState();

private:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    GLboolean _isDepthWrite = GL_FALSE;
};

class Renderer {
public:
    static constexpr int VBO_SIZE = 65536;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    static constexpr int BATCH_TRIAGCOMMAND_RESERVED_SIZE = 64;
    static constexpr int MATERIAL_ID_DO_NOT_BATCH = 0;

    Renderer();
    ~Renderer();

    // Called when the GL view exists: creates the GL buffers and allows drawing.
    void initGLView();
    void prepareForGLView() { initGLView(); }
    void setUpForGLView() { initGLView(); }

    void addCommand(RenderCommand* command) { addCommand(command, _commandGroupStack.back()); }
    void addCommand(RenderCommand* command, int renderQueue)
    {
        if (!command || renderQueue < 0 || static_cast<size_t>(renderQueue) >= _renderGroups.size()) return;
        _renderGroups[static_cast<size_t>(renderQueue)].push_back(command);
    }
    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();
    int addRenderQueue() { return createRenderQueue(); }

    void render();
    void clean();
    void clear();
    void clearFrame() { clear(); }

    void setDepthTest(bool enable);
    bool getDepthTest() const { return _isDepthTestFor2D; }

    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }

    // Frame statistics: draw calls and drawn vertices/indices since the last reset.
    uint64_t getDrawnBatches() const { return _drawnBatches; }
    uint64_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnBatches(uint64_t number) { _drawnBatches += number; }
    void addDrawnVertices(uint64_t number) { _drawnVertices += number; }
    void clearDrawStats()
    {
        _drawnBatches = 0;
        _drawnVertices = 0;
    }

    // Culling test of sprites and labels against the visible area (default camera only).
    bool checkVisibility(const Mat4& transform, const Size& size);

    // What the culling test needs of the scene graph: true (and the visible rectangle and the
    // visiting camera's projection to screen: its view-projection matrix and the window size)
    // when the running scene's default camera is the visiting camera; false when nothing is
    // culled. Asked once per pass of the scene (until render()), not once per sprite. A call
    // outside a camera's pass (the query clears `pass`) is answered alone: the verdict belongs
    // to the pass that asks.
    struct VisibleArea {
        Vec2 origin;
        Size size;
        bool project = false;
        Mat4 viewProjection;
        Size viewport;
        bool pass = true;
    };
    using VisibilityQuery = bool (*)(VisibleArea& area);
    static void setVisibilityQuery(VisibilityQuery query);

    // Number of render queues (queue 0 plus those created for group commands).
    size_t getRenderQueueCount() const { return _renderGroups.size(); }

protected:
    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();
    // Switches the guard band on (true when it could: see Renderer.cpp) or off again.
    bool beginGuardBand();
    void endGuardBand();

    void drawBatchedTriangles();
    void flush();
    void flush2D();
    void flush3D();
    void flushTriangles();

    void processRenderCommand(RenderCommand* command);
    // The mesh command case of processRenderCommand, inline where the queue is walked.
    void processMeshCommand(MeshCommand* cmd);
    void visitRenderQueue(RenderQueue& queue);
    void doVisitRenderQueue(const std::vector<RenderCommand*>& renderCommands);
    void fillVerticesAndIndices(const TrianglesCommand* cmd, VertexPosColorUV* vertices);
    void apply2DState();

    struct TriBatchToDraw {
        TrianglesCommand* cmd;
        GLsizei indicesToDraw;
        GLsizei offset;
    };

    Color4F _clearColor = Color4F(0.f, 0.f, 0.f, 1.f);
    std::vector<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    MeshCommand* _lastBatchedMeshCommand = nullptr;
    std::vector<TrianglesCommand*> _queuedTriangleCommands;
    VertexPosColorUV* _verts = nullptr;   // VBO_SIZE vertices
    GLushort* _indices = nullptr;         // INDEX_VBO_SIZE indices
    GLuint _buffersVAO = 0;
    GLuint _buffersVBO[2] = {0, 0};
    int _triBatchesToDrawCapacity = 500;
    TriBatchToDraw* _triBatchesToDraw = nullptr;
    int _filledVertex = 0;
    int _filledIndex = 0;
    // The element buffer holds _indices[0, _uploadedIndexCount) as long as no fill since the
    // upload wrote a different index there: sprites' quads repeat frame after frame, so the
    // unchanged index list is not sent again.
    int _uploadedIndexCount = 0;
    // The guard band: the largest viewport the context allows, whether the band is on, and
    // the viewport and scissor state it replaced.
    GLint _maxViewport[2] = {0, 0};
    bool _guardBandOn = false;
    GLint _bandViewport[4] = {0, 0, 0, 0};
    GLboolean _bandScissorTest = GL_FALSE;
    GLint _bandScissorBox[4] = {0, 0, 0, 0};
    bool _indicesChanged = true;
    bool _glViewAssigned = false;
    uint64_t _drawnBatches = 0;
    uint64_t _drawnVertices = 0;
    bool _isDepthTestFor2D = false;
    GroupCommandManager* _groupCommandManager = nullptr;
    bool _useVAO = false;

    static VisibilityQuery s_visibilityQuery;
    // The answer of the visibility query for the pass under way: unknown (-1), nothing culled
    // (0), or _visibleArea (1).
    int _visibleAreaState = -1;
    VisibleArea _visibleArea;
};

} // namespace rook
