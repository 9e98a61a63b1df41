// The layout loader's reading of the editor's older JSON layouts. Sections: builders and their
// registration; documents; nodes and children; node kinds; widgets.
#include <rapidjson/document.h>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/readers/WidgetReaderProtocol.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/editor-support/timeline/ActionTimelineCache.h"
#include "rook/editor-support/timeline/ActionTimelineData.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"

namespace rook {

using rookstudio::JsonValueHelper;
using rookstudio::timeline::ActionTimelineData;

namespace {

// The editor's own widget classes: the JSON node types built as widgets, and the names by which
// a built-in widget is told from a game's.
const char* const kWidgetNames[] = {
    "LabelAtlas", "LabelBMFont", "Panel",  "Button", "CheckBox",  "ImageView",  "TextAtlas", "TextBMFont", "Text",
    "LoadingBar", "TextField",   "Slider", "Layout", "ScrollView", "ListView", "PageView",  "Widget",     "Label",
};

// Fallback for text lookups. It is an empty string, not null, so what textOf reads can go into a
// std::string directly.
const char* const kNoText = "";

// Copies the text out of the document, so the result stays usable after the document is gone. An
// absent member and an empty one both give "", so callers that must have a value test with hasText
// first.
std::string textOf(const rapidjson::Value& root, const char* key)
{
    const char* value = JsonValueHelper::getInstance()->getStringValue(root, key, kNoText);
    return value != nullptr ? value : kNoText;
}

// Uses a null fallback where textOf uses "", then also tests the first character, so an absent
// member and an empty one both count as no text. The builders use it to decide whether a required
// option is there.
bool hasText(const rapidjson::Value& root, const char* key)
{
    const char* value = JsonValueHelper::getInstance()->getStringValue(root, key, nullptr);
    return value != nullptr && *value != '\0';
}

// Keeps the trailing slash so that a file name can be appended as it stands: "ui/menu/main.json"
// gives "ui/menu/", and "main.json", having no slash, gives "", which as a prefix changes nothing.
std::string directoryOf(const std::string& filename)
{
    const size_t slash = filename.rfind('/');
    return slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
}

// The components of a node's options: an array under "components", or the array under the
// "components" member of an object there.
const rapidjson::Value* componentListOf(const rapidjson::Value& options)
{
    // The result points into the parsed document and must not be kept beyond it. Null means
    // neither shape held an array, and readJsonNode then adds no components.
    JsonValueHelper* json = JsonValueHelper::getInstance();
    const rapidjson::Value& components = json->getChild(options, "components");
    if (components.IsArray())
        return &components;
    const rapidjson::Value& inner = json->getChild(components, "components");
    return inner.IsArray() ? &inner : nullptr;
}

} // namespace

// ---- builders and their registration ----

void RSLoader::init()
{
    _nodeTypeReaders.max_load_factor(1.0f);
    _componentTypeReaders.max_load_factor(1.0f);
    // Each builder captures this, so the tables must not be used after the loader is destroyed.
    // The key is compared with the node's "classname" in readJsonNode; a kind without an entry
    // here is not built at all. A new kind needs a builder and an entry, while a new built-in
    // widget needs only its name in kWidgetNames, because all of those names share
    // buildJsonWidget.
    _nodeTypeReaders.emplace("Node", [this](const rapidjson::Value& o) { return buildJsonNode(o); });
    _nodeTypeReaders.emplace("SubGraph", [this](const rapidjson::Value& o) { return buildJsonSubGraph(o); });
    _nodeTypeReaders.emplace("Sprite", [this](const rapidjson::Value& o) { return buildJsonSprite(o); });
    _nodeTypeReaders.emplace("Particle", [this](const rapidjson::Value& o) { return buildJsonParticle(o); });
    _nodeTypeReaders.emplace("TMXTiledMap", [this](const rapidjson::Value& o) { return buildJsonTmxMap(o); });
    for (const char* name : kWidgetNames)
        _nodeTypeReaders.emplace(name, [this](const rapidjson::Value& o) { return buildJsonWidget(o); });
    // Components have their own table, keyed by "componentType", so a component name cannot
    // collide with a node's class name.
    _componentTypeReaders.emplace("ComAudio", [this](const rapidjson::Value& o) { return buildJsonComAudio(o); });
}

bool RSLoader::isBuiltInWidgetName(const std::string& className)
{
    // The match is exact, including case: "Button" is built in, "button" is not and would be
    // treated as a game's class by buildJsonWidget.
    for (const char* name : kWidgetNames)
        if (className == name)
            return true;
    return false;
}

bool RSLoader::isFactoryWidgetName(const std::string& className)
{
    // Finds out by having the factory create an object of the class and testing its type, so each
    // call costs one object. A name for which the factory gives null yields false too, since
    // dynamic_cast of null is null.
    return dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(className)) != nullptr;
}

