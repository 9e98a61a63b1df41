// Sections: instance; entry points; timelines; verification; node trees; callbacks. The JSON
// layouts are in RSLoaderJson.cpp.
#include "rook/editor-support/loader/RSLoader.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/RsbLayout_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/loader/WidgetCallBackHandlerProtocol.h"
#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/editor-support/readers/ReaderRegistry.h"
#include "rook/editor-support/readers/nodes/ComAudioReader.h"
#include "rook/editor-support/readers/nodes/ProjectNodeReader.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/ActionTimelineCache.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"

namespace rook {

namespace fb = flatbuffers;
using rookstudio::NodeReaderProtocol;
using rookstudio::timeline::ActionTimeline;
using rookstudio::timeline::ActionTimelineCache;

namespace {

// Created by the first getInstance call and deleted by destroyInstance, after which a later
// getInstance makes a new one.
RSLoader* s_loader = nullptr;

// The verifier's limits: node trees nest one table per level, so the depth bounds the
// recursion of every walk over a verified tree.
constexpr unsigned kMaxTableDepth = 256;
// The verifier counts a table each time it reaches it, so a small buffer whose offsets lead to the
// same table many times is still bounded in work.
constexpr unsigned kMaxTables = 4000000;

// The match is on the last dot of the whole path and keeps the case: "ui/Main.rsb" gives "rsb",
// "Main.RSB" gives "RSB", which no caller accepts, and "ui.v2/main" gives "v2/main".
std::string extensionOf(const std::string& filename)
{
    const size_t dot = filename.rfind('.');
    return dot == std::string::npos ? std::string() : filename.substr(dot + 1);
}

// The table comes back untyped; which options struct it holds follows from the entry's class name.
// Its fields may be read only after the matching reader's verifyOptions has accepted it. Null when
// the entry has no options holder.
const fb::Table* optionsOf(const fb::NodeEntry* tree)
{
    const fb::OptionsHolder* holder = tree->options();
    return holder != nullptr ? reinterpret_cast<const fb::Table*>(holder->data()) : nullptr;
}

// A missing string and an empty one read the same, so callers test only for empty.
std::string text(const fb::String* s) { return s != nullptr ? s->str() : std::string(); }

// The readers found for class names since the layout being read was verified: a layout names
// few classes for many nodes. Emptied whenever a layout is verified (a reader the factory made
// is only known to live until the autorelease pool is drained, which never happens while one
// layout is read).
std::unordered_map<std::string, NodeReaderProtocol*>& readerCache()
{
    // Keyed by the class name as the layout spells it, before legacy names are mapped, so "Panel"
    // and "Layout" take one entry each.
    static std::unordered_map<std::string, NodeReaderProtocol*> cache;
    return cache;
}

// The class whose reader makes the nodes of an entry (a game class when it names one).
const fb::String* readClassOf(const fb::NodeEntry* tree, bool useGameClass)
{
    // A missing or empty game class falls back to the editor's class. The result points into the
    // layout buffer and may be null.
    const fb::String* gameClass = tree->userClassName();
    if (useGameClass && gameClass != nullptr && gameClass->size() != 0)
        return gameClass;
    return tree->classname();
}

NodeReaderProtocol* readerFor(const fb::NodeEntry* tree, bool useGameClass)
{
    const std::string className = text(readClassOf(tree, useGameClass));
    auto& cache = readerCache();
    auto found = cache.find(className);
    if (found != cache.end())
        return found->second;
    // The name is mapped only on a cache miss: "Panel" becomes "Layout" and the factory is asked
    // for "LayoutReader". A factory object that is no node reader counts as no reader, since the
    // cast gives null.
    Ref* object = ObjectFactory::getInstance()->createObject(RSLoader::mapWidgetClassName(className) + "Reader");
    auto* reader = dynamic_cast<NodeReaderProtocol*>(object);
    // A class without a reader is asked again next time (the game may register one).
    if (reader != nullptr)
        cache.emplace(className, reader);
    return reader;
}

// The loaded node (if any) takes the director's visible size and is laid out.
Node* sizedToVisible(Node* node)
{
    // A failed load passes through as null. The size is set before the layout pass because that
    // pass works from it.
    if (node != nullptr) {
        node->setContentSize(Director::getInstance()->getVisibleSize());
        ui::Helper::doLayout(node);
    }
    return node;
}

// Runs after verification and before the node tree is read, so that the sheets' frames are in the
// cache when readers make nodes from them.
void addSpriteSheets(const fb::RsbDocument* document)
{
    if (const auto* textures = document->textures())
        for (const fb::String* plist : *textures)
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist->str());
}

} // namespace

