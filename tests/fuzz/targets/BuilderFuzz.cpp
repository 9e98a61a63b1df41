// Builder files: read through the shared node-loader library, then every sequence of the
// document run on the tree (with a tween, each interrupting the last) and stepped for a few
// moments of the action manager.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzGL.h"

#include <memory>

#include "rook/editor-support/builder/NodeLoaderLibrary.h"
#include "rook/editor-support/builder/RKBAnimationManager.h"
#include "rook/editor-support/builder/RKBReader.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/scene/ActionManager.h"

int fuzzBuilderFile(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    auto* reader = new rookbuilder::RKBReader(rookbuilder::NodeLoaderLibrary::getInstance());
    auto bytes = std::make_shared<rook::Data>();
    bytes->copy(data, static_cast<int64_t>(size));
    rook::Node* root = reader->loadFromData(bytes, nullptr, rook::Size(480, 320));
    if (root != nullptr) {
        root->retain();
        root->onEnter();
        rook::ActionManager* actions = rook::Director::getInstance()->getActionManager();
        rookbuilder::RKBAnimationManager* manager = reader->getAnimationManager();
        const rook::Vector<rookbuilder::RKBSequence*> sequences = manager->getSequences();
        for (rookbuilder::RKBSequence* sequence : sequences) {
            manager->runAnimationsForSequenceIdTweenDuration(sequence->getSequenceId(), 0.25f);
            for (float dt : {0.0f, 1.0f / 60, 0.5f, 2.0f})
                actions->update(dt);
        }
        root->onExit();
        root->cleanup();
        root->release();
    }
    reader->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
