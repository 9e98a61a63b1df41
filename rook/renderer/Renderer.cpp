#include "rook/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Prefetch.h"
#include "rook/renderer/BatchCommand.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/GroupCommand.h"
#include "rook/renderer/MeshCommand.h"
#include "rook/renderer/PrimitiveCommand.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/TrianglesCommand.h"

namespace rook {

namespace {

RenderState::StateBlock* defaultState() { return RenderState::StateBlock::_defaultState; }

void mirrorDepthTest(bool on)
{
    if (auto* d = defaultState()) d->setDepthTest(on);
}
void mirrorDepthWrite(bool on)
{
    if (auto* d = defaultState()) d->setDepthWrite(on);
}
void mirrorBlend(bool on)
{
    if (auto* d = defaultState()) d->setBlend(on);
}
void mirrorCullFace(bool on)
{
    if (auto* d = defaultState()) d->setCullFace(on);
}

void setVertexPointers()
{
    const GLsizei stride = sizeof(VertexPosColorUV);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(VertexPosColorUV, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(VertexPosColorUV, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(VertexPosColorUV, texCoords)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RenderQueue

ssize_t RenderQueue::size() const
{
    ssize_t result = 0;
    for (const auto& list : _commands) result += static_cast<ssize_t>(list.size());
    return result;
}

void RenderQueue::sort()
{
    std::stable_sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(),
                     [](const RenderCommand* a, const RenderCommand* b) { return a->getDepth() > b->getDepth(); });
    auto byGlobalOrder = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::stable_sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), byGlobalOrder);
    std::stable_sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), byGlobalOrder);
}

RenderCommand* RenderQueue::operator[](ssize_t index) const
{
    for (const auto& list : _commands) {
        if (index < static_cast<ssize_t>(list.size())) return list[static_cast<size_t>(index)];
        index -= static_cast<ssize_t>(list.size());
    }
    return nullptr;
}

void RenderQueue::clear()
{
    for (auto& list : _commands) list.clear();
}

void RenderQueue::realloc(size_t reserveSize)
{
    for (auto& list : _commands) {
        list.clear();
        list.reserve(reserveSize);
    }
}

void RenderQueue::saveRenderState()
{
    _isDepthEnabled = glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    _isCullEnabled = glIsEnabled(GL_CULL_FACE) != GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_isDepthWrite);
}

