// rookbuilder::NodeLoaderLibrary: the node loaders of builder files by class name. The shared
// library (getInstance) knows the fourteen classes of the engine; a reader may be given another.
#pragma once

#include <map>
#include <string>

#include "rook/foundation/Ref.h"

namespace rookbuilder {

class NodeLoader;

class NodeLoaderLibrary : public rook::Ref {
public:
    // The shared library, made with the default loaders on first use.
    static NodeLoaderLibrary* getInstance();
    // Autoreleased and empty.
    static NodeLoaderLibrary* create();

    NodeLoaderLibrary() = default;
    ~NodeLoaderLibrary() override;

    // "RKNode", "RKLayer", "RKLayerColor", "RKLayerGradient", "RKSprite", "RKLabelBMFont",
    // "RKLabelTTF", "RKScale9Sprite", "RKScrollView", "RKBFile", "RKMenu", "RKMenuItemImage",
    // "RKControlButton", "RKParticleSystemQuad".
    void registerDefaultLoaders();
    // Retains the loader; a name already registered keeps its first loader.
    void registerLoader(const std::string& className, NodeLoader* loader);
    // The loader of the class, or null.
    NodeLoader* getLoader(const std::string& className) const;
    // Empties the library, releasing every loader when `release` is set.
    void purge(bool release);

private:
    std::map<std::string, NodeLoader*> _nodeLoaders;
};

} // namespace rookbuilder
