/*
 * Keeps every chain as a ring in one flat element list and turns the rings into vertices and
 * indices when a draw needs them. Setters and element calls change only the lists and raise dirty
 * flags; render and updateBuffers then run the vertex and index updates, which call setupBuffers
 * first and clear their own flag. The layout ties it together: slot s of the whole list owns
 * vertices 2s and 2s+1, and six indices are reserved per slot. For drawing, the slots are split
 * into windows of whole chains, each with its own index buffer over the shared vertex buffer.
 */
#include "rook/particle3d/pu/renders/PUBillboardChain.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/particle3d/Particle3DRender.h"
#include "rook/particle3d/ParticleSystem3D.h"
#include "rook/particle3d/pu/PUSaturating.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/MeshCommand.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/renderer/VertexBuffer.h"
#include "rook/scene/Camera.h"

namespace rook {

namespace {

// White matters when vertex colours are off: updateVertexBuffer then leaves color alone, and this
// value is what gets uploaded.
PUVertexInfo blankVertex()
{
    PUVertexInfo vertex;
    vertex.color = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    return vertex;
}

} // namespace

PUBillboardChain::PUBillboardChain(const std::string& texFile, size_t maxElements, size_t numberOfChains,
                                   bool useTextureCoords, bool useColours, bool dynamic)
    : _maxElementsPerChain(maxElements), _chainCount(numberOfChains), _useTexCoords(useTextureCoords),
      _useVertexColour(useColours), _dynamic(dynamic), _texFile(texFile)
{
    // Made before init, which passes the state block on to the drawing set-up. The GL buffers are
    // not made here but at the first update.
    _meshStateBlock = Particle3DRender::createParticleStateBlock();
    _otherTexCoordRange[0] = 0.0f;
    _otherTexCoordRange[1] = 1.0f;
    setupChainContainers();
    init(texFile);
}

PUBillboardChain::~PUBillboardChain()
{
    delete _meshCommand;
    RK_SAFE_RELEASE(_meshStateBlock);
    RK_SAFE_RELEASE(_glProgramState);
    RK_SAFE_RELEASE(_vertexBuffer);
    RK_SAFE_RELEASE(_indexBuffer);
    RK_SAFE_RELEASE(_texture);
}

void PUBillboardChain::init(const std::string& texFile)
{
    // Held: the texture cache it comes from goes with the director's restart, the chain lives on.
    if (!texFile.empty()) {
        // When the image does not load, _texture stays as it was and the set-up below runs with
        // that, null on a new chain.
        if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texFile))
            setRetained(_texture, texture);
    }
    puGL::setUpDrawing(_texture, &_glProgramState, &_meshCommand, _meshStateBlock, true, false);
}

void PUBillboardChain::setupChainContainers()
{
    // Empties every chain as well as resizing: whoever changes a count has to add the elements
    // again. Chain i owns the slots from i * _maxElementsPerChain on, so three chains of 20 start
    // at 0, 20 and 40.
    _chainElementList.assign(_chainCount * _maxElementsPerChain, Element());
    _chainSegmentList.resize(_chainCount);
    for (size_t i = 0; i < _chainCount; ++i) {
        ChainSegment& seg = _chainSegmentList[i];
        seg.start = i * _maxElementsPerChain;
        seg.head = seg.tail = SEGMENT_EMPTY;
    }
}

void PUBillboardChain::setMaxChainElements(size_t maxElements)
{
    _maxElementsPerChain = maxElements;
    setupChainContainers();
    _buffersNeedRecreating = _indexContentDirty = _vertexContentDirty = true;
}

void PUBillboardChain::setNumberOfChains(size_t numChains)
{
    _chainCount = numChains;
    setupChainContainers();
    _buffersNeedRecreating = _indexContentDirty = _vertexContentDirty = true;
}

void PUBillboardChain::setUseTextureCoords(bool use)
{
    // Unlike the two counts, this keeps the elements; only the buffers are made and filled again.
    _useTexCoords = use;
    _buffersNeedRecreating = _indexContentDirty = _vertexContentDirty = true;
}

