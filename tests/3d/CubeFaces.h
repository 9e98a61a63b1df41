// Six small solid-colour face images of a cube map, written for the sky box tests:
// +x red, -x green, +y blue, -y yellow, +z magenta, -z cyan unless another -z colour is given.
#pragma once

#include <array>
#include <string>

#include "rook/foundation/Types.h"

namespace rooktest {

// A 4 x 4 RGB PNG of one colour at dir + name.
std::string writeSolidFace(const std::string& dir, const std::string& name, rook::Color3B color);

// The six faces in the order +x, -x, +y, -y, +z, -z.
std::array<std::string, 6> writeCubeFaces(const std::string& dir, rook::Color3B negativeZ = rook::Color3B(0, 255, 255));

} // namespace rooktest
