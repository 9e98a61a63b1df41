// rook::DataVisitor: double dispatch over the legacy boxes and containers; each class's
// acceptVisitor calls the visit overload for its kind.
#pragma once

namespace rook {

class Ref;
class __Bool;
class __Integer;
class __Float;
class __Double;
class __String;
class __Array;
class __Dictionary;

class DataVisitor {
public:
    virtual ~DataVisitor() = default;

    // Any object without an overload of its own.
    virtual void visitObject(const Ref* p) = 0;

    virtual void visit(const __Bool* p);
    virtual void visit(const __Integer* p);
    virtual void visit(const __Float* p);
    virtual void visit(const __Double* p);
    virtual void visit(const __String* p);
    virtual void visit(const __Array* p);
    virtual void visit(const __Dictionary* p);
};

} // namespace rook
