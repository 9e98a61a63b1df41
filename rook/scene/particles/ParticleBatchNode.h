// Draws several quad particle systems that share one texture with a single draw call. Its
// children must be ParticleSystemQuads showing the batch node's texture; each child keeps its
// quads in a block of the batch node's texture atlas (as many quads as its total particles, the
// blocks in the order of the children), writes them there in the batch node's space when the
// batch node draws, and draws nothing by itself. The whole atlas is drawn with the batch
// node's blend function, which an empty batch node takes from its first child.
#pragma once

#include <string>

#include "rook/renderer/BatchCommand.h"
#include "rook/scene/Node.h"
#include "rook/scene/TextureProtocol.h"

namespace rook {

class ParticleSystem;
class TextureAtlas;

class ParticleBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 500;

    // Null when the texture is missing or the atlas cannot be made.
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
    static ParticleBatchNode* create(const std::string& fileImage, int capacity = DEFAULT_CAPACITY);

    bool initWithTexture(Texture2D* texture, int capacity);
    bool initWithFile(const std::string& fileImage, int capacity);

    // Children must be particle systems with the batch node's texture; others are refused
    // (logged).
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Adds the system as the child at that position among the children (the end when out of
    // range).
    void insertChild(ParticleSystem* system, int index);
    void removeChild(Node* child, bool cleanup = true) override;
    // Removes the child at that position among the children; nothing when out of range.
    void removeChildAtIndex(int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    // Clears one quad of the atlas (until its owner writes it again); nothing out of range.
    void disableParticle(int particleIndex);

    // Gives every child its block of the atlas again (after a child's count changed).
    void updateAllAtlasIndexes();

    // TextureProtocol
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Retains the new atlas and releases the old one.
    void setTextureAtlas(TextureAtlas* atlas);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

    ParticleBatchNode();
    ~ParticleBatchNode() override;

protected:
    // Whether child may join: a quad particle system with the batch node's texture.
    ParticleSystem* joinable(Node* child) const;
    void joined(ParticleSystem* system);
    void updateBlendFunc();

    TextureAtlas* _textureAtlas = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
};

} // namespace rook
