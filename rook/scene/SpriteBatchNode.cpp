#include "rook/scene/SpriteBatchNode.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Sprite.h"

namespace rook {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, int64_t capacity)
{
    return makeAutoreleased(new (std::nothrow) SpriteBatchNode(),
                            [&](SpriteBatchNode* n) { return n->initWithFile(fileImage, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int64_t capacity)
{
    return makeAutoreleased(new (std::nothrow) SpriteBatchNode(),
                            [&](SpriteBatchNode* n) { return n->initWithTexture(texture, capacity); });
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode()
{
    // Sprites that outlive their batch node (retained elsewhere) must not keep pointing at it.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    RK_SAFE_RELEASE(_textureAtlas);
}

bool SpriteBatchNode::init()
{
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture)
        return false;
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, int64_t capacity)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return initWithTexture(cache ? cache->addImage(fileImage) : nullptr, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int64_t capacity)
{
    if (!texture)
        return false;
    if (capacity < 1)
        capacity = DEFAULT_CAPACITY;
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas)
        return false;
    if (!atlas->initWithTexture(texture, capacity)) {
        // No room for the quads: nothing could be drawn, so the node is not made.
        RKLOGWARN("SpriteBatchNode: no texture atlas of capacity %lld", static_cast<long long>(capacity));
        atlas->release();
        return false;
    }
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    RK_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = atlas;
    refreshBatchBlendFunc();
    _children.reserve(static_cast<size_t>(capacity));
    _descendants.reserve(static_cast<size_t>(capacity));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, texture));
    return true;
}

void SpriteBatchNode::refreshBatchBlendFunc()
{
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setOpacityModifyRGB(premultiplied);
}

Texture2D* SpriteBatchNode::getTexture() const { return _textureAtlas ? _textureAtlas->getTexture() : nullptr; }

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (_textureAtlas)
        _textureAtlas->setTexture(texture);
    refreshBatchBlendFunc();
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    if (textureAtlas == _textureAtlas)
        return;
    RK_SAFE_RETAIN(textureAtlas);
    RK_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = textureAtlas;
}

std::string SpriteBatchNode::getDescription() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "<SpriteBatchNode | tag = %d>", _tag);
    return text;
}

// ---------------------------------------------------------------------------
// Children

bool SpriteBatchNode::canJoin(Node* child) const
{
    if (!child)
        return false;
    if (!_textureAtlas) {
        RKLOGWARN("SpriteBatchNode::addChild: a batch node that was never initialised takes no sprites");
        return false;
    }
    if (!dynamic_cast<Sprite*>(child)) {
        RKLOGWARN("SpriteBatchNode::addChild: only sprites can be children of a batch node");
        return false;
    }
    return canAdopt(child);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag)
{
    if (!canJoin(child))
        return;
    Node::addChild(child, localZOrder, tag);
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!canJoin(child))
        return;
    Node::addChild(child, localZOrder, name);
    appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (!sprite || !_textureAtlas)
        return;
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity())
        increaseAtlasCapacity();

    _descendants.push_back(sprite);
    const auto index = static_cast<int32_t>(_descendants.size() - 1);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);

    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            appendChild(childSprite);
    }
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child)
        return;
    // Only a child of this node leaves the atlas.
    if (child->getParent() == this) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(size_t index, bool cleanup)
{
    if (index < _children.size())
        removeChild(_children[index], cleanup);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    if (!sprite || sprite->getBatchNode() != this)
        return;
    _textureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);

    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end()) {
        for (auto later = it + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(it);
    }

    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas)
        _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder)
{
    // No early return for an unchanged z: a child's setLocalZOrder stores the new value before
    // it asks its parent to reorder, and the batch must still re-sort and re-index then.
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    if (_children.empty())
        return;
    for (Node* child : _children)
        child->sortAllChildren();
    int64_t index = 0;
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            reassignAtlasIndex(sprite, &index);
    }
}

