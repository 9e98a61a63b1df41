// rookstudio::SceneReader: turns a scene file of the scene editor into a node tree. A scene is a
// tree of game objects; each becomes a node with its transform, name and tag, the editor
// components declared for it (render, audio, controller, attribute, made by name through the
// object factory and read from the file) and its child game objects. The scene's triggers go to
// the trigger manager. Two forms are read: JSON (".json") and compact binary JSON (".rsb").
//
// With the attach mode 0 a game object is a plain node carrying its render component, which puts
// the rendered node (sprite, tile map, particles, armature, widget) under it; with any other mode
// the rendered node itself stands for the game object.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rook {
class Component;
class Node;
class Ref;
} // namespace rook

namespace rookstudio {

class ComRender;
class RookLoader;
struct SceneComponentSource;
struct stExpRookNode;

class SceneReader {
public:
    enum AttachMode : int32_t { ATTACH_EMPTY_NODE = 0, ATTACH_RENDER_NODE = 1 };
    // Called once per component entry of the file: with the component (or null) and, for a
    // compact binary file, the entry's rookstudio::SceneComponentSource (valid during the call).
    using ComponentCallback = std::function<void(rook::Ref*, void*)>;

    static SceneReader* getInstance();
    // The reader when it exists, else null.
    static SceneReader* peekInstance();
    // Deletes the reader, the JSON value helper and the trigger manager, and shuts the simple
    // audio engine down.
    static void destroyInstance();
    static const char* sceneReaderVersion();

    // The scene's root node (autoreleased), or null for a file that cannot be read (or of another
    // extension, which is logged).
    rook::Node* createNodeWithSceneFile(const std::string& fileName, AttachMode attachMode = ATTACH_EMPTY_NODE);
    // The first node of the last scene read with the tag, root first, depth first; null when
    // there is none or that scene has gone.
    rook::Node* getNodeByTag(int tag);
    void setTarget(const ComponentCallback& callback) { _componentCallback = callback; }
    int getAttachComponentType() const { return _attachMode; }

    virtual ~SceneReader();

    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

private:
    class RootWatch;

    SceneReader();

    rook::Node* readSceneJson(const std::string& fileName, AttachMode attachMode);
    rook::Node* readSceneBinary(const std::string& fileName, AttachMode attachMode);
    rook::Node* buildObjectFromJson(const rapidjson::Value& object, rook::Node* parent, AttachMode attachMode);
    rook::Node* buildObjectFromBinary(RookLoader* loader, stExpRookNode* object, rook::Node* parent,
                                      AttachMode attachMode);

    // The components of one object, read; the render component apart.
    struct Components {
        std::vector<rook::Component*> list; // retained until added
        ComRender* render = nullptr;        // retained
        ~Components();
    };
    void readJsonComponents(const rapidjson::Value& object, Components& components);
    void readBinaryComponents(RookLoader* loader, stExpRookNode* array, Components& components);
    // Makes the component of an editor class and lets it read the source; true when it read.
    rook::Component* makeComponent(const std::string& editorClass, const SceneComponentSource& source, bool* read);
    void keepComponent(rook::Component* component, Components& components);
    // The node of a game object under its parent: the render component's node with an attach
    // mode other than 0, else a new node carrying the render component last.
    rook::Node* objectNode(rook::Node* parent, AttachMode attachMode, Components& components);
    static void addComponents(rook::Node* node, Components& components);
    static void applyBinaryProperties(RookLoader* loader, stExpRookNode* object, rook::Node* node);
    // Remembers the root; a watch on it forgets the root when it goes away.
    void setRoot(rook::Node* root);

    ComponentCallback _componentCallback;
    rook::Node* _node = nullptr; // the last root; not retained
    int32_t _attachMode = ATTACH_EMPTY_NODE;

    friend class RootWatch;
};

} // namespace rookstudio