// ---- instance ----

RSLoader* RSLoader::getInstance()
{
    // The constructor registers the node readers and init then adds the JSON builders. If the
    // allocation fails the pointer stays null and the next call tries again.
    if (s_loader == nullptr) {
        s_loader = new (std::nothrow) RSLoader();
        if (s_loader != nullptr)
            s_loader->init();
    }
    return s_loader;
}

RSLoader* RSLoader::peekInstance() { return s_loader; }

void RSLoader::destroyInstance()
{
    delete s_loader;
    s_loader = nullptr;
    ActionTimelineCache::destroyInstance();
}

// Done here and not in init, so a loader constructed directly can read binary layouts without the
// JSON builders.
RSLoader::RSLoader() { rookstudio::registerLayoutReaderClasses(); }

RSLoader::~RSLoader() = default;

// Shares the serializer's table, so a legacy name means the same class when a layout is written
// and when it is read.
std::string RSLoader::mapWidgetClassName(const std::string& className)
{
    return rookstudio::RsbSerializer::mapLegacyClassName(className);
}

// ---- entry points ----

Node* RSLoader::createNode(const std::string& filename)
{
    const std::string extension = extensionOf(filename);
    if (extension == "rsb")
        return getInstance()->createNodeWithFlatBuffersFile(filename);
    if (extension == "json" || extension == "ExportJson")
        return getInstance()->createNodeFromJson(filename);
    return nullptr;
}

Node* RSLoader::createNode(const std::string& filename, const LoadCallback& callback)
{
    if (extensionOf(filename) == "rsb")
        return getInstance()->createNodeWithFlatBuffersFile(filename, callback);
    return nullptr;
}

Node* RSLoader::createNodeWithVisibleSize(const std::string& filename)
{
    return sizedToVisible(createNode(filename));
}

Node* RSLoader::createNodeWithVisibleSize(const std::string& filename, const LoadCallback& callback)
{
    return sizedToVisible(createNode(filename, callback));
}

// readLayoutFile leaves a root that is a callback handler on the handler stack; this wrapper takes
// it off again once the tree is complete.
Node* RSLoader::createNodeWithFlatBuffersFile(const std::string& filename, const LoadCallback& callback)
{
    Node* node = readLayoutFile(filename, callback);
    dropHandlerIfRoot(node);
    return node;
}

// No path is known here, so nothing is added to _openLayouts. readProjectNode, which does know the
// path, records it around its call.
Node* RSLoader::createNodeFromBuffer(const Data& data, const LoadCallback& callback)
{
    if (data.isNull())
        return nullptr;
    if (!verifyLayout(data.getBytes(), size_t(data.getSize()), "in memory"))
        return nullptr;
    const fb::RsbDocument* document = fb::GetRsbDocument(data.getBytes());
    addSpriteSheets(document);
    Node* node = readNodeTree(document->nodeTree(), callback);
    dropHandlerIfRoot(node);
    return node;
}

