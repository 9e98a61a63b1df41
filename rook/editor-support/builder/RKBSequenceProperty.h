// rookbuilder::RKBSequenceProperty: the keyframes of one animated property of a node in one
// sequence, or of a sequence's callback or sound channel (which have no name and type 0).
#pragma once

#include <string>

#include "rook/editor-support/builder/RKBKeyframe.h"
#include "rook/foundation/Vector.h"

namespace rookbuilder {

class RKBSequenceProperty : public rook::Ref {
public:
    RKBSequenceProperty() = default;

    // Changes nothing (the constructor does not call it).
    virtual bool init() { return true; }

    const char* getName() const { return _name.c_str(); }
    void setName(const char* name) { _name = name ? name : ""; }
    // The property type code of the file (PropertyType); 0 for channels.
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    // In file order; the reader appends to it.
    rook::Vector<RKBKeyframe*>& getKeyframes() { return _keyframes; }
    const rook::Vector<RKBKeyframe*>& getKeyframes() const { return _keyframes; }

private:
    std::string _name;
    int _type = 0;
    rook::Vector<RKBKeyframe*> _keyframes;
};

} // namespace rookbuilder
