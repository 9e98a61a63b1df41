// rookbuilder::NodeLoader: creates the node of one class of a builder file and reads the
// properties block of each node record of that class. Every property goes through two steps:
// a parse operation chosen by its type reads the value and converts editor units into engine
// units; then, when the property is to be set, the apply operation of the same type maps the
// property's name to a setter of the node. The loaders of the node classes override createNode
// and the apply operations for the names their class knows and hand every other name to their
// base; what no loader knows ends here: integers, floats, booleans and strings become custom
// properties (handed to the node's RKBMemberVariableAssigner after the block), anything else is
// reported as unexpected.
//
// One loader object serves every node of its class; its custom properties belong to the node
// record being read, and are cleared whenever it creates a node.
//
// Also here: the unit conversions of positions and scales against a container size and the
// process-wide resolution scale (RKBReader::getResolutionScale), which the animation manager
// uses too.
#pragma once

#include <string>
#include <utility>

#include "rook/editor-support/builder/RKBSelectorResolver.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/Value.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {
class Animation;
class Node;
class SpriteFrame;
class Texture2D;
} // namespace rook

namespace rookbuilder {

class RKBReader;

// A menu callback resolved while reading: the handler and the object it is called on.
struct RKBMenuCallback {
    rook::SEL_MenuHandler handler = nullptr;
    rook::Ref* target = nullptr;
};

// A control callback resolved while reading: the handler, its object and the control events
// (one bit per event) it answers.
struct RKBControlCallback {
    rook::extension::Control::Handler handler = nullptr;
    rook::Ref* target = nullptr;
    int controlEvents = 0;
};

// The engine position of a stored point measured from `reference` (PositionReference) in a
// container of the given size; (0, 0) for an unknown reference. The name plays no part.
rook::Vec2 positionForReference(const rook::Vec2& point, int reference, const rook::Size& containerSize,
                                const char* propertyName);
// Sets the node's scale x and y; kind 1 multiplies both by the resolution scale. The name plays
// no part.
void setScaleForKind(rook::Node* node, float x, float y, int kind, const char* propertyName);

class NodeLoader : public rook::Ref {
public:
    // Autoreleased; the loader of plain nodes ("RKNode").
    static NodeLoader* create();

    NodeLoader() = default;
    ~NodeLoader() override = default;

    // createNode, then the custom properties are cleared.
    virtual rook::Node* loadNode(rook::Node* parent, RKBReader* reader);
    // Reads the properties block of the record and applies what is to be set.
    virtual void parseProperties(rook::Node* node, rook::Node* parent, RKBReader* reader);
    // The properties of the record being read that no setter took.
    virtual rook::ValueMap& getCustomProperties() { return _customProperties; }

protected:
    // A new node of the loader's class (the base: a plain node).
    virtual rook::Node* createNode(rook::Node* parent, RKBReader* reader);

