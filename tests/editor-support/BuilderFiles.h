// What the builder-file tests share: reading documents our writer made, from memory or from
// files of a temporary directory on the search path.
#pragma once

#include <memory>
#include <string>

#include <map>
#include <vector>

#include "rook/editor-support/builder/NodeLoader.h"
#include "rook/editor-support/builder/NodeLoaderLibrary.h"
#include "rook/editor-support/builder/NodeLoaderListener.h"
#include "rook/editor-support/builder/RKBMemberVariableAssigner.h"
#include "rook/editor-support/builder/RKBReader.h"
#include "rook/editor-support/builder/RKBSelectorResolver.h"
#include "rook/foundation/Data.h"
#include "rook/scene/Node.h"
#include "tests/support/BuilderFiles.h"
#include "tests/support/Bytes.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace rooktest {

// A node that plays every part a document can give a node or an owner: it takes outlets and
// custom properties, resolves menu, keyframe and control callbacks by name (to handlers that
// record their calls), and hears of loaded nodes. What it takes it records, in order.
class RecordingNode : public rook::Node,
                      public rookbuilder::RKBMemberVariableAssigner,
                      public rookbuilder::RKBSelectorResolver,
                      public rookbuilder::NodeLoaderListener {
public:
    static RecordingNode* create();

    bool assignMemberVariable(rook::Ref* target, const char* name, rook::Node* node) override;
    bool assignCustomProperty(rook::Ref* target, const char* name, const rook::Value& value) override;
    rook::SEL_MenuHandler resolveMenuItemSelector(rook::Ref* target, const char* name) override;
    rook::SEL_CallFuncN resolveCallFuncSelector(rook::Ref* target, const char* name) override;
    rook::extension::Control::Handler resolveControlSelector(rook::Ref* target, const char* name) override;
    void nodeLoaded(rook::Node* node, rookbuilder::NodeLoader* loader) override;

    // The handlers: each records its kind ("menu", "keyframe", "control:<event>") and what it
    // was given.
    void onMenu(rook::Ref* sender);
    void onKeyframe(rook::Node* node);
    void onControl(rook::Ref* sender, rook::extension::Control::EventType event);

    // Names that are taken or resolved; empty: every name.
    std::vector<std::string> known;
    // Whether the assigner calls answer true.
    bool takes = true;
    std::vector<std::pair<std::string, rook::Node*>> outlets;
    std::map<std::string, rook::Value> customProperties;
    std::vector<rook::Node*> loaded;
    // The names resolved, as "<kind>:<name>".
    std::vector<std::string> resolved;
    std::vector<std::string> calls;
    std::vector<rook::Ref*> senders;

private:
    bool knows(const char* name) const;
};

// The shared library's loaders, "RKRecorder" for recording nodes and "RKRefuser" for recording
// nodes that answer false.
rookbuilder::NodeLoaderLibrary* recordingLibrary();

// A director on the headless GL view, a directory of files first on the search path, and the
// engine log captured.
class BuilderTest : public InkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A reader of the shared library (autoreleased), with the interfaces given.
    static rookbuilder::RKBReader* newReader(rookbuilder::RKBMemberVariableAssigner* assigner = nullptr,
                                             rookbuilder::RKBSelectorResolver* resolver = nullptr,
                                             rookbuilder::NodeLoaderListener* listener = nullptr);
    // The document read from memory by the reader (a new one when null).
    rook::Node* load(const Bytes& bytes, rookbuilder::RKBReader* reader = nullptr, rook::Ref* owner = nullptr,
                     const rook::Size& parentSize = rook::Size(960, 640));
    rook::Node* load(const RkbiDocument& document, rookbuilder::RKBReader* reader = nullptr,
                     rook::Ref* owner = nullptr, const rook::Size& parentSize = rook::Size(960, 640))
    {
        return load(document.encode(), reader, owner, parentSize);
    }
    // Writes a document below the directory.
    void write(const std::string& relative, const RkbiDocument& document);
    // Writes a solid PNG of w x h pixels below the directory.
    void writeImage(const std::string& relative, int width, int height,
                    RGBA colour = RGBA{255, 255, 255, 255});

    // Starts a new capture of the log.
    void restartLog()
    {
        log.reset();
        log = std::make_unique<LogCapture>();
    }

    TempDir dir;
    std::unique_ptr<LogCapture> log;
};

} // namespace rooktest
