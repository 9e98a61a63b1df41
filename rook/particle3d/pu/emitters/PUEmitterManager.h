// The registry of emitter kinds: the kind translator and the factory of each script type word,
// compared by exact (case-sensitive) equality in a fixed order.
#pragma once

#include <string>

namespace rook {

class PUEmitter;
class PUScriptTranslator;

class PUEmitterManager {
public:
    static PUEmitterManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased emitter of type, or null for a word the registry does not know.
    PUEmitter* createEmitter(const std::string& type);

private:
    PUEmitterManager() = default;
};

} // namespace rook
