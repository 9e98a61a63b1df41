// rookbuilder::RKBReader: reads one builder document (".rkbi") into a tree of engine nodes.
//
// The file, read whole and in one forward pass:
//   header          the bytes "ibkr", the version (5) and the script-controlled flag
//   string cache    every name and path of the file, referred to by index
//   sequences       duration, name, id, chained id, callback channel, sound channel
//   auto-play id    the sequence to run after the load (-1 none)
//   root node       class name, [controller name], outlet, animated properties with their
//                   keyframes per sequence, the properties block, the children
// Integers are bit-level Elias-gamma codes starting on a byte (unsigned: code - 1; signed: odd
// codes 1, 3, 5 give 0, 1, 2 and even codes 2, 4 give -1, -2); floats a type byte (0, 1, -1, 0.5,
// an integer, or four little-endian bytes); strings a big-endian 16-bit length and UTF-8 bytes.
//
// Each node record's class name selects its loader in the node-loader library; the loader
// creates the node and reads its properties (NodeLoader). The document's sequences and
// keyframes go to the reader's animation manager, which becomes the user object of the
// document's root after the load. Outlets and callbacks go to the owner or the document root
// through the optional interfaces RKBMemberVariableAssigner, RKBSelectorResolver and
// NodeLoaderListener (tested on the target first, then the reader's own). A document marked
// script-controlled resolves nothing: the reader and the manager record names and nodes for
// scripts to read. Nested builder files (BuilderFile properties) are read by nested readers
// into the same tree.
//
// Damaged data is refused: every count and length is checked against the bytes left, a string
// index against the cache, and a read past the end stops the load, which then gives null with a
// log line. So do documents nested more than 256 levels deep (nodes and nested files together)
// and a file that includes itself.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rook/editor-support/builder/RKBAnimationManager.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Map.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"

namespace rook {
class Data;
class SpriteFrame;
} // namespace rook

namespace rookbuilder {

class NodeLoaderLibrary;
class NodeLoaderListener;
class RKBKeyframe;
class RKBMemberVariableAssigner;
class RKBSelectorResolver;
class RKBSequence;

class RKBReader : public rook::Ref {
public:
    using ManagerMap = rook::Map<rook::Node*, RKBAnimationManager*>;

    // The version of the files this reader reads.
    static constexpr int kVersion = 5;
    // How deep nodes and nested documents may go together.
    static constexpr int kMaxDepth = 256;

    // Each reader has its own animation manager, sized to the window.
    RKBReader(NodeLoaderLibrary* library, RKBMemberVariableAssigner* memberVariableAssigner = nullptr,
              RKBSelectorResolver* selectorResolver = nullptr,
              NodeLoaderListener* nodeLoaderListener = nullptr);
    // A reader for a document nested in the other's: its loaded sprite sheets, library,
    // interfaces and root path.
    explicit RKBReader(RKBReader* reader);
    // No library and no interfaces: such a reader finds no loader.
    RKBReader();
    ~RKBReader() override;

    // ---- loading: the document's root (autoreleased) or null ----
    // ".rkbi" is appended to a name that does not end with it.
    rook::Node* load(const char* fileName);
    rook::Node* load(const char* fileName, rook::Ref* owner);
    rook::Node* load(const char* fileName, rook::Ref* owner, const rook::Size& parentSize);
    rook::Node* loadFromData(const std::shared_ptr<rook::Data>& data, rook::Ref* owner,
                             const rook::Size& parentSize);
    // The body of a read; `cleanUp` clears the user objects of the tree at the end (top-level
    // reads), `managers` collects every document root with its manager.
    rook::Node* readDocument(bool cleanUp, const std::shared_ptr<ManagerMap>& managers);

    // ---- primitive reads (the node loaders read their values with these) ----
    // A packed integer; unsigned ones are returned in an int.
    int readInt(bool isSigned);
    float readFloat();
    unsigned char readByte();
    bool readBool();
    std::string readUTF8();
    std::string readCachedString();
    // Read one channel each into the sequence; true.
    bool readCallbackKeyframesForSeq(RKBSequence* sequence);
    bool readSoundKeyframesForSeq(RKBSequence* sequence);
    // False (and the read refused) when `count` items of at least `bytesEach` bytes cannot be in
    // the bytes left.
    bool checkCount(uint64_t count, int bytesEach, const char* what);
    // Refuses the rest of the read, with one log line per read; false.
    bool fail(const char* what);
    bool hasFailed() const { return _failed; }