// The document and every options table point into data, which therefore has to live until the tree
// has been read. Unlike createNodeWithFlatBuffersFile, this leaves a handler root on the handler
// stack.
Node* RSLoader::readLayoutFile(const std::string& filename, const LoadCallback& callback)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(filename);
    const Data data = files->getDataFromFile(fullPath);
    if (data.isNull())
        return nullptr;
    if (!verifyLayout(data.getBytes(), size_t(data.getSize()), filename))
        return nullptr;
    const fb::RsbDocument* document = fb::GetRsbDocument(data.getBytes());
    addSpriteSheets(document);
    // The full path is stored because mayEnter compares full paths; two spellings of one file
    // would otherwise hide a cycle. The early returns all come before the push, so push and pop
    // stay paired.
    _openLayouts.push_back(fullPath);
    Node* node = readNodeTree(document->nodeTree(), callback);
    _openLayouts.pop_back();
    return node;
}

void RSLoader::dropHandlerIfRoot(Node* root)
{
    // A null root fails the cast too, so a load that produced nothing pops nothing.
    if (dynamic_cast<rookstudio::WidgetCallBackHandlerProtocol*>(root) == nullptr)
        return;
    // Undoes the push that readTree made for the root, so that widgets of whatever is read next
    // bind to the handler that was current before.
    _handlerStack.popBack();
    _handlerNode = _handlerStack.back();
}

Node* RSLoader::createNodeWithFlatBuffersForSimulator(const std::string& xmlFileName)
{
    // A copy: the serializer's builder serves the nested layouts read below.
    const std::vector<unsigned char> buffer = rookstudio::RsbSerializer::getInstance()->buildSimulatorDocument(xmlFileName);
    if (buffer.empty())
        return nullptr;
    if (!verifyLayout(buffer.data(), buffer.size(), xmlFileName))
        return nullptr;
    const fb::RsbDocument* document = fb::GetRsbDocument(buffer.data());
    addSpriteSheets(document);
    // This path records itself, unlike createNodeFromBuffer, so readProjectNode must not push it a
    // second time in simulator mode.
    _openLayouts.push_back(FileUtils::getInstance()->fullPathForFilename(xmlFileName));
    Node* node = readNodeTreeForSimulator(document->nodeTree());
    _openLayouts.pop_back();
    // In simulator mode readTree takes the first node it makes as the handler when none is set.
    // The pointer is not retained, so it is cleared before it could outlast the node.
    _handlerNode = nullptr;
    return node;
}

// ---- timelines ----

ActionTimeline* RSLoader::createTimeline(const std::string& filename)
{
    const std::string extension = extensionOf(filename);
    if (extension == "rsb")
        return ActionTimelineCache::getInstance()->createActionWithFlatBuffersFile(filename);
    if (extension == "json" || extension == "ExportJson")
        return ActionTimelineCache::getInstance()->createActionFromJson(filename);
    return nullptr;
}

ActionTimeline* RSLoader::createTimeline(const Data& data, const std::string& filename)
{
    const std::string extension = extensionOf(filename);
    if (extension == "rsb")
        return ActionTimelineCache::getInstance()->createActionFromBuffer(data, filename);
    if (extension == "json" || extension == "ExportJson") {
        // Built with an explicit length, because the bytes of a file need not end in a zero.
        const std::string content(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()));
        return ActionTimelineCache::getInstance()->createActionFromContent(filename, content);
    }
    return nullptr;
}

// ---- verification ----

bool RSLoader::verifyLayout(const unsigned char* bytes, size_t size, const std::string& name)
{
    // Checked before the verifier is built, since flatbuffers asserts that the size is below its
    // maximum.
    if (bytes == nullptr || size < 8 || size >= FLATBUFFERS_MAX_BUFFER_SIZE) {
        log("rook: binary layout %s refused: %zu bytes", name.c_str(), bytes != nullptr ? size : 0);
        return false;
    }
    readerCache().clear();
    // The same verifier goes on to the options tables in verifyNodeTree, so they draw on the same
    // table budget as the document.
    fb::Verifier verifier(bytes, size, kMaxTableDepth, kMaxTables);
    if (!fb::VerifyRsbDocumentBuffer(verifier)) {
        log("rook: binary layout %s refused: its tables do not verify", name.c_str());
        return false;
    }
    // The order matters: the root and its node tree may be followed only once the pass above has
    // accepted them. That pass also bounds how deep this recursion can go.
    if (!verifyNodeTree(verifier, fb::GetRsbDocument(bytes)->nodeTree())) {
        log("rook: binary layout %s refused: a node's options do not verify", name.c_str());
        return false;
    }
    return true;
}

