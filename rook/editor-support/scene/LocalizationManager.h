// Localised texts of editor layouts. The widget readers pass a text marked as localised as a key
// through the active localisation manager and show what it returns: the text of a loaded
// language table, or the key itself when the table has no text for it.
//
// Binary language files are flatbuffers buffers of (key, text) entries (schema
// formats/schemas/LanguageTable.fbs), checked by the flatbuffers verifier before they are read.
#pragma once

#include <string>
#include <unordered_map>

namespace rookstudio {

class ILocalizationManager {
public:
    virtual ~ILocalizationManager() {}
    virtual bool loadLanguageFile(const std::string& fileName) = 0;
    virtual std::string lookUpText(const std::string& key) const = 0;
};

class BinLocalizationManager : public ILocalizationManager {
public:
    // The single binary manager, made on first use and never destroyed.
    static BinLocalizationManager* getInstance();

    // Empties the table, then fills it from the file's entries (a later entry of a key replaces
    // an earlier one; entries with an empty key are skipped). False, leaving the table empty,
    // for a file that cannot be read, is not a sound language table, or has no entries.
    bool loadLanguageFile(const std::string& fileName) override;
    // The text stored under the key, else the key itself.
    std::string lookUpText(const std::string& key) const override;

private:
    BinLocalizationManager();

    std::unordered_map<std::string, std::string> _languageData;
};

class LocalizationSwitch {
public:
    // The active manager; the binary manager becomes active on the first call.
    static ILocalizationManager* activeManager();
};

} // namespace rookstudio
