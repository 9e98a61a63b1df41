/*
 * Gathers the quads of its child particle systems in one texture atlas and submits them as a
 * single batch command. A child has to pass joinable before Node adds it, which is what allows the
 * static casts to ParticleSystem elsewhere; joined then links it to this node and hands out the
 * atlas blocks. Adding, removing or sorting children changes the blocks, so these paths end in
 * updateAllAtlasIndexes or empty the atlas. Each frame visit sorts the children, and draw has the
 * visible systems write their quads before the command is queued.
 */
#include "rook/scene/particles/ParticleBatchNode.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/particles/ParticleSystem.h"

namespace rook {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity)
{
    return makeAutoreleased(new (std::nothrow) ParticleBatchNode(),
                            [&](ParticleBatchNode* n) { return n->initWithTexture(texture, capacity); });
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& fileImage, int capacity)
{
    return makeAutoreleased(new (std::nothrow) ParticleBatchNode(),
                            [&](ParticleBatchNode* n) { return n->initWithFile(fileImage, capacity); });
}

ParticleBatchNode::ParticleBatchNode() = default;

ParticleBatchNode::~ParticleBatchNode()
{
    // Systems that outlive the batch node (retained elsewhere) draw by themselves again.
    for (Node* child : _children)
        static_cast<ParticleSystem*>(child)->setBatchNode(nullptr);
    // Released after the systems are unlinked, so none is still tied to this node when the atlas
    // goes.
    RK_SAFE_RELEASE(_textureAtlas);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity)
{
    if (!texture)
        return false;
    if (capacity < 1)
        capacity = DEFAULT_CAPACITY;
    // The new atlas is complete before the old one is released, so a failed init leaves the node
    // with the atlas it had. The reference from new becomes the node's own, hence no retain.
    auto* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas)
        return false;
    if (!atlas->initWithTexture(texture, capacity)) {
        RKLOGWARN("ParticleBatchNode: no texture atlas of capacity %d", capacity);
        atlas->release();
        return false;
    }
    RK_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = atlas;
    // Starting from one of the two default blend functions lets updateBlendFunc pick the one that
    // suits this texture's alpha.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    updateBlendFunc();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, texture));
    return true;
}

bool ParticleBatchNode::initWithFile(const std::string& fileImage, int capacity)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Without a texture cache the texture is null, and initWithTexture answers false.
    return initWithTexture(cache ? cache->addImage(fileImage) : nullptr, capacity);
}

std::string ParticleBatchNode::getDescription() const
{
    // The longest text takes 27 characters before the number, 11 for the number and 1 after it, 40
    // bytes with the terminator.
    char text[48];
    std::snprintf(text, sizeof(text), "<ParticleBatchNode | tag = %d>", _tag);
    return text;
}

// ---------------------------------------------------------------------------
// Children

ParticleSystem* ParticleBatchNode::joinable(Node* child) const
{
    // A null child fails the cast as well, so it is refused here.
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        RKLOGWARN("ParticleBatchNode: only particle systems can be children of a particle batch node");
        return nullptr;
    }
    Texture2D* mine = getTexture();
    Texture2D* theirs = system->getTexture();
    // Compares the GL texture names and not the pointers, so two Texture2D objects for the same GL
    // texture match. A missing texture on either side is a refusal.
    if (!mine || !theirs || mine->getName() != theirs->getName()) {
        RKLOGWARN("ParticleBatchNode: a particle system must show the batch node's texture to join it");
        return nullptr;
    }
    return canAdopt(child) ? system : nullptr;
}

// Runs after Node has added the child, so a size of 1 means the batch node was empty. The first
// system's blending then replaces even one set through setBlendFunc beforehand.
void ParticleBatchNode::joined(ParticleSystem* system)
{
    // An empty batch node draws with its first system's blending.
    if (_children.size() == 1)
        _blendFunc = system->getBlendFunc();
    system->setBatchNode(this);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::addChild(Node* child, int localZOrder, int tag)
{
    ParticleSystem* system = joinable(child);
    if (!system)
        return;
    Node::addChild(child, localZOrder, tag);
    joined(system);
}

void ParticleBatchNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    ParticleSystem* system = joinable(child);
    if (!system)
        return;
    Node::addChild(child, localZOrder, name);
    joined(system);
}

