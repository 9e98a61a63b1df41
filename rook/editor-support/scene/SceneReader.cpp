// Sections: instance; reading a file; components; game objects; nodes by tag.
#include "rook/editor-support/scene/SceneReader.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/scene/ComAttribute.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/editor-support/scene/ComController.h"
#include "rook/editor-support/scene/ComRender.h"
#include "rook/editor-support/scene/SceneComponentSource.h"
#include "rook/editor-support/scene/TriggerMng.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Component.h"
#include "rook/scene/Node.h"

namespace rookstudio {

namespace {

SceneReader* s_reader = nullptr;

// Positions in a compact binary scene: the root object's game objects, triggers (read by the
// trigger manager) and components; a game object's class name, children and components.
constexpr int kRootObjectsChild = 11;
// Positions count from zero, so the root's components need a root object of at least 16 children.
// The components arrays and a component's class are also checked by key through namedChildAt; the
// game objects, children and object class are taken by position alone.
constexpr int kRootComponentsChild = 15;
constexpr int kObjectClassChild = 1;
constexpr int kObjectChildrenChild = 12;
constexpr int kObjectComponentsChild = 13;
constexpr int kComponentClassChild = 1;

const char* const kGameObjectClass = "RKNode";

// Editor classes and the component types they make.
struct ComponentType {
    const char* editorClass;
    const char* type;
};
// Several editor classes share one component type. The type names must match those the SceneReader
// constructor registers, because makeComponent passes them to the object factory. A class absent
// from this table gives a null component.
const ComponentType kComponentTypes[] = {
    {"RKSprite", "ComRender"},        {"RKTMXTiledMap", "ComRender"},      {"RKParticleSystemQuad", "ComRender"},
    {"RKArmature", "ComRender"},      {"GUIComponent", "ComRender"},       {"RKComAudio", "ComAudio"},
    {"RKBackgroundAudio", "ComAudio"}, {"RKComController", "ComController"}, {"RKComAttribute", "ComAttribute"},
};

const char* componentTypeFor(const std::string& editorClass)
{
    for (const ComponentType& t : kComponentTypes)
        if (editorClass == t.editorClass)
            return t.type;
    return nullptr;
}

// Child `index` of a compact binary object, or null when it has no such child.
stExpRookNode* childAt(RookLoader* loader, stExpRookNode* object, int index)
{
    // Only the upper bound is tested: an object with 13 children has a child 12 and answers null
    // for 13. The index must not be negative.
    return index < object->getChildCount() ? &object->getChildRecords(loader)[index] : nullptr;
}

// Child `index` when its key is `key`.
stExpRookNode* namedChildAt(RookLoader* loader, stExpRookNode* object, int index, const char* key)
{
    stExpRookNode* child = childAt(loader, object, index);
    return child != nullptr && is(child->getName(loader), key) ? child : nullptr;
}

} // namespace

// Forgets the reader's root when the root goes away, so that no lookup reads a freed node.
class SceneReader::RootWatch : public rook::Component {
public:
    // setRoot looks the watch up by this name, so both spellings have to stay the same.
    explicit RootWatch(rook::Node* root) : _root(root) { _name = "SceneReaderRoot"; }
    ~RootWatch() override
    {
        // An earlier root can go away after a newer scene was read; comparing the pointers keeps
        // the newer root remembered. The reader itself may already be gone, hence the null test.
        if (s_reader != nullptr && s_reader->_node == _root)
            s_reader->_node = nullptr;
    }

private:
    // Not retained, and used only for comparison. The root holds this component, so a reference
    // back would keep the root alive for good.
    rook::Node* _root;
};

// ---- instance ----

SceneReader* SceneReader::getInstance()
{
    if (s_reader == nullptr)
        s_reader = new (std::nothrow) SceneReader();
    return s_reader;
}

SceneReader* SceneReader::peekInstance() { return s_reader; }

void SceneReader::destroyInstance()
{
    // These three are shut down even when no reader exists. Deleting the reader releases no nodes:
    // the last root is not retained, and its watch later finds s_reader null and does nothing.
    JsonValueHelper::destroyInstance();
    TriggerMng::destroyInstance();
    ComAudio::endEngine();
    delete s_reader;
    s_reader = nullptr;
}

SceneReader::SceneReader()
{
    // The components' own start-up registrations come first when they are there.
    rook::ObjectFactory* factory = rook::ObjectFactory::getInstance();
    factory->registerType(rook::ObjectFactory::TypeInfo("ComAttribute", &ComAttribute::createInstance));
    factory->registerType(rook::ObjectFactory::TypeInfo("ComRender", &ComRender::createInstance));
    factory->registerType(rook::ObjectFactory::TypeInfo("ComAudio", &ComAudio::createInstance));
    factory->registerType(rook::ObjectFactory::TypeInfo("ComController", &ComController::createInstance));
}

SceneReader::~SceneReader() = default;

const char* SceneReader::sceneReaderVersion() { return "1.0.0.0"; }

// ---- reading a file ----

rook::Node* SceneReader::createNodeWithSceneFile(const std::string& fileName, AttachMode attachMode)
{
    const std::string extension = rook::FileUtils::getInstance()->getFileExtension(fileName);
    if (extension == ".json") {
        // Dropping the old root first means that getNodeByTag finds nothing while the file is
        // being read, for instance from the component callback, instead of a node of the previous
        // scene. A file with an unknown extension does not get here and leaves the previous root
        // in place.
        setRoot(nullptr);
        setRoot(readSceneJson(fileName, attachMode));
        return _node;
    }
    if (extension == ".rsb") {
        setRoot(nullptr);
        setRoot(readSceneBinary(fileName, attachMode));
        return _node;
    }
    rook::log("read file [%s] error!\n", fileName.c_str());
    return nullptr;
}

void SceneReader::setRoot(rook::Node* root)
{
    _node = root;
    if (root != nullptr && root->getComponent("SceneReaderRoot") == nullptr) {
        auto* watch = new (std::nothrow) RootWatch(root);
        if (watch != nullptr) {
            root->addComponent(watch);
            // The node has its own reference after addComponent. Giving up the one from new ties
            // the watch's life to the root's, which is what makes its destructor run at the right
            // time.
            watch->release();
        }
    }
}

rook::Node* SceneReader::readSceneJson(const std::string& fileName, AttachMode attachMode)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    rapidjson::Document document;
    if (!JsonValueHelper::parseDocument(document, files->getStringFromFile(path), path))
        return nullptr;
    rook::Node* root = buildObjectFromJson(document, nullptr, attachMode);
    // Runs after the node tree is complete, and also when the root object was rejected and root is
    // null. setRoot has not been given this root yet, so getNodeByTag still answers null while the
    // triggers are read.
    TriggerMng::getInstance()->loadTriggers(document);
    return root;
}

