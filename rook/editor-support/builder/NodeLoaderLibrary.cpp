/*
 * Maps class names to loader objects. The map holds one counted reference per loader:
 * registerLoader takes it, and purge(true), which the destructor also runs, gives it back.
 * getInstance hands out one shared library that is already filled, while create returns an empty
 * one for the caller to fill. A lookup lends its pointer without adding a reference, so a loader
 * that must outlast its entry has to be retained separately.
 */
#include "rook/editor-support/builder/NodeLoaderLibrary.h"

#include <new>

#include "rook/editor-support/builder/loaders/ControlButtonLoader.h"
#include "rook/editor-support/builder/loaders/LabelBMFontLoader.h"
#include "rook/editor-support/builder/loaders/LabelTTFLoader.h"
#include "rook/editor-support/builder/loaders/LayerColorLoader.h"
#include "rook/editor-support/builder/loaders/LayerGradientLoader.h"
#include "rook/editor-support/builder/loaders/LayerLoader.h"
#include "rook/editor-support/builder/loaders/MenuItemImageLoader.h"
#include "rook/editor-support/builder/loaders/MenuLoader.h"
#include "rook/editor-support/builder/loaders/ParticleSystemQuadLoader.h"
#include "rook/editor-support/builder/loaders/RKBFileLoader.h"
#include "rook/editor-support/builder/loaders/Scale9SpriteLoader.h"
#include "rook/editor-support/builder/loaders/ScrollViewLoader.h"
#include "rook/editor-support/builder/loaders/SpriteLoader.h"
#include "rook/foundation/MakeAutoreleased.h"

namespace rookbuilder {

NodeLoaderLibrary* NodeLoaderLibrary::getInstance()
{
    // Lives as long as the process.
    static NodeLoaderLibrary* shared = [] {
        auto* library = new NodeLoaderLibrary();
        // Filling happens inside the static's initialiser, which the language runs once while
        // other threads wait, so no caller can get a half-filled library.
        library->registerDefaultLoaders();
        return library;
    }();
    return shared;
}

NodeLoaderLibrary* NodeLoaderLibrary::create()
{
    return rook::makeAutoreleased(new (std::nothrow) NodeLoaderLibrary(),
                                  [](NodeLoaderLibrary*) { return true; });
}

NodeLoaderLibrary::~NodeLoaderLibrary()
{
    purge(true);
}

void NodeLoaderLibrary::registerDefaultLoaders()
{
    registerLoader("RKNode", NodeLoader::create());
    registerLoader("RKLayer", LayerLoader::create());
    registerLoader("RKLayerColor", LayerColorLoader::create());
    registerLoader("RKLayerGradient", LayerGradientLoader::create());
    registerLoader("RKSprite", SpriteLoader::create());
    registerLoader("RKLabelBMFont", LabelBMFontLoader::create());
    registerLoader("RKLabelTTF", LabelTTFLoader::create());
    registerLoader("RKScale9Sprite", Scale9SpriteLoader::create());
    registerLoader("RKScrollView", ScrollViewLoader::create());
    registerLoader("RKBFile", RKBFileLoader::create());
    registerLoader("RKMenu", MenuLoader::create());
    registerLoader("RKMenuItemImage", MenuItemImageLoader::create());
    registerLoader("RKControlButton", ControlButtonLoader::create());
    registerLoader("RKParticleSystemQuad", ParticleSystemQuadLoader::create());
}

void NodeLoaderLibrary::registerLoader(const std::string& className, NodeLoader* loader)
{
    // Checked before retain(): emplace would leave an existing entry alone, and the extra
    // reference would then belong to no entry. Registering "RKSprite" before the defaults
    // therefore makes registerDefaultLoaders skip its own sprite loader.
    if (!loader || _nodeLoaders.count(className))
        return;
    loader->retain();
    _nodeLoaders.emplace(className, loader);
}

NodeLoader* NodeLoaderLibrary::getLoader(const std::string& className) const
{
    auto it = _nodeLoaders.find(className);
    return it == _nodeLoaders.end() ? nullptr : it->second;
}

void NodeLoaderLibrary::purge(bool release)
{
    std::map<std::string, NodeLoader*> loaders;
    // The map is emptied before the first release, so code run by a loader's destructor finds no
    // entry for a loader that is going away. With `release` false the references taken by
    // registerLoader stay counted, and the caller has to account for them.
    loaders.swap(_nodeLoaders);
    if (release)
        for (auto& entry : loaders)
            entry.second->release();
}

} // namespace rookbuilder
