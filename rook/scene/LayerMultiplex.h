// Holds several layers of which one at a time is its child; switching swaps that child.
#pragma once

#include <vector>

#include "rook/scene/Layer.h"

namespace rook {

class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    // Null when the list is empty.
    static LayerMultiplex* createWithArray(const std::vector<Layer*>& layers);

    ~LayerMultiplex() override;

    std::string getDescription() const override;
    bool init() override;

    bool initWithArray(const std::vector<Layer*>& layers);

    // Appends (and retains) a layer; it does not become a child.
    void addLayer(Layer* layer);

    // Each returns false and changes nothing when `n` is outside the list or names an entry
    // released by switchToAndReleaseMe.
    bool switchTo(int n);
    bool switchTo(int n, bool cleanup);
    // Also releases the current layer, leaving its entry empty.
    bool switchToAndReleaseMe(int n);

    int getEnabledLayer() const { return static_cast<int>(_enabledLayer); }
    const std::vector<Layer*>& getLayers() const { return _layers; }

    // Only constructs; create or an init makes the object usable.
    LayerMultiplex() = default;

protected:
    bool canSwitchTo(int n) const;
    Layer* enabledLayer() const;

    std::vector<Layer*> _layers; // retained; released entries are null
    uint32_t _enabledLayer = 0;
};

} // namespace rook
