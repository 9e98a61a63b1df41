// rook::RSLoader: loads the layouts of the scene and UI editor into node trees: binary layouts
// (".rsb", flatbuffers documents) and, on the simulator path, the editor's XML layouts through
// the serializer. Each node is made by the reader that rook::ObjectFactory makes under the
// node's class name (older names mapped) followed by "Reader"; nested layouts ("ProjectNode")
// are loaded in place, audio nodes get their audio component, and widgets connect the callbacks
// the editor names to the nearest callback-handler node read before them.
//
// A binary layout is verified whole before anything is read from it: the flatbuffers verifier
// checks the document, the node tree and the timeline tables, and the reader of each node
// checks the node's options table. A layout that fails is refused with a log line. Nested
// layouts that refer back to a layout being loaded, or nest deeper than kMaxNestedLayouts, are
// refused too (the project node stays an empty node).
//
// The older JSON layouts ("json", "ExportJson") are read by builders registered per node type
// (init); their nodes carry their editor action tag as an ActionTimelineData user object. The
// animation of a layout comes from the timeline cache (createTimeline); a nested layout of a
// binary layout runs its own timeline, paused at its first frame.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/fwd.h>

#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"

namespace flatbuffers {
struct NodeEntry;
class Verifier;
} // namespace flatbuffers

namespace rookstudio {
namespace timeline {
class ActionTimeline;
}
} // namespace rookstudio

namespace rook {

class Component;
class Data;
namespace ui {
class Widget;
}

class RSLoader {
public:
    // Called with each node made below the root of a layout, after that node's own children.
    using LoadCallback = std::function<void(Ref*)>;

    static constexpr int kMaxNestedLayouts = 16;

    using JsonNodeBuilder = std::function<Node*(const rapidjson::Value& options)>;
    using JsonComponentBuilder = std::function<Component*(const rapidjson::Value& options)>;

    // The loader; the first call makes it, registers the node readers and runs init.
    static RSLoader* getInstance();
    // The loader when it exists, else null.
    static RSLoader* peekInstance();
    // Frees the loader, then the timeline cache.
    static void destroyInstance();

    // By the text after the last ".": "rsb" a binary layout, "json" or "ExportJson" a JSON
    // layout; anything else null.
    static Node* createNode(const std::string& filename);
    // Binary layouts only (any other extension gives null).
    static Node* createNode(const std::string& filename, const LoadCallback& callback);
    // The matching createNode (so the file name alone loads JSON layouts too), then the node
    // takes the director's visible size and is laid out.
    static Node* createNodeWithVisibleSize(const std::string& filename);
    static Node* createNodeWithVisibleSize(const std::string& filename, const LoadCallback& callback);

    Node* createNodeWithFlatBuffersFile(const std::string& filename, const LoadCallback& callback = nullptr);
    // A binary layout held in a buffer; null for an empty or unsound buffer.
    Node* createNodeFromBuffer(const Data& data, const LoadCallback& callback = nullptr);
    Node* readLayoutFile(const std::string& filename, const LoadCallback& callback);
    // The node of one node-tree entry with its whole subtree (the entry must lie in a verified
    // buffer).
    Node* readNodeTree(const flatbuffers::NodeEntry* tree, const LoadCallback& callback = nullptr);
    // Connects the widget's named callback of the given type ("Click", "Touch", "Event") to the
    // handler's function of that name; false when there is none to connect.
    bool bindCallback(const std::string& callbackName, const std::string& callbackType, ui::Widget* widget,
                      Node* handler);

    // The layout's animation, a clone of the timeline cache's template, by the extension as
    // createNode ("rsb" binary, "json"/"ExportJson" the JSON action); anything else null.
    static rookstudio::timeline::ActionTimeline* createTimeline(const std::string& filename);
    // The same from the file's bytes, the name choosing the format and keying the cache.
    static rookstudio::timeline::ActionTimeline* createTimeline(const Data& data, const std::string& filename);

