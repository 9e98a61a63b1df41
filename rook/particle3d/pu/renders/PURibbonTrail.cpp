/*
 * Keeps a ribbon behind each followed node as a ring of chain elements whose head sits on the
 * node. addNode takes a chain from the free list and removeNode gives it back; _nodeList and
 * _nodeToChainSegment run in parallel, and _nodeToSegMap holds the same pairs for lookup. On
 * update, updateTrail moves the head and lays elements one element length apart, while timeUpdate
 * narrows and fades the elements behind the head if a change rate is set. The element length is
 * the trail length divided by the elements per chain, so the setters of both recompute it.
 */
#include "rook/particle3d/pu/renders/PURibbonTrail.h"

#include <algorithm>
#include <cmath>

#include "rook/foundation/math/MathBase.h"
#include "rook/scene/Node.h"

namespace rook {

namespace {

// The time accumulated towards the next fade, shared by every ribbon trail.
float fadeClock = 0.0f;

const Vec4 NEW_CHAIN_COLOUR(1.0f, 1.0f, 1.0f, 1.0f);
const Vec4 NEW_CHAIN_CHANGE(0.0f, 0.0f, 0.0f, 0.0f);
constexpr float NEW_CHAIN_WIDTH = 10.0f;

} // namespace

// The base starts with 0 chains so that setNumberOfChains sees each chain as new and puts it on
// the free list. With 20 elements, the default length of 100 gives an element length of 5 and a
// square of 25, which lets updateTrail compare distances without a square root.
PURibbonTrail::PURibbonTrail(const std::string& texFile, size_t maxElements, size_t numberOfChains,
                             bool useTextureCoords, bool useColours)
    : PUBillboardChain(texFile, maxElements, 0, useTextureCoords, useColours, true)
{
    _trailLength = 100.0f;
    _elemLength = _maxElementsPerChain ? _trailLength / static_cast<float>(_maxElementsPerChain) : 0.0f;
    _squaredElemLength = _elemLength * _elemLength;
    setNumberOfChains(numberOfChains);
    setTextureCoordDirection(TCD_V);
}

PURibbonTrail::~PURibbonTrail() = default;

void PURibbonTrail::resetFadeClock()
{
    fadeClock = 0.0f;
}

void PURibbonTrail::setNumberOfChains(size_t numChains)
{
    const size_t oldChains = _chainCount;
    PUBillboardChain::setNumberOfChains(numChains);
    _initialColour.resize(numChains, NEW_CHAIN_COLOUR);
    _deltaColour.resize(numChains, NEW_CHAIN_CHANGE);
    _initialWidth.resize(numChains, NEW_CHAIN_WIDTH);
    _deltaWidth.resize(numChains, 0.0f);
    if (oldChains > numChains) {
        _freeChains.erase(std::remove_if(_freeChains.begin(), _freeChains.end(),
                                         [numChains](size_t chain) { return chain >= numChains; }),
                          _freeChains.end());
    } else {
        // New chains go in at the front so that the back, where addNode takes from, holds the
        // lowest: growing from 0 to 3 gives 2, 1, 0, and the first node gets chain 0.
        for (size_t i = oldChains; i < numChains; ++i)
            _freeChains.insert(_freeChains.begin(), i);
    }
    resetAllTrails();
}

void PURibbonTrail::setMaxChainElements(size_t maxElements)
{
    PUBillboardChain::setMaxChainElements(maxElements);
    _elemLength = maxElements ? _trailLength / static_cast<float>(maxElements) : 0.0f;
    _squaredElemLength = _elemLength * _elemLength;
    resetAllTrails();
}

void PURibbonTrail::setTrailLength(float len)
{
    _trailLength = len;
    _elemLength = _maxElementsPerChain ? len / static_cast<float>(_maxElementsPerChain) : 0.0f;
    _squaredElemLength = _elemLength * _elemLength;
}

void PURibbonTrail::addNode(Node* n)
{
    if (!n || _freeChains.empty() || _nodeToSegMap.count(n))
        return;
    const size_t chain = _freeChains.back();
    _freeChains.pop_back();
    _nodeToChainSegment.push_back(chain);
    _nodeToSegMap[n] = chain;
    resetTrail(chain, n);
    _nodeList.push_back(n);
}

void PURibbonTrail::removeNode(Node* n)
{
    auto found = std::find(_nodeList.begin(), _nodeList.end(), n);
    if (found == _nodeList.end())
        return;
    const auto position = found - _nodeList.begin();
    const size_t chain = _nodeToChainSegment[static_cast<size_t>(position)];
    // clearChainSlots is used rather than clearChain, because this class's clearChain would
    // restart the trail of the node while it is still listed.
    clearChainSlots(chain);
    _freeChains.push_back(chain);
    _nodeList.erase(found);
    _nodeToChainSegment.erase(_nodeToChainSegment.begin() + position);
    _nodeToSegMap.erase(n);
}

size_t PURibbonTrail::getChainIndexForNode(const Node* n)
{
    auto found = _nodeToSegMap.find(n);
    return found == _nodeToSegMap.end() ? SEGMENT_EMPTY : found->second;
}

// For a node not yet followed this is the chain addNode would take next, so a caller can set its
// initial colour and width before the first elements are made from them.
size_t PURibbonTrail::chainForNode(const Node* n) const
{
    auto found = _nodeToSegMap.find(n);
    if (found != _nodeToSegMap.end())
        return found->second;
    return _freeChains.empty() ? SEGMENT_EMPTY : _freeChains.back();
}

// After the base has cleared the chain, the node that follows it, if there is one, gets a fresh
// start; updateTrail skips a chain whose head is empty, so the trail would otherwise not grow
// again.
void PURibbonTrail::clearChain(size_t chainIndex)
{
    PUBillboardChain::clearChain(chainIndex);
    for (size_t i = 0; i < _nodeToChainSegment.size(); ++i) {
        if (_nodeToChainSegment[i] == chainIndex) {
            resetTrail(chainIndex, _nodeList[i]);
            break;
        }
    }
}

// The node's own position is taken as a world position and brought into the space of _parentNode
// when there is one.
Vec3 PURibbonTrail::positionOf(const Node* node) const
{
    Vec3 position = node->getPosition3D();
    if (_parentNode)
        _parentNode->getWorldToNodeTransform().transformPoint(&position);
    return position;
}

void PURibbonTrail::resetTrail(size_t index, Node* node)
{
    if (!validChain(index) || !node)
        return;
    ChainSegment& seg = _chainSegmentList[index];
    seg.head = seg.tail = SEGMENT_EMPTY;
    const Element element(positionOf(node), _initialWidth[index], 0.0f, _initialColour[index],
                          node->getRotationQuat());
    // Added twice so that the head has a next element from the start: updateTrail moves the first
    // and measures from the second.
    addChainElement(index, element);
    addChainElement(index, element);
}

void PURibbonTrail::resetAllTrails()
{
    // Each node restarts in the chain it follows.
    for (size_t i = 0; i < _nodeList.size(); ++i)
        resetTrail(_nodeToChainSegment[i], _nodeList[i]);
}

void PURibbonTrail::setInitialColour(size_t chainIndex, const Vec4& col)
{
    if (chainIndex < _initialColour.size())
        _initialColour[chainIndex] = col;
}

void PURibbonTrail::setInitialColour(size_t chainIndex, float r, float g, float b, float a)
{
    setInitialColour(chainIndex, Vec4(r, g, b, a));
}

const Vec4& PURibbonTrail::getInitialColour(size_t chainIndex) const
{
    return chainIndex < _initialColour.size() ? _initialColour[chainIndex] : NEW_CHAIN_COLOUR;
}

void PURibbonTrail::setColourChange(size_t chainIndex, const Vec4& valuePerSecond)
{
    if (chainIndex < _deltaColour.size())
        _deltaColour[chainIndex] = valuePerSecond;
    manageController();
}

void PURibbonTrail::setColourChange(size_t chainIndex, float r, float g, float b, float a)
{
    setColourChange(chainIndex, Vec4(r, g, b, a));
}

const Vec4& PURibbonTrail::getColourChange(size_t chainIndex) const
{
    return chainIndex < _deltaColour.size() ? _deltaColour[chainIndex] : NEW_CHAIN_CHANGE;
}

void PURibbonTrail::setInitialWidth(size_t chainIndex, float width)
{
    if (chainIndex < _initialWidth.size())
        _initialWidth[chainIndex] = width;
}

float PURibbonTrail::getInitialWidth(size_t chainIndex) const
{
    return chainIndex < _initialWidth.size() ? _initialWidth[chainIndex] : NEW_CHAIN_WIDTH;
}

void PURibbonTrail::setWidthChange(size_t chainIndex, float widthDeltaPerSecond)
{
    if (chainIndex < _deltaWidth.size())
        _deltaWidth[chainIndex] = widthDeltaPerSecond;
    manageController();
}

float PURibbonTrail::getWidthChange(size_t chainIndex) const
{
    return chainIndex < _deltaWidth.size() ? _deltaWidth[chainIndex] : 0.0f;
}

void PURibbonTrail::manageController()
{
    // The loop stops at the first chain with a nonzero rate; if all are zero, update skips the
    // fading and leaves the shared clock alone.
    _needTimeUpdate = false;
    for (size_t i = 0; i < _chainCount && !_needTimeUpdate; ++i)
        _needTimeUpdate = _deltaWidth[i] != 0.0f || !(_deltaColour[i] == NEW_CHAIN_CHANGE);
}

void PURibbonTrail::updateTrail(size_t index, const Node* node)
{
    if (!validChain(index) || _maxElementsPerChain == 0)
        return;
    ChainSegment& seg = _chainSegmentList[index];
    if (seg.head == SEGMENT_EMPTY)
        return;
    // Each round adds one element; past a whole chain of them the older ones are dropped
    // anyway, so a node that jumped further ends the walk by moving the head onto itself.
    size_t rounds = 0;
    bool done = false;
    while (!done) {
        const Vec3 newPos = positionOf(node);
        Element& headElem = _chainElementList[seg.start + seg.head];
        const Element& nextElem = _chainElementList[seg.start + nextSlot(seg.head)];
        Vec3 diff = newPos - nextElem.position;
        const float squaredLength = diff.lengthSquared();
        // Take element length 5 and a node 12 past the next element: the old head is set at 5 and
        // a new one put at 12, leaving 7, so a second round sets that head at 10 and adds another
        // at 12, only 2 away, which ends the walk. The test of _elemLength is needed because with
        // a zero length every distance would pass.
        if (squaredLength >= _squaredElemLength && _elemLength > 0.0f && rounds <= _maxElementsPerChain) {
            headElem.position = nextElem.position + diff * (_elemLength / std::sqrt(squaredLength));
            Element& previousHead = headElem;
            addChainElement(index, Element(newPos, _initialWidth[index], 0.0f, _initialColour[index],
                                           node->getRotationQuat()));
            diff = newPos - previousHead.position;
            if (diff.lengthSquared() <= _squaredElemLength)
                done = true;
            ++rounds;
        } else {
            headElem.position = newPos;
            done = true;
        }
        // With the ring full, the last segment shrinks as the head segment grows, which keeps the
        // ribbon's length steady: element length 5 and a head segment of 2 leave 3 for the last
        // one.
        if ((seg.tail + 1) % _maxElementsPerChain == seg.head) {
            Element& tailElem = _chainElementList[seg.start + seg.tail];
            const Element& preTailElem = _chainElementList[seg.start + previousSlot(seg.tail)];
            const Vec3 d = tailElem.position - preTailElem.position;
            const float dLength = d.length();
            if (dLength > 1e-6f)
                tailElem.position = preTailElem.position + d * ((_elemLength - diff.length()) / dLength);
        }
    }
    _vertexContentDirty = true;
}

void PURibbonTrail::timeUpdate(float time)
{
    for (size_t s = 0; s < _chainSegmentList.size(); ++s) {
        const ChainSegment& seg = _chainSegmentList[s];
        // A chain with one element has nothing behind its head, and the loop below would run right
        // round the ring before meeting the tail.
        if (seg.head == SEGMENT_EMPTY || seg.head == seg.tail)
            continue;
        // The walk starts after the head, so the element at the node keeps its width and colour.
        for (size_t e = nextSlot(seg.head);; e = nextSlot(e)) {
            Element& elem = _chainElementList[seg.start + e];
            // Rates are subtracted, so a positive change narrows and fades: width 10 with rate 2
            // and time 0.5 becomes 9.
            elem.width = std::max(elem.width - time * _deltaWidth[s], 0.0f);
            elem.color = elem.color - _deltaColour[s] * time;
            elem.color.x = clampf(elem.color.x, 0.0f, 1.0f);
            elem.color.y = clampf(elem.color.y, 0.0f, 1.0f);
            elem.color.z = clampf(elem.color.z, 0.0f, 1.0f);
            elem.color.w = clampf(elem.color.w, 0.0f, 1.0f);
            if (e == seg.tail)
                break;
        }
    }
    _vertexContentDirty = true;
}

void PURibbonTrail::update(float deltaTime)
{
    if (_needTimeUpdate) {
        if (fadeClock > 0.5f) {
            timeUpdate(deltaTime);
            fadeClock = 0.0f;
        }
        fadeClock += deltaTime;
    }
    for (const auto& entry : _nodeToSegMap)
        updateTrail(entry.second, entry.first);
}

} // namespace rook