void RenderQueue::restoreRenderState()
{
    if (_isCullEnabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    mirrorCullFace(_isCullEnabled);

    if (_isDepthEnabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    mirrorDepthTest(_isDepthEnabled);

    glDepthMask(_isDepthWrite);
    mirrorDepthWrite(_isDepthWrite != GL_FALSE);
}

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer()
{
    _groupCommandManager = new (std::nothrow) GroupCommandManager(this);
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _queuedTriangleCommands.reserve(BATCH_TRIAGCOMMAND_RESERVED_SIZE);
    _verts = static_cast<VertexPosColorUV*>(std::calloc(VBO_SIZE, sizeof(VertexPosColorUV)));
    _indices = static_cast<GLushort*>(std::calloc(INDEX_VBO_SIZE, sizeof(GLushort)));
    _triBatchesToDraw = static_cast<TriBatchToDraw*>(std::malloc(sizeof(TriBatchToDraw) * _triBatchesToDrawCapacity));
}

Renderer::~Renderer()
{
    _renderGroups.clear();
    if (_groupCommandManager) _groupCommandManager->release();
    if (_glViewAssigned) {
        glDeleteBuffers(2, _buffersVBO);
        if (_useVAO) {
            GL::extensions().deleteVertexArrays(1, &_buffersVAO);
            GL::bindVAO(0);
        }
    }
    std::free(_triBatchesToDraw);
    std::free(_verts);
    std::free(_indices);
}

void Renderer::initGLView()
{
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::setupBuffer()
{
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, _maxViewport);
    _useVAO = GL::useVertexArrays();
    if (_useVAO)
        setupVBOAndVAO();
    else
        setupVBO();
}

void Renderer::setupVBOAndVAO()
{
    _uploadedIndexCount = 0;
    _indicesChanged = true;
    GL::extensions().genVertexArrays(1, &_buffersVAO);
    GL::bindVAO(_buffersVAO);

    glGenBuffers(2, &_buffersVBO[0]);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setVertexPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * INDEX_VBO_SIZE, _indices, GL_STATIC_DRAW);

    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::setupVBO()
{
    _uploadedIndexCount = 0;
    _indicesChanged = true;
    glGenBuffers(2, &_buffersVBO[0]);
}

void Renderer::pushGroup(int renderQueueID) { _commandGroupStack.push_back(renderQueueID); }

void Renderer::popGroup()
{
    // Queue 0 stays at the bottom of the stack.
    if (_commandGroupStack.size() > 1) _commandGroupStack.pop_back();
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render()
{
    // The next pass asks the visibility query again (its camera may differ or have moved).
    _visibleAreaState = -1;
    if (_glViewAssigned) {
        for (auto& queue : _renderGroups) queue.sort();
        visitRenderQueue(_renderGroups[0]);
    }
    clean();
}

void Renderer::clean()
{
    if (GL::isFixedStateHeld()) GL::releaseFixedState();
    for (auto& queue : _renderGroups) queue.clear();
    _queuedTriangleCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _lastBatchedMeshCommand = nullptr;
}

void Renderer::clear()
{
    glDepthMask(GL_TRUE);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    mirrorDepthWrite(false);
}

void Renderer::setDepthTest(bool enable)
{
    if (enable) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        if (auto* d = defaultState()) {
            d->setDepthTest(true);
            d->setDepthFunction(GL_LEQUAL);
        }
    } else {
        glDisable(GL_DEPTH_TEST);
        mirrorDepthTest(false);
    }
    _isDepthTestFor2D = enable;
}

void Renderer::apply2DState()
{
    if (_isDepthTestFor2D) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    glEnable(GL_BLEND);
    GL::forgetBlendFunc();
    glDisable(GL_CULL_FACE);
    mirrorDepthTest(_isDepthTestFor2D);
    mirrorDepthWrite(_isDepthTestFor2D);
    mirrorBlend(true);
    mirrorCullFace(false);
}

void Renderer::visitRenderQueue(RenderQueue& queue)
{
    queue.saveRenderState();

    const auto& negative = queue.getSubQueue(RenderQueue::GLOBALZ_NEG);
    if (!negative.empty()) {
        apply2DState();
        doVisitRenderQueue(negative);
        flush();
    }

    const auto& opaque = queue.getSubQueue(RenderQueue::OPAQUE_3D);
    if (!opaque.empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        GL::forgetBlendFunc();
        glEnable(GL_CULL_FACE);
        mirrorDepthTest(true);
        mirrorDepthWrite(true);
        mirrorBlend(false);
        mirrorCullFace(true);
        doVisitRenderQueue(opaque);
        flush();
    }

    const auto& transparent = queue.getSubQueue(RenderQueue::TRANSPARENT_3D);
    if (!transparent.empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        GL::forgetBlendFunc();
        glEnable(GL_CULL_FACE);
        mirrorDepthTest(true);
        mirrorDepthWrite(false);
        mirrorBlend(true);
        mirrorCullFace(true);
        doVisitRenderQueue(transparent);
        flush();
    }

    const auto& zero = queue.getSubQueue(RenderQueue::GLOBALZ_ZERO);
    if (!zero.empty()) {
        apply2DState();
        doVisitRenderQueue(zero);
        flush();
    }

    const auto& positive = queue.getSubQueue(RenderQueue::GLOBALZ_POS);
    if (!positive.empty()) {
        apply2DState();
        doVisitRenderQueue(positive);
        flush();
    }

    queue.restoreRenderState();
}

namespace {

// The queue's commands live in their nodes, across the heap: the passes over them ask for the
// memory of commands a few places ahead. Sorting the queue into batches reads the first cache
// line of a triangles command (type and counts), the vertex fill its first two (material,
// triangles and model-view too).
constexpr size_t kCommandAhead = 8;
constexpr size_t kCommandHeadBytes = 64;
constexpr size_t kCommandFillBytes = 128;

// Queues a triangles command behind the queued ones when its vertices and indices fit the
// shared arrays beside theirs; says whether it did.
inline bool queueWhenItFits(std::vector<TrianglesCommand*>& queue, int& filledVertex, int& filledIndex,
                            TrianglesCommand* cmd)
{
    const int vertexCount = cmd->getVertexCount();
    const int indexCount = cmd->getIndexCount();
    if (filledVertex + vertexCount > Renderer::VBO_SIZE || filledIndex + indexCount > Renderer::INDEX_VBO_SIZE)
        return false;
    queue.push_back(cmd);
    filledVertex += vertexCount;
    filledIndex += indexCount;
    return true;
}

} // namespace

inline __attribute__((always_inline)) void Renderer::processMeshCommand(MeshCommand* cmd)
{
    if (!_queuedTriangleCommands.empty()) flush2D();
    // Over a run of mesh commands the fixed-function state reaches GL only at the draws
    // (GL::holdFixedState): what one pass puts back and the next sets again costs nothing.
    if (!GL::isFixedStateHeld()) GL::holdFixedState();
    if (!cmd->isSkipBatching() && _lastBatchedMeshCommand &&
        _lastBatchedMeshCommand->getMaterialID() == cmd->getMaterialID()) {
        cmd->drawBatched();
    } else {
        if (_lastBatchedMeshCommand) {
            _lastBatchedMeshCommand->endBatch();
            _lastBatchedMeshCommand = nullptr;
        }
        if (cmd->isSkipBatching()) {
            cmd->execute();
        } else {
            cmd->beginBatch();
            cmd->drawBatched();
            _lastBatchedMeshCommand = cmd;
        }
    }
}

void Renderer::doVisitRenderQueue(const std::vector<RenderCommand*>& renderCommands)
{
    const size_t count = renderCommands.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kCommandAhead < count) prefetchBytes(renderCommands[i + kCommandAhead], kCommandHeadBytes);
        RenderCommand* command = renderCommands[i];
        // A triangles command that joins the queued ones (the common case) without a call.
        if (command->getType() == RenderCommand::Type::TRIANGLES_COMMAND && !_lastBatchedMeshCommand &&
            queueWhenItFits(_queuedTriangleCommands, _filledVertex, _filledIndex,
                            static_cast<TrianglesCommand*>(command)))
            continue;
        if (command->getType() == RenderCommand::Type::MESH_COMMAND)
            processMeshCommand(static_cast<MeshCommand*>(command));
        else
            processRenderCommand(command);
    }
}

