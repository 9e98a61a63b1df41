/*
 * Quarters the terrain's area down to single chunks so that whole branches can drop out of a
 * frame. The tree has to be built after the chunks, since leaves copy their boxes and parents
 * merge those of their children. For a frame, the draw flags are set, culling clears those out of
 * view, and drawing visits what is left.
 */
#include "rook/3d/TerrainQuadNode.h"

#include "rook/3d/Terrain.h"
#include "rook/3d/TerrainChunk.h"
#include "rook/scene/Camera.h"

namespace rook {

TerrainQuadNode::TerrainQuadNode(int x, int y, int width, int height, Terrain* terrain)
{
    const int X = static_cast<int>(terrain->getChunkSize().width);
    const int Y = static_cast<int>(terrain->getChunkSize().height);
    // Splitting stops once either side is down to a chunk's size: 129 halves to 64 and then to 32,
    // a leaf for chunks of 32.
    if (width > X && height > Y) {
        const int w2 = width / 2;
        const int h2 = height / 2;
        _tl = new TerrainQuadNode(x, y, w2, h2, terrain);
        _tr = new TerrainQuadNode(x + w2, y, w2, h2, terrain);
        _bl = new TerrainQuadNode(x, y + h2, w2, h2, terrain);
        _br = new TerrainQuadNode(x + w2, y + h2, w2, h2, terrain);
        for (TerrainQuadNode* child : {_tl, _tr, _bl, _br}) {
            child->_parent = this;
            _localAABB.merge(child->_localAABB);
        }
    } else {
        _isTerminal = true;
        _chunk = terrain->getChunk(y / Y, x / X);
        if (_chunk) {
            _chunk->_parent = this;
            _localAABB = _chunk->getAABB();
        }
    }
    _worldSpaceAABB = _localAABB;
    _worldSpaceAABB.transform(terrain->getNodeToWorldTransform());
}

TerrainQuadNode::~TerrainQuadNode()
{
    delete _tl;
    delete _tr;
    delete _bl;
    delete _br;
}

void TerrainQuadNode::updateWorldBoxes(const Mat4& worldTransform)
{
    // Starts from the local box, as transforming the world box again would pile this transform on
    // the last one.
    _worldSpaceAABB = _localAABB;
    _worldSpaceAABB.transform(worldTransform);
    if (!_isTerminal) {
        for (TerrainQuadNode* child : {_tl, _tr, _bl, _br})
            child->updateWorldBoxes(worldTransform);
    }
}

void TerrainQuadNode::setNeedDraw(bool needDraw)
{
    _needDraw = needDraw;
    if (!_isTerminal) {
        for (TerrainQuadNode* child : {_tl, _tr, _bl, _br})
            child->setNeedDraw(needDraw);
    }
}

// This only clears flags, so setNeedDraw(true) on the root has to come first, or nodes hidden
// earlier stay hidden.
void TerrainQuadNode::cullAgainstCamera(const Camera* camera)
{
    if (camera->isVisibleInFrustum(&_worldSpaceAABB)) {
        if (!_isTerminal) {
            for (TerrainQuadNode* child : {_tl, _tr, _bl, _br})
                child->cullAgainstCamera(camera);
        }
    } else {
        setNeedDraw(false);
    }
}

void TerrainQuadNode::drawVisible()
{
    if (!_needDraw)
        return;
    if (_isTerminal) {
        if (_chunk)
            _chunk->drawChunk();
        return;
    }
    for (TerrainQuadNode* child : {_tl, _tr, _br, _bl})
        child->drawVisible();
}

} // namespace rook
