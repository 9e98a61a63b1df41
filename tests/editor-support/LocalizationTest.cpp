// The binary localisation manager over language files written with our schema's builder.
#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <string>
#include <utility>
#include <vector>

#include "rook/editor-support/formats/LanguageTable_generated.h"
#include "rook/editor-support/scene/LocalizationManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;

namespace {

std::string languageFile(const std::vector<std::pair<std::string, std::string>>& entries)
{
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<flatbuffers::LanguageEntry>> offsets;
    for (const auto& e : entries)
        offsets.push_back(flatbuffers::CreateLanguageEntryDirect(builder, e.first.c_str(), e.second.c_str()));
    builder.Finish(flatbuffers::CreateLanguageTable(builder, builder.CreateVector(offsets)));
    return std::string(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
}

} // namespace

TEST(Localization, LooksUpTextsOfTheLoadedLanguage)
{
    rooktest::TempDir dir;
    BinLocalizationManager* manager = BinLocalizationManager::getInstance();
    ILocalizationManager* active = LocalizationSwitch::activeManager();
    EXPECT_EQ(static_cast<ILocalizationManager*>(manager), active);
    EXPECT_EQ(active, LocalizationSwitch::activeManager());

    // Before any load every key is its own text.
    EXPECT_EQ("OK", active->lookUpText("OK"));

    const std::string german = dir.write("de.lang", languageFile({{"OK", "Yes"}, {"OK", "Ja"}, {"", "hidden"},
                                                                  {"Cancel", "Abbrechen"}}));
    ASSERT_TRUE(manager->loadLanguageFile(german));
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {{"OK", "Ja"}, {"Cancel", "Abbrechen"}, {"", ""}, {"Missing", "Missing"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.text, active->lookUpText(c.key)) << c.key;

    // Each load replaces the whole table.
    const std::string french = dir.write("fr.lang", languageFile({{"Cancel", "Annuler"}}));
    ASSERT_TRUE(manager->loadLanguageFile(french));
    EXPECT_EQ("OK", active->lookUpText("OK"));
    EXPECT_EQ("Annuler", active->lookUpText("Cancel"));
}

TEST(Localization, FailedLoadsLeaveTheTableEmpty)
{
    rooktest::TempDir dir;
    BinLocalizationManager* manager = BinLocalizationManager::getInstance();
    const std::string good = languageFile({{"OK", "Ja"}});
    std::string cut = good.substr(0, good.size() - 6);
    std::string forged = good;
    forged[0] = char(0xF0);  // root offset far outside the buffer

    struct Case {
        const char* what;
        std::string path;
        bool logged;
    } cases[] = {
        {"no entries", dir.write("empty.lang", languageFile({})), false},
        {"missing file", dir.path() + "missing.lang", false},
        {"cut short", dir.write("cut.lang", cut), true},
        {"forged root offset", dir.write("forged.lang", forged), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(manager->loadLanguageFile(dir.write("ok.lang", good)));
        ASSERT_EQ("Ja", manager->lookUpText("OK"));
        rooktest::LogCapture log;
        EXPECT_FALSE(manager->loadLanguageFile(c.path)) << c.what;
        EXPECT_EQ("OK", manager->lookUpText("OK")) << c.what;
        EXPECT_EQ(c.logged, log.contains("language file")) << c.what;
    }
}
