// rookstudio::ActionManagerEx: keeps the animations of the widget files of the editor's older
// form. Loading a file hands its "animation" section here; the animations are kept under the
// file's base name (the part after the last '/'), so ui/main.json and main.json share one
// entry, and a later load of that name replaces them. Game code plays and stops them by file and
// animation name.
#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <unordered_map>

#include "rook/editor-support/actions/ActionObject.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {
class CallFunc;
}

namespace rookstudio {

class RookLoader;
struct stExpRookNode;

class ActionManagerEx : public rook::Ref {
public:
    static ActionManagerEx* getInstance();
    // Stops and forgets every animation, then deletes the manager.
    static void destroyInstance();

    // Reads the "actionlist" of the JSON animation section of a file whose root widget is `root`.
    void loadActionsFromJson(const char* fileName, const rapidjson::Value& value, rook::Ref* root, int studioVersion);
    // Reads the first "actionlist" under the compact binary node (none: the file has no
    // animations).
    void loadActionsFromBinary(const char* fileName, rook::Ref* root, RookLoader* loader, stExpRookNode* node);

    // The file's first animation of that name; null when the file or the name is unknown.
    ActionObject* getActionByName(const char* fileName, const char* actionName);
    ActionObject* playActionByName(const char* fileName, const char* actionName);
    ActionObject* playActionByName(const char* fileName, const char* actionName, rook::CallFunc* endCallback);
    ActionObject* stopActionByName(const char* fileName, const char* actionName);
    // Stops every animation of every file and forgets them.
    void releaseActions();

    int getStudioVersionNumber() const { return _studioVersion; }

    ~ActionManagerEx() override;

private:
    ActionManagerEx() = default;

    static std::string baseName(const char* fileName);

    std::unordered_map<std::string, rook::Vector<ActionObject*>> _actions;
    int _studioVersion = 0;
};

} // namespace rookstudio
