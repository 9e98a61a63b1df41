// rookstudio::ComExtensionData: the component that carries what the editor stores on an object
// beyond plain node properties: the custom property text the user typed and the timeline action
// tag by which the layout's timelines find the node. Every reader of the binary layout form
// attaches one (replacing an earlier one), so a node holds at most one, named
// "ComExtensionData".
#pragma once

#include <string>

#include "rook/scene/Component.h"

namespace rookstudio {

namespace timeline {
class ActionTimelineData;
}

class ComExtensionData : public rook::Component {
public:
    static const char* const kComponentName;

    static ComExtensionData* create();
    static rook::Ref* createInstance();

    ~ComExtensionData() override;
    bool init() override;
    void onEnter() override {}
    void onExit() override;
    void onAdd() override {}
    void onRemove() override {}

    virtual void setCustomProperty(const std::string& customProperty) { _customProperty = customProperty; }
    virtual std::string getCustomProperty() const { return _customProperty; }
    virtual void setActionTag(int actionTag);
    virtual int getActionTag() const;

    // Attaches a new component holding the two values to the node, after removing the one the
    // node already holds.
    static void attachTo(rook::Node* node, const std::string& customProperty, int actionTag);

    // Named, not initialised (no timeline data until init); create() gives one initialised.
    ComExtensionData();

protected:

    std::string _customProperty;
    timeline::ActionTimelineData* _timelineData = nullptr; // retained
};

} // namespace rookstudio
