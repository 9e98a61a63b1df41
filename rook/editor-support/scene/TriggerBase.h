// rookstudio::BaseTriggerCondition and rookstudio::BaseTriggerAction: what the game's trigger
// conditions and actions derive from. The game registers each class with rook::ObjectFactory
// under the class name that scene files use; a trigger makes one per entry of its lists and lets
// it read its settings from the scene file (JSON or compact binary). Here a condition holds and
// an action does nothing.
#pragma once

#include <rapidjson/fwd.h>

#include "rook/foundation/Ref.h"

namespace rookstudio {

class RookLoader;
struct stExpRookNode;

class BaseTriggerCondition : public rook::Ref {
public:
    BaseTriggerCondition() = default;
    ~BaseTriggerCondition() override = default;

    virtual bool init() { return true; }
    virtual bool isSatisfied() { return true; }
    // The condition's entry of a JSON scene ("classname" and its settings, "dataitems" in
    // editor files).
    virtual void readSettings(const rapidjson::Value& settings) {}
    // The node after the class name in a compact binary scene's entry.
    virtual void readSettings(RookLoader* loader, stExpRookNode* node) {}
    // The trigger lets go of its parts (the scene is going away).
    virtual void releaseAll() {}
};

class BaseTriggerAction : public rook::Ref {
public:
    BaseTriggerAction() = default;
    ~BaseTriggerAction() override = default;

    virtual bool init() { return true; }
    virtual void perform() {}
    virtual void readSettings(const rapidjson::Value& settings) {}
    virtual void readSettings(RookLoader* loader, stExpRookNode* node) {}
    virtual void releaseAll() {}
};

} // namespace rookstudio
