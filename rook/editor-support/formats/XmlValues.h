// How values of the editor's XML layouts read: names are compared exactly; an integer is the
// leading decimal integer of the text (optional sign and digits, 0 when there is none), a float
// the leading decimal number, a boolean true only for the exact text "True", and an integer that
// goes into a byte keeps its low 8 bits. A missing attribute (null text) reads as 0, 0 or false.
#pragma once

#include <cstdint>

namespace tinyxml2 {
class XMLElement;
}

namespace rookstudio {
namespace xml {

int toInt(const char* text);
float toFloat(const char* text);
bool toBool(const char* text);
uint8_t toByte(const char* text);
// The text, or the empty text for a missing one.
inline const char* toText(const char* text) { return text != nullptr ? text : ""; }
// An attribute's integer or boolean, the fallback when the element lacks the attribute.
int intAttribute(const tinyxml2::XMLElement* element, const char* name, int fallback);
bool boolAttribute(const tinyxml2::XMLElement* element, const char* name, bool fallback);

} // namespace xml
} // namespace rookstudio
