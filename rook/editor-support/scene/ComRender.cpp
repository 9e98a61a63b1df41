/*
 * Builds a node from a scene component's file data and hangs it under the owner. readEditorData()
 * reads the common head, resolves its paths and picks a route by resource type: a frame of a
 * sprite sheet, or a file whose class name and extension select the loader. Armatures take a
 * further step that finds their name in the file before they are made. Every route ends in
 * setNode(), and the node joins the owner later, in onAdd() or onEnter().
 */
#include "rook/editor-support/scene/ComRender.h"

#include <rapidjson/document.h>

#include <cstring>
#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/scene/SceneComponentSource.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "rook/widgets/Widget.h"

namespace rookstudio {

const char* const ComRender::kComponentName = "RKComRender";

namespace {

rook::ObjectFactory::TypeInfo s_registration("ComRender", &ComRender::createInstance);

// Position of the file data, and of the selected animation of an armature, among the children
// of a compact binary render component.
constexpr int kFileDataChild = 4;
constexpr int kSelectedActionChild = 6;

// The part may stand anywhere in the text, so this is a looser test than the extension comparison
// used for armatures and widgets.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

} // namespace

ComRender::ComRender() { _name = kComponentName; }

ComRender::~ComRender()
{
    // Gives back the reference held on the render node; a parent that holds the node keeps it
    // alive.
    if (_render != nullptr)
        _render->release();
}

ComRender* ComRender::create()
{
    return rook::makeAutoreleased(new (std::nothrow) ComRender(), [](ComRender* made) { return made->init(); });
}

ComRender* ComRender::create(rook::Node* node, const char* name)
{
    ComRender* component = create();
    if (component != nullptr) {
        component->setNode(node);
        // The given name replaces the one set by the constructor, and a null name becomes an empty
        // one.
        component->setName(name != nullptr ? name : "");
    }
    return component;
}

rook::Ref* ComRender::createInstance() { return create(); }

void ComRender::setNode(rook::Node* node)
{
    rook::setRetained(_render, node);
}

void ComRender::attachToOwner()
{
    // Both onAdd() and onEnter() come here, so the parent check makes the second call harmless: a
    // node that was attached the first time is not added again.
    if (_owner != nullptr && _render != nullptr && _render->getParent() == nullptr)
        _owner->addChild(_render);
}

void ComRender::onEnter() { attachToOwner(); }

void ComRender::onAdd() { attachToOwner(); }

// ---- reading ----

bool ComRender::readEditorData(const void* data)
{
    // The untyped pointer must point to a SceneComponentSource, since the cast cannot check it;
    // null is refused.
    const auto* source = static_cast<const SceneComponentSource*>(data);
    if (source == nullptr)
        return false;
    // The child position matters for the binary form alone; a JSON source finds its file data by
    // name.
    const SceneComponentHead head = SceneComponentHead::read(*source, kFileDataChild);
    // A path or a plist is enough here. Which of the two is really needed depends on the route
    // taken below.
    if (!head.hasClassName || !head.hasFileData || !(head.hasPath || head.hasPlist))
        return false;
    setName(head.componentName());

    rook::FileUtils* files = rook::FileUtils::getInstance();
    // A missing path stays an empty string and is not passed to the file lookup.
    const std::string filePath = head.hasPath ? files->fullPathForFilename(head.path) : std::string();
    const std::string plistPath = head.hasPlist ? files->fullPathForFilename(head.plist) : std::string();
    // Type 1 means a sprite sheet frame and type 0 a file of its own. Other values are refused,
    // among them the -1 that a JSON source yields when the type is missing.
    if (head.resourceType == 1)
        return readSpriteFrame(head, filePath, plistPath);
    if (head.resourceType == 0)
        return readFile(head, *source, filePath);
    return false;
}

bool ComRender::readSpriteFrame(const SceneComponentHead& head, const std::string&, const std::string& plistPath)
{
    if (head.className != "RKSprite")
        return false;
    // Without a ".plist" in the path the texture name cannot be derived, so the sheet is refused
    // before anything is loaded.
    const size_t extension = plistPath.find(".plist");
    if (extension == std::string::npos)
        return false;
    // The texture is expected beside the sheet under the same base name: "ui/hero.plist" loads
    // with "ui/hero.png". The frames must be in the cache before the sprite below asks for one by
    // name.
    rook::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, plistPath.substr(0, extension) + ".png");
    // The path names a frame of the sheet, not a file: it is used as written.
    setNode(rook::Sprite::createWithSpriteFrameName(head.path));
    return true;
}

