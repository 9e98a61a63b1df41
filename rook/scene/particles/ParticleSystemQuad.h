// A particle system that draws each living particle as a quad of its texture (or of a rectangle
// of it), sized, rotated and tinted by the particle. On its own it queues its quads as quad
// commands each frame; as a child of a ParticleBatchNode it writes them into the batch node's
// atlas, in the batch node's space, and draws nothing itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rook/renderer/QuadCommand.h"
#include "rook/scene/particles/ParticleSystem.h"

namespace rook {

class EventCustom;
class SpriteFrame;

class ParticleSystemQuad : public ParticleSystem {
public:
    // Loaded from the property-list file, from a dictionary, or empty for 150 or count
    // particles; null when initialisation fails.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    // The whole texture.
    void setTexture(Texture2D* texture) override;
    // A rectangle of the texture, in points.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    // The frame's texture and rectangle; frames with an offset are shown without it.
    void setDisplayFrame(SpriteFrame* spriteFrame);
    // Rebuilds what the renderer lost with the GL context; the event is not read.
    void listenRendererRecreated(EventCustom* event);

    void updateParticleQuads() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

    // The quads of the living particles, when drawing by itself (null while batched).
    const SpriteQuad* getQuads() const { return _quads; }

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;

protected:
    bool allocateQuads(int count) override;
    void releaseQuads() override;
    // The four corners' texture coordinates of every particle quad.
    void initTexCoordsWithRect(const Rect& pointRect);
    // Writes particle i's quad from its state; offset is where GROUPED-relative positions land.
    void fillQuad(int i, const Vec2& drift, const Mat4* toBatch, SpriteQuad* quad) const;

    SpriteQuad* _quads = nullptr; // one per allocated particle while not batched
    SpriteQuad _texQuad;          // the texture coordinates every quad shares
    std::vector<std::unique_ptr<QuadCommand>> _quadCommands;
};

} // namespace rook