// Checks an entry before its children and stops at the first failure. A null entry passes, because
// readTree skips it as well.
bool RSLoader::verifyNodeTree(fb::Verifier& verifier, const fb::NodeEntry* tree)
{
    if (tree == nullptr)
        return true;
    const fb::Table* options = optionsOf(tree);
    const std::string className = text(tree->classname());
    bool sound = true;
    // These two classes are picked out first, as in readTree, because they are read by fixed
    // readers whatever game class the entry names.
    if (className == "ProjectNode") {
        sound = rookstudio::ProjectNodeReader::getInstance()->verifyOptions(verifier, options);
    } else if (className == "SimpleAudio") {
        sound = rookstudio::ComAudioReader::getInstance()->verifyOptions(verifier, options);
    } else {
        // Both the editor's class and a game class may be read (the simulator reads the first).
        NodeReaderProtocol* editorReader = readerFor(tree, false);
        // An entry without a reader passes: readTree makes no node from it, so its options are
        // never read. Its children are still checked.
        if (editorReader != nullptr)
            sound = editorReader->verifyOptions(verifier, options);
        // Equal pointers mean there is no separate game class to check. Two distinct strings with
        // the same text get the same cached reader, which the inner comparison skips, so no table
        // is checked twice by one reader.
        if (readClassOf(tree, true) != readClassOf(tree, false))
            if (NodeReaderProtocol* gameReader = readerFor(tree, true))
                if (gameReader != editorReader)
                    sound = sound && gameReader->verifyOptions(verifier, options);
    }
    if (!sound)
        return false;
    if (const auto* children = tree->children())
        for (const fb::NodeEntry* child : *children)
            if (!verifyNodeTree(verifier, child))
                return false;
    return true;
}

bool RSLoader::mayEnter(const std::string& fullPath) const
{
    if (std::find(_openLayouts.begin(), _openLayouts.end(), fullPath) != _openLayouts.end()) {
        log("rook: nested layout %s refused: it is already being loaded", fullPath.c_str());
        return false;
    }
    // The outermost layout counts when it was opened by file name: with a limit of 16, it and 15
    // nested levels may be open, and the next is refused.
    if (_openLayouts.size() >= size_t(kMaxNestedLayouts)) {
        log("rook: nested layout %s refused: layouts nest deeper than %d", fullPath.c_str(), kMaxNestedLayouts);
        return false;
    }
    return true;
}

// ---- node trees ----

Node* RSLoader::readNodeTree(const fb::NodeEntry* tree, const LoadCallback& callback)
{
    return readTree(tree, callback, false);
}

Node* RSLoader::readNodeTreeForSimulator(const fb::NodeEntry* tree)
{
    return readTree(tree, nullptr, true);
}

