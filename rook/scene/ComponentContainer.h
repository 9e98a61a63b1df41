// The components of one node, by name. Owned by the node; the components are retained.
#pragma once

#include <string>
#include <unordered_map>

namespace rook {

class Component;
class Node;

class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    ~ComponentContainer();

    Component* get(const std::string& name) const;
    // False when a component of the same name is already there.
    bool add(Component* component);
    bool remove(const std::string& name);
    bool remove(Component* component);
    // Detaches every component, then drops the owner's per-frame update.
    void removeAll();
    // Updates every component (enabled or not).
    void visit(float delta);
    void onEnter();
    void onExit();
    bool isEmpty() const { return _componentMap.empty(); }

private:
    std::unordered_map<std::string, Component*> _componentMap;
    Node* _owner;
};

} // namespace rook
