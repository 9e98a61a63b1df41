// The base of every event the event dispatcher delivers.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {

class Node;

class Event : public Ref {
public:
    // Event type codes; the dispatcher finds the listeners of a type under its listener id.
    enum class Type : int {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    explicit Event(Type type);
    ~Event() override;

    Type getType() const { return _type; }

    // Ends the dispatch after the listener now being called.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }

    // The node of the listener being called (null for fixed-priority listeners). Not retained.
    Node* getCurrentTarget() const { return _currentTarget; }
    // Used by the event dispatcher only.
    void setCurrentTarget(Node* target) { _currentTarget = target; }

protected:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace rook
