/*
 * Loads a scene's triggers in one of two ways, chosen by whether a script engine is set. Without
 * one, each entry becomes a TriggerObj that reads itself and is then kept by id and in load order.
 * With one, the triggers go to the engine as JSON text, and a compact binary scene is first
 * converted to that JSON shape. The manager also holds the event dispatcher used to add and remove
 * listeners, and owns one movement relay per armature. Teardown has an order: triggers release
 * their parts while the manager still exists, then the manager goes.
 */
#include "rook/editor-support/scene/TriggerMng.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/StringUtils.h"

namespace rookstudio {

namespace {

TriggerMng* s_manager = nullptr;

// Position of the trigger array among the children of a compact binary scene's root.
constexpr int kTriggersChild = 13;

bool present(const char* text) { return text != nullptr && text[0] != '\0'; }

rook::ScriptEngineProtocol* scriptEngine() { return rook::ScriptEngineManager::getInstance()->getScriptEngine(); }

// A data item's value: text stays text; a number is an integer when it is one (in single
// precision), else the number in single precision.
rapidjson::Value itemValue(RookLoader* loader, stExpRookNode* node, rapidjson::Document::AllocatorType& allocator)
{
    const char* text = node->getValue(loader);
    if (node->getType(loader) == kRookString)
        return rapidjson::Value(text, allocator);
    // "3" and "3.0" both become the integer 3, because the two parses agree; "2.5" gives 2 against
    // 2.5 and stays a number. Large integers survive the float comparison: "16777217" rounds to
    // 16777216 on both sides, and the integer 16777217 is stored. A tiny value such as
    // "0.00000001" lies within the tolerance and becomes 0.
    const int integer = atoi(text);
    const float number = float(rook::utils::atof(text));
    if (std::fabs(float(integer) - number) < 1e-7f)
        return rapidjson::Value(integer);
    return rapidjson::Value(number);
}

// One condition or action: its class name and its data items.
rapidjson::Value convertPart(RookLoader* loader, stExpRookNode* part, rapidjson::Document::AllocatorType& allocator)
{
    rapidjson::Value object(rapidjson::kObjectType);
    stExpRookNode* fields = part->getChildRecords(loader);
    for (int i = 0; i < part->getChildCount(); ++i) {
        const char* key = fields[i].getName(loader);
        if (is(key, "classname")) {
            const char* value = fields[i].getValue(loader);
            if (present(value))
                object.AddMember("classname", rapidjson::Value(value, allocator), allocator);
        } else if (is(key, "dataitems")) {
            rapidjson::Value items(rapidjson::kArrayType);
            stExpRookNode* entries = fields[i].getChildRecords(loader);
            for (int e = 0; e < fields[i].getChildCount(); ++e) {
                rapidjson::Value item(rapidjson::kObjectType);
                stExpRookNode* values = entries[e].getChildRecords(loader);
                for (int v = 0; v < entries[e].getChildCount(); ++v) {
                    const char* value = values[v].getValue(loader);
                    if (!present(value))
                        continue;
                    // Whatever is not named "key" is stored as the value: a key of "Tag" with the
                    // number 5 beside it becomes {"key":"Tag","value":5}. Empty texts were skipped
                    // above, but the item is still pushed, so it may lack either member.
                    if (is(values[v].getName(loader), "key"))
                        item.AddMember("key", rapidjson::Value(value, allocator), allocator);
                    else
                        item.AddMember("value", itemValue(loader, &values[v], allocator), allocator);
                }
                items.PushBack(item, allocator);
            }
            object.AddMember("dataitems", items, allocator);
        }
    }
    return object;
}

} // namespace

TriggerMng* TriggerMng::getInstance()
{
    if (s_manager == nullptr)
        s_manager = new (std::nothrow) TriggerMng();
    return s_manager;
}

void TriggerMng::destroyInstance()
{
    if (s_manager == nullptr)
        return;
    // The triggers still reach the manager while they let go of their listeners.
    for (TriggerObj* trigger : s_manager->_loaded)
        trigger->releaseAll();
    // Until the pointer is cleared, getInstance still answers with the manager being deleted, so a
    // call from a trigger's destructor does not create a second one.
    delete s_manager;
    s_manager = nullptr;
}

TriggerMng::TriggerMng() : _eventDispatcher(rook::Director::getInstance()->getEventDispatcher())
{
    if (_eventDispatcher != nullptr)
        _eventDispatcher->retain();
}

TriggerMng::~TriggerMng()
{
    // The triggers are dropped while the dispatcher is still held, so that a listener removed at
    // this point still reaches it. The relays are plain owned pointers and are deleted by hand.
    _triggers.clear();
    _loaded.clear();
    for (auto& entry : _relays)
        delete entry.second;
    _relays.clear();
    if (_eventDispatcher != nullptr)
        _eventDispatcher->release();
}

TriggerObj* TriggerMng::getTriggerObj(unsigned int id) const
{
    auto it = _triggers.find(id);
    return it != _triggers.end() ? it->second : nullptr;
}

void TriggerMng::keep(TriggerObj* trigger)
{
    // A trigger whose id came before is not reachable by id; it still listens and is kept.
    _triggers.emplace(trigger->getTriggerId(), trigger);
    _loaded.pushBack(trigger);
}

bool TriggerMng::forwardToScripts(const rapidjson::Value& triggers)
{
    // The buffer owns the text, so it has to outlive the parseConfig call's argument. The result
    // is false without an engine; the loaders here do not look at it.
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    triggers.Accept(writer);
    rook::ScriptEngineProtocol* engine = scriptEngine();
    return engine != nullptr &&
           engine->parseConfig(rook::ScriptEngineProtocol::ConfigType::EDITOR, std::string(text.GetString(), text.GetSize()));
}

void TriggerMng::loadTriggers(const rapidjson::Value& root)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    const int count = json->getArrayCount(root, "Triggers");
    // The engine takes over completely: no TriggerObj is made, so getTriggerObj finds none of
    // these triggers. An empty list is not sent.
    if (scriptEngine() != nullptr) {
        if (count > 0)
            forwardToScripts(json->getChild(root, "Triggers"));
        return;
    }
    for (int i = 0; i < count; ++i) {
        TriggerObj* trigger = TriggerObj::create();
        if (trigger == nullptr)
            continue;
        // Has to come before keep, which files the trigger under the id read here. Triggers of
        // earlier scenes are left in place, so if two scenes use id 7, getTriggerObj(7) answers
        // with the earlier one.
        trigger->serialize(json->getChildFromArray(root, "Triggers", i));
        keep(trigger);
    }
}