rook::Node* SceneReader::readSceneBinary(const std::string& fileName, AttachMode attachMode)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const rook::Data data = files->getDataFromFile(files->fullPathForFilename(fileName));
    if (data.isNull())
        return nullptr;
    // The loader lives only until this function returns, and the record accessors need it.
    // Components therefore have to take what they want from the records while they read.
    RookLoader loader;
    if (!loader.loadBuffer(data.getBytes(), size_t(data.getSize())))
        return nullptr;
    stExpRookNode* rootObject = loader.getRootNode();
    if (rootObject->getType(&loader) != kRookObject || rootObject->getChildCount() == 0)
        return nullptr;

    rook::Node* root = rook::Node::create();
    Components components;
    if (stExpRookNode* array = namedChildAt(&loader, rootObject, kRootComponentsChild, "components"))
        readBinaryComponents(&loader, array, components);
    applyBinaryProperties(&loader, rootObject, root);
    addComponents(root, components);  // a render component of the root is not used
    if (stExpRookNode* objects = childAt(&loader, rootObject, kRootObjectsChild)) {
        stExpRookNode* elements = objects->getChildRecords(&loader);
        for (int i = 0; i < objects->getChildCount(); ++i)
            buildObjectFromBinary(&loader, &elements[i], root, attachMode);
    }
    TriggerMng::getInstance()->loadTriggers(&loader, rootObject->getChildRecords(&loader), rootObject->getChildCount());
    return root;
}

// ---- components ----

SceneReader::Components::~Components()
{
    // Gives back the references keepComponent took. A component added to a node lives on through
    // the node's own reference; a render component whose node stands for the game object was not
    // added, and loses this hold here.
    for (rook::Component* component : list)
        component->release();
    if (render != nullptr)
        render->release();
}

rook::Component* SceneReader::makeComponent(const std::string& editorClass, const SceneComponentSource& source,
                                            bool* read)
{
    *read = false;
    // The result is null for a class outside the table or a created object that is not a
    // component. A component that did not accept its settings is returned with read false. No
    // reference is taken here; keepComponent does that.
    const char* type = componentTypeFor(editorClass);
    if (type == nullptr)
        return nullptr;
    auto* component = dynamic_cast<rook::Component*>(rook::ObjectFactory::getInstance()->createObject(type));
    if (component != nullptr)
        *read = component->readEditorData(&source);
    return component;
}

