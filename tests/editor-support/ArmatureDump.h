// A readable dump of what the armature data manager holds for an armature name.
#pragma once

#include <string>

namespace rooktest {

// The armature, its animation and every texture description held: every field, numbers rounded
// to 3 decimals.
std::string dumpArmatureData(const std::string& name);

} // namespace rooktest
