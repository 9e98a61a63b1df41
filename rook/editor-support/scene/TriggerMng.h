// rookstudio::TriggerMng: receives the triggers of the scenes the scene reader reads. While a
// script engine is set (always, once the game has started) the game's scripts implement the
// triggers: the scene's "Triggers" array goes to them as compact JSON text through the script
// engine's editor configuration hook (the script function "__onParseConfig", kind 1), and no
// trigger object is made. Without a script engine the manager builds the trigger objects, which
// listen to their events on the event dispatcher it holds.
#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <unordered_map>

#include "rook/editor-support/scene/TriggerObj.h"

namespace rook {
class EventDispatcher;
class EventListener;
} // namespace rook

namespace rookstudio {

class Armature;

// Relays the movement events of an armature to triggers; owned by the manager.
class ArmatureMovementRelay {
public:
    virtual ~ArmatureMovementRelay() = default;
};

class TriggerMng {
public:
    static TriggerMng* getInstance();
    // Lets every trigger go (each releases its parts and stops listening), then deletes the
    // manager.
    static void destroyInstance();

    // The triggers of a JSON scene (its root object).
    void loadTriggers(const rapidjson::Value& root);
    // The triggers of a compact binary scene: `children` are the root object's `count` children.
    void loadTriggers(RookLoader* loader, stExpRookNode* children, int count);

    // The first trigger loaded with the id; null when there is none.
    TriggerObj* getTriggerObj(unsigned int id) const;

    // The trigger array of a compact binary scene as the JSON array the scripts receive.
    static void convertBinaryTriggersToJson(RookLoader* loader, stExpRookNode* triggers, rapidjson::Document& document);

    // Keeps the relay of an armature (replacing and deleting an earlier one), and lets it go.
    void addArmatureRelay(Armature* armature, ArmatureMovementRelay* relay);
    void releaseArmatureRelay(Armature* armature);

    void dropEventListener(rook::EventListener* listener);
    void listenWithFixedPriority(rook::EventListener* listener, int priority);

    virtual ~TriggerMng();

    TriggerMng(const TriggerMng&) = delete;
    TriggerMng& operator=(const TriggerMng&) = delete;

private:
    TriggerMng();

    // Hands the text to the script engine's editor configuration hook; false without an engine.
    static bool forwardToScripts(const rapidjson::Value& triggers);
    void keep(TriggerObj* trigger);

    std::unordered_map<unsigned int, TriggerObj*> _triggers; // the first of each id
    rook::Vector<TriggerObj*> _loaded;                        // every trigger loaded, retained
    std::unordered_map<Armature*, ArmatureMovementRelay*> _relays;
    rook::EventDispatcher* _eventDispatcher = nullptr;        // retained
};

} // namespace rookstudio