void PUBillboardChain::setTextureCoordDirection(TexCoordDirection dir)
{
    // Changes nothing but the uv values, so neither the buffers nor the indices need rebuilding.
    _texCoordDir = dir;
    _vertexContentDirty = true;
}

void PUBillboardChain::setOtherTextureCoordRange(float start, float end)
{
    _otherTexCoordRange[0] = start;
    _otherTexCoordRange[1] = end;
    _vertexContentDirty = true;
}

void PUBillboardChain::setUseVertexColours(bool use)
{
    _useVertexColour = use;
    _buffersNeedRecreating = _indexContentDirty = _vertexContentDirty = true;
}

void PUBillboardChain::setDynamic(bool dyn)
{
    _dynamic = dyn;
    _buffersNeedRecreating = _indexContentDirty = _vertexContentDirty = true;
}

void PUBillboardChain::addChainElement(size_t chainIndex, const Element& element)
{
    // With no slots, the last slot below would come out as 0 - 1, which is SEGMENT_EMPTY, and
    // index outside the list.
    if (!validChain(chainIndex) || _maxElementsPerChain == 0)
        return;
    ChainSegment& seg = _chainSegmentList[chainIndex];
    if (seg.head == SEGMENT_EMPTY) {
        // The ring grows downwards from its last slot, which makes the head the newest element and
        // the tail the oldest.
        seg.head = seg.tail = _maxElementsPerChain - 1;
    } else {
        seg.head = previousSlot(seg.head);
        // Meeting the tail means the ring is full, so the oldest element gives way. With 4 slots
        // the head goes 3, 2, 1, 0; the fifth element takes slot 3 again and the tail moves to 2.
        if (seg.head == seg.tail)
            seg.tail = previousSlot(seg.tail);
    }
    _chainElementList[seg.start + seg.head] = element;
    _vertexContentDirty = _indexContentDirty = true;
}

void PUBillboardChain::removeChainElement(size_t chainIndex)
{
    if (!validChain(chainIndex))
        return;
    ChainSegment& seg = _chainSegmentList[chainIndex];
    if (seg.head == SEGMENT_EMPTY)
        return;
    // Equal ends mean one element. Moving the tail back here would make the ring look full, not
    // empty, so the marker is set instead.
    if (seg.tail == seg.head)
        seg.head = seg.tail = SEGMENT_EMPTY;
    else
        seg.tail = previousSlot(seg.tail);
    _vertexContentDirty = _indexContentDirty = true;
}

void PUBillboardChain::clearChainSlots(size_t chainIndex)
{
    if (!validChain(chainIndex))
        return;
    ChainSegment& seg = _chainSegmentList[chainIndex];
    // Only the ends are reset; the old elements stay in their slots until overwritten, and
    // drawnChain keeps them from being drawn.
    seg.head = seg.tail = SEGMENT_EMPTY;
    _vertexContentDirty = _indexContentDirty = true;
}

void PUBillboardChain::clearChain(size_t chainIndex)
{
    clearChainSlots(chainIndex);
}

void PUBillboardChain::clearAllChains()
{
    // Goes through the virtual clearChain, so an override sees each chain.
    for (size_t i = 0; i < _chainCount; ++i)
        clearChain(i);
}

void PUBillboardChain::updateChainElement(size_t chainIndex, size_t elementIndex, const Element& element)
{
    if (!validChain(chainIndex) || _maxElementsPerChain == 0)
        return;
    ChainSegment& seg = _chainSegmentList[chainIndex];
    // Counts from the head and wraps: with 4 slots and the head at 3, element 2 is slot 5 % 4 = 1.
    // The ends do not move, so the indices stay valid and only the vertices are marked.
    const size_t slot = (elementIndex + seg.head) % _maxElementsPerChain;
    _chainElementList[seg.start + slot] = element;
    _vertexContentDirty = true;
}

