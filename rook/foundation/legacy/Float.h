// rook::__Float: a reference-counted box holding one float.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/legacy/DataVisitor.h"

namespace rook {

class __Float : public Ref, public Clonable {
public:
    explicit __Float(float v) : _value(v) {}

    // A new autoreleased box.
    static __Float* create(float v)
    {
        __Float* box = new __Float(v);
        box->autorelease();
        return box;
    }

    float getValue() const { return _value; }

    virtual void acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }
    __Float* clone() const override { return __Float::create(_value); }

private:
    float _value;
};

} // namespace rook
