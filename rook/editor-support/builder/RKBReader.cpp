/*
 * Turns the bytes of a builder document into a node tree and fills an animation manager on the
 * way. Parts are read strictly in file order: header, string table, sequences, then node records,
 * parent before children, through one cursor of byte and bit. The first error sets _failed, after
 * which the primitive reads return zero or empty values and the loops stop. A nested file gets a
 * reader of its own, which shares the owner and the map of managers with the outer one. The
 * outermost load finally hangs each manager on its document's root.
 */
#include "rook/editor-support/builder/RKBReader.h"

#include <algorithm>
#include <cstring>

#include "rook/editor-support/builder/NodeLoader.h"
#include "rook/editor-support/builder/NodeLoaderLibrary.h"
#include "rook/editor-support/builder/NodeLoaderListener.h"
#include "rook/editor-support/builder/RKBFile.h"
#include "rook/editor-support/builder/RKBKeyframe.h"
#include "rook/editor-support/builder/RKBMemberVariableAssigner.h"
#include "rook/editor-support/builder/RKBSequence.h"
#include "rook/editor-support/builder/RKBSequenceProperty.h"
#include "rook/editor-support/builder/RKBTypes.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"

using rook::Node;
using rook::Value;

namespace rookbuilder {

namespace {

// One value for all readers, not one per document.
float s_resolutionScale = 1.0f;

constexpr unsigned char kMagic[4] = {'i', 'b', 'k', 'r'};

// The least number of bytes of each item that a count announces: what the checks of counts
// against the bytes left use.
constexpr int kStringBytes = 2;           // the length
constexpr int kSequenceBytes = 6;         // duration, name, id, chained id, two channel counts
constexpr int kCallbackBytes = 3;         // time, name, target kind
constexpr int kSoundBytes = 5;            // time, file, pitch, pan, gain
constexpr int kAnimatedSequenceBytes = 2; // id, property count
constexpr int kAnimatedPropertyBytes = 3; // name, type, keyframe count
constexpr int kKeyframeBytes = 2;         // time, easing kind
// A least size: a controller name in script-controlled files and the member name of an assigned
// node come on top of it.
constexpr int kNodeBytes = 6; // class, assignment, animated sequences, two property counts, children

rook::Size windowSize()
{
    return rook::Director::getInstance()->getWinSize();
}

// Drops the user objects of a tree (the declared-property arrays of the read).
void clearUserObjects(Node* root)
{
    // The explicit stack keeps a deep tree from using up the call stack.
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node->setUserObject(nullptr);
        for (Node* child : node->getChildren())
            pending.push_back(child);
    }
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

RKBReader::RKBReader(NodeLoaderLibrary* library, RKBMemberVariableAssigner* memberVariableAssigner,
                     RKBSelectorResolver* selectorResolver, NodeLoaderListener* nodeLoaderListener)
    : _nodeLoaderLibrary(library), _nodeLoaderListener(nodeLoaderListener),
      _memberVariableAssigner(memberVariableAssigner), _selectorResolver(selectorResolver)
{
    // Only the library is retained here; the assigner, resolver and listener are plain pointers
    // that must outlive their use by the reader.
    if (_nodeLoaderLibrary)
        _nodeLoaderLibrary->retain();
    // The reference that comes with new is the reader's own, given up in the destructor.
    _animationManager = new RKBAnimationManager();
    _animationManager->setRootContainerSize(windowSize());
}

// A nested read starts from the same collaborators, root path and set of loaded sheets, but with a
// manager, cursor and string table of its own. The set is copied, so sheets that the nested reader
// loads are not added to the outer one's.
RKBReader::RKBReader(RKBReader* reader)
    : RKBReader(reader ? reader->_nodeLoaderLibrary : nullptr,
                reader ? reader->_memberVariableAssigner : nullptr,
                reader ? reader->_selectorResolver : nullptr, reader ? reader->_nodeLoaderListener : nullptr)
{
    if (reader) {
        _loadedSpriteSheets = reader->_loadedSpriteSheets;
        _rkbRootPath = reader->_rkbRootPath;
    }
}

// The cast picks the library constructor; a bare nullptr would fit the reader one as well.
RKBReader::RKBReader() : RKBReader(static_cast<NodeLoaderLibrary*>(nullptr)) {}

RKBReader::~RKBReader()
{
    if (_owner)
        _owner->release();
    if (_nodeLoaderLibrary)
        _nodeLoaderLibrary->release();
    if (_animationManager)
        _animationManager->release();
}

float RKBReader::getResolutionScale()
{
    return s_resolutionScale;
}

void RKBReader::setResolutionScale(float scale)
{
    s_resolutionScale = scale;
}

void RKBReader::setAnimationManager(RKBAnimationManager* manager)
{
    // A reader always has a manager to read into.
    if (manager)
        rook::setRetained(_animationManager, manager);
}

// ---- loading --------------------------------------------------------------------------------

Node* RKBReader::load(const char* fileName)
{
    return load(fileName, nullptr, windowSize());
}

Node* RKBReader::load(const char* fileName, rook::Ref* owner)
{
    return load(fileName, owner, windowSize());
}

Node* RKBReader::load(const char* fileName, rook::Ref* owner, const rook::Size& parentSize)
{
    if (!fileName || !*fileName)
        return nullptr;
    std::string name = fileName;
    static const std::string kExtension = ".rkbi";
    // The size test comes first because the subtraction would wrap for a name shorter than the
    // extension. "menu" becomes "menu.rkbi", while "menu.rkbi" stays as it is.
    if (name.size() < kExtension.size() ||
        name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        name += kExtension;
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    // Data without bytes needs no test here: readHeader refuses it and the load gives null.
    auto data = std::make_shared<rook::Data>(files->getDataFromFile(path));
    Node* root = loadFromData(data, owner, parentSize, path);
    return root;
}

Node* RKBReader::loadFromData(const std::shared_ptr<rook::Data>& data, rook::Ref* owner,
                              const rook::Size& parentSize)
{
    return loadFromData(data, owner, parentSize, std::string());
}

// Every load ends here. The manager gets its container size and owner before the read, since
// nested files take theirs from them while the nodes are being read.
Node* RKBReader::loadFromData(const std::shared_ptr<rook::Data>& data, rook::Ref* owner,
                              const rook::Size& parentSize, const std::string& path)
{
    takeData(data);
    _openDocuments.clear();
    // The resolved path marks this document as open, so that a nested file naming it again is
    // recognised. With an empty path there is nothing to compare against.
    if (!path.empty())
        _openDocuments.push_back(path);
    _rootDepth = 0;
    rook::setRetained(_owner, owner);
    _animationManager->setRootContainerSize(parentSize);
    _animationManager->setOwner(owner);

    // One map for the whole load: each nested document adds its root and manager to it too.
    auto managers = std::make_shared<ManagerMap>();
    Node* root = readDocument(true, managers);
    if (!root)
        return nullptr;
    // An id of -1 means that no sequence starts by itself. With a tween duration of 0 the first
    // values apply at once.
    if (_animationManager->getAutoPlaySequenceId() != -1)
        _animationManager->runAnimationsForSequenceIdTweenDuration(_animationManager->getAutoPlaySequenceId(),
                                                                   0);
    // This must follow the clean-up in readDocument, which empties the user object of every node
    // and would take the managers away again.
    for (const auto& entry : *managers) {
        entry.first->setUserObject(entry.second);
        if (_scriptControlled) {
            // The two lists grow together, so the same index gives a node and its manager.
            _nodesWithAnimationManagers.pushBack(entry.first);
            _animationManagersForNodes.pushBack(entry.second);
        }
    }
    return root;
}

void RKBReader::takeData(const std::shared_ptr<rook::Data>& data)
{
    // _bytes points into the block that _data shares, so _data has to stay set for as long as the
    // bytes are read.
    _data = data;
    _bytes = data ? data->getBytes() : nullptr;
    _size = data && _bytes ? data->getSize() : 0;
    _currentByte = 0;
    _currentBit = 0;
    _failed = false;
    _stringCache.clear();
}

// The order is fixed by the format: sequences and nodes name their strings by index, so the string
// table must be complete before them. The header comes first because its script flag changes the
// layout of the node records.
Node* RKBReader::readDocument(bool cleanUp, const std::shared_ptr<ManagerMap>& managers)
{
    if (!readHeader() || !readStringCache() || !readSequences())
        return nullptr;
    _animationManagers = managers;
    // A root that the manager had before the read is remembered, because it must survive a failed
    // read.
    Node* const earlierRoot = _animationManager->getRootNode();
    Node* root = readNode(nullptr, _rootDepth);
    if (_failed || !root) {
        // A root that this read made goes with the read.
        if (!earlierRoot)
            _animationManager->setRootNode(nullptr);
        return nullptr;
    }
    // Nested documents have inserted theirs by now, as they are read from within readNode.
    if (managers)
        managers->insert(root, _animationManager);
    // Only the outermost read asks for this. The nested trees hang in its tree by then, so one
    // walk reaches them too.
    if (cleanUp)
        clearUserObjects(root);
    return root;
}

// ---- primitive reads ---------------------------------------------------------------------------

bool RKBReader::fail(const char* what)
{
    // Only the first failure is logged, since those after it merely follow from it. A null text
    // fails the read without a line, for callers that have logged their own. The result is false
    // in every case, so a caller can return it directly.
    if (!_failed && what)
        rook::log("RKBReader: refusing damaged builder data: %s (byte %d of %lld)", what, _currentByte,
                  static_cast<long long>(_size));
    _failed = true;
    return false;
}

bool RKBReader::checkCount(uint64_t count, int bytesEach, const char* what)
{
    if (_failed)
        return false;
    // The test guards reserve and the loops against a count that the data cannot hold. With 150
    // bytes left, 100 strings of at least 2 bytes need 200 and are refused. Passing it does not
    // promise complete items, so each read still checks its own bounds. The product is taken in 64
    // bits, where a 32-bit count times these small sizes cannot overflow.
    const uint64_t left = static_cast<uint64_t>(_size - _currentByte);
    if (count * static_cast<uint64_t>(bytesEach) <= left)
        return true;
    const std::string text =
        std::to_string(count) + " " + what + " cannot fit in the " + std::to_string(left) + " bytes left";
    return fail(text.c_str());
}

bool RKBReader::readBit()
{
    if (_failed)
        return false;
    // Running out of data gives false, just like a zero bit, so callers have to look at _failed to
    // tell the two apart.
    if (_currentByte >= _size) {
        fail("the data ends inside a number");
        return false;
    }
    // Bits come lowest first within a byte.
    const bool bit = (_bytes[_currentByte] >> _currentBit) & 1;
    // Carrying into the next byte keeps _currentBit between 0 and 7.
    if (++_currentBit == 8) {
        _currentBit = 0;
        ++_currentByte;
    }
    return bit;
}

// Numbers are stored in Elias gamma code: a run of n zero bits, a one bit, then n more bits, which
// together with that one form the code. The byte 0x14 gives the bits 0, 0, 1, 0, 1: two zeros,
// then binary 101, so code 5, which is 4 unsigned and 2 signed.
int RKBReader::readInt(bool isSigned)
{
    if (_failed)
        return 0;
    int zeros = 0;
    while (!readBit()) {
        // Without this test the loop would go on counting the false results of a failed readBit as
        // zeros.
        if (_failed)
            return 0;
        // 32 zeros are still valid: the unsigned value 4294967295 is stored as code 4294967296,
        // which has 33 binary digits.
        if (++zeros > 32) {
            fail("a number longer than 32 bits");
            return 0;
        }
    }
    // The loop above has already consumed the leading one bit, so the code starts at 1.
    uint64_t code = 1;
    for (int i = 0; i < zeros; ++i)
        code = (code << 1) | (readBit() ? 1u : 0u);
    if (_failed)
        return 0;
    // The next field starts on the next byte.
    if (_currentBit != 0) {
        _currentBit = 0;
        ++_currentByte;
    }
    // Odd codes are zero or positive and even ones negative: codes 1, 2, 3, 4, 5 give 0, -1, 1,
    // -2, 2.
    if (isSigned) {
        const int64_t value =
            (code & 1) ? static_cast<int64_t>((code - 1) / 2) : -static_cast<int64_t>(code / 2);
        return static_cast<int>(value);
    }
    // Gamma codes start at 1, hence the subtraction. A value above the int range comes back
    // negative; callers that read counts and indexes cast it to uint32_t, which restores it.
    return static_cast<int>(static_cast<uint32_t>(code - 1));
}

unsigned char RKBReader::readByte()
{
    if (_failed)
        return 0;
    // Only the byte cursor is looked at, which is right because readInt leaves the cursor on a
    // byte boundary.
    if (_currentByte >= _size) {
        fail("the data ends inside a byte");
        return 0;
    }
    return _bytes[_currentByte++];
}

bool RKBReader::readBool()
{
    return readByte() != 0;
}

// A type byte comes first, so that frequent values take a single byte and whole numbers can use
// the integer code. The bytes 0x04 0x14 are type 4 and the signed number 2, so 2.0. Any type above
// 4 announces four raw bytes.
float RKBReader::readFloat()
{
    const unsigned char type = readByte();
    if (_failed)
        return 0;
    switch (type) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readInt(true));
    default:
        break;
    }
    if (_size - _currentByte < 4) {
        fail("the data ends inside a float");
        return 0;
    }
    const unsigned char* p = _bytes + _currentByte;
    // Lowest byte first, put together by shifts so that neither the byte order nor the alignment
    // of the platform matters: 00 00 20 40 gives 0x40200000, which is 2.5.
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    _currentByte += 4;
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language
    // leaves undefined.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string RKBReader::readUTF8()
{
    const unsigned char high = readByte();
    const unsigned char low = readByte();
    if (_failed)
        return std::string();
    // High byte first, unlike the floats: 0x01 0x02 is a length of 258. The greatest length is
    // 65535.
    const int length = high << 8 | low;
    if (_size - _currentByte < length) {
        fail("a string longer than the data left");
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(_bytes + _currentByte);
    // The cursor passes the full stored length even when the text is cut at a zero byte; otherwise
    // the next field would start inside this string.
    _currentByte += length;
    // The text ends at a zero byte inside it.
    return std::string(text, strnlen(text, static_cast<size_t>(length)));
}

std::string RKBReader::readCachedString()
{
    const uint32_t index = static_cast<uint32_t>(readInt(false));
    if (_failed)
        return std::string();
    // An index equal to the table's size is already outside. An empty table therefore refuses
    // every index.
    if (index >= _stringCache.size()) {
        const std::string text = "string index " + std::to_string(index) + " outside the " +
                                 std::to_string(_stringCache.size()) + " strings of the file";
        fail(text.c_str());
        return std::string();
    }
    return _stringCache[index];
}

// ---- the document's parts ---------------------------------------------------------------------

bool RKBReader::readHeader()
{
    // Data too short or with other first bytes gives false without a log line and without setting
    // _failed; readDocument stops on the result alone.
    if (!_bytes || _size < static_cast<int64_t>(sizeof kMagic))
        return false;
    if (std::memcmp(_bytes, kMagic, sizeof kMagic) != 0)
        return false;
    _currentByte = sizeof kMagic;
    const int version = readInt(false);
    if (_failed)
        return false;
    // Only the exact version is accepted, older and newer files alike are refused.
    if (version != kVersion) {
        rook::log("WARNING! Incompatible rkbi file version (file: %d reader: %d)", version, kVersion);
        return false;
    }
    // Each document carries its own flag, so a nested file may differ from the one that includes
    // it.
    _scriptControlled = readBool();
    _animationManager->setScriptControlled(_scriptControlled);
    return !_failed;
}

bool RKBReader::readStringCache()
{
    const uint32_t count = static_cast<uint32_t>(readInt(false));
    // This has to come before reserve, which would otherwise ask for memory for up to 4294967295
    // strings.
    if (!checkCount(count, kStringBytes, "strings"))
        return false;
    _stringCache.reserve(count);
    for (uint32_t i = 0; i < count && !_failed; ++i)
        _stringCache.push_back(readUTF8());
    return !_failed;
}

bool RKBReader::readSequences()
{
    const uint32_t count = static_cast<uint32_t>(readInt(false));
    if (!checkCount(count, kSequenceBytes, "sequences"))
        return false;
    // A reference into the manager: the sequences are added to those it already holds.
    rook::Vector<RKBSequence*>& sequences = _animationManager->getSequences();
    for (uint32_t i = 0; i < count; ++i) {
        auto* sequence = new RKBSequence();
        // Autoreleased at once, so the early return below leaks nothing.
        sequence->autorelease();
        sequence->setDuration(readFloat());
        sequence->setName(readCachedString().c_str());
        sequence->setSequenceId(readInt(false));
        // Read as signed, like the autoplay id below, while the sequence's own id is unsigned.
        sequence->setChainedSequenceId(readInt(true));
        readCallbackKeyframesForSeq(sequence);
        readSoundKeyframesForSeq(sequence);
        // The channel readers return true even when a count was refused, so the outcome is taken
        // from _failed. A sequence cut short is not added.
        if (_failed)
            return false;
        sequences.pushBack(sequence);
    }
    _animationManager->setAutoPlaySequenceId(readInt(true));
    return !_failed;
}

bool RKBReader::readCallbackKeyframesForSeq(RKBSequence* sequence)
{
    if (!sequence)
        return false;
    const uint32_t count = static_cast<uint32_t>(readInt(false));
    // With no keyframes the sequence gets no channel at all.
    if (count == 0 || !checkCount(count, kCallbackBytes, "callback keyframes"))
        return true;
    auto* channel = new RKBSequenceProperty();
    channel->autorelease();
    for (uint32_t i = 0; i < count && !_failed; ++i) {
        const float time = readFloat();
        const std::string name = readCachedString();
        const int kind = readInt(false);
        auto* keyframe = new RKBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        // The position in the list is the meaning: the name first, then the target kind.
        keyframe->setValue(Value(rook::ValueVector{Value(name), Value(kind)}));
        // One key per keyframe, so a callback used twice is listed twice. Kind 1 with the name
        // "onHit" gives "1:onHit".
        if (_scriptControlled)
            _animationManager->getKeyframeCallbacks().emplace_back(
                RKBAnimationManager::keyframeCallbackKey(kind, name));
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setCallbackChannel(channel);
    return true;
}

bool RKBReader::readSoundKeyframesForSeq(RKBSequence* sequence)
{
    if (!sequence)
        return false;
    const uint32_t count = static_cast<uint32_t>(readInt(false));
    if (count == 0 || !checkCount(count, kSoundBytes, "sound keyframes"))
        return true;
    auto* channel = new RKBSequenceProperty();
    channel->autorelease();
    for (uint32_t i = 0; i < count && !_failed; ++i) {
        const float time = readFloat();
        const std::string file = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        auto* keyframe = new RKBKeyframe();
        keyframe->autorelease();
        keyframe->setTime(time);
        // Again a list by position: file, pitch, pan, gain, in the order they are stored.
        keyframe->setValue(Value(rook::ValueVector{Value(file), Value(pitch), Value(pan), Value(gain)}));
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setSoundChannel(channel);
    return true;
}

RKBKeyframe* RKBReader::readKeyframe(int propertyType)
{
    auto* keyframe = new RKBKeyframe();
    keyframe->autorelease();
    keyframe->setTime(readFloat());
    const int easing = readInt(false);
    keyframe->setEasingKind(easing);
    // The option is in the file only for easings that take one. Reading it for others would shift
    // every field that follows.
    keyframe->setEasingOption(easingHasOption(easing) ? readFloat() : 0.0f);
    // The property type alone decides how many bytes the value takes, since the file does not
    // repeat it per keyframe. A type without a case reads no value and leaves it empty.
    switch (static_cast<PropertyType>(propertyType)) {
    case PropertyType::Position:
    case PropertyType::Scale:
    case PropertyType::FloatPair: {
        const float x = readFloat();
        const float y = readFloat();
        keyframe->setValue(Value(rook::ValueVector{Value(x), Value(y)}));
        break;
    }
    case PropertyType::Degrees:
        keyframe->setValue(Value(readFloat()));
        break;
    case PropertyType::Boolean:
        keyframe->setValue(Value(readBool()));
        break;
    case PropertyType::Byte:
        keyframe->setValue(Value(readByte()));
        break;
    case PropertyType::Color3: {
        const unsigned char r = readByte();
        const unsigned char g = readByte();
        const unsigned char b = readByte();
        keyframe->setValue(Value(rook::ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}}));
        break;
    }
    case PropertyType::SpriteFrame: {
        const std::string sheet = readCachedString();
        const std::string file = readCachedString();
        // After a failed read the names are empty or incomplete, so no image is looked up for
        // them.
        if (!_failed)
            keyframe->setObject(spriteFrameFor(sheet, file));
        break;
    }
    default:
        break;
    }
    return _failed ? nullptr : keyframe;
}

rook::SpriteFrame* RKBReader::spriteFrameFor(const std::string& sheet, const std::string& file)
{
    // An empty file name stands for no frame, and the keyframe then holds no object.
    if (file.empty())
        return nullptr;
    if (!sheet.empty()) {
        const std::string path = _rkbRootPath + sheet;
        rook::SpriteFrameCache* cache = rook::SpriteFrameCache::getInstance();
        // insert tells whether the path is new, so this reader adds each sheet to the cache once,
        // however many keyframes use it.
        if (_loadedSpriteSheets.insert(path).second)
            cache->addSpriteFramesWithFile(path);
        return cache->getSpriteFrameByName(file);
    }
    // Without a sheet the name is an image file of its own, and the frame covers the whole
    // texture.
    rook::Texture2D* texture =
        rook::Director::getInstance()->getTextureCache()->addImage(_rkbRootPath + file);
    if (!texture)
        return nullptr;
    const rook::Size size = texture->getContentSize();
    return rook::SpriteFrame::createWithTexture(texture, rook::Rect(0, 0, size.width, size.height));
}

Node* RKBReader::readNode(Node* parent, int depth)
{
    // Each level is one more call on the stack, so the limit keeps a damaged or deeply nested file
    // from overflowing it. Nested files continue the count of the outer document instead of
    // starting at 0.
    if (depth >= kMaxDepth) {
        fail("nodes and nested files deeper than 256 levels");
        return nullptr;
    }
    const std::string className = readCachedString();
    // The name is stored with every node of a script-controlled document and has to be read to
    // keep the cursor in step, though only the root's is kept.
    const std::string controllerName = _scriptControlled ? readCachedString() : std::string();
    const int assignment = readInt(false);
    const std::string memberName = assignment != 0 ? readCachedString() : std::string();
    if (_failed)
        return nullptr;

    NodeLoader* loader = _nodeLoaderLibrary ? _nodeLoaderLibrary->getLoader(className) : nullptr;
    if (!loader) {
        rook::log("no corresponding node loader for %s", className.c_str());
        // The rest of the record has no known length: the read stops here.
        fail(nullptr);
        return nullptr;
    }
    Node* node = loader->loadNode(parent, this);
    if (!node) {
        fail("a node of a class that could not be made");
        return nullptr;
    }
    // Parents are read before their children, so the first node made is the document's root,
    // unless the manager was given one beforehand.
    if (!_animationManager->getRootNode())
        _animationManager->setRootNode(node);
    if (_scriptControlled && node == _animationManager->getRootNode())
        _animationManager->setDocumentControllerName(controllerName);

    // The keyframes of the node's animated properties, per sequence.
    _animatedProperties = std::make_unique<std::set<std::string>>();
    RKBAnimationManager::SequenceTable sequences;
    const uint32_t sequenceCount = static_cast<uint32_t>(readInt(false));
    // The result can be ignored: a refused count sets _failed, which the loop condition tests.
    checkCount(sequenceCount, kAnimatedSequenceBytes, "animated sequences");
    for (uint32_t i = 0; i < sequenceCount && !_failed; ++i) {
        const int sequenceId = readInt(false);
        const uint32_t propertyCount = static_cast<uint32_t>(readInt(false));
        checkCount(propertyCount, kAnimatedPropertyBytes, "animated properties");
        RKBAnimationManager::PropertyTable properties;
        for (uint32_t j = 0; j < propertyCount && !_failed; ++j) {
            auto* property = new RKBSequenceProperty();
            property->autorelease();
            property->setName(readCachedString().c_str());
            property->setType(readInt(false));
            // The names are gathered over all sequences of the node, and the set stays in place
            // while the loader parses the properties.
            _animatedProperties->insert(property->getName());
            const uint32_t keyframeCount = static_cast<uint32_t>(readInt(false));
            checkCount(keyframeCount, kKeyframeBytes, "keyframes");
            for (uint32_t k = 0; k < keyframeCount && !_failed; ++k)
                if (RKBKeyframe* keyframe = readKeyframe(property->getType()))
                    property->getKeyframes().pushBack(keyframe);
            properties.insert(property->getName(), property);
        }
        // If an id occurs twice, the later table replaces the earlier one.
        sequences[sequenceId] = properties;
    }
    if (!_failed && !sequences.empty())
        _animationManager->addNode(node, sequences);

    if (!_failed) {
        // readNestedFile starts the nested root one level below this. It is set right before the
        // properties are parsed, because reading a child overwrites it.
        _depth = depth;
        loader->parseProperties(node, parent, this);
    }
    if (_failed) {
        _animatedProperties.reset();
        return nullptr;
    }

    // A nested document's root takes the place of its placeholder.
    bool fromBuilderFile = false;
    // A placeholder whose file could not be read has no file node and stays in the tree itself.
    if (auto* file = dynamic_cast<RKBFile*>(node); file && file->getFileNode()) {
        Node* embedded = file->getFileNode();
        embedded->setPosition(file->getPosition());
        embedded->setRotation(file->getRotation());
        embedded->setScaleX(file->getScaleX());
        embedded->setScaleY(file->getScaleY());
        embedded->setTag(file->getTag());
        // The placeholder's own visibility is not carried over.
        embedded->setVisible(true);
        // The outer timeline was recorded for the placeholder, which never enters the tree.
        // Without the move its keyframes would drive nothing, since a run visits only nodes in the
        // root's tree.
        _animationManager->moveAnimationsFromNode(file, embedded);
        if (_animationManager->getRootNode() == file)
            _animationManager->setRootNode(embedded);
        file->setFileNode(nullptr);
        // From here on the outlet, the custom properties and the children of this record all go to
        // the nested root.
        node = embedded;
        fromBuilderFile = true;
    }

    // The node has its properties by now, but the children of this record are not read yet, so
    // whoever takes the outlet must not look for them.
    if (assignment != 0) {
        // Scripts fetch their outlets later, so names and nodes are only collected here. Whatever
        // is not bound to the document root counts as the owner's.
        if (_scriptControlled) {
            if (assignment == static_cast<int>(TargetType::DocumentRoot)) {
                _animationManager->addDocumentOutletName(memberName);
                _animationManager->addDocumentOutletNode(node);
            } else {
                _ownerOutletNames.push_back(memberName);
                _ownerOutletNodes.pushBack(node);
            }
        } else {
            rook::Ref* target = assignment == static_cast<int>(TargetType::Owner) ? _owner
                                : assignment == static_cast<int>(TargetType::DocumentRoot)
                                    ? static_cast<rook::Ref*>(_animationManager->getRootNode())
                                    : nullptr;
            // With no owner, or with a target type that is neither of the two, the outlet is
            // dropped.
            if (target) {
                bool taken = false;
                // The target itself is asked first, and the reader's own assigner only when it
                // declines or does not implement the interface.
                if (auto* assigner = dynamic_cast<RKBMemberVariableAssigner*>(target))
                    taken = assigner->assignMemberVariable(target, memberName.c_str(), node);
                if (!taken && _memberVariableAssigner)
                    _memberVariableAssigner->assignMemberVariable(target, memberName.c_str(), node);
            }
        }
    }

    // A copy: an assigner may read other files with the same loaders.
    const rook::ValueMap customProperties = loader->getCustomProperties();
    if (!customProperties.empty() && !_scriptControlled) {
        if (auto* assigner = dynamic_cast<RKBMemberVariableAssigner*>(node)) {
            // The node gets the first chance at each property; the reader's assigner is asked only
            // for those it declines.
            for (const auto& entry : customProperties)
                if (!assigner->assignCustomProperty(node, entry.first.c_str(), entry.second) &&
                    _memberVariableAssigner)
                    _memberVariableAssigner->assignCustomProperty(node, entry.first.c_str(), entry.second);
        }
    }
    // The set is a member shared by all levels of the recursion, and each child builds its own, so
    // it must not be in use beyond this point.
    _animatedProperties.reset();

    const uint32_t childCount = static_cast<uint32_t>(readInt(false));
    checkCount(childCount, kNodeBytes, "children");
    for (uint32_t i = 0; i < childCount && !_failed; ++i) {
        Node* child = readNode(node, depth + 1);
        // Passing the child's own order and name keeps the values that its loader has set. A null
        // child means that the read has failed.
        if (child)
            node->addChild(child, child->getLocalZOrder(), child->getName());
    }
    if (_failed)
        return nullptr;

    // Listeners hear of a node after its children, so the subtree is complete. A nested root is
    // left out because the nested reader has already announced it. A node that listens itself
    // takes the call in place of the reader's listener.
    if (!fromBuilderFile) {
        if (auto* listener = dynamic_cast<NodeLoaderListener*>(node))
            listener->nodeLoaded(node, loader);
        else if (_nodeLoaderListener)
            _nodeLoaderListener->nodeLoaded(node, loader);
    }
    return node;
}

Node* RKBReader::readNestedFile(const std::string& fileName, Node* parent)
{
    std::string name = _rkbRootPath + fileName;
    // Whatever extension the stored name has is replaced: "panels/item.abc" becomes
    // "panels/item.rkbi".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name += ".rkbi";
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    // The list holds only the chain of documents being read, so a file may appear twice side by
    // side, but not inside itself. Refusing it gives null without failing the outer read.
    if (std::find(_openDocuments.begin(), _openDocuments.end(), path) != _openDocuments.end()) {
        rook::log("RKBReader: %s includes itself; not read again", path.c_str());
        return nullptr;
    }
    auto data = std::make_shared<rook::Data>(files->getDataFromFile(path));

    auto* nested = new RKBReader(this);
    nested->autorelease();
    // Sizes relative to the container are measured against the parent's content size, or this
    // document's root container when there is no parent.
    nested->_animationManager->setRootContainerSize(_animationManager->getContainerSize(parent));
    nested->takeData(data);
    nested->_openDocuments = _openDocuments;
    nested->_openDocuments.push_back(path);
    nested->_rootDepth = _depth + 1;
    rook::setRetained(nested->_owner, _owner);
    nested->_animationManager->setOwner(_owner);

    // Passing the same map lets the outermost load attach this manager as well. A failure in here
    // marks only the nested reader, so the outer document is still read to its end.
    Node* root = nested->readDocument(false, _animationManagers);
    RKBAnimationManager* manager = nested->_animationManager;
    if (root && manager->getAutoPlaySequenceId() != -1)
        manager->runAnimationsForSequenceIdTweenDuration(manager->getAutoPlaySequenceId(), 0);

    // Without an owner, the owner-bound names and nodes of the nested file move up level by level,
    // so the script finds them all on the outermost reader.
    if (root && _scriptControlled && nested->_scriptControlled && !_owner) {
        for (size_t i = 0; i < nested->_ownerCallbackNames.size(); ++i) {
            _ownerCallbackNames.push_back(nested->_ownerCallbackNames[i]);
            if (Node* node = nested->_ownerCallbackNodes.at(static_cast<ptrdiff_t>(i)))
                _ownerCallbackNodes.pushBack(node);
            if (i < nested->_ownerCallbackControlEvents.size())
                _ownerCallbackControlEvents.push_back(nested->_ownerCallbackControlEvents[i]);
        }
        for (size_t i = 0; i < nested->_ownerOutletNames.size(); ++i) {
            addOwnerOutletName(nested->_ownerOutletNames[i]);
            addOwnerOutletNode(nested->_ownerOutletNodes.at(static_cast<ptrdiff_t>(i)));
        }
    }
    return root;
}

// ---- outlets and callbacks ------------------------------------------------------------------------

void RKBReader::addOwnerOutletNode(Node* node)
{
    if (node)
        _ownerOutletNodes.pushBack(node);
}

void RKBReader::addOwnerCallbackNode(Node* node)
{
    if (node)
        _ownerCallbackNodes.pushBack(node);
}

namespace {
// Builds a new list on each call, so changes to the result do not reach the reader.
rook::ValueVector stringValues(const std::vector<std::string>& texts)
{
    rook::ValueVector values;
    values.reserve(texts.size());
    for (const std::string& text : texts)
        values.emplace_back(text);
    return values;
}
} // namespace

rook::ValueVector RKBReader::getOwnerOutletNames() const
{
    return stringValues(_ownerOutletNames);
}

rook::ValueVector RKBReader::getOwnerCallbackNames() const
{
    return stringValues(_ownerCallbackNames);
}

void RKBReader::addDocumentCallbackName(const std::string& name)
{
    // Document-bound callbacks are stored in the manager, which the root keeps as its user object,
    // so they remain available after the reader is gone. Owner-bound ones stay in the reader.
    _animationManager->addDocumentCallbackName(name);
}

void RKBReader::addDocumentCallbackNode(Node* node)
{
    _animationManager->addDocumentCallbackNode(node);
}

void RKBReader::addDocumentCallbackControlEvents(int events)
{
    _animationManager->addDocumentCallbackControlEvents(events);
}

} // namespace rookbuilder