    // ---- parse operations: each reads its value (always) and gives it in engine units ----
    virtual rook::Vec2 parsePosition(rook::Node* node, rook::Node* parent, RKBReader* reader,
                                     const char* propertyName);
    virtual rook::Vec2 parsePoint(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual rook::Vec2 parsePointAlt(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual rook::Size parseSize(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual rook::Vec2 parseScale(rook::Node* node, rook::Node* parent, RKBReader* reader,
                                  const char* propertyName);
    virtual float parseFloat(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual float parseDegrees(rook::Node* node, rook::Node* parent, RKBReader* reader,
                               const char* propertyName);
    virtual float parseScaledFloat(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual int parseInteger(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual int parseIntegerChoice(rook::Node* node, rook::Node* parent, RKBReader* reader);
    // (value, variance)
    virtual std::pair<float, float> parseFloatVariance(rook::Node* node, rook::Node* parent,
                                                       RKBReader* reader);
    virtual bool parseBoolean(rook::Node* node, rook::Node* parent, RKBReader* reader,
                              const char* propertyName);
    virtual rook::SpriteFrame* parseSpriteFrame(rook::Node* node, rook::Node* parent, RKBReader* reader,
                                                const char* propertyName);
    virtual rook::Animation* parseAnimation(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual rook::Texture2D* parseTexture(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual unsigned char parseByte(rook::Node* node, rook::Node* parent, RKBReader* reader,
                                    const char* propertyName);
    virtual rook::Color3B parseColor3(rook::Node* node, rook::Node* parent, RKBReader* reader,
                                      const char* propertyName);
    // (colour, variance)
    virtual std::pair<rook::Color4F, rook::Color4F> parseColorVariance(rook::Node* node, rook::Node* parent,
                                                                       RKBReader* reader);
    // (flip x, flip y)
    virtual std::pair<bool, bool> parseFlip(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual rook::BlendFunc parseBlendFunc(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual std::string parseFontFile(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual std::string parseString(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual std::string parseText(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual std::string parseFontName(rook::Node* node, rook::Node* parent, RKBReader* reader);
    // Null unless a handler was resolved (scripts-controlled documents only record names).
    virtual RKBMenuCallback* parseMenuCallback(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual RKBControlCallback* parseControlCallback(rook::Node* node, rook::Node* parent, RKBReader* reader);
    // The nested document's root, or null.
    virtual rook::Node* parseBuilderFile(rook::Node* node, rook::Node* parent, RKBReader* reader);
    virtual rook::Vec2 parseFloatPair(rook::Node* node, rook::Node* parent, RKBReader* reader);

    // ---- apply operations: the name decides the setter (the base's names below) ----
    virtual void applyPosition(rook::Node* node, rook::Node* parent, const char* propertyName,
                               const rook::Vec2& position, RKBReader* reader);
    virtual void applyPoint(rook::Node* node, rook::Node* parent, const char* propertyName,
                            const rook::Vec2& point, RKBReader* reader);
    virtual void applyPointAlt(rook::Node* node, rook::Node* parent, const char* propertyName,
                               const rook::Vec2& point, RKBReader* reader);
    virtual void applySize(rook::Node* node, rook::Node* parent, const char* propertyName,
                           const rook::Size& size, RKBReader* reader);
    virtual void applyScale(rook::Node* node, rook::Node* parent, const char* propertyName,
                            const rook::Vec2& scale, RKBReader* reader);
    virtual void applyFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                            RKBReader* reader);
    virtual void applyDegrees(rook::Node* node, rook::Node* parent, const char* propertyName, float degrees,
                              RKBReader* reader);
    virtual void applyScaledFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                                  RKBReader* reader);
    virtual void applyInteger(rook::Node* node, rook::Node* parent, const char* propertyName, int value,
                              RKBReader* reader);
    virtual void applyIntegerChoice(rook::Node* node, rook::Node* parent, const char* propertyName, int value,
                                    RKBReader* reader);
    virtual void applyFloatVariance(rook::Node* node, rook::Node* parent, const char* propertyName,
                                    float value, float variance, RKBReader* reader);
    virtual void applyFloatPair(rook::Node* node, rook::Node* parent, const char* propertyName,
                                const rook::Vec2& pair, RKBReader* reader);
    virtual void applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                              RKBReader* reader);
    virtual void applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                                  rook::SpriteFrame* spriteFrame, RKBReader* reader);
    virtual void applyAnimation(rook::Node* node, rook::Node* parent, const char* propertyName,
                                rook::Animation* animation, RKBReader* reader);
    virtual void applyTexture(rook::Node* node, rook::Node* parent, const char* propertyName,
                              rook::Texture2D* texture, RKBReader* reader);
    virtual void applyByte(rook::Node* node, rook::Node* parent, const char* propertyName,
                           unsigned char value, RKBReader* reader);
    virtual void applyColor3(rook::Node* node, rook::Node* parent, const char* propertyName,
                             const rook::Color3B& color, RKBReader* reader);
    virtual void applyColorVariance(rook::Node* node, rook::Node* parent, const char* propertyName,
                                    const rook::Color4F& color, const rook::Color4F& variance,
                                    RKBReader* reader);
    virtual void applyFlip(rook::Node* node, rook::Node* parent, const char* propertyName, bool flipX,
                           bool flipY, RKBReader* reader);
    virtual void applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                                const rook::BlendFunc& blendFunc, RKBReader* reader);
    virtual void applyFontFile(rook::Node* node, rook::Node* parent, const char* propertyName,
                               const char* fontFile, RKBReader* reader);
    virtual void applyString(rook::Node* node, rook::Node* parent, const char* propertyName,
                             const char* value, RKBReader* reader);
    virtual void applyText(rook::Node* node, rook::Node* parent, const char* propertyName, const char* text,
                           RKBReader* reader);
    virtual void applyFontName(rook::Node* node, rook::Node* parent, const char* propertyName,
                               const char* fontName, RKBReader* reader);
    virtual void applyMenuCallback(rook::Node* node, rook::Node* parent, const char* propertyName,
                                   RKBMenuCallback* callback, RKBReader* reader);
    virtual void applyControlCallback(rook::Node* node, rook::Node* parent, const char* propertyName,
                                      RKBControlCallback* callback, RKBReader* reader);
    virtual void applyBuilderFile(rook::Node* node, rook::Node* parent, const char* propertyName,
                                  rook::Node* fileNode, RKBReader* reader);

    // "Unexpected property: '<name>'!"
    static void unexpectedProperty(const char* propertyName);

    // The create function of a loader class: a new loader, autoreleased.
    template <class Loader> static Loader* createLoader()
    {
        auto* loader = new Loader();
        loader->autorelease();
        return loader;
    }

private:
    // Reads one property of the block (type, name, platform and value) and applies it when it
    // is to be set. False when the read cannot go on.
    bool parseProperty(rook::Node* node, rook::Node* parent, RKBReader* reader, bool extra);

    rook::ValueMap _customProperties;
};

} // namespace rookbuilder
