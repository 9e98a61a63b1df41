#include "rook/editor-support/formats/XmlValues.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace rookstudio {
namespace xml {

int toInt(const char* text)
{
    if (text == nullptr)
        return 0;
    // Wider than int so that an overlong number keeps its low 32 bits instead of overflowing.
    return int(uint32_t(strtoll(text, nullptr, 10)));
}

float toFloat(const char* text) { return text != nullptr ? float(strtod(text, nullptr)) : 0.0f; }

bool toBool(const char* text) { return text != nullptr && strcmp(text, "True") == 0; }

uint8_t toByte(const char* text) { return uint8_t(toInt(text)); }

int intAttribute(const tinyxml2::XMLElement* element, const char* name, int fallback)
{
    const char* value = element->Attribute(name);
    return value != nullptr ? toInt(value) : fallback;
}

bool boolAttribute(const tinyxml2::XMLElement* element, const char* name, bool fallback)
{
    const char* value = element->Attribute(name);
    return value != nullptr ? toBool(value) : fallback;
}

} // namespace xml
} // namespace rookstudio
