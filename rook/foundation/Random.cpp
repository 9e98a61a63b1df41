/*
 * Builds the shared generator on first call, through function-local statics.
 */
#include "rook/foundation/Random.h"

namespace rook {

std::mt19937& getRandomEngine()
{
    static std::random_device device("/dev/urandom");
    static std::mt19937 engine(device());
    return engine;
}

} // namespace rook
