// rookbuilder::ParticleSystemQuadLoader: loads "RKParticleSystemQuad" records: quad particle
// systems with their emitter mode, emission, the values and variances of their particles, their
// colours, blending and texture.
#pragma once

#include "rook/editor-support/builder/NodeLoader.h"

namespace rookbuilder {

// Overrides one apply method for each kind of property value it handles; other kinds stay with
// NodeLoader. The propertyName argument must be a non-null C string, because the overrides compare
// it or build a std::string from it.
class ParticleSystemQuadLoader : public NodeLoader {
public:
    // Autoreleased.
    static ParticleSystemQuadLoader* create();

protected:
    // Ignores both arguments, so the new node does not depend on its parent.
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    // Claims emitterMode only.
    void applyIntegerChoice(rook::Node* node, rook::Node* parent, const char* propertyName, int value,
                            RKBReader* reader) override;
    // Claims posVar and gravity, each as a whole vector.
    void applyPoint(rook::Node* node, rook::Node* parent, const char* propertyName, const rook::Vec2& point,
                    RKBReader* reader) override;
    // Claims emissionRate and duration.
    void applyFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                    RKBReader* reader) override;
    // Claims totalParticles only.
    void applyInteger(rook::Node* node, rook::Node* parent, const char* propertyName, int value,
                      RKBReader* reader) override;
    // Matches the name against a table of setter pairs.
    void applyFloatVariance(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                            float variance, RKBReader* reader) override;
    // Claims startColor and endColor, each with its variance.
    void applyColorVariance(rook::Node* node, rook::Node* parent, const char* propertyName,
                            const rook::Color4F& color, const rook::Color4F& variance,
                            RKBReader* reader) override;
    // Claims the name blendFunc only.
    void applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                        const rook::BlendFunc& blendFunc, RKBReader* reader) override;
    // Accepts null, which leaves the system unchanged.
    void applyTexture(rook::Node* node, rook::Node* parent, const char* propertyName,
                      rook::Texture2D* texture, RKBReader* reader) override;
};

} // namespace rookbuilder