// Node::addChild puts the system last, and it is then moved to its place. With children A, B, C
// and index 1, the list becomes A, B, C, S and then A, S, B, C. Index 3 or a negative one leaves S
// at the end.
void ParticleBatchNode::insertChild(ParticleSystem* system, int index)
{
    if (!joinable(system))
        return;
    // The position holds among the children as they are sorted now.
    sortAllChildren();
    Node::addChild(system, system->getLocalZOrder(), system->getTag());
    if (index >= 0 && static_cast<size_t>(index) < _children.size() - 1) {
        _children.pop_back();
        _children.insert(_children.begin() + index, system);
    }
    // Cleared so that the next visit does not sort the system away from the position just given. A
    // later sort, after another add or reorder, may still move it by its z order.
    _reorderChildDirty = false;
    joined(system);
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this)
        return;
    // Unlinked before the removal, which may drop the last reference to the system. The blocks are
    // handed out again afterwards to close the gap it leaves.
    static_cast<ParticleSystem*>(child)->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool cleanup)
{
    if (index >= 0 && static_cast<size_t>(index) < _children.size())
        removeChild(_children[static_cast<size_t>(index)], cleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    for (Node* child : _children)
        static_cast<ParticleSystem*>(child)->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    // With no children left there are no blocks to assign, so emptying the atlas is enough.
    if (_textureAtlas)
        _textureAtlas->removeAllQuads();
}

// The blocks are left alone here; they follow once sortAllChildren puts the children in their new
// order.
void ParticleBatchNode::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->getParent() != this)
        return;
    Node::reorderChild(child, localZOrder);
}

void ParticleBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    // Quads are drawn in atlas order, so the blocks must follow the children's order for the z
    // order to show.
    updateAllAtlasIndexes();
}

// Lays the blocks end to end: systems of 100, 50 and 200 particles start at 0, 100 and 150, for a
// total of 350 quads.
void ParticleBatchNode::updateAllAtlasIndexes()
{
    if (!_textureAtlas)
        return;
    int64_t total = 0;
    for (Node* child : _children) {
        auto* system = static_cast<ParticleSystem*>(child);
        system->setAtlasIndex(static_cast<int>(total));
        total += system->getTotalParticles();
    }
    if (total > _textureAtlas->getCapacity()) {
        // Grows by at least a third, so that adding systems one by one does not resize each time.
        // From a capacity of 500, a total of 600 gives max(600, 666) = 666, and a total of 900
        // gives 900.
        const int64_t grown = std::max(total, _textureAtlas->getCapacity() * 4 / 3);
        if (!_textureAtlas->resizeCapacity(grown)) {
            RKLOGWARN("ParticleBatchNode: the atlas could not grow to %lld quads", static_cast<long long>(grown));
            // The atlas keeps its size, so the quad count is cut to what it can hold.
            total = std::min(total, _textureAtlas->getCapacity());
        }
    }
    // Sets the quad count to exactly total. The blocks may have moved, so the old quads are
    // blanked; otherwise they could show under another system until its owner writes again.
    _textureAtlas->removeAllQuads();
    _textureAtlas->increaseTotalQuadsWith(total);
    if (total > 0)
        std::fill_n(_textureAtlas->getQuads(), total, SpriteQuad{});
}

void ParticleBatchNode::disableParticle(int particleIndex)
{
    // The index counts across the whole atlas: particle 5 of a system whose block starts at 100 is
    // quad 105.
    if (!_textureAtlas || particleIndex < 0 || particleIndex >= _textureAtlas->getTotalQuads())
        return;
    _textureAtlas->getQuads()[particleIndex] = SpriteQuad{};
}

// ---------------------------------------------------------------------------
// Texture and drawing

Texture2D* ParticleBatchNode::getTexture() const { return _textureAtlas ? _textureAtlas->getTexture() : nullptr; }

void ParticleBatchNode::setTexture(Texture2D* texture)
{
    if (!_textureAtlas)
        return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

// Swaps between the two default alpha blendings only. Additive blending, for instance, survives a
// change of texture.
void ParticleBatchNode::updateBlendFunc()
{
    // The default blending follows the texture's alpha; a chosen one stays.
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED || _blendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED)
        _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas)
{
    if (atlas == _textureAtlas)
        return;
    RK_SAFE_RETAIN(atlas);
    RK_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = atlas;
    // The new atlas has its own capacity and none of the systems' quads, so the blocks are
    // assigned afresh and the atlas grows if needed. A null atlas is accepted:
    // updateAllAtlasIndexes and draw then return at once.
    updateAllAtlasIndexes();
}

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // The systems are drawn through the atlas, not visited.
    sortAllChildren();
    // Comes before draw, which is given _modelViewTransform.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera())
        return;
    draw(renderer, _modelViewTransform, flags);
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0)
        return;
    for (Node* child : _children) {
        auto* system = static_cast<ParticleSystem*>(child);
        const int64_t first = system->getAtlasIndex();
        // Clips the block to the atlas, which matters when it could not grow. With 500 quads, a
        // block of 100 starting at 450 has 50 left, and one starting at 600 gets -100, which the
        // test below skips.
        const int64_t count = std::min<int64_t>(system->getTotalParticles(), _textureAtlas->getTotalQuads() - first);
        if (system->isVisible())
            system->updateParticleQuads();
        else if (count > 0)
            std::fill_n(_textureAtlas->getQuads() + first, count, SpriteQuad{});
    }
    _batchCommand.init(_globalZOrder, _glProgramState ? _glProgramState->getGLProgram() : nullptr, _blendFunc,
                       _textureAtlas, transform, flags);
    // The renderer gets the address of a member, so the command outlives this call.
    renderer->addCommand(&_batchCommand);
}

} // namespace rook
