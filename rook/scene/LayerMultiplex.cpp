/*
 * Holds a list of layers and shows one of them at a time as its child. The list keeps its own
 * reference to each layer, so a hidden one survives removeChild and can be shown again. The
 * switching methods check the target with canSwitchTo before they touch the current layer, so a
 * refused switch changes nothing.
 */
#include "rook/scene/LayerMultiplex.h"

#include <cstdio>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"

namespace rook {

LayerMultiplex* LayerMultiplex::create()
{
    auto* layer = new LayerMultiplex();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerMultiplex* LayerMultiplex::createWithArray(const std::vector<Layer*>& layers)
{
    auto* layer = new LayerMultiplex();
    if (layer->initWithArray(layers)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerMultiplex::~LayerMultiplex()
{
    // Every layer is cleaned up before any is released. Null entries are slots emptied by
    // switchToAndReleaseMe.
    for (Layer* layer : _layers) {
        if (layer)
            layer->cleanup();
    }
    for (Layer* layer : _layers) {
        if (layer)
            layer->release();
    }
}

bool LayerMultiplex::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    _enabledLayer = 0;
    return true;
}

bool LayerMultiplex::initWithArray(const std::vector<Layer*>& layers)
{
    // The first entry must exist because it is shown at once. Later nulls are skipped by addLayer
    // and shift the indices: from A, null, B, layer B ends up at index 1.
    if (layers.empty() || !layers.front()) {
        log("LayerMultiplex: needs at least one layer");
        return false;
    }
    setContentSize(Director::getInstance()->getWinSize());
    for (Layer* layer : layers)
        addLayer(layer);
    _enabledLayer = 0;
    addChild(_layers[0]);
    return true;
}

std::string LayerMultiplex::getDescription() const
{
    char buf[96];
    snprintf(buf, sizeof(buf), "<LayerMultiplex | Tag = %d, Layers = %d", _tag, static_cast<int>(_layers.size()));
    return buf;
}

void LayerMultiplex::addLayer(Layer* layer)
{
    if (!layer)
        return;
    layer->retain();
    _layers.push_back(layer);
}

bool LayerMultiplex::canSwitchTo(int n) const
{
    if (n < 0 || static_cast<size_t>(n) >= _layers.size() || !_layers[n]) {
        log("LayerMultiplex: no layer at index %d", n);
        return false;
    }
    return true;
}

Layer* LayerMultiplex::enabledLayer() const
{
    // The index is 0 even while the list is empty, hence the range check.
    return _enabledLayer < _layers.size() ? _layers[_enabledLayer] : nullptr;
}

bool LayerMultiplex::switchTo(int n)
{
    return switchTo(n, true);
}

bool LayerMultiplex::switchTo(int n, bool cleanup)
{
    if (!canSwitchTo(n))
        return false;
    // Switching to the layer already shown removes it and adds it again.
    if (Layer* current = enabledLayer())
        removeChild(current, cleanup);
    _enabledLayer = static_cast<uint32_t>(n);
    addChild(_layers[n]);
    return true;
}

bool LayerMultiplex::switchToAndReleaseMe(int n)
{
    // Switching to the entry about to be released would leave no layer to show.
    if (!canSwitchTo(n) || static_cast<uint32_t>(n) == _enabledLayer)
        return false;
    if (Layer* current = enabledLayer()) {
        // The layer leaves the child list while the list's reference still holds it. Its slot is
        // then nulled rather than erased, so the other indices stay put: with three layers, going
        // from 0 to 2 leaves 1 and 2 valid, and a later switchTo(0) returns false.
        removeChild(current, true);
        current->release();
        _layers[_enabledLayer] = nullptr;
    }
    _enabledLayer = static_cast<uint32_t>(n);
    addChild(_layers[n]);
    return true;
}

} // namespace rook
