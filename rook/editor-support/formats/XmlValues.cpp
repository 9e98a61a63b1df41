#include "rook/editor-support/formats/XmlValues.h"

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

} // namespace xml
} // namespace rookstudio