void Renderer::processRenderCommand(RenderCommand* command)
{
    switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES_COMMAND: {
        if (_lastBatchedMeshCommand) flush3D();
        auto* cmd = static_cast<TrianglesCommand*>(command);
        if (queueWhenItFits(_queuedTriangleCommands, _filledVertex, _filledIndex, cmd))
            break;
        drawBatchedTriangles();
        if (!queueWhenItFits(_queuedTriangleCommands, _filledVertex, _filledIndex, cmd)) {
            // It cannot fit the shared arrays even alone (callers split such geometry);
            // copying it would run past the arrays, so it is dropped.
            log("Renderer: a triangles command of %d vertices and %d indices exceeds the batch limits; not drawn",
                cmd->getVertexCount(), cmd->getIndexCount());
        }
        break;
    }
    case RenderCommand::Type::MESH_COMMAND:
        processMeshCommand(static_cast<MeshCommand*>(command));
        break;
    case RenderCommand::Type::GROUP_COMMAND: {
        flush();
        int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
        if (id >= 0 && static_cast<size_t>(id) < _renderGroups.size()) visitRenderQueue(_renderGroups[static_cast<size_t>(id)]);
        break;
    }
    case RenderCommand::Type::CUSTOM:
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::BATCH_COMMAND:
        flush();
        static_cast<BatchCommand*>(command)->execute();
        break;
    case RenderCommand::Type::PRIMITIVE_COMMAND:
        flush();
        static_cast<PrimitiveCommand*>(command)->execute();
        break;
    default:
        break;
    }
}

void Renderer::flush()
{
    flush2D();
    flush3D();
}

void Renderer::flush2D() { flushTriangles(); }

void Renderer::flush3D()
{
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->endBatch();
        _lastBatchedMeshCommand = nullptr;
    }
    if (GL::isFixedStateHeld()) GL::releaseFixedState();
}

void Renderer::flushTriangles() { drawBatchedTriangles(); }

#if defined(__GNUC__)
#define ROOK_FILL_INLINE inline __attribute__((always_inline))
#else
#define ROOK_FILL_INLINE inline
#endif

