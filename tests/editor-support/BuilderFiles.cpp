/*
 * Supplies the fixtures for loading builder documents: a node that records what it is offered, a
 * loader library that creates such nodes, and a test base that passes bytes through a reader. An
 * offered name is first looked up in the node's list of known names; an unknown one leaves no
 * trace, while a known one is recorded before the node answers. Whether an outlet or property is
 * accepted is fixed by the loader that made the node, so one node class plays both taker and
 * refuser. Setup and cleanup matter because the sprite frame cache and the resolution scale
 * outlive a single test.
 */
#include "tests/editor-support/BuilderFiles.h"

#include <algorithm>
#include <vector>

#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "tests/support/SheetFiles.h"

namespace rooktest {

namespace {
class RecordingNodeLoader : public rookbuilder::NodeLoader {
public:
    explicit RecordingNodeLoader(bool takes) : _takes(takes) {}

protected:
    rook::Node* createNode(rook::Node*, rookbuilder::RKBReader*) override
    {
        RecordingNode* node = RecordingNode::create();
        node->takes = _takes;
        return node;
    }

private:
    bool _takes;
};
} // namespace

RecordingNode* RecordingNode::create()
{
    auto* node = new RecordingNode();
    node->init();
    node->autorelease();
    return node;
}

bool RecordingNode::knows(const char* name) const
{
    // std::find compares std::string entries with the C string, so names match by their characters
    // and not by address.
    return known.empty() || std::find(known.begin(), known.end(), name) != known.end();
}

bool RecordingNode::assignMemberVariable(rook::Ref*, const char* name, rook::Node* node)
{
    if (!knows(name))
        return false;
    // Recorded before the answer is given, so a node that answers false still shows that it was
    // asked.
    outlets.emplace_back(name, node);
    return takes;
}

bool RecordingNode::assignCustomProperty(rook::Ref*, const char* name, const rook::Value& value)
{
    if (!knows(name))
        return false;
    // A repeated name overwrites the earlier value, whereas the outlets keep every entry.
    customProperties[name] = value;
    return takes;
}

rook::SEL_MenuHandler RecordingNode::resolveMenuItemSelector(rook::Ref*, const char* name)
{
    if (!knows(name))
        return nullptr;
    resolved.push_back(std::string("menu:") + name);
    return RK_MENU_SELECTOR(RecordingNode::onMenu);
}

rook::SEL_CallFuncN RecordingNode::resolveCallFuncSelector(rook::Ref*, const char* name)
{
    if (!knows(name))
        return nullptr;
    resolved.push_back(std::string("keyframe:") + name);
    return RK_CALLFUNCN_SELECTOR(RecordingNode::onKeyframe);
}

rook::extension::Control::Handler RecordingNode::resolveControlSelector(rook::Ref*, const char* name)
{
    if (!knows(name))
        return nullptr;
    resolved.push_back(std::string("control:") + name);
    return static_cast<rook::extension::Control::Handler>(&RecordingNode::onControl);
}

void RecordingNode::nodeLoaded(rook::Node* node, rookbuilder::NodeLoader*)
{
    loaded.push_back(node);
}

void RecordingNode::onMenu(rook::Ref* sender)
{
    calls.push_back("menu");
    senders.push_back(sender);
}

void RecordingNode::onKeyframe(rook::Node* node)
{
    calls.push_back("keyframe");
    senders.push_back(node);
}

void RecordingNode::onControl(rook::Ref* sender, rook::extension::Control::EventType event)
{
    calls.push_back("control:" + std::to_string(static_cast<int>(event)));
    senders.push_back(sender);
}

rookbuilder::NodeLoaderLibrary* recordingLibrary()
{
    auto* library = rookbuilder::NodeLoaderLibrary::create();
    library->registerDefaultLoaders();
    // Two loaders of one class, differing only in the answer they hand to their nodes.
    for (bool takes : {true, false}) {
        auto* loader = new RecordingNodeLoader(takes);
        loader->autorelease();
        library->registerLoader(takes ? "RKRecorder" : "RKRefuser", loader);
    }
    return library;
}

void BuilderTest::SetUp()
{
    InkTest::SetUp();
    // Emptied before the directory is added, so that a path found by an earlier test is not used
    // for a file of the same name here.
    rook::FileUtils::getInstance()->purgeCachedEntries();
    rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    log = std::make_unique<LogCapture>();
}

void BuilderTest::TearDown()
{
    InkTest::TearDown();
    rook::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // The scale is static, so a test that sets it to 2 would otherwise double scaled values in the
    // tests after it.
    rookbuilder::RKBReader::setResolutionScale(1.0f);
}

rookbuilder::RKBReader* BuilderTest::newReader(rookbuilder::RKBMemberVariableAssigner* assigner,
                                               rookbuilder::RKBSelectorResolver* resolver,
                                               rookbuilder::NodeLoaderListener* listener)
{
    auto* reader = new rookbuilder::RKBReader(rookbuilder::NodeLoaderLibrary::getInstance(), assigner,
                                              resolver, listener);
    reader->autorelease();
    return reader;
}

rook::Node* BuilderTest::load(const Bytes& bytes, rookbuilder::RKBReader* reader, rook::Ref* owner,
                              const rook::Size& parentSize)
{
    if (!reader)
        reader = newReader();
    auto data = std::make_shared<rook::Data>();
    data->copy(bytes.data(), static_cast<int64_t>(bytes.size()));
    return reader->loadFromData(data, owner, parentSize);
}

void BuilderTest::write(const std::string& relative, const RkbiDocument& document)
{
    const Bytes bytes = document.encode();
    // Built from the iterator pair, so zero bytes in the document are kept and do not end the
    // string.
    dir.write(relative, std::string(bytes.begin(), bytes.end()));
}

void BuilderTest::writeImage(const std::string& relative, int width, int height, RGBA colour)
{
    writePng(dir, relative, std::vector<RGBA>(static_cast<size_t>(width * height), colour), width, height);
}

} // namespace rooktest