// Every failure on the way (no options, no file name, a missing file, a refused or unsound layout)
// leaves node null and ends in the empty node made below.
Node* RSLoader::readProjectNode(const fb::NodeEntry* tree, const LoadCallback& callback, bool simulator)
{
    const fb::Table* options = optionsOf(tree);
    const auto* props = reinterpret_cast<const fb::ProjectNodeProps*>(options);
    const std::string fileName = props != nullptr ? text(props->fileName()) : std::string();
    FileUtils* files = FileUtils::getInstance();
    Node* node = nullptr;
    ActionTimeline* timeline = nullptr;
    if (!fileName.empty() && files->isFileExist(fileName)) {
        const std::string fullPath = files->fullPathForFilename(fileName);
        if (mayEnter(fullPath)) {
            if (simulator) {
                node = createNodeWithFlatBuffersForSimulator(fileName);
                if (node != nullptr)
                    timeline = ActionTimelineCache::getInstance()->createActionWithFlatBuffersForSimulator(fileName);
            } else {
                // Read once for both uses: the node tree and the timeline come from the same
                // bytes.
                const Data data = files->getDataFromFile(fullPath);
                _openLayouts.push_back(fullPath);
                node = createNodeFromBuffer(data, callback);
                _openLayouts.pop_back();
                // A node here means that the bytes passed verifyLayout, so a refused layout never
                // reaches the timeline cache.
                if (node != nullptr)
                    timeline = createTimeline(data, fileName);
            }
        }
    }
    if (node == nullptr)
        node = Node::create();
    rookstudio::ProjectNodeReader::getInstance()->applyOptions(node, options);
    // props cannot be null here: a timeline exists only when a file name was read from it.
    if (timeline != nullptr) {
        timeline->setTimeSpeed(props->nestedActionSpeed());
        node->runAction(timeline);
        timeline->gotoFrameAndPause(0);
    }
    return node;
}

Node* RSLoader::readAudioNode(const fb::NodeEntry* tree, bool simulator)
{
    Node* node = Node::create();
    const fb::Table* options = optionsOf(tree);
    rookstudio::ComAudioReader* reader = rookstudio::ComAudioReader::getInstance();
    // Without a component the plain node is still returned, but its options are not applied.
    if (rookstudio::ComAudio* audio = reader->createComponentFromOptions(options)) {
        // Timeline frames that start and stop a playable find it under this name.
        if (!simulator)
            audio->setName("playable_extension");
        node->addComponent(audio);
        reader->applyOptions(node, options);
    }
    return node;
}

namespace {

// A node that cascades its colour or opacity walks its whole subtree again whenever a child
// joins it, which makes a wide layout quadratic to load. While nothing can look at the tree
// before it is whole, the cascade is held back from the first child that joins until the
// last, and the node walks once: every node ends as joining one by one leaves it.
class CascadeHold {
public:
    // A null node makes the hold do nothing, which is how readTree turns it off.
    explicit CascadeHold(Node* node) : _node(node) {}
    ~CascadeHold()
    {
        // Only a cascade that was on before is switched back on, and doing so makes the single
        // walk over the finished subtree.
        if (_color)
            _node->setCascadeColorEnabled(true);
        if (_opacity)
            _node->setCascadeOpacityEnabled(true);
    }
    // Not copyable, since the copy's destructor would switch the cascades back on while children
    // are still joining.
    CascadeHold(const CascadeHold&) = delete;
    CascadeHold& operator=(const CascadeHold&) = delete;

    // Before a child joins.
    void hold()
    {
        // Only the first call acts. A second one would read the flags that the first had just
        // switched off, and the destructor would then leave the cascades off for good.
        if (_node == nullptr || _held)
            return;
        _held = true;
        _color = _node->isCascadeColorEnabled();
        _opacity = _node->isCascadeOpacityEnabled();
        if (_color)
            _node->setCascadeColorEnabled(false);
        if (_opacity)
            _node->setCascadeOpacityEnabled(false);
    }

private:
    // Not retained; the node has to outlive the hold.
    Node* _node;
    bool _held = false;
    bool _color = false;
    bool _opacity = false;
};

} // namespace