namespace {

#if defined(__GNUC__)
// One vertex: its position into world space, colour and texture coordinates as they are. The
// position is x * column 0 + y * column 1 + z * column 2 + column 3, summed in that order, four
// lanes at once; the fourth lane lands on the colour, which is written after it.
ROOK_FILL_INLINE void transformVertex(const VertexPosColorUV& from, VertexPosColorUV& to, detail::Lanes4 c0,
                                      detail::Lanes4 c1, detail::Lanes4 c2, detail::Lanes4 c3)
{
    const detail::Lanes4 p = c0 * from.vertices.x + c1 * from.vertices.y + c2 * from.vertices.z + c3;
    const Color4B colors = from.colors;
    const Tex2F texCoords = from.texCoords;
    detail::storeLanes(&to.vertices.x, p);
    to.colors = colors;
    to.texCoords = texCoords;
}
#endif

// Sixteen-bit indices shifted by `base` (modulo 2^16) as the lanes of one word: the low 15 bits
// of each lane are added, and the top bit set by exclusive-or, so that no carry crosses into
// the next lane.
template <typename Word>
ROOK_FILL_INLINE Word shiftIndexLanes(Word in, Word base)
{
    const Word low = static_cast<Word>(0x7fff7fff7fff7fffull);
    return ((in & low) + (base & low)) ^ ((in ^ base) & static_cast<Word>(~low));
}

} // namespace

ROOK_FILL_INLINE void Renderer::fillVerticesAndIndices(const TrianglesCommand* cmd, VertexPosColorUV* vertices)
{
    const int vertexCount = cmd->getVertexCount();
    const VertexPosColorUV* src = cmd->getVertices();
    VertexPosColorUV* dst = vertices + _filledVertex;

    const float* m = cmd->getModelView().m;
#if defined(__GNUC__)
    using detail::Lanes4;
    const Lanes4 c0 = detail::loadLanes(m), c1 = detail::loadLanes(m + 4);
    const Lanes4 c2 = detail::loadLanes(m + 8), c3 = detail::loadLanes(m + 12);
    if (vertexCount == 4) {
        // A sprite's quad, the common case, without a loop.
        transformVertex(src[0], dst[0], c0, c1, c2, c3);
        transformVertex(src[1], dst[1], c0, c1, c2, c3);
        transformVertex(src[2], dst[2], c0, c1, c2, c3);
        transformVertex(src[3], dst[3], c0, c1, c2, c3);
    } else {
        for (int i = 0; i < vertexCount; ++i) transformVertex(src[i], dst[i], c0, c1, c2, c3);
    }
#else
    // The matrix is read once: the stores below could alias it as far as the compiler knows.
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    for (int i = 0; i < vertexCount; ++i) {
        const float x = src[i].vertices.x, y = src[i].vertices.y, z = src[i].vertices.z;
        const Color4B colors = src[i].colors;
        const Tex2F texCoords = src[i].texCoords;
        dst[i].vertices.x = x * m0 + y * m4 + z * m8 + m12;
        dst[i].vertices.y = x * m1 + y * m5 + z * m9 + m13;
        dst[i].vertices.z = x * m2 + y * m6 + z * m10 + m14;
        dst[i].colors = colors;
        dst[i].texCoords = texCoords;
    }
#endif

    // Indices shifted by the vertices before them (modulo 2^16, as 16-bit indices), four at a
    // time, then a pair, then one. While the element buffer holds what was uploaded, each is
    // compared with what is there.
    const int indexCount = cmd->getIndexCount();
    const unsigned short* indices = cmd->getIndices();
    GLushort* out = _indices + _filledIndex;
    const unsigned short base = static_cast<unsigned short>(_filledVertex);
    const uint64_t base4 = uint64_t(base) * 0x0001000100010001ull;
    uint64_t changed = _indicesChanged ? 1 : 0;
    auto shiftFour = [&](int at) {
        uint64_t in, was;
        std::memcpy(&in, indices + at, sizeof in);
        std::memcpy(&was, out + at, sizeof was);
        const uint64_t shifted = shiftIndexLanes(in, base4);
        changed |= shifted ^ was;
        std::memcpy(out + at, &shifted, sizeof shifted);
    };
    int i = 0;
    if (indexCount == 6) {
        // A quad's (the common case): the first four without a loop, then the pair below.
        shiftFour(0);
        i = 4;
    }
    for (; i + 4 <= indexCount; i += 4) shiftFour(i);
    if (i + 2 <= indexCount) {
        uint32_t in, was;
        std::memcpy(&in, indices + i, sizeof in);
        std::memcpy(&was, out + i, sizeof was);
        const uint32_t shifted = shiftIndexLanes(in, static_cast<uint32_t>(base4));
        changed |= shifted ^ was;
        std::memcpy(out + i, &shifted, sizeof shifted);
        i += 2;
    }
    if (i < indexCount) {
        const GLushort index = static_cast<GLushort>(base + indices[i]);
        changed |= out[i] ^ index;
        out[i] = index;
    }
    _indicesChanged = changed != 0;

    _filledVertex += vertexCount;
    _filledIndex += indexCount;
}

