/*
 * Stores an action tag inside a retained timeline data object and the custom property as plain
 * text, and puts such a component on a node. The timeline data is made by init(), which create()
 * runs at once and setActionTag() runs again on demand.
 */
#include "rook/editor-support/scene/ComExtensionData.h"

#include <new>

#include "rook/editor-support/timeline/ActionTimelineData.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/scene/Node.h"

namespace rookstudio {

const char* const ComExtensionData::kComponentName = "ComExtensionData";

namespace {
rook::ObjectFactory::TypeInfo s_registration("ComExtensionData", &ComExtensionData::createInstance);
}

ComExtensionData::ComExtensionData() { _name = kComponentName; }

ComExtensionData::~ComExtensionData()
{
    if (_timelineData != nullptr)
        _timelineData->release();
}

ComExtensionData* ComExtensionData::create()
{
    auto* component = new (std::nothrow) ComExtensionData();
    if (component != nullptr && component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

rook::Ref* ComExtensionData::createInstance() { return create(); }

bool ComExtensionData::init()
{
    // Data that already exists is kept, so repeated calls neither lose the tag nor take a second
    // reference.
    if (_timelineData != nullptr)
        return true;
    _timelineData = timeline::ActionTimelineData::create(0);
    if (_timelineData == nullptr)
        return false;
    // This reference is the one the destructor gives back.
    _timelineData->retain();
    return true;
}

void ComExtensionData::onExit() { onRemove(); }

// A component made by its constructor alone has no timeline data until the first tag is set.
void ComExtensionData::setActionTag(int actionTag)
{
    // When the timeline data cannot be made, the tag is dropped and getActionTag() keeps answering
    // 0.
    if (init())
        _timelineData->setActionTag(actionTag);
}

int ComExtensionData::getActionTag() const { return _timelineData != nullptr ? _timelineData->getActionTag() : 0; }

void ComExtensionData::attachTo(rook::Node* node, const std::string& customProperty, int actionTag)
{
    // The new component is made before the old one is touched, so a failed creation leaves the
    // node as it was.
    ComExtensionData* data = create();
    if (data == nullptr)
        return;
    data->setCustomProperty(customProperty);
    data->setActionTag(actionTag);
    if (node->getComponent(kComponentName) != nullptr)
        node->removeComponent(kComponentName);
    node->addComponent(data);
}

} // namespace rookstudio
