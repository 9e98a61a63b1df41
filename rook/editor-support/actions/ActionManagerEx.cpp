#include "rook/editor-support/actions/ActionManagerEx.h"

#include <rapidjson/document.h>

#include <cstring>
#include <new>

#include "rook/editor-support/actions/ActionObject.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RookLoader.h"

namespace rookstudio {

namespace {

ActionManagerEx* s_manager = nullptr;

} // namespace

ActionManagerEx* ActionManagerEx::getInstance()
{
    if (s_manager == nullptr)
        s_manager = new (std::nothrow) ActionManagerEx();
    return s_manager;
}

void ActionManagerEx::destroyInstance()
{
    if (s_manager == nullptr)
        return;
    s_manager->releaseActions();
    ActionManagerEx* manager = s_manager;
    s_manager = nullptr;
    manager->release();
}

ActionManagerEx::~ActionManagerEx() = default;

std::string ActionManagerEx::baseName(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ActionManagerEx::loadActionsFromJson(const char* fileName, const rapidjson::Value& value, rook::Ref* root,
                                          int studioVersion)
{
    _studioVersion = studioVersion;
    JsonValueHelper* json = JsonValueHelper::getInstance();
    rook::Vector<ActionObject*> actions;
    const int count = json->getArrayCount(value, "actionlist");
    for (int i = 0; i < count; ++i) {
        ActionObject* action = ActionObject::create();
        action->loadFromJson(json->getChildFromArray(value, "actionlist", i), root);
        actions.pushBack(action);
    }
    _actions[baseName(fileName)] = std::move(actions);
}

void ActionManagerEx::loadActionsFromBinary(const char* fileName, rook::Ref* root, RookLoader* loader,
                                            stExpRookNode* node)
{
    rook::Vector<ActionObject*> actions;
    stExpRookNode* members = node->getChildRecords(loader);
    for (int i = 0; i < node->getChildCount(); ++i) {
        if (strcmp(members[i].getName(loader), "actionlist") != 0)
            continue;
        stExpRookNode* elements = members[i].getChildRecords(loader);
        for (int j = 0; j < members[i].getChildCount(); ++j) {
            ActionObject* action = ActionObject::create();
            action->loadFromBinary(loader, &elements[j], root);
            actions.pushBack(action);
        }
        break;
    }
    _actions[baseName(fileName)] = std::move(actions);
}

ActionObject* ActionManagerEx::getActionByName(const char* fileName, const char* actionName)
{
    auto it = _actions.find(baseName(fileName));
    if (it == _actions.end() || actionName == nullptr)
        return nullptr;
    for (ActionObject* action : it->second)
        if (strcmp(action->getName(), actionName) == 0)
            return action;
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const char* fileName, const char* actionName)
{
    ActionObject* action = getActionByName(fileName, actionName);
    if (action != nullptr)
        action->play();
    return action;
}

ActionObject* ActionManagerEx::playActionByName(const char* fileName, const char* actionName,
                                                rook::CallFunc* endCallback)
{
    ActionObject* action = getActionByName(fileName, actionName);
    if (action != nullptr)
        action->play(endCallback);
    return action;
}

ActionObject* ActionManagerEx::stopActionByName(const char* fileName, const char* actionName)
{
    ActionObject* action = getActionByName(fileName, actionName);
    if (action != nullptr)
        action->stop();
    return action;
}

void ActionManagerEx::releaseActions()
{
    for (auto& entry : _actions)
        for (ActionObject* action : entry.second)
            action->stop();
    _actions.clear();
}

} // namespace rookstudio
