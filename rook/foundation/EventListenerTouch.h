// The two touch listeners. A one-by-one listener is asked about each touch separately and
// claims it by answering true when it begins; it then receives that touch's moves and its end,
// and may swallow the touches it claims. An all-at-once listener receives, in one call per
// event, every touch of the event that no one-by-one listener swallowed.
#pragma once

#include <functional>
#include <vector>

#include "rook/foundation/EventListener.h"

namespace rook {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID; // "__rk_touch_one_by_one"

    typedef std::function<bool(Touch*, Event*)> TouchBeganCallback;
    typedef std::function<void(Touch*, Event*)> TouchCallback;

    static EventListenerTouchOneByOne* create();

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    TouchBeganCallback onTouchBegan;
    TouchCallback onTouchMoved;
    TouchCallback onTouchEnded;
    TouchCallback onTouchCancelled;

public:
    // Public for scripts, which make a listener in two steps ("new", then "init").
    EventListenerTouchOneByOne();
    bool init();

private:
    std::vector<Touch*> _claimedTouches; // claimed and not yet ended or cancelled
    bool _needSwallow = false;

    friend class EventDispatcher;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID; // "__rk_touch_all_at_once"

    typedef std::function<void(const std::vector<Touch*>&, Event*)> TouchesCallback;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

public:
    // Public for scripts, which make a listener in two steps ("new", then "init").
    EventListenerTouchAllAtOnce();
    bool init();
};

} // namespace rook