std::string RSLoader::readerNameForWidget(ui::Widget* widget)
{
    // A null widget gives an empty name instead of reaching GUIReader.
    if (widget == nullptr)
        return std::string();
    return rookstudio::GUIReader::getInstance()->readerNameForWidget(widget);
}

// ---- documents ----

Node* RSLoader::createNodeFromJson(const std::string& filename)
{
    // Must be set before the file is read: sheet paths and the sprite files of buildJsonSprite are
    // prefixed with it. With _recordJsonPath off it is empty and those names are used as written.
    // GUIReader gets the same directory for the widget readers.
    _jsonPath = _recordJsonPath ? directoryOf(filename) : std::string();
    rookstudio::GUIReader::getInstance()->setFilePath(_jsonPath);
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(filename);
    // The push and the pop enclose the whole load, nested layouts included, so that _openLayouts
    // names the layouts still being read. Keep them paired if another way out is added between
    // them.
    _openLayouts.push_back(fullPath);
    Node* node = loadNodeWithFile(filename);
    _openLayouts.pop_back();
    return node;
}

Node* RSLoader::loadNodeWithFile(const std::string& filename)
{
    FileUtils* files = FileUtils::getInstance();
    // The text is read once and serves both the node tree and the timelines. The timelines are
    // registered under the name as passed in, not under the full path, and this happens even when
    // the tree gave no node.
    const std::string content = files->getStringFromFile(files->fullPathForFilename(filename));
    Node* node = loadNodeWithContent(content);
    rookstudio::timeline::ActionTimelineCache::getInstance()->loadAnimationActionWithContent(filename, content);
    return node;
}

Node* RSLoader::loadNodeWithContent(const std::string& content)
{
    // The document lives only for this call, and the values handed to the builders refer into it.
    // Whatever a node needs later must be copied while it is being built.
    rapidjson::Document document;
    JsonValueHelper::parseDocument(document, content, "of a layout");
    JsonValueHelper* json = JsonValueHelper::getInstance();
    // Set before the tree is read, because adoptJsonChild picks the placement of children by it.
    _rookVersion = textOf(document, "rookVersion");
    // The sheets go into the frame cache before any node is built, since buildJsonSprite looks for
    // its frame by name there first. "textures" and "texturesPng" run in parallel: entry i of one
    // belongs to entry i of the other, and a pair with either name missing is skipped without
    // stopping the rest.
    const int sheets = json->getArrayCount(document, "textures");
    for (int i = 0; i < sheets; ++i) {
        const char* plist = json->getStringValueFromArray(document, "textures", i, nullptr);
        const char* texture = json->getStringValueFromArray(document, "texturesPng", i, nullptr);
        if (plist == nullptr || texture == nullptr)
            continue;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_jsonPath + plist, _jsonPath + texture);
    }
    return readJsonNode(json->getChild(document, "nodeTree"));
}

// ---- nodes and children ----

Node* RSLoader::readJsonNode(const rapidjson::Value& object)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    // An unknown class name ends the reading of this branch: the node's children are not visited
    // either, because there would be no parent to hold them. The same holds below when a builder
    // returns null.
    auto builder = _nodeTypeReaders.find(textOf(object, "classname"));
    if (builder == _nodeTypeReaders.end())
        return nullptr;
    // Class name and children sit on the node object itself, while the properties and the
    // components sit in its "options". Builders see only the options, which is why buildJsonWidget
    // reads a second "classname" from there.
    const rapidjson::Value& options = json->getChild(object, "options");
    Node* node = builder->second(options);
    if (node == nullptr)
        return nullptr;

    if (const rapidjson::Value* components = componentListOf(options))
        for (rapidjson::SizeType i = 0; i < components->Size(); ++i)
            if (Component* component = readJsonComponent((*components)[i]))
                node->addComponent(component);

    // Depth first: a child comes back with its whole subtree attached before it joins this node. A
    // child that could not be built is left out and its siblings are still read.
    const int children = json->getArrayCount(object, "children");
    for (int i = 0; i < children; ++i)
        if (Node* child = readJsonNode(json->getChildFromArray(object, "children", i)))
            adoptJsonChild(node, child);
    return node;
}