#undef ROOK_FILL_INLINE

void Renderer::drawBatchedTriangles()
{
    if (_queuedTriangleCommands.empty()) return;
    // Triangles after mesh commands: the state the meshes left goes to GL first.
    if (GL::isFixedStateHeld()) GL::releaseFixedState();

    // 1. Where the vertices go: with a mappable buffer, straight into a fresh store of the
    // vertex buffer (the queue's vertex count is known); otherwise into _verts for upload.
    const bool mapped = _useVAO && GL::extensions().hasMapBuffer();
    VertexPosColorUV* vertices = _verts;
    void* mapping = nullptr;
    if (mapped) {
        GL::bindVAO(_buffersVAO);
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        // Orphaned before it is mapped: the driver need not wait for draws still reading the
        // previous contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(VertexPosColorUV)) * _filledVertex, nullptr,
                     GL_STATIC_DRAW);
        mapping = GL::extensions().mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        if (mapping) vertices = static_cast<VertexPosColorUV*>(mapping);
    }

    // 2. Fill the arrays and cut the queue into runs of equal material ids.
    _triBatchesToDraw[0] = TriBatchToDraw{nullptr, 0, 0};
    int batchesTotal = 0;
    int prevMaterialID = -1;
    bool firstCommand = true;
    _filledVertex = 0;
    _filledIndex = 0;

    const size_t queued = _queuedTriangleCommands.size();
    for (size_t q = 0; q < queued; ++q) {
        // The commands a few places ahead, and the vertices of those half as far.
        if (q + kCommandAhead < queued) prefetchBytes(_queuedTriangleCommands[q + kCommandAhead], kCommandFillBytes);
        // (A quad's four: a hint past the end of fewer is harmless.)
        if (q + kCommandAhead / 2 < queued)
            prefetchBytes(_queuedTriangleCommands[q + kCommandAhead / 2]->getVertices(), 4 * sizeof(VertexPosColorUV));
        TrianglesCommand* cmd = _queuedTriangleCommands[q];
        int currentMaterialID = static_cast<int>(cmd->getMaterialID());
        const bool batchable = !cmd->isSkipBatching();

        fillVerticesAndIndices(cmd, vertices);

        if (batchable && (prevMaterialID == currentMaterialID || firstCommand)) {
            _triBatchesToDraw[batchesTotal].indicesToDraw += cmd->getIndexCount();
            _triBatchesToDraw[batchesTotal].cmd = cmd;
        } else {
            if (!firstCommand) {
                batchesTotal++;
                _triBatchesToDraw[batchesTotal].offset =
                    _triBatchesToDraw[batchesTotal - 1].offset + _triBatchesToDraw[batchesTotal - 1].indicesToDraw;
            }
            _triBatchesToDraw[batchesTotal].cmd = cmd;
            _triBatchesToDraw[batchesTotal].indicesToDraw = cmd->getIndexCount();
            if (!batchable) currentMaterialID = -1;
        }

        if (batchesTotal + 1 >= _triBatchesToDrawCapacity) {
            int newCapacity = static_cast<int>(_triBatchesToDrawCapacity * 1.4);
            auto* grown = static_cast<TriBatchToDraw*>(std::realloc(_triBatchesToDraw, sizeof(TriBatchToDraw) * newCapacity));
            if (!grown) break;  // out of memory: draw what was recorded so far
            _triBatchesToDraw = grown;
            _triBatchesToDrawCapacity = newCapacity;
        }

        prevMaterialID = currentMaterialID;
        firstCommand = false;
    }
    batchesTotal++;

    // 3. Upload.
    if (mapped) {
        if (mapping) {
            GL::extensions().unmapBuffer(GL_ARRAY_BUFFER);
        } else {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(VertexPosColorUV)) * _filledVertex, _verts,
                         GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    } else if (_useVAO) {
        GL::bindVAO(_buffersVAO);
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(VertexPosColorUV)) * _filledVertex, _verts,
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(VertexPosColorUV)) * _filledVertex, _verts,
                     GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setVertexPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    }
    if (_indicesChanged || _filledIndex > _uploadedIndexCount) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort)) * _filledIndex, _indices,
                     GL_STATIC_DRAW);
        _uploadedIndexCount = _filledIndex;
        _indicesChanged = false;
    }

    // 4. One draw call per run, under the guard band when its program allows.
    bool bandPossible = true;
    for (int i = 0; i < batchesTotal; ++i) {
        const TriBatchToDraw& batch = _triBatchesToDraw[i];
        if (!batch.cmd || batch.indicesToDraw <= 0) continue;
        const GLProgramState* state = batch.cmd->getGLProgramState();
        const bool band = bandPossible && state && state->getGLProgram() &&
                          state->getGLProgram()->scalesWithProjection();
        if (band && !_guardBandOn)
            bandPossible = beginGuardBand();
        else if (!band && _guardBandOn)
            endGuardBand();
        batch.cmd->applyMaterial();
        glDrawElements(GL_TRIANGLES, batch.indicesToDraw, GL_UNSIGNED_SHORT,
                       reinterpret_cast<GLvoid*>(sizeof(GLushort) * static_cast<size_t>(batch.offset)));
        _drawnBatches++;
        _drawnVertices += static_cast<uint64_t>(batch.indicesToDraw);
    }

    if (_guardBandOn) endGuardBand();

    // 5. Unbind.
    if (_useVAO) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    _queuedTriangleCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
}