bool ComRender::readFile(const SceneComponentHead& head, const SceneComponentSource& source, const std::string& filePath)
{
    // Except for armatures, true means that the class name and the file type matched a loader; the
    // node itself can still be null when that loader made none.
    const std::string& className = head.className;
    if (className == "RKSprite" && (contains(filePath, ".png") || contains(filePath, ".pvr.rkz"))) {
        setNode(rook::Sprite::create(filePath));
        return true;
    }
    if (className == "RKTMXTiledMap" && contains(filePath, ".tmx")) {
        setNode(rook::TMXTiledMap::create(filePath));
        return true;
    }
    if (className == "RKParticleSystemQuad" && contains(filePath, ".plist")) {
        rook::ParticleSystemQuad* particles = rook::ParticleSystemQuad::create(filePath);
        if (particles != nullptr)
            particles->setPosition(rook::Vec2(0, 0));
        setNode(particles);
        return true;
    }
    if (className == "RKArmature")
        return readArmature(source, filePath);
    if (className == "GUIComponent") {
        const std::string extension = rook::FileUtils::getInstance()->getFileExtension(filePath);
        if (extension == ".json" || extension == ".exportjson") {
            setNode(GUIReader::getInstance()->widgetFromJsonFile(filePath.c_str()));
            return true;
        }
        if (extension == ".rsb") {
            setNode(GUIReader::getInstance()->widgetFromBinaryFile(filePath.c_str()));
            return true;
        }
    }
    return false;
}

void ComRender::setArmature(const SceneComponentSource& source, const std::string& filePath, const char* name)
{
    // The file's armature data is registered first, because the armature is then created by name
    // alone.
    ArmatureDataManager::getInstance()->addArmatureFileInfo(filePath);
    Armature* armature = Armature::create(name);
    setNode(armature);
    // The animation name comes from the component, not from the armature file: a named member in
    // JSON, child 6 in binary. A binary component with six children or fewer gives null here, and
    // the armature is made without an animation being started.
    const char* action = source.json != nullptr
                             ? JsonValueHelper::getInstance()->getStringValue(*source.json, "selectedactionname")
                             : source.binaryValue(kSelectedActionChild);
    if (armature != nullptr && action != nullptr && action[0] != '\0' && armature->getAnimation() != nullptr)
        armature->getAnimation()->play(action, -1, -1);
}

bool ComRender::readArmature(const SceneComponentSource& source, const std::string& filePath)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string extension = files->getFileExtension(filePath);
    if (extension == ".json" || extension == ".exportjson") {
        rapidjson::Document document;
        if (!JsonValueHelper::parseDocument(document, files->getStringFromFile(filePath), filePath)) {
            rook::log("read json file[%s] error!\n", filePath.c_str());
            return false;
        }
        JsonValueHelper* json = JsonValueHelper::getInstance();
        // The first entry of the array supplies the name; an entry without one gives an empty
        // name.
        const char* name = json->getStringValue(json->getChildFromArray(document, "armature_data", 0), "name", "");
        setArmature(source, filePath, name);
        return true;
    }
    if (extension != ".rsb")
        return false;

    const rook::Data data = files->getDataFromFile(filePath);
    // The data and the loader both stay in scope for the whole walk below, as names, values and
    // children are all read through the loader.
    RookLoader loader;
    if (data.isNull() || !loader.loadBuffer(data.getBytes(), size_t(data.getSize())))
        return false;
    stExpRookNode* root = loader.getRootNode();
    // The members are looked up by name, so the root has to be an object with at least one child.
    if (root->getType(&loader) != kRookObject || root->getChildCount() == 0)
        return false;
    bool made = false;
    stExpRookNode* members = root->getChildRecords(&loader);
    for (int i = 0; i < root->getChildCount(); ++i) {
        // Skipping an empty array here guarantees that the first child record read below exists.
        if (strcmp(members[i].getName(&loader), "armature_data") != 0 || members[i].getChildCount() == 0)
            continue;
        // As in the JSON branch, the first armature of the array is the one used.
        stExpRookNode* first = members[i].getChildRecords(&loader);
        stExpRookNode* fields = first->getChildRecords(&loader);
        for (int f = 0; f < first->getChildCount(); ++f) {
            const char* value = fields[f].getValue(&loader);
            if (strcmp(fields[f].getName(&loader), "name") != 0 || value[0] == '\0')
                continue;
            setArmature(source, filePath, value);
            // Counts as made once a render node exists, so a name for which no armature could be
            // created does not by itself report success.
            made = made || _render != nullptr;
        }
    }
    return made;
}

} // namespace rookstudio