void RSLoader::adoptJsonChild(Node* parent, Node* child)
{
    // Page and list containers take children through their own methods, so they are tested before
    // the general case. The return lies outside the inner test on purpose of the flow: a child of
    // the wrong type is left out, not passed on to addChild.
    if (auto* pageView = dynamic_cast<ui::PageView*>(parent)) {
        if (auto* page = dynamic_cast<ui::Layout*>(child))
            pageView->addPage(page);
        return;
    }
    if (auto* listView = dynamic_cast<ui::ListView*>(parent)) {
        if (auto* item = dynamic_cast<ui::Widget*>(child))
            listView->pushBackCustomItem(item);
        return;
    }
    auto* widget = dynamic_cast<ui::Widget*>(child);
    auto* parentWidget = dynamic_cast<ui::Widget*>(parent);
    // Older documents place a widget's children relative to the parent's anchor point.
    if (_rookVersion != "3.x" && widget != nullptr && parentWidget != nullptr &&
        dynamic_cast<ui::Layout*>(parent) == nullptr) {
        // A percent position is shifted by the anchor as a fraction, and the absolute position by
        // the same anchor in points, so the two stay in step. A child at 0.2 under a parent
        // anchored at 0.5 ends at 0.7.
        if (widget->getPositionType() == ui::Widget::PositionType::PERCENT) {
            widget->setPositionPercent(widget->getPositionPercent() + parentWidget->getAnchorPoint());
            widget->setPosition(widget->getPosition() + parentWidget->getAnchorPointInPoints());
        } else {
            // With a parent of 200 by 100 anchored at (0.5, 0.5), a child stored at (-30, 10)
            // moves to (-30 + 100, 10 + 50) = (70, 60), measured from the parent's corner. The
            // parent's size and anchor must therefore be final before its children are adopted,
            // which holds because readJsonNode builds the parent first.
            const Size& size = parentWidget->getContentSize();
            const Vec2& anchor = parentWidget->getAnchorPoint();
            widget->setPosition(Vec2(widget->getPositionX() + size.width * anchor.x,
                                     widget->getPositionY() + size.height * anchor.y));
        }
    }
    parent->addChild(child);
}

Component* RSLoader::readJsonComponent(const rapidjson::Value& object)
{
    // An unknown component type gives null, which readJsonNode skips; the node and its other
    // components are kept.
    auto builder = _componentTypeReaders.find(textOf(object, "componentType"));
    if (builder == _componentTypeReaders.end())
        return nullptr;
    return builder->second(object);
}

// Most setters run only when the value differs from the default given to the lookup. An absent
// property thus leaves what the builder already set up, such as the size or anchor of a nested
// layout's root.
void RSLoader::applyJsonNodeProps(Node* node, const rapidjson::Value& options)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    const float x = json->getFloatValue(options, "x", 0);
    const float y = json->getFloatValue(options, "y", 0);
    // The pair is set together when either part is non-zero, so a document with only "y": 5 places
    // the node at (0, 5). Size below works the same way: a width of 100 alone gives 100 by 0.
    if (x != 0 || y != 0)
        node->setPosition(x, y);
    const float scaleX = json->getFloatValue(options, "scaleX", 1);
    if (scaleX != 1)
        node->setScaleX(scaleX);
    const float scaleY = json->getFloatValue(options, "scaleY", 1);
    if (scaleY != 1)
        node->setScaleY(scaleY);
    const float rotation = json->getFloatValue(options, "rotation", 0);
    if (rotation != 0)
        node->setRotation(rotation);
    const float rotationSkewX = json->getFloatValue(options, "rotationSkewX", 0);
    if (rotationSkewX != 0)
        node->setRotationSkewX(rotationSkewX);
    const float rotationSkewY = json->getFloatValue(options, "rotationSkewY", 0);
    if (rotationSkewY != 0)
        node->setRotationSkewY(rotationSkewY);
    const float skewX = json->getFloatValue(options, "skewX", 0);
    if (skewX != 0)
        node->setSkewX(skewX);
    const float skewY = json->getFloatValue(options, "skewY", 0);
    if (skewY != 0)
        node->setSkewY(skewY);
    // A document that says (0.5, 0.5) is treated like one that says nothing: the node keeps the
    // anchor it was created with.
    const float anchorX = json->getFloatValue(options, "anchorPointX", 0.5f);
    const float anchorY = json->getFloatValue(options, "anchorPointY", 0.5f);
    if (anchorX != 0.5f || anchorY != 0.5f)
        node->setAnchorPoint(Vec2(anchorX, anchorY));
    const float width = json->getFloatValue(options, "width", 0);
    const float height = json->getFloatValue(options, "height", 0);
    if (width != 0 || height != 0)
        node->setContentSize(Size(width, height));
    const int zOrder = json->getIntValue(options, "ZOrder", 0);
    if (zOrder != 0)
        node->setLocalZOrder(zOrder);
    // An absent "visible" counts as false, so a node shows only when its options say so.
    if (!json->getBoolValue(options, "visible", false))
        node->setVisible(false);
    // The conversion keeps the low eight bits, so values outside 0 to 255 wrap: 256 becomes 0. The
    // colour channels below follow the same rule.
    const auto opacity = uint8_t(json->getIntValue(options, "opacity", 255));
    if (opacity != 255)
        node->setOpacity(opacity);
    const auto red = uint8_t(json->getIntValue(options, "colorR", 255));
    const auto green = uint8_t(json->getIntValue(options, "colorG", 255));
    const auto blue = uint8_t(json->getIntValue(options, "colorB", 255));
    if (red != 255 || green != 255 || blue != 255)
        node->setColor(Color3B(red, green, blue));
    // Tag and user object are set without a comparison, so they replace earlier values even when
    // the options name neither; both numbers are then 0.
    node->setTag(json->getIntValue(options, "tag", 0));
    node->setUserObject(ActionTimelineData::create(json->getIntValue(options, "actionTag", 0)));
}

