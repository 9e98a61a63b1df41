// Every test of the editor formats ends with their managers and caches as a new process has
// them: what one test's files described (armatures, sheets kept for them, layouts, timelines,
// scenes, triggers, actions, language texts) must not answer for the next test's files of the
// same names.
#include <gtest/gtest.h>

#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/scene/LocalizationManager.h"
#include "rook/editor-support/scene/SceneReader.h"

namespace {

class EditorFormatsReset : public ::testing::EmptyTestEventListener {
    // After the fixture has gone (and the director's reset with it).
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        rookstudio::ActionManagerEx::destroyInstance();
        rookstudio::ArmatureDataManager::destroyInstance();
        rookstudio::SceneReader::destroyInstance();
        rookstudio::GUIReader::destroyInstance();
        rook::RSLoader::destroyInstance();
        // The language manager lives for the process; loading no file empties its table, as
        // before any load.
        rookstudio::BinLocalizationManager::getInstance()->loadLanguageFile("");
    }
};

const bool s_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EditorFormatsReset());
    return true;
}();

} // namespace
