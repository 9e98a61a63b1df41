// The registry of observer kinds: the kind translator and the factory of each script type word,
// compared by exact (case-sensitive) equality in a fixed order.
#pragma once

#include <string>

namespace rook {

class PUObserver;
class PUScriptTranslator;

class PUObserverManager {
public:
    static PUObserverManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased observer of type, or null for a word the registry does not know.
    PUObserver* createObserver(const std::string& type);

private:
    PUObserverManager() = default;
};

} // namespace rook