void SpriteBatchNode::reassignAtlasIndex(Sprite* sprite, int64_t* index)
{
    auto place = [&]() {
        const int64_t old = sprite->getAtlasIndex();
        sprite->setAtlasIndex(*index);
        if (old != *index)
            swapQuads(old, *index);
        ++*index;
    };

    const std::vector<Node*>& children = sprite->getChildren();
    if (children.empty()) {
        place();
        return;
    }
    bool placed = false;
    if (children.front()->getLocalZOrder() >= 0) {
        place();
        placed = true;
    }
    for (Node* child : children) {
        if (!placed && child->getLocalZOrder() >= 0) {
            place();
            placed = true;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            reassignAtlasIndex(childSprite, index);
    }
    if (!placed)
        place();
}

void SpriteBatchNode::swapQuads(int64_t oldIndex, int64_t newIndex)
{
    const auto count = static_cast<int64_t>(_descendants.size());
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count)
        return; // indices outside the descendants were placed by their owner (tile maps, labels)
    if (oldIndex < _textureAtlas->getCapacity() && newIndex < _textureAtlas->getCapacity()) {
        SpriteQuad* quads = _textureAtlas->getQuads();
        std::swap(quads[oldIndex], quads[newIndex]);
    }
    _descendants[static_cast<size_t>(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(_descendants[static_cast<size_t>(oldIndex)], _descendants[static_cast<size_t>(newIndex)]);
}

// ---------------------------------------------------------------------------
// Quad placement

void SpriteBatchNode::increaseAtlasCapacity()
{
    if (!_textureAtlas)
        return;
    const int64_t quantity = (_textureAtlas->getCapacity() + 1) * 4 / 3;
    if (!_textureAtlas->resizeCapacity(quantity))
        RKLOGWARN("SpriteBatchNode: the atlas could not grow to %lld quads", static_cast<long long>(quantity));
}

void SpriteBatchNode::reserveCapacity(int64_t newCapacity)
{
    if (_textureAtlas && _textureAtlas->getCapacity() < newCapacity)
        _textureAtlas->resizeCapacity(newCapacity);
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, int64_t index)
{
    if (!sprite || index < 0 || !_textureAtlas)
        return;
    while (index >= _textureAtlas->getCapacity() || _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        const int64_t before = _textureAtlas->getCapacity();
        increaseAtlasCapacity();
        if (_textureAtlas->getCapacity() <= before)
            return; // out of memory: the quad has no place
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int tag)
{
    if (!child || !canAdopt(child))
        return this;
    child->setAtlasIndex(static_cast<int32_t>(z));
    auto it = std::find_if(_descendants.begin(), _descendants.end(),
                           [z](const Sprite* s) { return s->getAtlasIndex() >= z; });
    _descendants.insert(it, child);
    Node::addChild(child, z, tag);
    _reorderChildDirty = false;
    return this;
}

// ---------------------------------------------------------------------------
// Index queries

int64_t SpriteBatchNode::rebuildIndexInOrder(Node* parent, int64_t index)
{
    const std::vector<Node*>& children = parent->getChildren();
    for (Node* child : children) {
        if (child->getLocalZOrder() < 0)
            index = rebuildIndexInOrder(child, index);
    }
    if (parent != this) {
        if (auto* sprite = dynamic_cast<Sprite*>(parent)) {
            sprite->setAtlasIndex(index);
            ++index;
        }
    }
    for (Node* child : children) {
        if (child->getLocalZOrder() >= 0)
            index = rebuildIndexInOrder(child, index);
    }
    return index;
}

int64_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite)
{
    Node* node = sprite;
    while (!node->getChildren().empty())
        node = node->getChildren().back();
    auto* last = dynamic_cast<Sprite*>(node);
    return last ? last->getAtlasIndex() : sprite->getAtlasIndex();
}

int64_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite)
{
    Node* node = sprite;
    while (!node->getChildren().empty())
        node = node->getChildren().front();
    auto* first = dynamic_cast<Sprite*>(node);
    return first ? first->getAtlasIndex() : sprite->getAtlasIndex();
}

int64_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z)
{
    Node* parent = sprite->getParent();
    if (!parent)
        return 0;
    const std::vector<Node*>& siblings = parent->getChildren();
    const auto i = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), sprite) - siblings.begin());
    auto* prev = i > 0 ? dynamic_cast<Sprite*>(siblings[i - 1]) : nullptr;

    if (parent == this)
        return (i == 0 || !prev) ? 0 : highestAtlasIndexInChild(prev) + 1;

    auto* parentSprite = dynamic_cast<Sprite*>(parent);
    const int64_t parentIndex = parentSprite ? parentSprite->getAtlasIndex() : 0;
    if (i == 0 || !prev)
        return z < 0 ? parentIndex : parentIndex + 1;
    if ((prev->getLocalZOrder() < 0) == (z < 0))
        return highestAtlasIndexInChild(prev) + 1;
    return parentIndex + 1;
}

// ---------------------------------------------------------------------------
// Drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // The children are drawn through the atlas, not visited.
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera())
        return;
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0)
        return;
    for (Node* child : _children)
        child->updateTransform();
    _batchCommand.init(_globalZOrder, _glProgramState ? _glProgramState->getGLProgram() : nullptr, _blendFunc,
                       _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

} // namespace rook