const PUBillboardChain::Element& PUBillboardChain::getChainElement(size_t chainIndex, size_t elementIndex) const
{
    // Static because a reference is returned. A reference into the list holds only until a count
    // is changed, which refills the list.
    static const Element none;
    if (!validChain(chainIndex) || _maxElementsPerChain == 0)
        return none;
    const ChainSegment& seg = _chainSegmentList[chainIndex];
    const size_t slot = (elementIndex + seg.head) % _maxElementsPerChain;
    return _chainElementList[seg.start + slot];
}

size_t PUBillboardChain::getNumChainElements(size_t chainIndex) const
{
    if (!validChain(chainIndex))
        return 0;
    // Both ends count. Head 1 and tail 3 give 3; when wrapped, head 3 and tail 1 in 4 slots give 1
    // - 3 + 4 + 1 = 3, the unsigned difference wrapping back into range.
    const ChainSegment& seg = _chainSegmentList[chainIndex];
    // Also for the empty chain, whose head and tail are both SEGMENT_EMPTY: 1.
    if (seg.tail < seg.head)
        return seg.tail - seg.head + _maxElementsPerChain + 1;
    return seg.tail - seg.head + 1;
}

uint64_t PUBillboardChain::bytesOfChains(uint64_t chains, uint64_t elements)
{
    // Two vertices and six indices per slot, each counted twice: once for the vector and once for
    // the GL buffer.
    const uint64_t perElement = sizeof(Element) + 2 * 2 * sizeof(PUVertexInfo) + 6 * 2 * sizeof(uint16_t);
    const uint64_t perChain = puSaturatingAdd(puSaturatingProduct(elements, perElement), sizeof(ChainSegment));
    return puSaturatingProduct(chains, perChain);
}

size_t PUBillboardChain::getChainsPerWindow() const
{
    // Rounds down, as a chain is never split: if 100 slots were the limit, chains of 30 would go
    // three to a window and 10 slots would stay unused.
    return _maxElementsPerChain ? MAX_DRAWN_SLOTS / _maxElementsPerChain : 0;
}

size_t PUBillboardChain::getWindowCount() const
{
    const size_t perWindow = getChainsPerWindow();
    // Rounds up, so the last window may be partly filled: 7 chains at 3 per window need (7 + 2) /
    // 3 = 3 windows.
    return perWindow ? (_chainCount + perWindow - 1) / perWindow : 0;
}

size_t PUBillboardChain::slotsOf(size_t window) const
{
    const size_t perWindow = getChainsPerWindow();
    const size_t first = window * perWindow;
    // The last window takes what remains, 1 chain of 7 in that example. A window past the end has
    // no slots.
    return first < _chainCount ? std::min(perWindow, _chainCount - first) * _maxElementsPerChain : 0;
}

bool PUBillboardChain::drawnChain(const ChainSegment& seg) const
{
    // One element has no neighbour to form a quad with, so a strip needs two.
    return seg.head != SEGMENT_EMPTY && seg.head != seg.tail && _maxElementsPerChain <= MAX_DRAWN_SLOTS;
}

void PUBillboardChain::setupBuffers()
{
    if (!_buffersNeedRecreating)
        return;
    // Set to null first, so that if a buffer cannot be created render finds null and does not
    // draw.
    RK_SAFE_RELEASE_NULL(_vertexBuffer);
    RK_SAFE_RELEASE_NULL(_indexBuffer);
    _windows.clear();
    if (_maxElementsPerChain > MAX_DRAWN_SLOTS && _chainCount > 0 && !_tooLongLogged) {
        RKLOG("PUBillboardChain: chains of %zu elements pass the %zu that one draw reaches; they are not drawn",
              _maxElementsPerChain, MAX_DRAWN_SLOTS);
        _tooLongLogged = true;
    }
    // Sized by capacity, not by the elements present, so adding and removing elements never makes
    // new buffers.
    const size_t slots = _maxElementsPerChain <= MAX_DRAWN_SLOTS ? _chainCount * _maxElementsPerChain : 0;
    if (VertexBuffer* vertexBuffer =
            VertexBuffer::create(static_cast<int>(sizeof(PUVertexInfo)), static_cast<int>(slots * 2), GL_STATIC_DRAW))
        setRetained(_vertexBuffer, vertexBuffer);
    _vertices.assign(slots * 2, blankVertex());
    // Covers the first window only; updateIndexBuffer gets the buffers of later windows from
    // _windows. _indices below spans all of them.
    if (IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16,
                                                       static_cast<int>(slotsOf(0) * 6), GL_STATIC_DRAW))
        setRetained(_indexBuffer, indexBuffer);
    _indices.assign(slots * 6, 0);
    _buffersNeedRecreating = false;
}

