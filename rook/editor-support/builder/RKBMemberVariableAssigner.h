// rookbuilder::RKBMemberVariableAssigner: what an owner, a document root or the reader's own
// collaborator implements to take the nodes of a builder file's outlets and the values of the
// custom properties that no node loader knows.
#pragma once

namespace rook {
class Node;
class Ref;
class Value;
} // namespace rook

namespace rookbuilder {

class RKBMemberVariableAssigner {
public:
    virtual ~RKBMemberVariableAssigner() = default;

    // True when the target took the node as its member of that name.
    virtual bool assignMemberVariable(rook::Ref* target, const char* memberVariableName, rook::Node* node)
    {
        return false;
    }
    // True when the target took the value of that custom property.
    virtual bool assignCustomProperty(rook::Ref* target, const char* propertyName, const rook::Value& value)
    {
        return false;
    }
};

} // namespace rookbuilder