    // ---- JSON layouts ----
    // Registers the JSON node and component builders; a name already registered keeps its
    // builder.
    void init();
    void setRecordJsonPath(bool record) { _recordJsonPath = record; }
    bool isRecordJsonPath() const { return _recordJsonPath; }
    void setJsonPath(const std::string& path) { _jsonPath = path; }
    const std::string& getJsonPath() const { return _jsonPath; }
    // The editor version of the last JSON layout read.
    const std::string& getRookVersion() const { return _rookVersion; }
    // Records the file's directory (when recording) as the JSON path and the widget file path,
    // then loadNodeWithFile.
    Node* createNodeFromJson(const std::string& filename);
    // The layout of the file, whose animation the timeline cache also reads from the same text.
    Node* loadNodeWithFile(const std::string& filename);
    Node* loadNodeWithContent(const std::string& content);
    // The node of a JSON node object with its components and children; null for a type
    // without a builder.
    Node* readJsonNode(const rapidjson::Value& json);
    Component* readJsonComponent(const rapidjson::Value& json);
    // The common node keys (position, scale, rotation, skew, anchor, size, z order, visibility,
    // opacity, colour, tag and action tag).
    void applyJsonNodeProps(Node* node, const rapidjson::Value& options);
    // One of the editor's own widget class names.
    static bool isBuiltInWidgetName(const std::string& className);
    // Whether the object factory makes a widget under the name.
    static bool isFactoryWidgetName(const std::string& className);
    // The reader of the widget's class ("WidgetReader" for other widgets; empty for null).
    static std::string readerNameForWidget(ui::Widget* widget);

    Node* buildJsonNode(const rapidjson::Value& options);
    Node* buildJsonSubGraph(const rapidjson::Value& options);
    Node* buildJsonSprite(const rapidjson::Value& options);
    Node* buildJsonParticle(const rapidjson::Value& options);
    Node* buildJsonTmxMap(const rapidjson::Value& options);
    Node* buildJsonWidget(const rapidjson::Value& options);
    Component* buildJsonComAudio(const rapidjson::Value& options);

    // The node tree of an editor XML layout, through the serializer in simulator mode.
    Node* createNodeWithFlatBuffersForSimulator(const std::string& xmlFileName);
    Node* readNodeTreeForSimulator(const flatbuffers::NodeEntry* tree);

    // "Panel" → "Layout", "TextArea" and "Label" → "Text", "TextButton" → "Button",
    // "LabelAtlas" → "TextAtlas", "LabelBMFont" → "TextBMFont"; other names unchanged.
    static std::string mapWidgetClassName(const std::string& className);
    // Whether the buffer is a sound binary layout (logging the name and the fault when not).
    static bool verifyLayout(const unsigned char* bytes, size_t size, const std::string& name);
    // Whether every node of a node tree inside a verified buffer has an options table its
    // reader accepts (readers holding node trees of their own call it from verifyOptions).
    static bool verifyNodeTree(flatbuffers::Verifier& verifier, const flatbuffers::NodeEntry* tree);

    // A loader of its own (the node readers registered, init not run); getInstance gives the
    // shared one.
    RSLoader();
    ~RSLoader();
    RSLoader(const RSLoader&) = delete;
    RSLoader& operator=(const RSLoader&) = delete;

private:

    Node* readTree(const flatbuffers::NodeEntry* tree, const LoadCallback& callback, bool simulator);
    Node* readProjectNode(const flatbuffers::NodeEntry* tree, const LoadCallback& callback, bool simulator);
    Node* readAudioNode(const flatbuffers::NodeEntry* tree, bool simulator);
    void dropHandlerIfRoot(Node* root);
    // Whether a nested layout may be loaded now (not already being loaded, not too deep).
    bool mayEnter(const std::string& fullPath) const;
    // A JSON child joins its parent (pages, list items, or a child placed by the older rule).
    void adoptJsonChild(Node* parent, Node* child);

    std::unordered_map<std::string, JsonNodeBuilder> _nodeTypeReaders;
    std::unordered_map<std::string, JsonComponentBuilder> _componentTypeReaders;
    bool _recordJsonPath = true;
    std::string _jsonPath;
    std::string _rookVersion;

    Node* _handlerNode = nullptr; // not retained
    Vector<Node*> _handlerStack;
    std::vector<std::string> _openLayouts; // full paths of the layouts being read, outermost first
};

} // namespace rook