void PUBillboardChain::updateVertexBuffer(const Mat4& camMat)
{
    setupBuffers();
    if (!_vertexContentDirty)
        return;
    // Clears what earlier elements left in slots that are now outside their chain's head and tail.
    std::fill(_vertices.begin(), _vertices.end(), blankVertex());
    const Vec3 eye(camMat.m[12], camMat.m[13], camMat.m[14]);
    for (const ChainSegment& seg : _chainSegmentList) {
        if (!drawnChain(seg))
            continue;
        // Walks from the newest element to the oldest. The tail is tested at the bottom of the
        // loop, after its own vertices are written.
        size_t e = seg.head;
        while (true) {
            const Element& current = _chainElementList[seg.start + e];
            Vec3 tangent;
            // The ends have one neighbour and use the step to it; inner elements use the line
            // between both neighbours, which smooths the bend. Points at x = 0, 1 and 3 get
            // tangents 1, 3 and 2. drawnChain guarantees that the head has a neighbour.
            if (e == seg.head)
                tangent = _chainElementList[seg.start + nextSlot(e)].position - current.position;
            else if (e == seg.tail)
                tangent = current.position - _chainElementList[seg.start + previousSlot(e)].position;
            else
                tangent = _chainElementList[seg.start + nextSlot(e)].position -
                          _chainElementList[seg.start + previousSlot(e)].position;
            Vec3 toEye = eye - current.position;
            Vec3 perpendicular;
            // At right angles to both the strip and the line of sight, so the strip turns its flat
            // side to the eye. Half the width goes to each side.
            Vec3::cross(tangent, toEye, &perpendicular);
            perpendicular.normalize();
            perpendicular *= current.width * 0.5f;

            // Fixed by the slot, not by the position along the strip: slot 3 of a chain starting
            // at 20 has vertices 46 and 47. updateIndexBuffer counts on the same numbering.
            const size_t base = (seg.start + e) * 2;
            PUVertexInfo& first = _vertices[base];
            PUVertexInfo& second = _vertices[base + 1];
            first.position = current.position - perpendicular;
            second.position = current.position + perpendicular;
            if (_useVertexColour) {
                first.color = current.color;
                second.color = current.color;
            }
            if (_useTexCoords) {
                // texCoord runs along the strip on the chosen axis, and the other range spans its
                // width on the other axis.
                if (_texCoordDir == TCD_U) {
                    first.uv = Vec2(current.texCoord, _otherTexCoordRange[0]);
                    second.uv = Vec2(current.texCoord, _otherTexCoordRange[1]);
                } else {
                    first.uv = Vec2(_otherTexCoordRange[0], current.texCoord);
                    second.uv = Vec2(_otherTexCoordRange[1], current.texCoord);
                }
            }
            if (e == seg.tail)
                break;
            e = nextSlot(e);
        }
    }
    if (_vertexBuffer && !_vertices.empty())
        _vertexBuffer->updateVertices(_vertices.data(), static_cast<int>(_vertices.size()), 0);
    _vertexContentDirty = false;
}

