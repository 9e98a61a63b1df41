// Receives the events of one assets manager: its listener id is the name under which that
// manager posts them. It does not retain the manager.
#pragma once

#include <functional>

#include "rook/foundation/EventListenerCustom.h"

namespace rook {
namespace extension {

class AssetsManagerEx;
class EventAssetsManagerEx;

class EventListenerAssetsManagerEx : public EventListenerCustom {
public:
    // "__rk_assets_manager_": with the manager's address ("%p") it names the manager's events.
    static const std::string LISTENER_ID;

    // Autoreleased; null when it cannot be made.
    static EventListenerAssetsManagerEx* create(const AssetsManagerEx* manager,
                                                const std::function<void(EventAssetsManagerEx*)>& callback);

    bool checkAvailable() override;
    EventListenerAssetsManagerEx* clone() override;

    EventListenerAssetsManagerEx();
    bool init(const AssetsManagerEx* manager, const std::function<void(EventAssetsManagerEx*)>& callback);

private:
    std::function<void(EventAssetsManagerEx*)> _onAssetsManagerExEvent;
    const AssetsManagerEx* _assetsManagerEx = nullptr;
};

} // namespace extension
} // namespace rook
