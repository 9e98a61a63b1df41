// rook::__Integer: a reference-counted box holding one int.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/legacy/DataVisitor.h"

namespace rook {

class __Integer : public Ref, public Clonable {
public:
    explicit __Integer(int v) : _value(v) {}

    // A new autoreleased box.
    static __Integer* create(int v)
    {
        __Integer* box = new __Integer(v);
        box->autorelease();
        return box;
    }

    int getValue() const { return _value; }

    virtual void acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }
    __Integer* clone() const override { return __Integer::create(_value); }

private:
    int _value;
};

} // namespace rook
