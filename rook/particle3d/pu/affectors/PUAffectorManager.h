// The registry of affector kinds: the kind translator and the factory of each script type word,
// compared by exact (case-sensitive) equality in a fixed order.
#pragma once

#include <string>

namespace rook {

class PUAffector;
class PUScriptTranslator;

class PUAffectorManager {
public:
    static PUAffectorManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased affector of type, or null for a word the registry does not know.
    PUAffector* createAffector(const std::string& type);

private:
    PUAffectorManager() = default;
};

} // namespace rook