void SceneReader::keepComponent(rook::Component* component, Components& components)
{
    component->retain();
    // An object keeps one render component, and the last one wins: for RKSprite followed by
    // RKArmature, the sprite's component is released and the armature's kept. The other components
    // stay in file order.
    if (auto* render = dynamic_cast<ComRender*>(component)) {
        if (components.render != nullptr)
            components.render->release();
        components.render = render;
    } else {
        components.list.push_back(component);
    }
}

void SceneReader::readJsonComponents(const rapidjson::Value& object, Components& components)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    const int count = json->getArrayCount(object, "components");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& element = json->getChildFromArray(object, "components", i);
        if (element.IsNull())
            break;
        const char* editorClass = json->getStringValue(element, "classname");
        SceneComponentSource source;
        source.json = &element;
        bool read = false;
        rook::Component* component = editorClass != nullptr ? makeComponent(editorClass, source, &read) : nullptr;
        if (read)
            keepComponent(component, components);
        // Called for failed entries as well. A component that was made but did not read its
        // settings is still passed here, while readBinaryComponents passes null in that case.
        if (_componentCallback)
            _componentCallback(component, nullptr);
    }
}

void SceneReader::readBinaryComponents(RookLoader* loader, stExpRookNode* array, Components& components)
{
    stExpRookNode* elements = array->getChildRecords(loader);
    for (int i = 0; i < array->getChildCount(); ++i) {
        SceneComponentSource source;
        source.loader = loader;
        source.node = elements[i].getChildRecords(loader);
        source.childCount = elements[i].getChildCount();
        stExpRookNode* classChild = namedChildAt(loader, &elements[i], kComponentClassChild, "classname");
        bool read = false;
        rook::Component* component =
            classChild != nullptr ? makeComponent(classChild->getValue(loader), source, &read) : nullptr;
        if (read)
            keepComponent(component, components);
        if (_componentCallback)
            _componentCallback(read ? component : nullptr, &source);
    }
}

void SceneReader::addComponents(rook::Node* node, Components& components)
{
    for (rook::Component* component : components.list)
        node->addComponent(component);
}

// ---- game objects ----

rook::Node* SceneReader::objectNode(rook::Node* parent, AttachMode attachMode, Components& components)
{
    rook::Node* node = nullptr;
    ComRender* render = components.render;
    if (render != nullptr && attachMode != ATTACH_EMPTY_NODE && render->getNode() != nullptr) {
        node = render->getNode();
        // The extra reference keeps the node alive from setNode(nullptr), where the render
        // component lets go of it, until it is under the parent. The render component stays in
        // components.render and is not added to the node.
        node->retain();
        render->setNode(nullptr);
        parent->addChild(node);
        node->release();
        return node;
    }
    // A render component that made no node leaves a plain node, as with mode 0.
    node = rook::Node::create();
    if (render != nullptr) {
        // The reference moves along with the pointer. If render were not cleared, ~Components
        // would release the component twice.
        components.list.push_back(render);
        components.render = nullptr;
    }
    parent->addChild(node);
    return node;
}