    // ---- accessors ----
    RKBAnimationManager* getAnimationManager() const { return _animationManager; }
    void setAnimationManager(RKBAnimationManager* manager);
    const std::shared_ptr<ManagerMap>& getAnimationManagers() const { return _animationManagers; }
    void setAnimationManagers(const std::shared_ptr<ManagerMap>& managers) { _animationManagers = managers; }
    rook::Ref* getOwner() const { return _owner; }
    RKBSelectorResolver* getSelectorResolver() const { return _selectorResolver; }
    RKBMemberVariableAssigner* getMemberVariableAssigner() const { return _memberVariableAssigner; }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return _nodeLoaderLibrary; }
    // The animated property names of the node record being read; null outside a record.
    std::set<std::string>* getAnimatedProperties() const { return _animatedProperties.get(); }
    bool isScriptControlled() const { return _scriptControlled; }
    std::set<std::string>& getLoadedSpriteSheets() { return _loadedSpriteSheets; }
    const std::string& getRKBRootPath() const { return _rkbRootPath; }
    void setRKBRootPath(const char* rootPath) { _rkbRootPath = rootPath ? rootPath : ""; }
    static float getResolutionScale();
    static void setResolutionScale(float scale);

    // ---- outlets and callbacks of script-controlled documents ----
    void addOwnerOutletName(const std::string& name) { _ownerOutletNames.push_back(name); }
    // Nothing for a null node.
    void addOwnerOutletNode(rook::Node* node);
    rook::ValueVector getOwnerOutletNames() const;
    rook::Vector<rook::Node*>& getOwnerOutletNodes() { return _ownerOutletNodes; }
    void addOwnerCallbackName(const std::string& name) { _ownerCallbackNames.push_back(name); }
    void addOwnerCallbackNode(rook::Node* node);
    void addOwnerCallbackControlEvents(int events) { _ownerCallbackControlEvents.emplace_back(events); }
    rook::ValueVector getOwnerCallbackNames() const;
    rook::Vector<rook::Node*>& getOwnerCallbackNodes() { return _ownerCallbackNodes; }
    rook::ValueVector& getOwnerCallbackControlEvents() { return _ownerCallbackControlEvents; }
    // Forwarded to the animation manager.
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(rook::Node* node);
    void addDocumentCallbackControlEvents(int events);
    // Script-controlled documents: every document root read and its manager, in step.
    rook::Vector<rook::Node*>& getNodesWithAnimationManagers() { return _nodesWithAnimationManagers; }
    rook::Vector<RKBAnimationManager*>& getAnimationManagersForNodes() { return _animationManagersForNodes; }

    // Reads the nested document stored under `fileName` (a BuilderFile property of a record whose
    // parent is `parent`) into this read; its root, or null.
    rook::Node* readNestedFile(const std::string& fileName, rook::Node* parent);
    // The frame `file` of the sprite sheet `sheet` (added to the sprite-frame cache once per
    // reader), or without a sheet a frame of the whole image `file`; both under the root path.
    // Null for an empty file name or what does not load.
    rook::SpriteFrame* spriteFrameFor(const std::string& sheet, const std::string& file);

private:
    bool readBit();
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    RKBKeyframe* readKeyframe(int propertyType);
    rook::Node* readNode(rook::Node* parent, int depth);
    // Takes the data of a file and starts at its first byte.
    void takeData(const std::shared_ptr<rook::Data>& data);
    // A top-level read; `path` is the file's full path (empty for data given as such).
    rook::Node* loadFromData(const std::shared_ptr<rook::Data>& data, rook::Ref* owner,
                             const rook::Size& parentSize, const std::string& path);

    std::shared_ptr<rook::Data> _data;
    const unsigned char* _bytes = nullptr;
    int64_t _size = 0;
    int _currentByte = 0;
    int _currentBit = 0;
    bool _failed = false;
    std::vector<std::string> _stringCache;
    std::set<std::string> _loadedSpriteSheets;
    rook::Ref* _owner = nullptr;                      // retained
    RKBAnimationManager* _animationManager = nullptr; // retained
    std::shared_ptr<ManagerMap> _animationManagers;
    std::unique_ptr<std::set<std::string>> _animatedProperties;
    NodeLoaderLibrary* _nodeLoaderLibrary = nullptr; // retained
    NodeLoaderListener* _nodeLoaderListener = nullptr;
    RKBMemberVariableAssigner* _memberVariableAssigner = nullptr;
    RKBSelectorResolver* _selectorResolver = nullptr;
    std::vector<std::string> _ownerOutletNames;
    rook::Vector<rook::Node*> _ownerOutletNodes;
    rook::Vector<rook::Node*> _nodesWithAnimationManagers;
    rook::Vector<RKBAnimationManager*> _animationManagersForNodes;
    std::vector<std::string> _ownerCallbackNames;
    rook::Vector<rook::Node*> _ownerCallbackNodes;
    rook::ValueVector _ownerCallbackControlEvents;
    std::string _rkbRootPath;
    bool _scriptControlled = false;
    // Where this read stands: the depth of its root (a nested document continues the depth of
    // its outer one), of the node whose properties are being read, and the full paths of the
    // documents open around it.
    int _rootDepth = 0;
    int _depth = 0;
    std::vector<std::string> _openDocuments;
};

} // namespace rookbuilder
