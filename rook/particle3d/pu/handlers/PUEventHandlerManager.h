// The registry of event handler kinds: the kind translator and the factory of each script type word,
// compared by exact (case-sensitive) equality in a fixed order.
#pragma once

#include <string>

namespace rook {

class PUEventHandler;
class PUScriptTranslator;

class PUEventHandlerManager {
public:
    static PUEventHandlerManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased event handler of type, or null for a word the registry does not know.
    PUEventHandler* createEventHandler(const std::string& type);

private:
    PUEventHandlerManager() = default;
};

} // namespace rook