void PUBillboardChain::updateIndexBuffer()
{
    setupBuffers();
    if (!_indexContentDirty)
        return;
    // Each window as one object of its own chains: its indices written from the start of its
    // part of the array, numbering its vertices from its first, and all of its part uploaded.
    const size_t perWindow = getChainsPerWindow();
    for (size_t window = 0; window < getWindowCount(); ++window) {
        const size_t firstSlot = firstSlotOf(window);
        const size_t from = 6 * firstSlot;
        size_t n = from;
        const size_t lastChain = std::min(_chainCount, (window + 1) * perWindow);
        for (size_t chain = window * perWindow; chain < lastChain; ++chain) {
            const ChainSegment& seg = _chainSegmentList[chain];
            if (!drawnChain(seg))
                continue;
            // Relative to the window, which keeps the vertex numbers within 16 bits. With chains
            // of 30, three to a window, chain 4 starts at slot 120 and its window at 90, so its
            // first vertex is number 60.
            const size_t start = seg.start - firstSlot;
            // Stops before the tail, since each quad joins a slot to the next one: n elements make
            // n - 1 quads.
            for (size_t e = seg.head; e != seg.tail; e = nextSlot(e)) {
                const auto a = static_cast<uint16_t>((start + e) * 2);
                const auto b = static_cast<uint16_t>((start + nextSlot(e)) * 2);
                // Two triangles sharing the edge between a + 1 and b: with a = 0 and b = 2 they
                // are 0, 1, 2 and 1, 3, 2.
                const uint16_t quad[6] = {a, static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(a + 1),
                                          static_cast<uint16_t>(b + 1), b};
                std::copy(quad, quad + 6, _indices.begin() + static_cast<std::ptrdiff_t>(n));
                n += 6;
            }
        }
        const size_t count = 6 * slotsOf(window);
        IndexBuffer* buffer = window == 0 ? _indexBuffer : _windows.indexBufferOf(window, count);
        if (buffer && count > 0)
            buffer->updateIndices(_indices.data() + from, static_cast<int>(count), 0);
    }
    _indexContentDirty = false;
}

void PUBillboardChain::updateBuffers(const Mat4& cameraWorld)
{
    updateVertexBuffer(cameraWorld);
    updateIndexBuffer();
}

GLuint PUBillboardChain::getTextureName()
{
    // Asked on each draw, because the cache can lose the image while the chain lives on. Until the
    // cache has it again the chain draws untextured; then init takes it up.
    if (!Director::getInstance()->getTextureCache()->getTextureForKey(_texFile)) {
        // Once untextured, the set-up is not run again on every draw.
        if (_texture || !_glProgramState) {
            RK_SAFE_RELEASE_NULL(_texture);
            init("");
        }
    } else if (!_texture) {
        init(_texFile);
    }
    return _texture ? _texture->getName() : 0;
}

void PUBillboardChain::setDepthTest(bool isDepthTest)
{
    if (_meshStateBlock)
        _meshStateBlock->setDepthTest(isDepthTest);
}

void PUBillboardChain::setDepthWrite(bool isDepthWrite)
{
    if (_meshStateBlock)
        _meshStateBlock->setDepthWrite(isDepthWrite);
}

void PUBillboardChain::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* particleSystem)
{
    Mat4 cameraWorld;
    if (const Camera* camera = Camera::getVisitingCamera())
        cameraWorld = camera->getNodeToWorldTransform();
    if (_chainSegmentList.empty())
        return;
    updateVertexBuffer(cameraWorld);
    updateIndexBuffer();
    // Tested after the updates because the first draw creates the buffers there. The arrays are
    // empty when there are no slots or when the chains are too long to draw.
    if (_vertices.empty() || _indices.empty() || !_vertexBuffer || !_indexBuffer)
        return;
    // Has to come before the test and before First is filled: it may run init again, which can
    // change the command, the program state and the texture.
    const GLuint textureName = getTextureName();
    if (!_meshCommand || !_glProgramState)
        return;
    if (_meshStateBlock && particleSystem)
        _meshStateBlock->setBlendFunc(particleSystem->getBlendFunc());
    const PUVertexWindows::First first{_meshCommand, _glProgramState, _texture, textureName};
    for (size_t window = 0; window < getWindowCount(); ++window) {
        const size_t count = 6 * slotsOf(window);
        IndexBuffer* buffer = window == 0 ? _indexBuffer : _windows.indexBufferOf(window, count);
        // Passes the window's first vertex, two per slot, because its indices count from there: a
        // window starting at slot 90 begins at vertex 180.
        _windows.queue(window, first, renderer, _meshStateBlock, _vertexBuffer, buffer, 2 * firstSlotOf(window), count,
                       transform);
    }
}

} // namespace rook
