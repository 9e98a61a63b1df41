/*
 * Holds a node's components in a map keyed by name, owns one reference to each, and passes the
 * node's update, enter and exit on to them. add sets the owner before onAdd, and removal calls
 * onRemove before clearing it, so both callbacks can reach the node.
 */
#include "rook/scene/ComponentContainer.h"

#include <vector>

#include "rook/scene/Component.h"
#include "rook/scene/Node.h"

namespace rook {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner)
{
    _componentMap.max_load_factor(1.0f);
}

// The owner is being destroyed: a component that someone else still holds must not point at it.
ComponentContainer::~ComponentContainer()
{
    for (auto& entry : _componentMap) {
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
    _componentMap.clear();
}

Component* ComponentContainer::get(const std::string& name) const
{
    auto it = _componentMap.find(name);
    return it != _componentMap.end() ? it->second : nullptr;
}

bool ComponentContainer::add(Component* component)
{
    if (component == nullptr)
        return false;
    // The name held now stays the key, so a later setName does not move the entry.
    const std::string name = component->getName();
    if (_componentMap.find(name) != _componentMap.end())
        return false;
    _componentMap[name] = component;
    component->retain();
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    auto it = _componentMap.find(name);
    if (it == _componentMap.end())
        return false;
    Component* component = it->second;
    // Out of the map first, so onRemove no longer finds it by name; the container's reference
    // keeps it alive until the release.
    _componentMap.erase(it);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component)
{
    return component ? remove(component->getName()) : false;
}

void ComponentContainer::removeAll()
{
    if (_componentMap.empty())
        return;
    std::unordered_map<std::string, Component*> components;
    // Callbacks may add or remove components: they work on the emptied map, not on the one being
    // walked.
    components.swap(_componentMap);
    for (auto& entry : components) {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
    _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    if (_componentMap.empty())
        return;
    // An update may drop the last other reference to the owner, which would destroy this container
    // in mid-loop.
    _owner->retain();
    // A component may add or remove components while it updates: walk a snapshot, keeping
    // each one alive for its call.
    std::vector<Component*> components;
    components.reserve(_componentMap.size());
    for (auto& entry : _componentMap) {
        entry.second->retain();
        components.push_back(entry.second);
    }
    // A component removed earlier in the pass is still updated; an added one waits for the next.
    for (auto* component : components) {
        component->update(delta);
        component->release();
    }
    _owner->release();
}

void ComponentContainer::onEnter()
{
    for (auto& entry : _componentMap)
        entry.second->onEnter();
}

void ComponentContainer::onExit()
{
    for (auto& entry : _componentMap)
        entry.second->onExit();
}

} // namespace rook