// The guard band. A triangle reaching past the edge of the viewport is clipped into smaller
// polygons; a software driver then sends the whole stretch of the batch around it through its
// slow clipping path, which for sprites leaving the screen is most of a large batch. Under the
// guard band the viewport is twice as wide and high around the same centre and the projection
// is halved in x and y: every vertex lands on the same point of the window as before (both
// scalings are by powers of two, hence exact), a scissor rectangle keeps the drawing inside
// the viewport, and only triangles reaching beyond the enlarged area are clipped. Triangles cut
// by the edge are drawn from their own vertices instead of from the cut polygon's, which can
// round an interpolated value the other way at a rare pixel, as a driver with a guard band of
// its own would. Without an even viewport size, or where the enlarged viewport would exceed
// the context's largest, the band stays off.
bool Renderer::beginGuardBand()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLint w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0 || (w & 1) || (h & 1) || w > _maxViewport[0] / 2 || h > _maxViewport[1] / 2)
        return false;
    std::memcpy(_bandViewport, viewport, sizeof viewport);

    // The scissor rectangle: the viewport, or its overlap with a scissor rectangle already set.
    GLint box[4] = {viewport[0], viewport[1], w, h};
    _bandScissorTest = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, _bandScissorBox);
    if (_bandScissorTest) {
        const GLint x0 = std::max(box[0], _bandScissorBox[0]), y0 = std::max(box[1], _bandScissorBox[1]);
        const GLint x1 = std::min(box[0] + w, _bandScissorBox[0] + _bandScissorBox[2]);
        const GLint y1 = std::min(box[1] + h, _bandScissorBox[1] + _bandScissorBox[3]);
        box[0] = x0;
        box[1] = y0;
        box[2] = std::max(0, x1 - x0);
        box[3] = std::max(0, y1 - y0);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    glScissor(box[0], box[1], box[2], box[3]);
    glViewport(viewport[0] - w / 2, viewport[1] - h / 2, 2 * w, 2 * h);

    // The programs read the projection from the director when they are applied.
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    Mat4 halved = director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    for (int column = 0; column < 4; ++column) {
        halved.m[4 * column] *= 0.5f;
        halved.m[4 * column + 1] *= 0.5f;
    }
    director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, halved);
    _guardBandOn = true;
    return true;
}

void Renderer::endGuardBand()
{
    if (!_guardBandOn) return;
    Director::getInstance()->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    glViewport(_bandViewport[0], _bandViewport[1], _bandViewport[2], _bandViewport[3]);
    glScissor(_bandScissorBox[0], _bandScissorBox[1], _bandScissorBox[2], _bandScissorBox[3]);
    if (!_bandScissorTest) glDisable(GL_SCISSOR_TEST);
    _guardBandOn = false;
}