// ---- node kinds ----

Node* RSLoader::buildJsonNode(const rapidjson::Value& options)
{
    Node* node = Node::create();
    applyJsonNodeProps(node, options);
    return node;
}

Node* RSLoader::buildJsonSubGraph(const rapidjson::Value& options)
{
    Node* node = nullptr;
    if (hasText(options, "fileName")) {
        const std::string fileName = textOf(options, "fileName");
        // A nested layout keeps the enclosing layout's directory and version for the nodes
        // read after it, and may not refer back to a layout being read.
        const std::string jsonPath = _jsonPath;
        // Reading the nested file overwrites _rookVersion through loadNodeWithContent, and
        // siblings read later still need the outer value.
        const std::string rookVersion = _rookVersion;
        const std::string widgetPath = rookstudio::GUIReader::getInstance()->getFilePath();
        if (mayEnter(FileUtils::getInstance()->fullPathForFilename(fileName)))
            node = createNode(fileName);
        // Put back before the null test, so that a nested layout that fails does not leave its own
        // directory behind for the nodes that follow.
        _jsonPath = jsonPath;
        _rookVersion = rookVersion;
        rookstudio::GUIReader::getInstance()->setFilePath(widgetPath);
        // A nested layout that gives no node leaves no node.
        if (node == nullptr)
            return nullptr;
    } else {
        node = Node::create();
    }
    // The options of the reference go on top of what the nested root already has: non-default
    // values win, and the tag and action tag are replaced in every case.
    applyJsonNodeProps(node, options);
    return node;
}

Node* RSLoader::buildJsonSprite(const rapidjson::Value& options)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    Sprite* sprite = nullptr;
    if (hasText(options, "fileName")) {
        const std::string fileName = textOf(options, "fileName");
        // A frame from a loaded sheet wins over a file of the same name. The frame is looked up by
        // the bare name, the file below _jsonPath.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(fileName))
            sprite = Sprite::createWithSpriteFrame(frame);
        else
            sprite = Sprite::create(_jsonPath + fileName);
    }
    // Without a file name, or when the image gives no sprite, an empty sprite takes its place, so
    // the node's children still have a parent and keep their positions.
    if (sprite == nullptr)
        sprite = Sprite::create();
    applyJsonNodeProps(sprite, options);
    if (json->getBoolValue(options, "flipX", false))
        sprite->setFlippedX(true);
    if (json->getBoolValue(options, "flipY", false))
        sprite->setFlippedY(true);
    return sprite;
}

Node* RSLoader::buildJsonParticle(const rapidjson::Value& options)
{
    // No plist means no node, and with it the children of this entry are dropped by readJsonNode.
    if (!hasText(options, "plistFile"))
        return nullptr;
    ParticleSystemQuad* particles = ParticleSystemQuad::create(textOf(options, "plistFile"));
    if (particles == nullptr)
        return nullptr;
    // Runs after creation so that the number in the document replaces the one from the plist.
    particles->setTotalParticles(JsonValueHelper::getInstance()->getIntValue(options, "particleNum", 0));
    applyJsonNodeProps(particles, options);
    return particles;
}

