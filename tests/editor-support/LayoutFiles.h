// Editor XML layouts written by the tests, and the binary layouts our serializer makes of them.
#pragma once

#include <string>

#include "tests/support/Bytes.h"

namespace rooktest {

// A whole editor document: a property group with the version, then the content with the
// optional animation and animation list, and the root object (its element text given whole,
// "<ObjectData ...>...</ObjectData>").
std::string editorDocument(const std::string& objectData, const std::string& animation = "",
                           const std::string& animationList = "", const std::string& version = "3.10.0.0");
// The binary layout of an editor document as the editor publishes it (nested layouts named
// ".rsb"); empty when the serializer refuses the document. `simulator` sets the serializer's
// simulator flag while it builds.
Bytes serializeLayout(const std::string& xml, bool simulator = false);

} // namespace rooktest
