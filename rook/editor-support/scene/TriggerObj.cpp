/*
 * Builds a trigger from a JSON or compact binary scene entry and runs it when one of its events is
 * dispatched. Both serialize overloads feed addPart, which fills the condition and action lists,
 * and listenTo, which registers one listener per event number. A dispatched event passes through
 * the listener's lambda to conditionsMet and then to runActions. The lambdas hold a bare pointer
 * to the trigger, so the listeners must come off the dispatcher before it dies; releaseAll and the
 * destructor see to that.
 */
#include "rook/editor-support/scene/TriggerObj.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/scene/TriggerMng.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"

namespace rookstudio {

namespace {

constexpr int kListenerPriority = 1;

bool present(const char* text) { return text != nullptr && text[0] != '\0'; }

} // namespace

TriggerObj* TriggerObj::create()
{
    return rook::makeAutoreleased(new (std::nothrow) TriggerObj(), [](TriggerObj* made) { return made->init(); });
}

TriggerObj::~TriggerObj()
{
    // The listeners call this object: none may outlive it.
    if (!_listeners.empty()) {
        // After releaseAll the list is empty, so the dispatcher is not asked for at all.
        rook::EventDispatcher* dispatcher = rook::Director::getInstance()->getEventDispatcher();
        for (rook::EventListenerCustom* listener : _listeners)
            dispatcher->removeEventListener(listener);
    }
}

bool TriggerObj::conditionsMet()
{
    // True for a disabled trigger starts nothing, because runActions tests the flag again.
    if (!_enabled || _conditions.empty())
        return true;
    // The conditions are alternatives: the first that holds ends the loop and the later ones are
    // not asked.
    for (BaseTriggerCondition* condition : _conditions)
        if (condition->isSatisfied())
            return true;
    return false;
}

void TriggerObj::runActions()
{
    if (!_enabled)
        return;
    for (BaseTriggerAction* action : _actions)
        action->perform();
}

void TriggerObj::releaseAll()
{
    for (BaseTriggerCondition* condition : _conditions)
        condition->releaseAll();
    for (BaseTriggerAction* action : _actions)
        action->releaseAll();
    // Dropped while _listeners still holds them; clearing the lists afterwards leaves a second
    // call, or the destructor, nothing to do.
    for (rook::EventListenerCustom* listener : _listeners)
        TriggerMng::getInstance()->dropEventListener(listener);
    _conditions.clear();
    _actions.clear();
    _listeners.clear();
}

void TriggerObj::listenTo(int event)
{
    if (event < 0)
        return;
    // The longest name is "2147483647", 11 bytes with its terminator, as negative numbers have
    // returned above.
    char name[16];
    snprintf(name, sizeof name, "%d", event);
    rook::EventListenerCustom* listener = rook::EventListenerCustom::create(name, [this](rook::EventCustom*) {
        // An action may let the trigger go (a new scene, the manager destroyed).
        retain();
        if (conditionsMet())
            runActions();
        // This may be the last reference, so no member is used after it.
        release();
    });
    if (listener == nullptr)
        return;
    // Kept before it is registered, so that releaseAll and the destructor can find it.
    _listeners.pushBack(listener);
    TriggerMng::getInstance()->listenWithFixedPriority(listener, kListenerPriority);
}

// The settings are read before init, so init can rely on them. A null object, or one of the wrong
// kind for the list, fails the dynamic_cast and is left out. The two branches call `read` with
// different types, which is why the callers pass generic lambdas.
template <class Read>
void TriggerObj::addPart(const char* className, bool condition, const Read& read)
{
    if (!present(className))
        return;
    rook::Ref* object = rook::ObjectFactory::getInstance()->createObject(className);
    if (condition) {
        if (auto* part = dynamic_cast<BaseTriggerCondition*>(object)) {
            read(part);
            part->init();
            _conditions.pushBack(part);
        }
    } else if (auto* part = dynamic_cast<BaseTriggerAction*>(object)) {
        read(part);
        part->init();
        _actions.pushBack(part);
    }
}

void TriggerObj::serialize(const rapidjson::Value& value)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    _id = unsigned(json->getIntValue(value, "id"));
    for (const char* list : {"conditions", "actions"}) {
        const bool conditions = strcmp(list, "conditions") == 0;
        const int count = json->getArrayCount(value, list);
        for (int i = 0; i < count; ++i) {
            const rapidjson::Value& element = json->getChildFromArray(value, list, i);
            addPart(json->getStringValue(element, "classname"), conditions,
                    [&element](auto* part) { part->readSettings(element); });
        }
    }
    // Events come last, so the lists are filled when listening starts. An entry {"id": 3} listens
    // to the custom event "3".
    const int events = json->getArrayCount(value, "events");
    for (int i = 0; i < events; ++i)
        listenTo(json->getIntValue(json->getChildFromArray(value, "events", i), "id"));
}

// Members are found by name and handled in stored order, but inside an element position counts:
// the first child holds the class name or event number, the second, if there is one, the settings.
void TriggerObj::serialize(RookLoader* loader, stExpRookNode* node)
{
    stExpRookNode* members = node->getChildRecords(loader);
    for (int i = 0; i < node->getChildCount(); ++i) {
        stExpRookNode* member = &members[i];
        const char* key = member->getName(loader);
        stExpRookNode* elements = member->getChildRecords(loader);
        if (strcmp(key, "id") == 0) {
            const char* text = member->getValue(loader);
            // An empty id leaves _id at 0xFFFFFFFF.
            if (present(text))
                _id = unsigned(atoi(text));
        } else if (strcmp(key, "conditions") == 0 || strcmp(key, "actions") == 0) {
            // The key is one of two words here, so its first letter tells them apart.
            const bool conditions = key[0] == 'c';
            for (int e = 0; e < member->getChildCount(); ++e) {
                if (elements[e].getChildCount() < 1)
                    continue;
                stExpRookNode* parts = elements[e].getChildRecords(loader);
                stExpRookNode* settings = elements[e].getChildCount() > 1 ? &parts[1] : nullptr;
                addPart(parts[0].getValue(loader), conditions, [loader, settings](auto* part) {
                    if (settings != nullptr)
                        part->readSettings(loader, settings);
                });
            }
        } else if (strcmp(key, "events") == 0) {
            for (int e = 0; e < member->getChildCount(); ++e) {
                if (elements[e].getChildCount() < 1)
                    continue;
                const char* text = elements[e].getChildRecords(loader)[0].getValue(loader);
                // Empty text is skipped, since atoi would turn it into event 0.
                if (present(text))
                    listenTo(atoi(text));
            }
        }
    }
}

} // namespace rookstudio
