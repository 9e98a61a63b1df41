/*
 * Builds scene JSON by joining strings, so member order is exactly the order of the text. Callers
 * work from the inside out: component texts go into an object's list, object texts into a parent
 * object or the root. Each builder puts its named members first, pads them to a fixed count, then
 * appends the lists that a positional reader must find. The resources written at the end are the
 * ones such scenes name in their file data.
 */
#include "tests/editor-support/SceneFiles.h"

#include <gtest/gtest.h>

#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

namespace rooktest {

namespace {

// Nothing is escaped, so a quote or backslash in the text would break the JSON.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string list(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + items[i];
    return text + "]";
}

// The members in order, padded with unread members up to `count`.
std::string members(SceneJson::Members fields, size_t count)
{
    // EXPECT_LE reports the excess but does not stop: no padding is added, and every later member
    // moves out of place.
    EXPECT_LE(fields.size(), count) << "too many members before a member read by position";
    for (size_t i = fields.size(); i < count; ++i)
        fields.push_back({"unused" + std::to_string(i), "0"});
    std::string text;
    // Each member ends with a comma, so the caller must append at least one more. Values go in as
    // raw JSON text, so strings must arrive already quoted.
    for (const auto& field : fields)
        text += quoted(field.first) + ": " + field.second + ", ";
    return text;
}

} // namespace

std::string SceneJson::root(const Members& properties, const std::vector<std::string>& gameObjects,
                            const std::vector<std::string>& components, const std::string& triggers)
{
    Members head = {{"classname", quoted("RKNode")}};
    head.insert(head.end(), properties.begin(), properties.end());
    // With classname and three properties, unused4 to unused10 fill up to 11, which makes
    // gameobjects the 12th member. The version and unused14 hold places 13 and 15, keeping
    // components 16th.
    return "{" + members(head, 11) + "\"gameobjects\": " + list(gameObjects) + ", \"version\": \"1.0.0.0\", " +
           "\"Triggers\": " + triggers + ", \"unused14\": 0, \"components\": " + list(components) + "}";
}

std::string SceneJson::object(const std::string& name, int tag, const Members& properties,
                              const std::vector<std::string>& gameObjects, const std::vector<std::string>& components)
{
    Members head = {{"name", quoted(name)}, {"classname", quoted("RKNode")}, {"objecttag", std::to_string(tag)}};
    head.insert(head.end(), properties.begin(), properties.end());
    // Three fixed members and seven properties make 10, so unused10 and unused11 are added and
    // gameobjects comes 13th.
    return "{" + members(head, 12) + "\"gameobjects\": " + list(gameObjects) + ", \"components\": " +
           list(components) + "}";
}

std::string SceneJson::component(const std::string& type, const std::string& className, const std::string& name)
{
    return "{\"__type\": " + quoted(type) + ", \"classname\": " + quoted(className) + ", \"name\": " + quoted(name) + "}";
}

namespace {

std::string fileData(const std::string& path, const std::string& plist, int resourceType)
{
    return "{\"path\": " + quoted(path) + ", \"plistFile\": " + quoted(plist) +
           ", \"resourceType\": " + std::to_string(resourceType) + "}";
}

} // namespace

std::string SceneJson::fileComponent(const std::string& type, const std::string& className, const std::string& name,
                                     const std::string& path, const std::string& plist, int resourceType, int loop,
                                     const std::string& selectedAction)
{
    // The filler unused3 takes the fourth place and pushes fileData to the fifth;
    // attributeComponent has no filler, so its fileData stays fourth.
    return "{\"__type\": " + quoted(type) + ", \"classname\": " + quoted(className) + ", \"name\": " + quoted(name) +
           ", \"unused3\": 0, \"fileData\": " + fileData(path, plist, resourceType) + ", \"loop\": " +
           std::to_string(loop) + ", \"selectedactionname\": " + quoted(selectedAction) + "}";
}

std::string SceneJson::attributeComponent(const std::string& name, const std::string& path, int resourceType)
{
    return "{\"__type\": \"ComAttribute\", \"classname\": \"RKComAttribute\", \"name\": " + quoted(name) +
           ", \"fileData\": " + fileData(path, "", resourceType) + "}";
}

void writeSceneResources(const TempDir& dir)
{
    writePng(dir, "hero.png", std::vector<RGBA>(16, RGBA{255, 0, 0, 255}), 4, 4);
    dir.write("stats.json", R"({"hp": 7, "hero": "Ana", "speed": 1.5, "brave": true, "nothing": null})");
    writePng(dir, "sheet.png", std::vector<RGBA>(8 * 8, RGBA{0, 255, 0, 255}), 8, 8);
    SheetFrame green;
    // A render component reaches this frame by giving "green" as its path and sheet.plist as its
    // plist.
    green.name = "green";
    green.rect = rook::Rect(0, 0, 2, 3);
    green.sourceSize = rook::Size(2, 3);
    writePlist(dir, "sheet.plist", sheetDictionary(0, {green}));
}

} // namespace rooktest
