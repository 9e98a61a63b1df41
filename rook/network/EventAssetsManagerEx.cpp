/*
 * Builds the event an assets manager posts and the listener that receives it. A listener is made
 * by create(), whose init() stores the manager and callback and gives the base class a lambda that
 * forwards matching events to that callback.
 */
#include "rook/network/EventAssetsManagerEx.h"

#include <new>

#include "rook/foundation/StringUtils.h"
#include "rook/network/EventListenerAssetsManagerEx.h"

namespace rook {
namespace extension {

EventAssetsManagerEx::EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager,
                                           const UpdateEventCode& code, const std::string& assetId,
                                           const std::string& message, int curleCode, int curlmCode, float percent,
                                           float percentByFile)
    : EventCustom(eventName)
    , _code(code)
    , _manager(manager)
    , _message(message)
    , _assetId(assetId)
    , _curleCode(curleCode)
    , _curlmCode(curlmCode)
    , _percent(percent)
    , _percentByFile(percentByFile)
{
}

const std::string EventListenerAssetsManagerEx::LISTENER_ID = "__rk_assets_manager_";

EventListenerAssetsManagerEx::EventListenerAssetsManagerEx() = default;

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(
    const AssetsManagerEx* manager, const std::function<void(EventAssetsManagerEx*)>& callback)
{
    auto* listener = new (std::nothrow) EventListenerAssetsManagerEx();
    if (listener && listener->init(manager, callback)) {
        listener->autorelease();
        return listener;
    }
    // Either null, where delete does nothing, or a listener whose init() failed before
    // autorelease() took it over.
    delete listener;
    return nullptr;
}

bool EventListenerAssetsManagerEx::init(const AssetsManagerEx* manager,
                                        const std::function<void(EventAssetsManagerEx*)>& callback)
{
    _assetsManagerEx = manager;
    _onAssetsManagerExEvent = callback;
    // The address keeps managers apart: where "%p" prints 0x5000, the id is
    // "__rk_assets_manager_0x5000".
    const std::string listenerId = LISTENER_ID + StringUtils::format("%p", static_cast<const void*>(manager));
    // The lambda holds a bare this, so it must not outlive the listener.
    return EventListenerCustom::init(listenerId, [this](EventCustom* event) {
        // Another custom event of the same name is not ours.
        if (auto* ours = dynamic_cast<EventAssetsManagerEx*>(event))
            _onAssetsManagerExEvent(ours);
    });
}

// init() does not itself test for a null manager or an empty callback; they are turned down here.
bool EventListenerAssetsManagerEx::checkAvailable()
{
    return EventListenerCustom::checkAvailable() && _assetsManagerEx != nullptr
           && static_cast<bool>(_onAssetsManagerExEvent);
}

// Goes through init() again so that the copy's lambda captures the copy, not this listener.
EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone()
{
    return create(_assetsManagerEx, _onAssetsManagerExEvent);
}

} // namespace extension
} // namespace rook
