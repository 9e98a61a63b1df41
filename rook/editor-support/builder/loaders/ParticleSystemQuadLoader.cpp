/*
 * Makes a quad particle system and routes each typed property to the matching setter. Each apply
 * method tests that the node is a ParticleSystem and that the property name is one it knows; if
 * either fails, the call goes unchanged to the same method of NodeLoader. Float properties with a
 * variance are looked up in a table, while the few names of the other kinds are compared in place.
 * The methods store nothing in the loader, so their effect lands on the node they are given.
 */
#include "rook/editor-support/builder/loaders/ParticleSystemQuadLoader.h"

#include <cstring>
#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

using rook::ParticleSystem;

namespace rookbuilder {

namespace {

// The value and variance setters of each float-variance property.
struct VarianceSetters {
    // Compared with strcmp against the property name, so spelling and case must match exactly.
    const char* name;
    void (ParticleSystem::*value)(float);
    void (ParticleSystem::*variance)(float);
};

// One row serves one property, so a new float-variance property needs a row here and no change in
// applyFloatVariance. Names must be unique, since the search stops at the first match.
constexpr VarianceSetters kVariances[] = {
    {"life", &ParticleSystem::setLife, &ParticleSystem::setLifeVar},
    {"startSize", &ParticleSystem::setStartSize, &ParticleSystem::setStartSizeVar},
    {"endSize", &ParticleSystem::setEndSize, &ParticleSystem::setEndSizeVar},
    {"startSpin", &ParticleSystem::setStartSpin, &ParticleSystem::setStartSpinVar},
    {"endSpin", &ParticleSystem::setEndSpin, &ParticleSystem::setEndSpinVar},
    {"angle", &ParticleSystem::setAngle, &ParticleSystem::setAngleVar},
    {"speed", &ParticleSystem::setSpeed, &ParticleSystem::setSpeedVar},
    {"tangentialAccel", &ParticleSystem::setTangentialAccel, &ParticleSystem::setTangentialAccelVar},
    {"radialAccel", &ParticleSystem::setRadialAccel, &ParticleSystem::setRadialAccelVar},
    {"startRadius", &ParticleSystem::setStartRadius, &ParticleSystem::setStartRadiusVar},
    {"endRadius", &ParticleSystem::setEndRadius, &ParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &ParticleSystem::setRotatePerSecond, &ParticleSystem::setRotatePerSecondVar},
};

} // namespace

ParticleSystemQuadLoader* ParticleSystemQuadLoader::create()
{
    return createLoader<ParticleSystemQuadLoader>();
}

rook::Node* ParticleSystemQuadLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::ParticleSystemQuad::create();
}

// The value is cast straight to ParticleSystem::Mode, so the numbering in the record has to agree
// with that enum.
void ParticleSystemQuadLoader::applyIntegerChoice(rook::Node* node, rook::Node* parent,
                                                  const char* propertyName, int value, RKBReader* reader)
{
    // The cast asks for the base type, so any ParticleSystem is accepted, not only the quad kind
    // that createNode makes.
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && std::string(propertyName) == "emitterMode")
        system->setEmitterMode(static_cast<ParticleSystem::Mode>(value));
    else
        NodeLoader::applyIntegerChoice(node, parent, propertyName, value, reader);
}

void ParticleSystemQuadLoader::applyPoint(rook::Node* node, rook::Node* parent, const char* propertyName,
                                          const rook::Vec2& point, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && name == "posVar")
        system->setPosVar(point);
    else if (system && name == "gravity")
        system->setGravity(point);
    else
        NodeLoader::applyPoint(node, parent, propertyName, point, reader);
}

// Takes the floats that come without a variance; speed and life, for instance, arrive through
// applyFloatVariance instead.
void ParticleSystemQuadLoader::applyFloat(rook::Node* node, rook::Node* parent, const char* propertyName,
                                          float value, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && name == "emissionRate")
        system->setEmissionRate(value);
    else if (system && name == "duration")
        system->setDuration(value);
    else
        NodeLoader::applyFloat(node, parent, propertyName, value, reader);
}

void ParticleSystemQuadLoader::applyInteger(rook::Node* node, rook::Node* parent, const char* propertyName,
                                            int value, RKBReader* reader)
{
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && std::string(propertyName) == "totalParticles")
        system->setTotalParticles(value);
    else
        NodeLoader::applyInteger(node, parent, propertyName, value, reader);
}

// Walks kVariances until the name matches, then calls both setters of that row. For "life" with
// value 2 and variance 0.5 it calls setLife(2) and setLifeVar(0.5).
void ParticleSystemQuadLoader::applyFloatVariance(rook::Node* node, rook::Node* parent,
                                                  const char* propertyName, float value, float variance,
                                                  RKBReader* reader)
{
    if (auto* system = dynamic_cast<ParticleSystem*>(node)) {
        for (const VarianceSetters& setters : kVariances) {
            if (std::strcmp(propertyName, setters.name) == 0) {
                (system->*setters.value)(value);
                (system->*setters.variance)(variance);
                // Without this return a handled property would also reach NodeLoader below.
                return;
            }
        }
    }
    // Reached for a node that is no particle system and for a name with no row in the table.
    NodeLoader::applyFloatVariance(node, parent, propertyName, value, variance, reader);
}

// One property carries both the colour and its variance, so each branch sets the pair.
void ParticleSystemQuadLoader::applyColorVariance(rook::Node* node, rook::Node* parent,
                                                  const char* propertyName, const rook::Color4F& color,
                                                  const rook::Color4F& variance, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && name == "startColor") {
        system->setStartColor(color);
        system->setStartColorVar(variance);
    } else if (system && name == "endColor") {
        system->setEndColor(color);
        system->setEndColorVar(variance);
    } else {
        NodeLoader::applyColorVariance(node, parent, propertyName, color, variance, reader);
    }
}

void ParticleSystemQuadLoader::applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                                              const rook::BlendFunc& blendFunc, RKBReader* reader)
{
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && std::string(propertyName) == "blendFunc")
        system->setBlendFunc(blendFunc);
    else
        NodeLoader::applyBlendFunc(node, parent, propertyName, blendFunc, reader);
}

void ParticleSystemQuadLoader::applyTexture(rook::Node* node, rook::Node* parent, const char* propertyName,
                                            rook::Texture2D* texture, RKBReader* reader)
{
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && std::string(propertyName) == "texture") {
        // A null texture changes nothing, the additive setting included, and is not passed on to
        // NodeLoader.
        if (texture) {
            system->setTexture(texture);
            // Additive blending is switched on with any non-null texture, without looking at what
            // blendFunc property the record holds.
            system->setBlendAdditive(true);
        }
    } else {
        NodeLoader::applyTexture(node, parent, propertyName, texture, reader);
    }
}

} // namespace rookbuilder
