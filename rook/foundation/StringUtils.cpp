#include "rook/foundation/StringUtils.h"

#include <cstdlib>
#include <cstring>

namespace rook {

namespace utils {

double atof(const char* str)
{
    if (str == nullptr) {
        return 0.0;
    }
    char buf[256];
    std::strncpy(buf, str, 255);
    buf[255] = '\0';
    const char* dot = std::strchr(buf, '.');
    if (dot) {
        size_t p = static_cast<size_t>(dot - buf);
        if (p + 8 < sizeof(buf)) {
            buf[p + 8] = '\0';
        }
    }
    return std::atof(buf);
}

} // namespace utils

} // namespace rook
