// A named piece of behaviour attached to a node: the node forwards its per-frame update and
// its enter and exit to its components. The base class does nothing by itself.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"

namespace rook {

class Node;

class Component : public Ref {
public:
    static Component* create();

    ~Component() override;

    virtual bool init();
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual void setOwner(Node* owner) { _owner = owner; }
    virtual void update(float delta) {}
    // Reads the editor data of this component (an opaque record); true in the base class.
    virtual bool readEditorData(const void* data) { return true; }
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onAdd() {}
    virtual void onRemove() {}

    bool isEnabled() const { return _enabled; }
    const std::string& getName() const { return _name; }
    Node* getOwner() const { return _owner; }

protected:
    Component();

    Node* _owner = nullptr; // not retained
    std::string _name;
    bool _enabled = true;
    int _scriptType = 0;
};

} // namespace rook
