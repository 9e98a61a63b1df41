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
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"

namespace flatbuffers {
struct NodeEntry;
class Verifier;
} // namespace flatbuffers

namespace rook {

class Data;
namespace ui {
class Widget;
}

class RSLoader {
public:
    // Called with each node made below the root of a layout, after that node's own children.
    using LoadCallback = std::function<void(Ref*)>;

    static constexpr int kMaxNestedLayouts = 16;

    // The loader; the first call makes it and registers the node readers.
    static RSLoader* getInstance();
    static void destroyInstance();

    // By the text after the last ".": "rsb" a binary layout; anything else null.
    static Node* createNode(const std::string& filename);
    static Node* createNode(const std::string& filename, const LoadCallback& callback);
    // The same, then the node takes the director's visible size and is laid out.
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

    RSLoader(const RSLoader&) = delete;
    RSLoader& operator=(const RSLoader&) = delete;

private:
    RSLoader();
    ~RSLoader();

    Node* readTree(const flatbuffers::NodeEntry* tree, const LoadCallback& callback, bool simulator);
    Node* readProjectNode(const flatbuffers::NodeEntry* tree, const LoadCallback& callback, bool simulator);
    Node* readAudioNode(const flatbuffers::NodeEntry* tree, bool simulator);
    void dropHandlerIfRoot(Node* root);
    // Whether a nested layout may be loaded now (not already being loaded, not too deep).
    bool mayEnter(const std::string& fullPath) const;

    Node* _handlerNode = nullptr; // not retained
    Vector<Node*> _handlerStack;
    std::vector<std::string> _openLayouts; // full paths of the layouts being read, outermost first
};

} // namespace rook
