// Chains of elements (a point with a width) drawn as camera-facing strips. Each chain is a
// fixed ring of element slots; all chains of one object share one vertex buffer, rebuilt only
// when their contents changed, and are drawn in windows of whole chains within what 16-bit
// vertex numbers reach: one index buffer and one draw command a window (most often one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"
#include "rook/renderer/RenderState.h"

namespace rook {

class GLProgramState;
class IndexBuffer;
class MeshCommand;
class ParticleSystem3D;
class Renderer;
class Texture2D;
class VertexBuffer;

class PUBillboardChain {
public:
    struct Element {
        Element() = default;
        Element(const Vec3& position, float width, float texCoord, const Vec4& color, const Quaternion& orientation)
            : position(position), width(width), texCoord(texCoord), color(color), orientation(orientation)
        {
        }
        Vec3 position;
        float width = 0.0f;
        float texCoord = 0.0f;
        Vec4 color{0.0f, 0.0f, 0.0f, 0.0f};
        Quaternion orientation;
    };

    // Slots of a chain relative to its start; SEGMENT_EMPTY in head and tail marks no element.
    struct ChainSegment {
        size_t start = 0;
        size_t head = 0;
        size_t tail = 0;
    };
    static constexpr size_t SEGMENT_EMPTY = static_cast<size_t>(-1);

    enum TexCoordDirection : int32_t { TCD_U = 0, TCD_V = 1 };

    // Element slots whose two vertices one draw reaches with 16-bit vertex numbers: a window
    // holds as many whole chains as fit in them. A chain of more slots is kept but not drawn.
    static constexpr size_t MAX_DRAWN_SLOTS = puGL::MAX_VERTICES / 2;

    PUBillboardChain(const std::string& texFile = "", size_t maxElements = 20, size_t numberOfChains = 1,
                     bool useTextureCoords = true, bool useColours = true, bool dynamic = true);
    virtual ~PUBillboardChain();
    PUBillboardChain(const PUBillboardChain&) = delete;
    PUBillboardChain& operator=(const PUBillboardChain&) = delete;

    virtual void setMaxChainElements(size_t maxElements);
    virtual size_t getMaxChainElements() const { return _maxElementsPerChain; }
    virtual void setNumberOfChains(size_t numChains);
    virtual size_t getNumberOfChains() const { return _chainCount; }
    virtual void setUseTextureCoords(bool use);
    virtual bool getUseTextureCoords() const { return _useTexCoords; }
    virtual void setTextureCoordDirection(TexCoordDirection dir);
    virtual TexCoordDirection getTextureCoordDirection() const { return _texCoordDir; }
    virtual void setOtherTextureCoordRange(float start, float end);
    virtual const float* getOtherTextureCoordRange() const { return _otherTexCoordRange; }
    virtual void setUseVertexColours(bool use);
    virtual bool getUseVertexColours() const { return _useVertexColour; }
    virtual void setDynamic(bool dyn);
    virtual bool getDynamic() const { return _dynamic; }

    // Chain indices at or above the chain count are ignored (getters give an empty answer).
    virtual void addChainElement(size_t chainIndex, const Element& billboardChainElement);
    // Drops the oldest element.
    virtual void removeChainElement(size_t chainIndex);
    virtual void updateChainElement(size_t chainIndex, size_t elementIndex, const Element& billboardChainElement);
    // Element 0 is the newest.
    virtual const Element& getChainElement(size_t chainIndex, size_t elementIndex) const;
    virtual size_t getNumChainElements(size_t chainIndex) const;
    virtual void clearChain(size_t chainIndex);
    virtual void clearAllChains();

    void init(const std::string& texFile);
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* particleSystem);
    // The texture's GL name, or 0; loads the texture again when the cache lost it.
    GLuint getTextureName();
    void setDepthTest(bool isDepthTest);
    void setDepthWrite(bool isDepthWrite);

    const ChainSegment& getChainSegment(size_t chainIndex) const { return _chainSegmentList[chainIndex]; }
    const std::vector<PUVertexInfo>& getVertices() const { return _vertices; }
    // The indices of every window, six per slot: those of a window from six times its first slot
    // on, numbering its vertices from its first.
    const std::vector<uint16_t>& getIndices() const { return _indices; }
    // The bytes of chains of elements slots each: the elements, their vertices and indices (in
    // the vectors and the GL buffers) and the chains' segments.
    static uint64_t bytesOfChains(uint64_t chains, uint64_t elements);
    // Whole chains a window holds (0 when one chain passes MAX_DRAWN_SLOTS); the windows.
    size_t getChainsPerWindow() const;
    size_t getWindowCount() const;
    RenderState::StateBlock* getMeshStateBlock() const { return _meshStateBlock; }
    Texture2D* getTexture() const { return _texture; }
    bool isVertexContentDirty() const { return _vertexContentDirty; }
    bool isIndexContentDirty() const { return _indexContentDirty; }

    // Runs the buffer updates as a draw would (the camera at cameraWorld).
    void updateBuffers(const Mat4& cameraWorld);

protected:
    virtual void setupChainContainers();
    virtual void setupVertexDeclaration() {}
    virtual void setupBuffers();
    virtual void updateVertexBuffer(const Mat4& camMat);
    virtual void updateIndexBuffer();

    // Slot arithmetic of the ring: one back with wrapping, one forward with wrapping.
    size_t previousSlot(size_t slot) const { return slot == 0 ? _maxElementsPerChain - 1 : slot - 1; }
    size_t nextSlot(size_t slot) const { return slot + 1 == _maxElementsPerChain ? 0 : slot + 1; }
    bool validChain(size_t chainIndex) const { return chainIndex < _chainSegmentList.size(); }
    // A chain drawn: not empty, more than one element, and its slots within one window.
    bool drawnChain(const ChainSegment& seg) const;
    // The first slot of a window.
    size_t firstSlotOf(size_t window) const { return window * getChainsPerWindow() * _maxElementsPerChain; }
    // The slots of a window.
    size_t slotsOf(size_t window) const;
    // The clearing of a chain without any override.
    void clearChainSlots(size_t chainIndex);

    size_t _maxElementsPerChain;
    size_t _chainCount;
    bool _useTexCoords;
    bool _useVertexColour;
    bool _dynamic;
    bool _buffersNeedRecreating = true;
    bool _indexContentDirty = true;
    bool _vertexContentDirty = true;
    TexCoordDirection _texCoordDir = TCD_U;
    float _otherTexCoordRange[2] = {0.0f, 1.0f};
    std::vector<Element> _chainElementList;
    std::vector<ChainSegment> _chainSegmentList;

    MeshCommand* _meshCommand = nullptr;
    RenderState::StateBlock* _meshStateBlock = nullptr;
    Texture2D* _texture = nullptr; // retained
    GLProgramState* _glProgramState = nullptr;
    IndexBuffer* _indexBuffer = nullptr;
    VertexBuffer* _vertexBuffer = nullptr;
    std::vector<PUVertexInfo> _vertices;
    std::vector<uint16_t> _indices;
    PUVertexWindows _windows;   // the draws of windows after the first
    bool _tooLongLogged = false;
    std::string _texFile;
};

} // namespace rook
