// rookstudio::SceneComponentSource: what the scene reader hands a component so that it reads its
// settings from a scene file: either one JSON object, or the key/value children of the
// component's object in a compact binary document (by position) with their loader.
//
// SceneComponentHead is what the editor's file components (render, attribute, audio) read first
// from it: the class name, the optional name and the file data (path, sprite-sheet list,
// resource type).
#pragma once

#include <rapidjson/fwd.h>

#include <string>

namespace rookstudio {

class RookLoader;
struct stExpRookNode;

struct SceneComponentSource {
    const rapidjson::Value* json = nullptr;
    stExpRookNode* node = nullptr;  // the first child of the component object
    RookLoader* loader = nullptr;
    int childCount = 0;             // children of the component object, from `node` on

    // The value text of child `index` in the compact binary form; null when there is no such
    // child (or the source is JSON).
    const char* binaryValue(int index) const;
    // The child's own children (file data, for one): its first child and their count.
    bool binaryChildren(int index, stExpRookNode** first, int* count) const;
};

struct SceneComponentHead {
    bool hasClassName = false;
    std::string className;
    bool hasName = false;
    std::string name;
    bool hasFileData = false;
    bool hasPath = false;
    std::string path;
    bool hasPlist = false;
    std::string plist;
    int resourceType = -1;

    // Reads the head; `fileDataChild` is the position of the file data among the children of a
    // compact binary component object. In that form a value is present when its text is not
    // empty; in both forms an empty class name or name counts as none.
    static SceneComponentHead read(const SceneComponentSource& source, int fileDataChild);
    // The name the component takes: its "name" when there is one, else its class name.
    const std::string& componentName() const { return hasName ? name : className; }
};

} // namespace rookstudio
