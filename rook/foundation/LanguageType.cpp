/*
 * Maps a language code to the engine's enum by comparing its first two characters with a fixed
 * table, falling back to English.
 */
#include "rook/foundation/LanguageType.h"

#include <cstring>

namespace rook {
namespace utils {

LanguageType getLanguageTypeByISO2(const char* code)
{
    struct Entry {
        const char* prefix;
        LanguageType type;
    };
    // English has no entry: "en" reaches the fallback like an unknown code. The prefixes are
    // distinct, so their order does not affect the result.
    static const Entry table[] = {
        {"zh", LanguageType::CHINESE},   {"ja", LanguageType::JAPANESE},   {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},    {"hu", LanguageType::HUNGARIAN},
        {"pt", LanguageType::PORTUGUESE}, {"ko", LanguageType::KOREAN},    {"ar", LanguageType::ARABIC},
        {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},     {"tr", LanguageType::TURKISH},
        {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},   {"bg", LanguageType::BULGARIAN},
        {"be", LanguageType::BELARUSIAN},
    };
    if (!code)
        return LanguageType::ENGLISH;
    for (const Entry& e : table)
        if (strncmp(code, e.prefix, 2) == 0)
            return e.type;
    return LanguageType::ENGLISH;
}

} // namespace utils
} // namespace rook
