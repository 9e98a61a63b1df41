// The clickable child of a Menu. The menu calls selected() when a touch lands on the item,
// unselected() when the touch leaves it or ends, and activate() when the touch ends on it;
// activation calls the item's callback and, for items driven by Lua, hands the click to the
// script engine (whose side calls the handler the script registered for taps).
#pragma once

#include <functional>
#include <string>

#include "rook/scene/Node.h"

namespace rook {

// Called with the item that was activated.
typedef std::function<void(Ref*)> MenuCallback;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);

    std::string getDescription() const override;

    // Calls the callback and sends the script click; nothing while disabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return _selected; }

    // ---- not virtual ----
    // The item's content rectangle in its parent's space (position less the anchor offset).
    Rect rect() const;
    void setCallback(const MenuCallback& callback) { _callback = callback; }
    const MenuCallback& getCallback() const { return _callback; }

    bool initWithCallback(const MenuCallback& callback);

    // Only constructs; create or an init makes the object usable.
    MenuItem() = default;

protected:
    ~MenuItem() override = default;

    bool _selected = false;
    bool _enabled = false;
    MenuCallback _callback;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(MenuItem);
};

} // namespace rook
