// Scene files, JSON widget files and binary language tables, read from a file of the input's
// bytes (the readers open files by name). Scenes: byte 0 bit 0 picks the form (JSON or compact
// binary) and bit 1 the attach mode; the scene's nodes are looked up by tag and the trigger
// events 0 to 9 dispatched. Widget files: every version's reader, and the file's animations
// played, stepped and jumped. Language tables: a table that loads gives each key the text of its
// last entry; one that does not leaves every key its own text.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"
#include "tests/fuzz/targets/FuzzGL.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/actions/ActionObject.h"
#include "rook/editor-support/formats/LanguageTable_generated.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/scene/LocalizationManager.h"
#include "rook/editor-support/scene/SceneReader.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/scene/Node.h"
#include "rook/widgets/Widget.h"

namespace {

// The input's bytes as a file of the name in a directory of the run; empty when it cannot be
// written.
std::string writeInput(const char* name, const uint8_t* data, size_t size)
{
    static FuzzDirectory directory("rookfuzz-scene");
    const std::string path = directory.path() + name;
    return !directory.path().empty() && fuzzWriteFile(path, data, size) ? path : std::string();
}

} // namespace

int fuzzSceneFile(const uint8_t* data, size_t size)
{
    if (size == 0 || !fuzzGLContext())
        return 0;
    const bool binary = (data[0] & 1) != 0;
    const auto mode = (data[0] & 2) != 0 ? rookstudio::SceneReader::ATTACH_RENDER_NODE
                                         : rookstudio::SceneReader::ATTACH_EMPTY_NODE;
    const std::string path = writeInput(binary ? "scene.rsb" : "scene.json", data + 1, size - 1);
    if (path.empty())
        return 0;
    rookstudio::SceneReader* reader = rookstudio::SceneReader::getInstance();
    reader->setTarget([](rook::Ref*, void*) {});
    if (rook::Node* root = reader->createNodeWithSceneFile(path, mode)) {
        for (int tag : {-1, 0, 1, 7})
            reader->getNodeByTag(tag);
        root->retain();
        for (char event = '0'; event <= '9'; ++event)
            rook::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(std::string(1, event));
        root->release();
    }
    rookstudio::SceneReader::destroyInstance();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

int fuzzWidgetFileJson(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    const std::string path = writeInput("widget.json", data, size);
    if (path.empty())
        return 0;
    rook::ui::Widget* root = rookstudio::GUIReader::getInstance()->widgetFromJsonFile(path.c_str());
    if (root != nullptr) {
        rookstudio::ActionManagerEx* actions = rookstudio::ActionManagerEx::getInstance();
        for (const char* name : {"a", "move", ""}) {
            rookstudio::ActionObject* action = actions->playActionByName("widget.json", name);
            if (action == nullptr)
                continue;
            action->simulationActionUpdate(1.0f / 60);
            for (float time : {-1.0f, 0.0f, 0.05f, 1.0f, 1e9f})
                action->updateToFrameByTime(time);
            action->stop();
        }
    }
    rookstudio::ActionManagerEx::destroyInstance();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

int fuzzLanguageTable(const uint8_t* data, size_t size)
{
    const std::string path = writeInput("language.lang", data, size);
    if (path.empty())
        return 0;
    rookstudio::BinLocalizationManager* manager = rookstudio::BinLocalizationManager::getInstance();
    const char* absent = "\x01 no key of a table";
    if (!manager->loadLanguageFile(path)) {
        if (manager->lookUpText(absent) != absent)
            abort();
        return 0;
    }
    // Loaded, so a sound table: what each key must give. The copy is aligned as a file's data is.
    const std::vector<uint8_t> bytes(data, data + size);
    flatbuffers::Verifier verifier(bytes.data(), bytes.size());
    if (!flatbuffers::VerifyLanguageTableBuffer(verifier))
        abort();
    std::unordered_map<std::string, std::string> texts;
    for (const flatbuffers::LanguageEntry* entry : *flatbuffers::GetLanguageTable(bytes.data())->entries())
        if (entry->key() != nullptr && entry->key()->size() > 0)
            texts[entry->key()->str()] = entry->text() != nullptr ? entry->text()->str() : std::string();
    for (const auto& text : texts)
        if (manager->lookUpText(text.first) != text.second)
            abort();
    if (texts.count(absent) == 0 && manager->lookUpText(absent) != absent)
        abort();
    return 0;
}
