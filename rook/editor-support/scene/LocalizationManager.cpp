/*
 * Fills a key-to-text map from a verified binary language table and answers lookups from it,
 * falling back to the key. Callers reach a manager through LocalizationSwitch, which settles on
 * the single binary manager at first use and remembers it.
 */
#include "rook/editor-support/scene/LocalizationManager.h"

#include <new>

#include "rook/editor-support/formats/LanguageTable_generated.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {

namespace {
ILocalizationManager* s_activeManager = nullptr;
}

BinLocalizationManager::BinLocalizationManager() { _languageData.max_load_factor(1.0f); }

BinLocalizationManager* BinLocalizationManager::getInstance()
{
    static BinLocalizationManager* instance = new (std::nothrow) BinLocalizationManager();
    return instance;
}

bool BinLocalizationManager::loadLanguageFile(const std::string& fileName)
{
    _languageData.clear();
    const rook::Data data = rook::FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.isNull())
        return false;
    // Verification comes before any access, because the generated accessors follow offsets stored
    // in the buffer without checking them.
    flatbuffers::Verifier verifier(data.getBytes(), size_t(data.getSize()));
    if (!flatbuffers::VerifyLanguageTableBuffer(verifier)) {
        rook::log("rookstudio: language file %s refused: not a sound language table", fileName.c_str());
        return false;
    }
    const auto* entries = flatbuffers::GetLanguageTable(data.getBytes())->entries();
    if (entries == nullptr || entries->size() == 0)
        return false;
    for (const flatbuffers::LanguageEntry* entry : *entries) {
        if (entry == nullptr || entry->key() == nullptr || entry->key()->size() == 0)
            continue;
        // Key and text are copied, since the buffer goes away when this method returns. An entry
        // without text is stored as an empty string, so looking it up shows nothing instead of the
        // key.
        _languageData[entry->key()->str()] = entry->text() != nullptr ? entry->text()->str() : std::string();
    }
    return true;
}

std::string BinLocalizationManager::lookUpText(const std::string& key) const
{
    // Before a table is loaded, or after a failed load, every key comes back unchanged.
    if (_languageData.empty())
        return key;
    auto it = _languageData.find(key);
    return it != _languageData.end() ? it->second : key;
}

ILocalizationManager* LocalizationSwitch::activeManager()
{
    if (s_activeManager == nullptr)
        s_activeManager = BinLocalizationManager::getInstance();
    return s_activeManager;
}

} // namespace rookstudio
