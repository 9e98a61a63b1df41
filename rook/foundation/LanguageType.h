// The engine's language numbers and their choice from a two-letter ISO 639-1 code.
#pragma once

namespace rook {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    BELARUSIAN,
};

namespace utils {
// Only the first two characters count ("zh-Hans" is Chinese); unknown codes are English.
LanguageType getLanguageTypeByISO2(const char* code);
} // namespace utils

} // namespace rook
