// Models for the physics tests: a unit cube centred on the origin written as Wavefront text,
// with a material whose diffuse texture is one solid colour.
#pragma once

#include <string>

#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

namespace rooktest {

// Writes NAME.obj, NAME.mtl and NAME.png into the directory; the path of the model.
std::string writeCubeModel(const TempDir& dir, const std::string& name, const RGBA& colour);

} // namespace rooktest