rook::Node* SceneReader::buildObjectFromJson(const rapidjson::Value& object, rook::Node* parent, AttachMode attachMode)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    const char* className = json->getStringValue(object, "classname");
    if (className == nullptr || strcmp(className, kGameObjectClass) != 0)
        return nullptr;

    Components components;
    // The root has no parent and is a plain node in either attach mode; a render component found
    // for it is released unused. For other objects the components must be read first, because
    // objectNode needs the render component's node.
    rook::Node* node = parent == nullptr ? rook::Node::create() : nullptr;
    readJsonComponents(object, components);
    if (parent != nullptr)
        node = objectNode(parent, attachMode, components);

    // These properties are written even when their key is missing, so a rendered node standing for
    // the object loses the transform, tag and name it came with. An object without "scalex" gets
    // 1, one without "objecttag" gets -1. applyBinaryProperties differs: it touches only the keys
    // present.
    node->setPosition(rook::Vec2(json->getFloatValue(object, "x"), json->getFloatValue(object, "y")));
    node->setVisible(json->getIntValue(object, "visible", 1) != 0);
    node->setTag(json->getIntValue(object, "objecttag", -1));
    node->setLocalZOrder(json->getIntValue(object, "zorder"));
    node->setScaleX(json->getFloatValue(object, "scalex", 1.0f));
    node->setScaleY(json->getFloatValue(object, "scaley", 1.0f));
    node->setRotation(json->getFloatValue(object, "rotation"));
    node->setName(json->getStringValue(object, "name", ""));
    addComponents(node, components);

    const int children = json->getArrayCount(object, "gameobjects");
    for (int i = 0; i < children; ++i) {
        const rapidjson::Value& child = json->getChildFromArray(object, "gameobjects", i);
        if (child.IsNull())
            break;
        // The child puts itself under node, so the result is not needed. A child of another class
        // is skipped with its subtree and its siblings are still read, whereas a null element ends
        // the loop.
        buildObjectFromJson(child, node, attachMode);
    }

    const rapidjson::Value& canvas = json->getChild(object, "CanvasSize");
    if (!canvas.IsNull())
        node->setContentSize(rook::Size(float(json->getIntValue(canvas, "_width")), float(json->getIntValue(canvas, "_height"))));
    return node;
}

rook::Node* SceneReader::buildObjectFromBinary(RookLoader* loader, stExpRookNode* object, rook::Node* parent,
                                               AttachMode attachMode)
{
    // The parent must not be null here, since objectNode adds to it at once; readSceneBinary makes
    // the root itself and passes it in.
    stExpRookNode* classChild = childAt(loader, object, kObjectClassChild);
    if (classChild == nullptr || !is(classChild->getValue(loader), kGameObjectClass))
        return nullptr;

    Components components;
    if (stExpRookNode* array = namedChildAt(loader, object, kObjectComponentsChild, "components"))
        readBinaryComponents(loader, array, components);
    rook::Node* node = objectNode(parent, attachMode, components);
    applyBinaryProperties(loader, object, node);
    addComponents(node, components);

    if (stExpRookNode* children = childAt(loader, object, kObjectChildrenChild)) {
        stExpRookNode* elements = children->getChildRecords(loader);
        for (int i = 0; i < children->getChildCount(); ++i)
            buildObjectFromBinary(loader, &elements[i], node, attachMode);
    }
    return node;
}

void SceneReader::applyBinaryProperties(RookLoader* loader, stExpRookNode* object, rook::Node* node)
{
    // Members are applied in file order and matched by key, so an unknown key is skipped and a
    // repeated one takes its last value. A key the file leaves out keeps the node's value, for
    // instance a rendered node's own scale. Numbers arrive as text: "visible" with "0" hides the
    // node.
    stExpRookNode* members = object->getChildRecords(loader);
    for (int i = 0; i < object->getChildCount(); ++i) {
        const char* key = members[i].getName(loader);
        const char* value = members[i].getValue(loader);
        if (is(key, "x"))
            node->setPositionX(float(rook::utils::atof(value)));
        else if (is(key, "y"))
            node->setPositionY(float(rook::utils::atof(value)));
        else if (is(key, "visible"))
            node->setVisible(atoi(value) != 0);
        else if (is(key, "objecttag"))
            node->setTag(atoi(value));
        else if (is(key, "zorder"))
            node->setLocalZOrder(atoi(value));
        else if (is(key, "scalex"))
            node->setScaleX(float(rook::utils::atof(value)));
        else if (is(key, "scaley"))
            node->setScaleY(float(atof(value)));
        else if (is(key, "rotation"))
            node->setRotation(float(rook::utils::atof(value)));
        else if (is(key, "name"))
            node->setName(value);
    }
}

// ---- nodes by tag ----

namespace {

rook::Node* findByTag(rook::Node* node, int tag)
{
    // Goes down into a child before looking at its next sibling: when A holds C with tag 5 and is
    // followed by B with tag 5, the answer is C. The start node itself is not tested.
    for (rook::Node* child : node->getChildren()) {
        if (child->getTag() == tag)
            return child;
        if (rook::Node* found = findByTag(child, tag))
            return found;
    }
    return nullptr;
}

} // namespace

rook::Node* SceneReader::getNodeByTag(int tag)
{
    if (_node == nullptr)
        return nullptr;
    // Tested here because findByTag starts with the children. A JSON object without "objecttag"
    // has tag -1, so asking for -1 can answer with the root.
    if (_node->getTag() == tag)
        return _node;
    return findByTag(_node, tag);
}

} // namespace rookstudio