Renderer::VisibilityQuery Renderer::s_visibilityQuery = nullptr;

void Renderer::setVisibilityQuery(VisibilityQuery query) { s_visibilityQuery = query; }

bool Renderer::checkVisibility(const Mat4& transform, const Size& size)
{
    // Only the running scene's default camera culls; the scene graph answers which camera
    // visits and where a point lands on screen, once for the pass.
    if (_visibleAreaState < 0) {
        _visibleArea.pass = true;
        const bool culls = s_visibilityQuery && s_visibilityQuery(_visibleArea);
        if (!_visibleArea.pass) return true;
        _visibleAreaState = culls ? 1 : 0;
    }
    if (_visibleAreaState == 0) return true;
    const VisibleArea& area = _visibleArea;
    const float hSizeX = size.width * 0.5f;
    const float hSizeY = size.height * 0.5f;
    const float* m = transform.m;

#if defined(__GNUC__)
    // The steps of the scalar form below, lane by lane (x, y, z, w), each lane's operations in
    // the same order: the same results, with the two divisions in one.
    using detail::Lanes4;
    typedef int Bits4 __attribute__((vector_size(16)));
    const Lanes4 across = detail::loadLanes(m) * hSizeX;
    const Lanes4 up = detail::loadLanes(m + 4) * hSizeY;
    const Lanes4 centre = across + up + detail::loadLanes(m + 12);
    Lanes4 point = centre;
    if (area.project) {
        const float* p = area.viewProjection.m;
        const Lanes4 clip = detail::loadLanes(p) * centre[0] + detail::loadLanes(p + 4) * centre[1] +
                            detail::loadLanes(p + 8) * centre[2] + detail::loadLanes(p + 12);
        const Lanes4 ndc = clip / clip[3];
        const Lanes4 viewport = {area.viewport.width, area.viewport.height, 0.f, 0.f};
        point = (ndc + 1.0f) * 0.5f * viewport;
    }
    const Bits4 magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const Lanes4 sum = (Lanes4)((Bits4)(across + up) & magnitude);
    const Lanes4 difference = (Lanes4)((Bits4)(across - up) & magnitude);
    const Lanes4 half = sum < difference ? difference : sum; // std::max(sum, difference)
    const Lanes4 origin = {area.origin.x, area.origin.y, 0.f, 0.f};
    const Lanes4 extent = {area.size.width, area.size.height, 0.f, 0.f};
    const Lanes4 low = origin - half;
    const Lanes4 high = low + (extent + half * 2.0f);
    return point[0] >= low[0] && point[0] <= high[0] && point[1] >= low[1] && point[1] <= high[1];
#else
    Rect visibleRect(area.origin.x, area.origin.y, area.size.width, area.size.height);

    Vec3 v3p(hSizeX * m[0] + hSizeY * m[4] + m[12], hSizeX * m[1] + hSizeY * m[5] + m[13],
             hSizeX * m[2] + hSizeY * m[6] + m[14]);
    Vec2 v2p(v3p.x, v3p.y);
    if (area.project) {
        // The camera's projection to window coordinates (origin bottom-left).
        const float* p = area.viewProjection.m;
        const float w = p[3] * v3p.x + p[7] * v3p.y + p[11] * v3p.z + p[15];
        const float ndcX = (p[0] * v3p.x + p[4] * v3p.y + p[8] * v3p.z + p[12]) / w;
        const float ndcY = (p[1] * v3p.x + p[5] * v3p.y + p[9] * v3p.z + p[13]) / w;
        v2p.x = (ndcX + 1.0f) * 0.5f * area.viewport.width;
        v2p.y = (ndcY + 1.0f) * 0.5f * area.viewport.height;
    }

    const float wshw = std::max(std::abs(hSizeX * m[0] + hSizeY * m[4]), std::abs(hSizeX * m[0] - hSizeY * m[4]));
    const float wshh = std::max(std::abs(hSizeX * m[1] + hSizeY * m[5]), std::abs(hSizeX * m[1] - hSizeY * m[5]));

    visibleRect.origin.x -= wshw;
    visibleRect.origin.y -= wshh;
    visibleRect.size.width += wshw * 2;
    visibleRect.size.height += wshh * 2;
    return visibleRect.containsPoint(v2p);
#endif
}

} // namespace rook
