// Editor formats. Compact binary JSON documents: a document that loads is walked whole through
// every node accessor, each object node's members are read as a plain widget's options by the
// widget reader base, and the document is read as a widget file by the widget readers. Binary
// layouts: loaded by the layout loader, and their animation read and played on the tree for a
// few ticks (whole range, named animations, jumps). JSON layouts: loaded with their animation.
// Editor XML layouts: serialized (what the serializer writes must verify) and loaded.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzGL.h"

#include <cstdlib>

#include <flatbuffers/flatbuffers.h>

#include <string>

#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/foundation/Data.h"
#include "rook/editor-support/readers/WidgetPropertiesReader0300.h"
#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/ActionTimelineCache.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/widgets/Widget.h"

namespace {

// Visits every node once; returns the number visited (a loaded document is a tree).
size_t walk(rookstudio::RookLoader* loader, rookstudio::stExpRookNode* node, rook::ui::Widget* widget)
{
    size_t visited = 1;
    const int type = node->getType(loader);
    if (type < rookstudio::kRookNull || type > rookstudio::kRookNumber)
        abort();
    (void)node->getName(loader);
    (void)node->getValue(loader);
    if (type == rookstudio::kRookObject)
        rookstudio::WidgetReader::getInstance()->readBinaryProperties(widget, loader, node);
    rookstudio::stExpRookNode* children = node->getChildRecords(loader);
    for (int i = 0; i < node->getChildCount(); ++i)
        visited += walk(loader, &children[i], widget);
    return visited;
}

} // namespace

int fuzzCompactJson(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    rookstudio::RookLoader loader;
    if (!loader.loadBuffer(data, size))
        return 0;
    rook::ui::Widget* widget = rook::ui::Widget::create();
    // Every record is at least 16 bytes of the input (or of what it inflated to).
    const size_t visited = walk(&loader, loader.getRootNode(), widget);
    if (visited > (size_t(256) << 20) / 16)
        abort();
    rookstudio::WidgetPropertiesReader0300 widgetFile;
    widgetFile.createWidgetFromBinary(&loader, loader.getRootNode(), "fuzz.rsb");
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

namespace {

// Plays an animation on a tree: its whole range, each named animation, then a few jumps.
void play(rookstudio::timeline::ActionTimeline* action, rook::Node* root)
{
    action->startWithTarget(root);
    action->setFrameEventCallFunc([](rookstudio::timeline::Frame*) {});
    action->gotoFrameAndPlay(0);
    for (float delta : {0.0f, 1.0f / 60, 1.0f / 30, 0.5f, 3.0f})
        action->step(delta);
    for (const char* name : {"a", "b", ""}) {
        action->play(name, false);
        action->step(1.0f / 60);
    }
    for (int frame : {-1, 0, 1, 7, 1 << 20})
        action->gotoFrameAndPause(frame);
}

} // namespace

int fuzzBinaryLayout(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    rook::Data buffer;
    buffer.copy(data, int64_t(size));
    rook::Node* root = rook::RSLoader::getInstance()->createNodeFromBuffer(buffer);
    auto* cache = rookstudio::timeline::ActionTimelineCache::getInstance();
    rookstudio::timeline::ActionTimeline* action = cache->buildActionFromBuffer(data, size, "fuzz.rsb");
    if (root != nullptr && action != nullptr)
        play(action, root);
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

int fuzzJsonLayout(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rook::RSLoader* loader = rook::RSLoader::getInstance();
    loader->setJsonPath("");
    rook::Node* root = loader->loadNodeWithContent(text);
    auto* cache = rookstudio::timeline::ActionTimelineCache::getInstance();
    rookstudio::timeline::ActionTimeline* action = cache->createActionFromContent("fuzz.json", text);
    cache->removeAction("fuzz.json");
    if (root != nullptr && action != nullptr)
        play(action, root);
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

int fuzzEditorLayoutXml(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    rookstudio::RsbSerializer* serializer = rookstudio::RsbSerializer::getInstance();
    flatbuffers::FlatBufferBuilder* builder =
        serializer->buildPublishedDocumentFromXml(std::string(reinterpret_cast<const char*>(data), size));
    if (builder == nullptr)
        return 0;
    rook::Data buffer;
    buffer.copy(builder->GetBufferPointer(), int64_t(builder->GetSize()));
    serializer->releaseBuilder();
    // Whatever the serializer writes is a sound layout.
    if (!rook::RSLoader::verifyLayout(buffer.getBytes(), size_t(buffer.getSize()), "serialized"))
        abort();
    rook::RSLoader::getInstance()->createNodeFromBuffer(buffer);
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
