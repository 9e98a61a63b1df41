/*
 * Turns the properties block of a node record into setter calls and custom properties. loadNode
 * makes the node and empties the custom property map; parseProperties then reads two counts and
 * passes the entries in file order to parseProperty, which picks the target node and dispatches on
 * the property type. Values carry no length, so a parse operation has to consume its value
 * completely even when nothing is applied, or the next property would be read from the wrong
 * place. Parse operations also have side effects: animated properties leave a base value or object
 * with the animation manager, and script-controlled callbacks are recorded in the reader. A failed
 * read ends the block, and whatever was applied before it stays applied.
 */
#include "rook/editor-support/builder/NodeLoader.h"

#include <memory>

#include "rook/editor-support/builder/RKBAnimationManager.h"
#include "rook/editor-support/builder/RKBFile.h"
#include "rook/editor-support/builder/RKBReader.h"
#include "rook/editor-support/builder/RKBTypes.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/String.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Animation.h"
#include "rook/scene/AnimationCache.h"
#include "rook/scene/Node.h"
#include "rook/scene/SpriteFrame.h"

using rook::Node;
using rook::Value;

namespace rookbuilder {

// In a container of 200 x 100 the stored point (10, 20) becomes (10, 20) from BottomLeft, (10, 80)
// from TopLeft, (190, 80) from TopRight, (190, 20) from BottomRight and (20, 20) as Percent.
rook::Vec2 positionForReference(const rook::Vec2& point, int reference, const rook::Size& containerSize,
                                const char*)
{
    const float width = containerSize.width;
    const float height = containerSize.height;
    // The cast accepts any integer read from the file; a value without a matching case leaves the
    // switch and reaches the (0, 0) at the end.
    switch (static_cast<PositionReference>(reference)) {
    case PositionReference::BottomLeft:
        return point;
    case PositionReference::TopLeft:
        return rook::Vec2(point.x, height - point.y);
    case PositionReference::TopRight:
        return rook::Vec2(width - point.x, height - point.y);
    case PositionReference::BottomRight:
        return rook::Vec2(width - point.x, point.y);
    case PositionReference::Percent:
        // Whole numbers, truncated toward zero (and kept within int).
        return rook::Vec2(static_cast<float>(rookstudio::truncateToInt(width * point.x / 100.0f)),
                          static_cast<float>(rookstudio::truncateToInt(height * point.y / 100.0f)));
    // The container size plays no part here: with a resolution scale of 2, (10, 20) becomes (20,
    // 40).
    case PositionReference::MultiplyResolution:
        return point * RKBReader::getResolutionScale();
    }
    return rook::Vec2(0, 0);
}

// A kind other than kScaleMultiplyResolution passes x and y on unchanged, so an unknown kind acts
// as a plain scale.
void setScaleForKind(Node* node, float x, float y, int kind, const char*)
{
    if (kind == kScaleMultiplyResolution) {
        x *= RKBReader::getResolutionScale();
        y *= RKBReader::getResolutionScale();
    }
    node->setScaleX(x);
    node->setScaleY(y);
}

namespace {

// Whether the name is one of the document's declared extra properties: a string of the array
// that the nested document's root holds as its user object.
bool declaredByDocument(Node* root, const std::string& name)
{
    // A root without a user object, or with one that is not an array, declares nothing:
    // dynamic_cast gives null in both cases.
    auto* declared = dynamic_cast<rook::__Array*>(root->getUserObject());
    if (!declared)
        return false;
    // Entries that are not strings are skipped. The comparison is exact, including case.
    for (ssize_t i = 0; i < declared->count(); ++i)
        if (auto* text = dynamic_cast<rook::__String*>(declared->getObjectAtIndex(i));
            text && name == text->getCString())
            return true;
    return false;
}

// Records a name as one of the document root's declared extra properties.
void declare(Node* root, const std::string& name)
{
    // Works on the same user object that declaredByDocument reads, so both have to agree on an
    // array of strings. The array is created at the first declared name, and a user object of
    // another type is replaced by it. Duplicates are not filtered out, which does no harm to a
    // lookup that stops at the first match.
    auto* declared = dynamic_cast<rook::__Array*>(root->getUserObject());
    if (!declared) {
        declared = rook::__Array::create();
        root->setUserObject(declared);
    }
    declared->addObject(rook::__String::create(name));
}

// Decides whether a parse operation must also hand its value to the animation manager. The set may
// be null, which counts as nothing being animated.
bool isAnimated(RKBReader* reader, const char* propertyName)
{
    std::set<std::string>* animated = reader->getAnimatedProperties();
    return animated && animated->count(propertyName) != 0;
}

// The part after the last "/", or the whole text without one.
std::string lastPathComponent(const std::string& path)
{
    // "a/b/walk.plist" gives "walk.plist", "walk.plist" stays as it is, and "a/b/" gives an empty
    // string.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

NodeLoader* NodeLoader::create()
{
    return createLoader<NodeLoader>();
}

// Because the map is emptied here, the custom properties of one record have to be fetched before
// the same loader loads its next node.
Node* NodeLoader::loadNode(Node* parent, RKBReader* reader)
{
    Node* node = createNode(parent, reader);
    _customProperties.clear();
    return node;
}

// The parent and the reader are unused in the base; they are passed for overrides that need them
// to build their node.
Node* NodeLoader::createNode(Node*, RKBReader*)
{
    return Node::create();
}

void NodeLoader::unexpectedProperty(const char* propertyName)
{
    rook::log("Unexpected property: '%s'!", propertyName);
}

// ---- the properties block ---------------------------------------------------------------

void NodeLoader::parseProperties(Node* node, Node* parent, RKBReader* reader)
{
    // The casts keep the sum honest. A count of -1 becomes 4294967295 instead of making the total
    // smaller, and two such counts add up to 8589934590, which fits in 64 bits. checkCount
    // therefore gets to see an absurd total rather than a wrapped one.
    const uint64_t regular = static_cast<uint32_t>(reader->readInt(false));
    const uint64_t extra = static_cast<uint32_t>(reader->readInt(false));
    // Each property holds at least its type, its name and its platform.
    if (!reader->checkCount(regular + extra, 3, "properties"))
        return;
    // Regular properties come first, extra ones after them: with regular = 3 and extra = 2,
    // indexes 0 to 2 are regular and 3 and 4 are extra. The loop stops at the first failure, since
    // the position of the following property is then unknown.
    for (uint64_t i = 0; i < regular + extra && !reader->hasFailed(); ++i)
        if (!parseProperty(node, parent, reader, i >= regular))
            return;
}

bool NodeLoader::parseProperty(Node* node, Node* parent, RKBReader* reader, bool extra)
{
    // Type, name and platform are stored in this order ahead of the value, so these three reads
    // cannot be rearranged.
    const int type = reader->readInt(false);
    const std::string name = reader->readCachedString();
    const unsigned char platform = reader->readByte();
    // Stops before a type or name from a failed read can select a case or be declared on the root.
    if (reader->hasFailed())
        return false;
    // Decides about applying, not about reading: a property with another platform value is still
    // parsed below so that the reader moves past it.
    bool set = platform == 0 || platform == 1;
    RKBAnimationManager* manager = reader->getAnimationManager();
    // Null when the node is null or is not a nested document's placeholder.
    auto* file = dynamic_cast<RKBFile*>(node);
    // The test needs all three parts: a placeholder, a nested root already loaded into it, and an
    // extra property. Regular properties of the placeholder, such as its position, stay with the
    // placeholder itself. After the switch of node, the parse operation receives the nested root
    // too, so base values of animated properties are recorded against that root.
    if (file && file->getFileNode() && extra) {
        // An extra property of a nested document's placeholder belongs to the nested root, which
        // takes it only when that document declared it.
        node = file->getFileNode();
        set = set && declaredByDocument(node, name);
    } else if (extra && node && node == manager->getRootNode()) {
        // The name is declared whatever the platform says. This is the list that
        // declaredByDocument consults when this document is itself nested in another and the outer
        // one sets extra properties on it.
        declare(node, name);
    }
    // Must come before the cast and the switch: the switch has no default, so an unlisted type
    // would consume no value and the reader would take the value's bytes for the next property.
    if (type < 0 || type > kLastPropertyType) {
        rook::log("Unexpected property type: '%d'!", type);
        // The value's length is unknown: what follows cannot be read.
        return reader->fail("a property of an unknown type");
    }
    // Points into name, which is not changed afterwards and lives until the method returns; an
    // apply operation that wants to keep the text has to copy it.
    const char* key = name.c_str();
    // The cases share one shape: parse unconditionally, then apply if set. Moving a parse call
    // under the condition would leave its value unread and shift everything after it.
    switch (static_cast<PropertyType>(type)) {
    case PropertyType::Position: {
        const rook::Vec2 value = parsePosition(node, parent, reader, key);
        if (set)
            applyPosition(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Size: {
        const rook::Size value = parseSize(node, parent, reader);
        if (set)
            applySize(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Point: {
        const rook::Vec2 value = parsePoint(node, parent, reader);
        if (set)
            applyPoint(node, parent, key, value, reader);
        break;
    }
    case PropertyType::PointAlt: {
        const rook::Vec2 value = parsePointAlt(node, parent, reader);
        if (set)
            applyPointAlt(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Scale: {
        const rook::Vec2 value = parseScale(node, parent, reader, key);
        if (set)
            applyScale(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Degrees: {
        const float value = parseDegrees(node, parent, reader, key);
        if (set)
            applyDegrees(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Integer: {
        const int value = parseInteger(node, parent, reader);
        if (set)
            applyInteger(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Float: {
        const float value = parseFloat(node, parent, reader);
        if (set)
            applyFloat(node, parent, key, value, reader);
        break;
    }
    case PropertyType::FloatVariance: {
        const std::pair<float, float> value = parseFloatVariance(node, parent, reader);
        if (set)
            applyFloatVariance(node, parent, key, value.first, value.second, reader);
        break;
    }
    case PropertyType::Boolean: {
        const bool value = parseBoolean(node, parent, reader, key);
        if (set)
            applyBoolean(node, parent, key, value, reader);
        break;
    }
    // The frame may be null, after a failed read or when none is found, and is passed on as it is;
    // an override of applySpriteFrame has to cope with that. The same holds for the texture,
    // animation and nested file cases below.
    case PropertyType::SpriteFrame: {
        rook::SpriteFrame* value = parseSpriteFrame(node, parent, reader, key);
        if (set)
            applySpriteFrame(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Texture: {
        rook::Texture2D* value = parseTexture(node, parent, reader);
        if (set)
            applyTexture(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Byte: {
        const unsigned char value = parseByte(node, parent, reader, key);
        if (set)
            applyByte(node, parent, key, value, reader);
        break;
    }
    case PropertyType::Color3: {
        const rook::Color3B value = parseColor3(node, parent, reader, key);
        if (set)
            applyColor3(node, parent, key, value, reader);
        break;
    }
    case PropertyType::ColorVariance: {
        const std::pair<rook::Color4F, rook::Color4F> value = parseColorVariance(node, parent, reader);
        if (set)
            applyColorVariance(node, parent, key, value.first, value.second, reader);
        break;
    }
    case PropertyType::Flip: {
        const std::pair<bool, bool> value = parseFlip(node, parent, reader);
        if (set)
            applyFlip(node, parent, key, value.first, value.second, reader);
        break;
    }
    case PropertyType::BlendFunc: {
        const rook::BlendFunc value = parseBlendFunc(node, parent, reader);
        if (set)
            applyBlendFunc(node, parent, key, value, reader);
        break;
    }
    // The root path is put in front here and not in parseFontFile, so an override of that method
    // should return a name relative to the root path. An empty name yields the bare root path, not
    // an empty string.
    case PropertyType::FontFile: {
        const std::string value = reader->getRKBRootPath() + parseFontFile(node, parent, reader);
        if (set)
            applyFontFile(node, parent, key, value.c_str(), reader);
        break;
    }
    // The pointer given to applyText belongs to the local string and is valid until this block
    // ends. The other text cases work the same way.
    case PropertyType::Text: {
        const std::string value = parseText(node, parent, reader);
        if (set)
            applyText(node, parent, key, value.c_str(), reader);
        break;
    }
    case PropertyType::FontName: {
        const std::string value = parseFontName(node, parent, reader);
        if (set)
            applyFontName(node, parent, key, value.c_str(), reader);
        break;
    }
    case PropertyType::IntegerChoice: {
        const int value = parseIntegerChoice(node, parent, reader);
        if (set)
            applyIntegerChoice(node, parent, key, value, reader);
        break;
    }
    // Takes ownership of the object that parseMenuCallback allocated and deletes it at the end of
    // the block, so applyMenuCallback may use the pointer during the call but must not keep it. It
    // can be null here, because no check precedes the call.
    case PropertyType::MenuCallback: {
        std::unique_ptr<RKBMenuCallback> value(parseMenuCallback(node, parent, reader));
        if (set)
            applyMenuCallback(node, parent, key, value.get(), reader);
        break;
    }
    case PropertyType::Animation: {
        rook::Animation* value = parseAnimation(node, parent, reader);
        if (set)
            applyAnimation(node, parent, key, value, reader);
        break;
    }
    // The nested document is read even when the property is not to be set, since its name has to
    // be consumed and parseBuilderFile does both in one go.
    case PropertyType::BuilderFile: {
        Node* value = parseBuilderFile(node, parent, reader);
        if (set)
            applyBuilderFile(node, parent, key, value, reader);
        break;
    }
    case PropertyType::String: {
        const std::string value = parseString(node, parent, reader);
        if (set)
            applyString(node, parent, key, value.c_str(), reader);
        break;
    }
    // Unlike the menu case, an unresolved callback is dropped here, so applyControlCallback gets a
    // non-null object from this call. Ownership is the same: the object is deleted when the block
    // ends.
    case PropertyType::ControlCallback: {
        std::unique_ptr<RKBControlCallback> value(parseControlCallback(node, parent, reader));
        if (set && value)
            applyControlCallback(node, parent, key, value.get(), reader);
        break;
    }
    case PropertyType::ScaledFloat: {
        const float value = parseScaledFloat(node, parent, reader);
        if (set)
            applyScaledFloat(node, parent, key, value, reader);
        break;
    }
    case PropertyType::FloatPair: {
        const rook::Vec2 value = parseFloatPair(node, parent, reader);
        if (set)
            applyFloatPair(node, parent, key, value, reader);
        break;
    }
    }
    // Catches a read that failed inside a parse operation; the false return makes parseProperties
    // leave the block.
    return !reader->hasFailed();
}

// ---- parse operations ---------------------------------------------------------------------

rook::Vec2 NodeLoader::parsePosition(Node* node, Node* parent, RKBReader* reader, const char* propertyName)
{
    // The two coordinates and the reference are read before anything is converted, as the
    // conversion depends on the reference that is stored last.
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int reference = reader->readInt(false);
    // Percentages and corners are measured against the parent's container, so the result depends
    // on the size the parent has at this moment, and a later resize does not move the node.
    const rook::Size container = reader->getAnimationManager()->getContainerSize(parent);
    const rook::Vec2 position = positionForReference(rook::Vec2(x, y), reference, container, propertyName);
    // Placed at once, even when the property is not to be set.
    node->setPosition(position);
    // The base value keeps the stored numbers and the reference, not the converted position. For
    // (50, 50) as Percent in a 200 x 100 container the node sits at (100, 50), while the manager
    // gets 50, 50 and the reference, from which the position can be computed again.
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(
            Value(rook::ValueVector{Value(x), Value(y), Value(reference)}), node, propertyName);
    return position;
}

// No conversion takes place. parsePointAlt and parseFloatPair call this method, so an override of
// it changes those two as well. Reading into locals fixes the order: as constructor arguments the
// two reads could be evaluated in either order.
rook::Vec2 NodeLoader::parsePoint(Node*, Node*, RKBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return rook::Vec2(x, y);
}

rook::Vec2 NodeLoader::parsePointAlt(Node* node, Node* parent, RKBReader* reader)
{
    return parsePoint(node, parent, reader);
}

rook::Vec2 NodeLoader::parseFloatPair(Node* node, Node* parent, RKBReader* reader)
{
    return parsePoint(node, parent, reader);
}

rook::Size NodeLoader::parseSize(Node*, Node* parent, RKBReader* reader)
{
    // In a container of 480 x 320, a stored size of (50, 25) becomes (240, 80) as Percent, (430,
    // 295) as RelativeContainer, (240, 25) as HorizontalPercent and (50, 80) as VerticalPercent.
    float width = reader->readFloat();
    float height = reader->readFloat();
    const int kind = reader->readInt(false);
    const rook::Size container = reader->getAnimationManager()->getContainerSize(parent);
    // Drops the fraction toward zero, as the percent positions do: 33 percent of 50 is 16.5 and
    // gives 16.
    auto percent = [](float side, float value) {
        return static_cast<float>(rookstudio::truncateToInt(side * value / 100.0f));
    };
    switch (static_cast<SizeKind>(kind)) {
    case SizeKind::Absolute:
        break;
    case SizeKind::Percent:
        width = percent(container.width, width);
        height = percent(container.height, height);
        break;
    // The stored numbers are margins to subtract from the container; one larger than the container
    // gives a negative side.
    case SizeKind::RelativeContainer:
        width = container.width - width;
        height = container.height - height;
        break;
    case SizeKind::HorizontalPercent:
        width = percent(container.width, width);
        break;
    case SizeKind::VerticalPercent:
        height = percent(container.height, height);
        break;
    case SizeKind::MultiplyResolution:
        width *= RKBReader::getResolutionScale();
        height *= RKBReader::getResolutionScale();
        break;
    // An unknown kind is logged but is no read failure: all three values have been consumed, so
    // the stored width and height are used as they are and the block goes on.
    default:
        rook::log("Unknown RKB type.");
        break;
    }
    return rook::Size(width, height);
}

rook::Vec2 NodeLoader::parseScale(Node* node, Node*, RKBReader* reader, const char* propertyName)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int kind = reader->readInt(false);
    // Like parsePosition, this changes the node during parsing, whether or not the property is to
    // be set afterwards.
    setScaleForKind(node, x, y, kind, propertyName);
    // Keeps the unmultiplied scale together with its kind, so the resolution scale can be applied
    // when the value is used. Storing the multiplied numbers with the same kind would apply it
    // twice.
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(Value(rook::ValueVector{Value(x), Value(y), Value(kind)}),
                                                    node, propertyName);
    // Starts again from the stored x and y, which setScaleForKind took by value. A stored 0.5 with
    // a resolution scale of 2 puts 1.0 on the node and returns 1.0, so applyScale sets the same
    // scale again and not 2.0.
    const float scale = kind == kScaleMultiplyResolution ? RKBReader::getResolutionScale() : 1.0f;
    return rook::Vec2(x * scale, y * scale);
}

float NodeLoader::parseFloat(Node*, Node*, RKBReader* reader)
{
    return reader->readFloat();
}

float NodeLoader::parseDegrees(Node* node, Node*, RKBReader* reader, const char* propertyName)
{
    const float degrees = reader->readFloat();
    // Degrees need no conversion, so the base value and the returned value are the same number.
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(Value(degrees), node, propertyName);
    return degrees;
}

float NodeLoader::parseScaledFloat(Node*, Node*, RKBReader* reader)
{
    const float value = reader->readFloat();
    const int kind = reader->readInt(false);
    // With a resolution scale of 2, a stored 12 becomes 24 for kScaleMultiplyResolution and stays
    // 12 for any other kind.
    return kind == kScaleMultiplyResolution ? value * RKBReader::getResolutionScale() : value;
}

int NodeLoader::parseInteger(Node*, Node*, RKBReader* reader)
{
    // Passes true to readInt, as parseIntegerChoice does, while the counts, kinds and references
    // in this code are read with false.
    return reader->readInt(true);
}

int NodeLoader::parseIntegerChoice(Node*, Node*, RKBReader* reader)
{
    return reader->readInt(true);
}

std::pair<float, float> NodeLoader::parseFloatVariance(Node*, Node*, RKBReader* reader)
{
    const float value = reader->readFloat();
    const float variance = reader->readFloat();
    return {value, variance};
}

// Boolean values are a single readBool; the base value lets the animation manager know the state
// outside the animation's own keyframes.
bool NodeLoader::parseBoolean(Node* node, Node*, RKBReader* reader, const char* propertyName)
{
    const bool value = reader->readBool();
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(Value(value), node, propertyName);
    return value;
}

unsigned char NodeLoader::parseByte(Node* node, Node*, RKBReader* reader, const char* propertyName)
{
    const unsigned char value = reader->readByte();
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(Value(value), node, propertyName);
    return value;
}

rook::Color3B NodeLoader::parseColor3(Node* node, Node*, RKBReader* reader, const char* propertyName)
{
    // The bytes are stored in the order red, green, blue. The base value is a map with the keys
    // "r", "g" and "b", which code that reads it back has to use.
    const unsigned char r = reader->readByte();
    const unsigned char g = reader->readByte();
    const unsigned char b = reader->readByte();
    if (isAnimated(reader, propertyName))
        reader->getAnimationManager()->setBaseValue(
            Value(rook::ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}}), node, propertyName);
    return rook::Color3B(r, g, b);
}

std::pair<rook::Color4F, rook::Color4F> NodeLoader::parseColorVariance(Node*, Node*, RKBReader* reader)
{
    // The first four floats form the colour and the last four its variance. The loop guarantees
    // the file order, which eight reads written as constructor arguments would not.
    float channels[8];
    for (float& channel : channels)
        channel = reader->readFloat();
    return {rook::Color4F(channels[0], channels[1], channels[2], channels[3]),
            rook::Color4F(channels[4], channels[5], channels[6], channels[7])};
}

std::pair<bool, bool> NodeLoader::parseFlip(Node*, Node*, RKBReader* reader)
{
    const bool x = reader->readBool();
    const bool y = reader->readBool();
    return {x, y};
}

rook::BlendFunc NodeLoader::parseBlendFunc(Node*, Node*, RKBReader* reader)
{
    const int source = reader->readInt(false);
    const int destination = reader->readInt(false);
    // The two factors are cast without a check against the known blend constants, so an unknown
    // number reaches the apply operation as it is.
    return rook::BlendFunc{static_cast<GLenum>(source), static_cast<GLenum>(destination)};
}

std::string NodeLoader::parseFontFile(Node*, Node*, RKBReader* reader)
{
    // Returns the stored name alone; parseProperty adds the root path.
    return reader->readCachedString();
}

std::string NodeLoader::parseString(Node*, Node*, RKBReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::parseText(Node*, Node*, RKBReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::parseFontName(Node*, Node*, RKBReader* reader)
{
    return reader->readCachedString();
}

rook::SpriteFrame* NodeLoader::parseSpriteFrame(Node* node, Node*, RKBReader* reader,
                                                const char* propertyName)
{
    // Both names are read before the failure test, so the value is consumed completely whichever
    // of them turns out to be empty.
    const std::string sheet = reader->readCachedString();
    const std::string file = reader->readCachedString();
    rook::SpriteFrame* frame = reader->hasFailed() ? nullptr : reader->spriteFrameFor(sheet, file);
    // A frame is an object and not a Value, hence setObject in place of setBaseValue. A null frame
    // is not recorded.
    if (frame && isAnimated(reader, propertyName))
        reader->getAnimationManager()->setObject(frame, node, propertyName);
    return frame;
}

rook::Texture2D* NodeLoader::parseTexture(Node*, Node*, RKBReader* reader)
{
    const std::string file = reader->readCachedString();
    // An empty name means no texture; without this test the bare root path would be handed to the
    // texture cache as an image file.
    if (file.empty() || reader->hasFailed())
        return nullptr;
    return rook::Director::getInstance()->getTextureCache()->addImage(reader->getRKBRootPath() + file);
}

rook::Animation* NodeLoader::parseAnimation(Node*, Node*, RKBReader* reader)
{
    // The root path is joined first and then cut off again with any folders: "anims/walk.plist"
    // ends up as "walk.plist". The cache is thus asked for a plain file name.
    const std::string file = lastPathComponent(reader->getRKBRootPath() + reader->readCachedString());
    const std::string name = lastPathComponent(reader->readCachedString());
    // Tested after both strings have been read, so returning early leaves the reader at the next
    // property.
    if (name.empty() || reader->hasFailed())
        return nullptr;
    rook::AnimationCache* cache = rook::AnimationCache::getInstance();
    // The file is handed to the cache before the lookup, so that the animations it defines can be
    // found by name.
    cache->addAnimationsWithFile(file);
    return cache->getAnimation(name);
}

namespace {
// The object a callback of this target kind is bound to, or null.
rook::Ref* callbackTarget(int kind, RKBReader* reader)
{
    // The owner comes from the reader and may be unset; the root is that of the document being
    // read. Both callers treat null as no callback.
    if (kind == static_cast<int>(TargetType::Owner))
        return reader->getOwner();
    if (kind == static_cast<int>(TargetType::DocumentRoot))
        return reader->getAnimationManager()->getRootNode();
    return nullptr;
}
} // namespace

RKBMenuCallback* NodeLoader::parseMenuCallback(Node* node, Node*, RKBReader* reader)
{
    // Name and kind are read before the first return, so a callback without a target still
    // consumes its whole value.
    const std::string name = reader->readCachedString();
    const int kind = reader->readInt(false);
    if (kind == static_cast<int>(TargetType::None) || reader->hasFailed())
        return nullptr;
    // Nothing is resolved for script control. Node, name and event are recorded as a set of three
    // calls, and leaving one out would put the recorded lists out of step. A menu item has no
    // event mask in the file, so 1 is recorded. A kind that is neither owner nor document root is
    // not recorded.
    if (reader->isScriptControlled()) {
        if (kind == static_cast<int>(TargetType::Owner)) {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(name);
            reader->addOwnerCallbackControlEvents(1);
        } else if (kind == static_cast<int>(TargetType::DocumentRoot)) {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(name);
            reader->addDocumentCallbackControlEvents(1);
        }
        return nullptr;
    }
    // The target is needed even for a handler from the reader's resolver, because it is both an
    // argument of the lookup and the object stored in the result.
    rook::Ref* target = callbackTarget(kind, reader);
    if (!target || name.empty())
        return nullptr;
    // The target itself is asked first, if it is a resolver; the reader's resolver is a fallback
    // for when that yields no handler. An object can thus override a general resolver for its own
    // names.
    rook::SEL_MenuHandler handler = nullptr;
    if (auto* resolver = dynamic_cast<RKBSelectorResolver*>(target))
        handler = resolver->resolveMenuItemSelector(target, name.c_str());
    if (!handler && reader->getSelectorResolver())
        handler = reader->getSelectorResolver()->resolveMenuItemSelector(target, name.c_str());
    if (!handler)
        return nullptr;
    // The caller owns the returned object. Its target is a plain pointer that is not retained
    // here.
    return new RKBMenuCallback{handler, target};
}

RKBControlCallback* NodeLoader::parseControlCallback(Node* node, Node*, RKBReader* reader)
{
    // Stored like a menu callback with an event mask behind it. The mask has to be read even when
    // the kind is None, otherwise it would be taken for the start of the next property.
    const std::string name = reader->readCachedString();
    const int kind = reader->readInt(false);
    const int events = reader->readInt(false);
    if (kind == static_cast<int>(TargetType::None) || reader->hasFailed())
        return nullptr;
    // Differs from the menu version: after None has been ruled out, whatever is not the document
    // root is recorded for the owner, and the events come from the file.
    if (reader->isScriptControlled()) {
        if (kind == static_cast<int>(TargetType::DocumentRoot)) {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(name);
            reader->addDocumentCallbackControlEvents(events);
        } else {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(name);
            reader->addOwnerCallbackControlEvents(events);
        }
        return nullptr;
    }
    rook::Ref* target = callbackTarget(kind, reader);
    if (!target || name.empty())
        return nullptr;
    // Same order as for menu callbacks: the target's own resolver, then the reader's.
    rook::extension::Control::Handler handler = nullptr;
    if (auto* resolver = dynamic_cast<RKBSelectorResolver*>(target))
        handler = resolver->resolveControlSelector(target, name.c_str());
    if (!handler && reader->getSelectorResolver())
        handler = reader->getSelectorResolver()->resolveControlSelector(target, name.c_str());
    if (!handler)
        return nullptr;
    // Allocated for the caller, which deletes it after the apply call; the events are passed
    // through unchanged.
    return new RKBControlCallback{handler, target, events};
}

Node* NodeLoader::parseBuilderFile(Node*, Node* parent, RKBReader* reader)
{
    const std::string file = reader->readCachedString();
    if (reader->hasFailed())
        return nullptr;
    // Passes the placeholder's parent, not the placeholder, as the parent of the nested document.
    return reader->readNestedFile(file, parent);
}

// ---- apply operations of the base ------------------------------------------------------------

void NodeLoader::applyPosition(Node* node, Node*, const char* propertyName, const rook::Vec2& position,
                               RKBReader*)
{
    // propertyName is a C string, so it is wrapped in a std::string to compare the text; == on the
    // two pointers would compare addresses. The other apply operations do the same.
    if (std::string(propertyName) == "position")
        node->setPosition(position);
    else
        unexpectedProperty(propertyName);
}

void NodeLoader::applyPoint(Node* node, Node*, const char* propertyName, const rook::Vec2& point, RKBReader*)
{
    if (std::string(propertyName) == "anchorPoint")
        node->setAnchorPoint(point);
    else
        unexpectedProperty(propertyName);
}

// The base knows no name of this type, so the value is dropped after the report. Reporting does
// not fail the reader, and the block goes on. The same holds for the other operations here that do
// nothing but report.
void NodeLoader::applyPointAlt(Node*, Node*, const char* propertyName, const rook::Vec2&, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applySize(Node* node, Node*, const char* propertyName, const rook::Size& size, RKBReader*)
{
    // The size has already been converted by parseSize, so no container is looked up here.
    if (std::string(propertyName) == "contentSize")
        node->setContentSize(size);
    else
        unexpectedProperty(propertyName);
}

void NodeLoader::applyScale(Node* node, Node*, const char* propertyName, const rook::Vec2& scale, RKBReader*)
{
    if (std::string(propertyName) == "scale") {
        // The factors already include the resolution scale from parseScale and must not be
        // multiplied again.
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    } else {
        unexpectedProperty(propertyName);
    }
}

void NodeLoader::applyFloat(Node*, Node*, const char* propertyName, float value, RKBReader*)
{
    // A name that occurs twice in one record keeps the later value. Integers, booleans and strings
    // share this map, so the later one also wins across types.
    _customProperties[propertyName] = Value(value);
}

void NodeLoader::applyDegrees(Node* node, Node*, const char* propertyName, float degrees, RKBReader*)
{
    // "rotation" turns the node as a whole, while "rotationX" and "rotationY" each set one of the
    // two skew rotations.
    const std::string name = propertyName;
    if (name == "rotation")
        node->setRotation(degrees);
    else if (name == "rotationX")
        node->setRotationSkewX(degrees);
    else if (name == "rotationY")
        node->setRotationSkewY(degrees);
    else
        unexpectedProperty(propertyName);
}

void NodeLoader::applyScaledFloat(Node*, Node*, const char* propertyName, float, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyInteger(Node* node, Node*, const char* propertyName, int value, RKBReader*)
{
    // "tag" is the one integer the base hands to the node; other names become custom properties
    // and cause no report.
    if (std::string(propertyName) == "tag")
        node->setTag(value);
    else
        _customProperties[propertyName] = Value(value);
}

void NodeLoader::applyIntegerChoice(Node*, Node*, const char* propertyName, int, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyFloatVariance(Node*, Node*, const char* propertyName, float, float, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyFloatPair(Node* node, Node*, const char* propertyName, const rook::Vec2& pair,
                                RKBReader*)
{
    // One stored pair feeds two setters, with the first number as the x skew and the second as the
    // y skew.
    if (std::string(propertyName) == "skew") {
        node->setSkewX(pair.x);
        node->setSkewY(pair.y);
    } else {
        unexpectedProperty(propertyName);
    }
}

void NodeLoader::applyBoolean(Node* node, Node*, const char* propertyName, bool value, RKBReader*)
{
    // Two names have setters; any other flag is kept as a custom property, so a misspelt name
    // shows up there and not in the log.
    const std::string name = propertyName;
    if (name == "visible")
        node->setVisible(value);
    else if (name == "ignoreAnchorPointForPosition")
        node->setIgnoreAnchorPointForPosition(value);
    else
        _customProperties[propertyName] = Value(value);
}

void NodeLoader::applySpriteFrame(Node*, Node*, const char* propertyName, rook::SpriteFrame*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyAnimation(Node*, Node*, const char* propertyName, rook::Animation*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyTexture(Node*, Node*, const char* propertyName, rook::Texture2D*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyByte(Node*, Node*, const char* propertyName, unsigned char, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyColor3(Node*, Node*, const char* propertyName, const rook::Color3B&, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyColorVariance(Node*, Node*, const char* propertyName, const rook::Color4F&,
                                    const rook::Color4F&, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyFlip(Node*, Node*, const char* propertyName, bool, bool, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyBlendFunc(Node*, Node*, const char* propertyName, const rook::BlendFunc&, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyFontFile(Node*, Node*, const char* propertyName, const char*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyString(Node*, Node*, const char* propertyName, const char* value, RKBReader*)
{
    // Strings have no setter in the base, so each one ends up as a custom property.
    _customProperties[propertyName] = Value(value);
}

void NodeLoader::applyText(Node*, Node*, const char* propertyName, const char*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyFontName(Node*, Node*, const char* propertyName, const char*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

// An override may receive null when no handler was resolved, and has to copy the handler and
// target it needs, as the object is deleted after the call.
void NodeLoader::applyMenuCallback(Node*, Node*, const char* propertyName, RKBMenuCallback*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

void NodeLoader::applyControlCallback(Node*, Node*, const char* propertyName, RKBControlCallback*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

// The nested root may be null if reading it failed; the base does not attach it to any node.
void NodeLoader::applyBuilderFile(Node*, Node*, const char* propertyName, Node*, RKBReader*)
{
    unexpectedProperty(propertyName);
}

} // namespace rookbuilder