// Works depth first: the node is made, its callback bound, the handler updated, and then each
// child is read with its whole subtree before it joins.
Node* RSLoader::readTree(const fb::NodeEntry* tree, const LoadCallback& callback, bool simulator)
{
    if (tree == nullptr)
        return nullptr;
    const std::string className = text(tree->classname());
    Node* node = nullptr;
    if (className == "ProjectNode") {
        node = readProjectNode(tree, callback, simulator);
    } else if (className == "SimpleAudio") {
        node = readAudioNode(tree, simulator);
    } else {
        // The simulator uses the editor's class, the normal path the game class when there is one.
        // If that class has no reader there is no fallback to the editor's class: the entry and
        // its subtree give no node.
        NodeReaderProtocol* reader = readerFor(tree, !simulator);
        if (reader == nullptr)
            return nullptr;
        node = reader->createNodeFromOptions(optionsOf(tree));
        // Bound before the node can become the handler itself, so a widget that is also a handler
        // binds to the one read before it, not to itself.
        if (auto* widget = dynamic_cast<ui::Widget*>(node))
            bindCallback(widget->getCallbackName(), widget->getCallbackType(), widget, _handlerNode);
        if (simulator) {
            if (_handlerNode == nullptr)
                _handlerNode = node;
        } else if (dynamic_cast<rookstudio::WidgetCallBackHandlerProtocol*>(node) != nullptr) {
            // Later siblings and their subtrees also see this handler, not just its descendants,
            // until another handler is read or a pop restores an earlier one.
            _handlerStack.pushBack(node);
            _handlerNode = node;
        }
    }
    if (node == nullptr)
        return nullptr;

    if (const auto* children = tree->children()) {
        auto* pageView = dynamic_cast<ui::PageView*>(node);
        // Page views are tested first and leave this null, so a class that is both kinds receives
        // pages.
        auto* listView = pageView == nullptr ? dynamic_cast<ui::ListView*>(node) : nullptr;
        // Without a load callback nothing can look at the tree before it is whole.
        CascadeHold hold(pageView == nullptr && listView == nullptr && !callback ? node : nullptr);
        for (const fb::NodeEntry* entry : *children) {
            Node* child = readTree(entry, callback, simulator);
            // A child that could not be made is skipped without losing its siblings.
            if (child == nullptr)
                continue;
            if (pageView != nullptr) {
                // Only a ui::Layout can be a page, and below only a widget can be a list item;
                // other children are not added.
                if (auto* page = dynamic_cast<ui::Layout*>(child))
                    pageView->addPage(page);
            } else if (listView != nullptr) {
                if (auto* item = dynamic_cast<ui::Widget*>(child))
                    listView->pushBackCustomItem(item);
            } else {
                hold.hold();
                node->addChild(child);
            }
            // Runs once the child has its subtree and has been offered to its parent. The root is
            // never reported here, so a caller gets it only as the return value.
            if (callback && !simulator)
                callback(child);
        }
    }
    return node;
}

// ---- callbacks ----

bool RSLoader::bindCallback(const std::string& callbackName, const std::string& callbackType, ui::Widget* widget,
                            Node* handler)
{
    // A widget that names no callback, or is read before any handler, is the ordinary case and is
    // not logged.
    if (callbackName.empty() || handler == nullptr || widget == nullptr)
        return false;
    auto* provider = dynamic_cast<rookstudio::WidgetCallBackHandlerProtocol*>(handler);
    if (provider == nullptr)
        return false;
    if (callbackType == "Click") {
        ui::Widget::ccWidgetClickCallback callback = provider->locateClickCallback(callbackName);
        // A handler that does not know the name returns an empty function; the widget then keeps
        // whatever listener it had.
        if (!callback)
            return false;
        widget->addClickEventListener(callback);
        return true;
    }
    if (callbackType == "Touch") {
        ui::Widget::ccWidgetTouchCallback callback = provider->locateTouchCallback(callbackName);
        if (!callback)
            return false;
        widget->addTouchEventListener(callback);
        return true;
    }
    if (callbackType == "Event") {
        ui::Widget::ccWidgetEventCallback callback = provider->locateEventCallback(callbackName);
        if (!callback)
            return false;
        widget->addEditorEventListener(callback);
        return true;
    }
    // The type is matched exactly, so a missing or differently spelled one connects nothing.
    return false;
}

} // namespace rook
