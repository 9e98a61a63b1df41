// Keys of the editors' JSON documents and names of their XML elements and attributes are
// compared exactly, letter for letter; a missing name (null) matches nothing.
#pragma once

#include <cstring>

namespace rookstudio {

inline bool is(const char* name, const char* wanted) { return name != nullptr && std::strcmp(name, wanted) == 0; }

} // namespace rookstudio