Node* RSLoader::buildJsonTmxMap(const rapidjson::Value& options)
{
    // A map file wins over inline XML. The inline form needs both the XML and the resource path;
    // with only one of them there is no node.
    if (hasText(options, "tmxFile"))
        return TMXTiledMap::create(textOf(options, "tmxFile"));
    if (hasText(options, "tmxString") && hasText(options, "resourcePath"))
        return TMXTiledMap::createWithXML(textOf(options, "tmxString"), textOf(options, "resourcePath"));
    return nullptr;
}

Component* RSLoader::buildJsonComAudio(const rapidjson::Value& options)
{
    // Both the name and the file are required; with either one empty the node simply gets no such
    // component.
    if (!hasText(options, "componentName") || !hasText(options, "comAudioFilePath"))
        return nullptr;
    JsonValueHelper* json = JsonValueHelper::getInstance();
    rookstudio::ComAudio* audio = rookstudio::ComAudio::create();
    if (audio == nullptr)
        return nullptr;
    audio->setName(textOf(options, "componentName"));
    // An absent flag means disabled, and likewise not looping below.
    audio->setEnabled(json->getBoolValue(options, "componentEnabled", false));
    audio->setFile(textOf(options, "comAudioFilePath").c_str());
    audio->setLoop(json->getBoolValue(options, "comAudioloop", false));
    return audio;
}

// ---- widgets ----

Node* RSLoader::buildJsonWidget(const rapidjson::Value& options)
{
    // This is the class name inside the options, which decides the widget made; the one on the
    // node object only led to this builder.
    if (!hasText(options, "classname"))
        return nullptr;
    const std::string className = textOf(options, "classname");
    ObjectFactory* factory = ObjectFactory::getInstance();
    ui::Widget* widget = nullptr;
    if (isBuiltInWidgetName(className)) {
        // The mapped name serves twice: as the widget's class and, with "Reader" appended, as its
        // reader's. A mapped name "Button" would need both "Button" and "ButtonReader" in the
        // factory, and if either is missing no widget is returned.
        const std::string mapped = mapWidgetClassName(className);
        widget = dynamic_cast<ui::Widget*>(factory->createObject(mapped));
        auto* reader = dynamic_cast<rookstudio::WidgetReaderProtocol*>(factory->createObject(mapped + "Reader"));
        if (widget == nullptr || reader == nullptr)
            return nullptr;
        reader->readJsonProperties(widget, options);
    } else {
        // A game's class is created under its own name, but its reader is chosen from the widget
        // object through GUIReader, so the class needs no reader named after itself.
        widget = dynamic_cast<ui::Widget*>(factory->createObject(className));
        if (widget == nullptr)
            return nullptr;
        auto* reader =
            dynamic_cast<rookstudio::WidgetReaderProtocol*>(factory->createObject(readerNameForWidget(widget)));
        if (reader == nullptr)
            return nullptr;
        reader->readJsonProperties(widget, options);
        // The game's own parser of the class reads the custom properties, when it has them.
        rapidjson::Document custom;
        // The ordinary properties are already on the widget at this point, so the game's parser
        // can override them. The custom text is a JSON document of its own; when it does not
        // parse, the callback is not called and the widget is kept.
        if (JsonValueHelper::parseDocument(custom, textOf(options, "customProperty"), className)) {
            Ref* object = nullptr;
            rookstudio::GUIReader::CustomParseCallback parse;
            if (rookstudio::GUIReader::getInstance()->findCustomWidget(className, &object, &parse))
                parse(object, className, widget, custom);
        }
    }

    // Widgets do not go through applyJsonNodeProps; their reader sets the general properties, and
    // only the skews and the action tag are added here. Zero skews leave the reader's result
    // alone.
    JsonValueHelper* json = JsonValueHelper::getInstance();
    const float rotationSkewX = json->getFloatValue(options, "rotationSkewX", 0);
    if (rotationSkewX != 0)
        widget->setRotationSkewX(rotationSkewX);
    const float rotationSkewY = json->getFloatValue(options, "rotationSkewY", 0);
    if (rotationSkewY != 0)
        widget->setRotationSkewY(rotationSkewY);
    const float skewX = json->getFloatValue(options, "skewX", 0);
    if (skewX != 0)
        widget->setSkewX(skewX);
    const float skewY = json->getFloatValue(options, "skewY", 0);
    if (skewY != 0)
        widget->setSkewY(skewY);
    // Set last, so it replaces any user object given to the widget by its reader or by the custom
    // parser.
    widget->setUserObject(ActionTimelineData::create(json->getIntValue(options, "actionTag", 0)));
    return widget;
}

} // namespace rook