void TriggerMng::loadTriggers(RookLoader* loader, stExpRookNode* children, int count)
{
    // The array is the child at position 13, so a root with 13 or fewer children has none. It is
    // taken by position, without a look at its key.
    if (children == nullptr || count <= kTriggersChild)
        return;
    stExpRookNode* triggers = &children[kTriggersChild];
    const int triggerCount = triggers->getChildCount();
    stExpRookNode* elements = triggers->getChildRecords(loader);
    if (scriptEngine() != nullptr) {
        if (triggerCount > 0) {
            rapidjson::Document document;
            convertBinaryTriggersToJson(loader, triggers, document);
            forwardToScripts(document);
        }
        return;
    }
    for (int i = 0; i < triggerCount; ++i) {
        TriggerObj* trigger = TriggerObj::create();
        if (trigger == nullptr)
            continue;
        trigger->serialize(loader, &elements[i]);
        keep(trigger);
    }
}

void TriggerMng::convertBinaryTriggersToJson(RookLoader* loader, stExpRookNode* triggers, rapidjson::Document& document)
{
    // The values below are built with the document's own allocator, because AddMember and PushBack
    // move them into the document and their memory has to live as long as it does.
    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    document.SetArray();
    stExpRookNode* elements = triggers->getChildRecords(loader);
    for (int t = 0; t < triggers->getChildCount(); ++t) {
        rapidjson::Value trigger(rapidjson::kObjectType);
        stExpRookNode* members = elements[t].getChildRecords(loader);
        for (int m = 0; m < elements[t].getChildCount(); ++m) {
            stExpRookNode* member = &members[m];
            const char* key = member->getName(loader);
            if (is(key, "id")) {
                const char* value = member->getValue(loader);
                if (present(value))
                    trigger.AddMember("id", atoi(value), allocator);
            } else if (is(key, "conditions") || is(key, "actions")) {
                rapidjson::Value parts(rapidjson::kArrayType);
                stExpRookNode* entries = member->getChildRecords(loader);
                for (int e = 0; e < member->getChildCount(); ++e)
                    parts.PushBack(convertPart(loader, &entries[e], allocator), allocator);
                // StringRef keeps the pointer without a copy, which holds because both names are
                // literals. AddMember moves from name and parts and leaves them null, so they are
                // made afresh for each member.
                rapidjson::Value name(rapidjson::StringRef(is(key, "conditions") ? "conditions" : "actions"));
                trigger.AddMember(name, parts, allocator);
            } else if (is(key, "events")) {
                rapidjson::Value events(rapidjson::kArrayType);
                stExpRookNode* entries = member->getChildRecords(loader);
                for (int e = 0; e < member->getChildCount(); ++e) {
                    // Only the first child of an event entry counts, and it must be a non-empty
                    // "id": "3" becomes {"id":3}. Entries that fail this are dropped, so the array
                    // can be shorter than the one in the file.
                    if (entries[e].getChildCount() < 1)
                        continue;
                    stExpRookNode* first = entries[e].getChildRecords(loader);
                    const char* value = first->getValue(loader);
                    if (!is(first->getName(loader), "id") || !present(value))
                        continue;
                    rapidjson::Value event(rapidjson::kObjectType);
                    event.AddMember("id", atoi(value), allocator);
                    events.PushBack(event, allocator);
                }
                trigger.AddMember("events", events, allocator);
            }
        }
        document.PushBack(trigger, allocator);
    }
}

void TriggerMng::addArmatureRelay(Armature* armature, ArmatureMovementRelay* relay)
{
    if (armature == nullptr)
        return;
    // operator[] makes a null slot for a new armature, and deleting null does nothing. Passing the
    // relay already in place must not delete it, hence the comparison.
    ArmatureMovementRelay*& slot = _relays[armature];
    if (slot != relay)
        delete slot;
    slot = relay;
}

void TriggerMng::releaseArmatureRelay(Armature* armature)
{
    if (armature == nullptr)
        return;
    auto it = _relays.find(armature);
    if (it == _relays.end())
        return;
    // The map holds a plain pointer, so erasing the entry alone would leak the relay. The armature
    // serves only as a key and is not dereferenced.
    delete it->second;
    _relays.erase(it);
}

void TriggerMng::dropEventListener(rook::EventListener* listener)
{
    if (_eventDispatcher != nullptr)
        _eventDispatcher->removeEventListener(listener);
}

void TriggerMng::listenWithFixedPriority(rook::EventListener* listener, int priority)
{
    // Without a dispatcher the listener is not registered and the caller is not told.
    if (_eventDispatcher != nullptr)
        _eventDispatcher->addEventListenerWithFixedPriority(listener, priority);
}

} // namespace rookstudio
