// Billboard chains that follow scene nodes: each followed node has a chain that grows as the
// node moves (one element per element length, the total length kept), and whose older elements
// narrow and fade over time.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/renders/PUBillboardChain.h"

namespace rook {

class Node;

class PURibbonTrail : public PUBillboardChain {
public:
    PURibbonTrail(const std::string& texFile = "", size_t maxElements = 20, size_t numberOfChains = 1,
                  bool useTextureCoords = true, bool useColours = true);
    ~PURibbonTrail() override;

    // Gives the node the last free chain (nothing when none is free).
    virtual void addNode(Node* n);
    virtual void removeNode(Node* n);
    // The node's chain; SEGMENT_EMPTY for a node the trail does not follow.
    virtual size_t getChainIndexForNode(const Node* n);
    virtual void setTrailLength(float len);
    virtual float getTrailLength() const { return _trailLength; }
    // Per-chain values; chain indices at or above the chain count are ignored (getters give
    // the defaults of a new chain).
    virtual void setInitialColour(size_t chainIndex, const Vec4& col);
    virtual void setInitialColour(size_t chainIndex, float r, float g, float b, float a = 1.0f);
    virtual const Vec4& getInitialColour(size_t chainIndex) const;
    virtual void setColourChange(size_t chainIndex, const Vec4& valuePerSecond);
    virtual void setInitialWidth(size_t chainIndex, float width);
    virtual float getInitialWidth(size_t chainIndex) const;
    virtual void setWidthChange(size_t chainIndex, float widthDeltaPerSecond);
    virtual float getWidthChange(size_t chainIndex) const;
    virtual void setColourChange(size_t chainIndex, float r, float g, float b, float a);
    virtual const Vec4& getColourChange(size_t chainIndex) const;

    void setMaxChainElements(size_t maxElements) override;
    void setNumberOfChains(size_t numChains) override;
    void clearChain(size_t chainIndex) override;

    // The chain the node follows, or the one it would take if added now (SEGMENT_EMPTY when
    // neither).
    size_t chainForNode(const Node* n) const;

    void resetTrail(size_t index, Node* node);
    void resetAllTrails();
    void updateTrail(size_t index, const Node* node);
    void manageController();
    void timeUpdate(float time);
    // Fades (about every half second of accumulated time) when some chain fades, then moves
    // every followed chain to its node.
    void update(float deltaTime);

    void setParentNode(Node* parent) { _parentNode = parent; }
    Node* getParentNode() const { return _parentNode; }
    const std::vector<Node*>& getNodeList() const { return _nodeList; }
    const std::vector<size_t>& getFreeChains() const { return _freeChains; }
    float getElementLength() const { return _elemLength; }
    bool needsTimeUpdate() const { return _needTimeUpdate; }
    // The shared fade clock, for tests that start from a known time.
    static void resetFadeClock();

protected:
    // The node's position in the parent node's space.
    Vec3 positionOf(const Node* node) const;

    std::vector<Node*> _nodeList;
    std::vector<size_t> _nodeToChainSegment;
    std::vector<size_t> _freeChains;
    std::unordered_map<const Node*, size_t> _nodeToSegMap;
    float _trailLength = 100.0f;
    float _elemLength = 0.0f;
    float _squaredElemLength = 0.0f;
    std::vector<Vec4> _initialColour;
    std::vector<Vec4> _deltaColour;
    std::vector<float> _initialWidth;
    std::vector<float> _deltaWidth;
    Node* _parentNode = nullptr;
    bool _needTimeUpdate = false;
};

} // namespace rook
