#include "tests/support/EngineReset.h"

#include "rook/3d/Animation3D.h"
#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Console.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "rook/scene/ActionManager.h"

namespace rooktest {

void resetEngine()
{
    rook::Director* director = rook::Director::getInstance();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // An action manager of its own, whatever a test put in its place; the restart schedules its
    // update. The old one lets its targets go first: a node that is only running an action and
    // the manager it retains would otherwise keep each other.
    director->getActionManager()->removeAllActions();
    auto* actions = new rook::ActionManager();
    director->setActionManager(actions);
    actions->release();
    // The director's own reset: scenes, timers, listeners and the caches it owns.
    director->restart();
    director->mainLoop();
    // The reset keeps the listeners of the dispatcher's internal events; a new process has none.
    for (const char* id : {"event_come_to_foreground", "event_come_to_background", "event_renderer_recreated"})
        director->getEventDispatcher()->removeCustomEventListeners(id);
    // Models, 3D materials and clips are cached apart from the director's caches.
    rook::Sprite3DCache::destroyInstance();
    rook::Sprite3DMaterial::releaseBuiltInMaterial();
    rook::Sprite3DMaterial::releaseCachedMaterial();
    rook::Animation3DCache::getInstance()->removeAllAnimations();
    rook::Configuration::destroyInstance();
    // The director's scheduler runs what the engine hands over to the engine thread and the log
    // goes to its console, as when the director was made (tests hand both elsewhere and back to
    // nothing).
    rook::EngineQueue::setScheduler(director->getScheduler());
    rook::Console::setLogConsole(director->getConsole());
    rook::Image::setDeviceTextureSupport(rook::Image::DeviceTextureSupport());

    director->setDefaultValues();
    director->resume();
    director->setContentScaleFactor(1);
    director->setClearColor(rook::Color4F(0, 0, 0, 1));
    director->getScheduler()->setTimeScale(1);
    director->resetMatrixStack();
    director->setNextDeltaTimeZero(false);
    rook::RKDirectorCaller::destroy();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // Last, so that what ended above still reached a script engine installed by the test.
    rook::ScriptEngineManager::destroyInstance();
}

} // namespace rooktest
