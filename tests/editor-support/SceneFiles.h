// Scene files of the scene editor written by the tests: JSON text whose members stand where the
// compact binary form reads them by position (a game object's class name second, its children
// 13th and components 14th; the root's game objects 12th, triggers 14th and components 16th; a
// component's class name second, its name third, its file data fourth for an attribute and
// fifth for the others, an audio component's loop sixth and an armature's animation seventh).
// Unused places are filled with members no reader looks at. The same text encoded with the
// compact JSON writer is the binary form.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rooktest {

class TempDir;

struct SceneJson {
    // Members of a game object: key and JSON value text.
    using Members = std::vector<std::pair<std::string, std::string>>;

    static std::string root(const Members& properties, const std::vector<std::string>& gameObjects,
                            const std::vector<std::string>& components, const std::string& triggers = "[]");
    static std::string object(const std::string& name, int tag, const Members& properties,
                              const std::vector<std::string>& gameObjects = {},
                              const std::vector<std::string>& components = {});
    // A component without file data (a controller, or a class that makes none).
    static std::string component(const std::string& type, const std::string& className, const std::string& name);
    // A render or audio component with its file data.
    static std::string fileComponent(const std::string& type, const std::string& className, const std::string& name,
                                     const std::string& path, const std::string& plist = "", int resourceType = 0,
                                     int loop = 0, const std::string& selectedAction = "");
    static std::string attributeComponent(const std::string& name, const std::string& path, int resourceType = 0);
};

// What the test scenes use, written into the directory: hero.png (4 x 4, red), stats.json
// ({"hp": 7, "hero": "Ana", "speed": 1.5, "brave": true, "nothing": null}), sheet.plist with its
// sheet.png (frame "green", 2 x 3).
void writeSceneResources(const TempDir& dir);

} // namespace rooktest
