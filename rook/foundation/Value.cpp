/*
 * Stores one value whose kind can change at run time: a type tag selects either a scalar kept in
 * the payload or a heap-allocated string, vector or map that the value owns. Changes of kind go
 * through clear, which frees the old payload, and reset, which also allocates an empty one of the
 * new kind. Constructors start from the empty state and then assign. The as... readers convert
 * between scalars and strings, whereas the non-const container accessors turn the value itself
 * into that container. getDescription walks the tree recursively and prints it as indented text.
 */
#include "rook/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "rook/foundation/StringUtils.h"
#include "rook/foundation/Truncate.h"

namespace rook {

// The const container accessors return references to these shared empty containers when the kind
// does not match.
const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {

// Fixed notation with the given digits after the point, independent of the C locale.
std::string fixed(double v, int digits)
{
    // The largest double has 309 digits before the point; with a sign, the point and 16 decimals
    // that makes 327 characters, so 400 are enough for the digit counts used here.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, digits);
    if (res.ec != std::errc()) {
        return std::string();
    }
    return std::string(buf, res.ptr);
}

// Leading white space is skipped and reading stops at the first character that is no digit: "12px"
// gives 12, "px" gives 0.
int stringToInt(const std::string& s)
{
    // atoi as the C library defines it, without its undefined overflow.
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

} // namespace

// The tag and a zeroed payload must be in place before an assignment runs, because reset and clear
// read the tag to decide what to free. The other constructors therefore delegate to this one.
Value::Value() : _type(Type::NONE) { std::memset(&_field, 0, sizeof(_field)); }

Value::Value(unsigned char v) : Value() { *this = v; }
Value::Value(int v) : Value() { *this = v; }
Value::Value(unsigned int v) : Value() { *this = v; }
Value::Value(float v) : Value() { *this = v; }
Value::Value(double v) : Value() { *this = v; }
Value::Value(bool v) : Value() { *this = v; }
Value::Value(const char* v) : Value() { *this = v; }
Value::Value(const std::string& v) : Value() { *this = v; }
Value::Value(std::string&& v) : Value()
{
    // reset creates an empty string, and the argument's contents are then moved into it.
    reset(Type::STRING);
    *_field.strVal = std::move(v);
}
Value::Value(const ValueVector& v) : Value() { *this = v; }
Value::Value(ValueVector&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMap& v) : Value() { *this = v; }
Value::Value(ValueMap&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMapIntKey& v) : Value() { *this = v; }
Value::Value(ValueMapIntKey&& v) : Value() { *this = std::move(v); }
Value::Value(const Value& other) : Value() { *this = other; }
Value::Value(Value&& other) noexcept : Value() { *this = std::move(other); }

Value::~Value() { clear(); }

// Strings and containers are passed on to their typed assignments, which make deep copies, so two
// values never share a heap payload.
Value& Value::operator=(const Value& other)
{
    if (this == &other) {
        return *this;
    }
    switch (other._type) {
    case Type::STRING:
        return *this = *other._field.strVal;
    case Type::VECTOR:
        return *this = *other._field.vectorVal;
    case Type::MAP:
        return *this = *other._field.mapVal;
    case Type::INT_KEY_MAP:
        return *this = *other._field.intKeyMapVal;
    default:
        // Scalars own nothing: the payload word is the value.
        clear();
        _field = other._field;
        _type = other._type;
        return *this;
    }
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other) {
        return *this;
    }
    // Take the payload before clearing: the source may live inside this value's tree.
    auto field = other._field;
    Type type = other._type;
    // The source becomes NONE before this value takes the payload. Otherwise both would own the
    // same pointer, and the second destructor would free it again.
    std::memset(&other._field, 0, sizeof(other._field));
    other._type = Type::NONE;
    clear();
    _field = field;
    _type = type;
    return *this;
}

// In the scalar assignments reset frees a heap payload if there is one and does nothing when the
// kind already matches; the payload is then simply overwritten.
Value& Value::operator=(unsigned char v)
{
    reset(Type::BYTE);
    _field.byteVal = v;
    return *this;
}

Value& Value::operator=(int v)
{
    reset(Type::INTEGER);
    _field.intVal = v;
    return *this;
}

Value& Value::operator=(unsigned int v)
{
    reset(Type::UNSIGNED);
    _field.unsignedVal = v;
    return *this;
}

Value& Value::operator=(float v)
{
    reset(Type::FLOAT);
    _field.floatVal = v;
    return *this;
}

Value& Value::operator=(double v)
{
    reset(Type::DOUBLE);
    _field.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v)
{
    reset(Type::BOOLEAN);
    _field.boolVal = v;
    return *this;
}

Value& Value::operator=(const char* v)
{
    // A null pointer gives an empty string of type STRING, not a NONE value.
    reset(Type::STRING);
    if (v) {
        *_field.strVal = v;
    } else {
        _field.strVal->clear();
    }
    return *this;
}

// A value that is already a string keeps its string object and is assigned in place.
Value& Value::operator=(const std::string& v)
{
    // The string may live inside this value's own tree: copy before switching kinds.
    if (_type == Type::STRING) {
        *_field.strVal = v;
        return *this;
    }
    std::string copy(v);
    reset(Type::STRING);
    *_field.strVal = std::move(copy);
    return *this;
}

namespace {

// Ties each container type to its tag and accessor, so the two assignment templates below serve
// all three kinds. The general template has no body, so another type fails to compile.
template <typename C> struct Kind;
template <> struct Kind<ValueVector> {
    // This accessor converts a value of another kind and discards its contents, so callers that
    // only want to compare must check the tag first.
    static ValueVector& own(Value& v) { return v.asValueVector(); }
    static constexpr Value::Type type = Value::Type::VECTOR;
};
template <> struct Kind<ValueMap> {
    static ValueMap& own(Value& v) { return v.asValueMap(); }
    static constexpr Value::Type type = Value::Type::MAP;
};
template <> struct Kind<ValueMapIntKey> {
    static ValueMapIntKey& own(Value& v) { return v.asIntKeyMap(); }
    static constexpr Value::Type type = Value::Type::INT_KEY_MAP;
};

// The source may live inside the target's own tree, so it is copied (or taken) before the
// target switches kinds or is overwritten. The target keeps its own container object when
// it already has the kind; a copied map brings its maximum load factor along.
template <typename C>
Value& assignTaken(Value& self, C&& source)
{
    // The tag is tested before own is called, since own would wipe a value of a different kind.
    // When source is the target's own container, returning here keeps the clear below from
    // emptying it.
    if (self.getType() == Kind<C>::type && &Kind<C>::own(self) == &source) {
        return self;
    }
    C taken(std::move(source));
    // This has to come before the next line: storing into self may destroy the tree in which
    // source lives. With v = std::move(v[0]'s vector), taken already holds the elements when the
    // old outer vector is destroyed.
    source.clear();
    Kind<C>::own(self) = std::move(taken);
    return self;
}

template <typename C>
Value& assignCopy(Value& self, const C& source)
{
    if (self.getType() == Kind<C>::type && &Kind<C>::own(self) == &source) {
        return self;
    }
    // The temporary copy is complete before self is touched, and it is the temporary, not the
    // caller's container, that assignTaken empties.
    return assignTaken(self, C(source));
}

} // namespace

Value& Value::operator=(const ValueVector& v) { return assignCopy(*this, v); }
Value& Value::operator=(ValueVector&& v) { return assignTaken(*this, std::move(v)); }
Value& Value::operator=(const ValueMap& v) { return assignCopy(*this, v); }
Value& Value::operator=(ValueMap&& v) { return assignTaken(*this, std::move(v)); }
Value& Value::operator=(const ValueMapIntKey& v) { return assignCopy(*this, v); }
Value& Value::operator=(ValueMapIntKey&& v) { return assignTaken(*this, std::move(v)); }

// Kinds are never converted for a comparison: a BYTE 1 and an INTEGER 1 differ. Containers compare
// their elements through this same operator. Floating-point payloads compare exactly, so two
// separate NaN values are unequal, while a value compared with itself is equal by the address
// test.
bool Value::operator==(const Value& other) const
{
    if (this == &other) {
        return true;
    }
    if (_type != other._type) {
        return false;
    }
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return _field.byteVal == other._field.byteVal;
    case Type::INTEGER:
        return _field.intVal == other._field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal == other._field.unsignedVal;
    case Type::FLOAT:
        return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal == other._field.boolVal;
    case Type::STRING:
        return *_field.strVal == *other._field.strVal;
    case Type::VECTOR:
        return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP:
        return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP:
        return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

// Integers keep their low 8 bits: 300 gives 44, and so does the string "300". NONE and containers
// give 0.
unsigned char Value::asByte() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return static_cast<unsigned char>(_field.intVal);
    case Type::UNSIGNED:
        return static_cast<unsigned char>(_field.unsignedVal);
    case Type::FLOAT:
        return truncateToLowBits<unsigned char>(_field.floatVal);
    case Type::DOUBLE:
        return truncateToLowBits<unsigned char>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return static_cast<unsigned char>(stringToInt(*_field.strVal));
    default:
        return 0;
    }
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        // The bits are reinterpreted: 4294967295 becomes -1.
        return static_cast<int>(_field.unsignedVal);
    case Type::FLOAT:
        return truncateTo<int>(_field.floatVal);
    case Type::DOUBLE:
        return truncateTo<int>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // Only digits count in a string, so "true" gives 0 although the boolean true gives 1.
        return stringToInt(*_field.strVal);
    default:
        return 0;
    }
}

unsigned int Value::asUnsignedInt() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return static_cast<unsigned int>(_field.intVal);
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::FLOAT:
        return truncateTo<unsigned int>(_field.floatVal);
    case Type::DOUBLE:
        return truncateTo<unsigned int>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1u : 0u;
    case Type::STRING:
        // strtoul accepts a minus sign and wraps: "-1" gives 4294967295.
        return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    switch (_type) {
    case Type::FLOAT:
        return _field.floatVal;
    case Type::STRING:
        return static_cast<float>(utils::atof(_field.strVal->c_str()));
    default:
        // The remaining kinds go through asDouble and are then rounded to float, so the integer
        // 16777217 becomes 16777216.
        return static_cast<float>(asDouble());
    }
}

// The 32-bit integer kinds and float fit a double exactly, so only string parsing can round.
double Value::asDouble() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        return utils::atof(_field.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal != 0;
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::UNSIGNED:
        return _field.unsignedVal != 0;
    case Type::FLOAT:
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        // Only the exact texts "0" and "false" are false. "False", "0.0" and an empty string are
        // all true.
        return !(*_field.strVal == "0" || *_field.strVal == "false");
    default:
        return false;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::STRING:
        return *_field.strVal;
    case Type::BYTE:
        // A byte is output as one character, not as a number: 65 gives "A".
        return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::UNSIGNED:
        return std::to_string(_field.unsignedVal);
    case Type::FLOAT:
        // The number of decimals is constant and trailing zeros stay: 0.5f gives "0.5000000". A
        // double gets 16 decimals.
        return fixed(static_cast<double>(_field.floatVal), 7);
    case Type::DOUBLE:
        return fixed(_field.doubleVal, 16);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    // NONE and containers give an empty string; getDescription is the way to print a container.
    default:
        return std::string();
    }
}

// On a value of another kind this destroys the old contents and leaves an empty vector, so even a
// mere read through a non-const value can lose data. An existing vector is returned with its
// elements. The map accessors follow the same rule.
ValueVector& Value::asValueVector()
{
    reset(Type::VECTOR);
    return *_field.vectorVal;
}

// The const overload leaves the value as it is and answers a wrong kind with the shared empty
// vector.
const ValueVector& Value::asValueVector() const
{
    return _type == Type::VECTOR ? *_field.vectorVal : ValueVectorNull;
}

ValueMap& Value::asValueMap()
{
    reset(Type::MAP);
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const
{
    return _type == Type::MAP ? *_field.mapVal : ValueMapNull;
}

ValueMapIntKey& Value::asIntKeyMap()
{
    reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : ValueMapIntKeyNull;
}

namespace {

// Declared ahead because visitMap and visit call each other for nested containers.
void visit(const Value& v, int depth, std::string& out);

template <typename Map>
void visitMap(const Map& map, int depth, std::string& out)
{
    // A nested map follows "key: " on the same line, so the line is ended first and the brace
    // starts on a line of its own.
    if (depth > 0) {
        out += '\n';
    }
    out.append(depth, '\t');
    out += "{\n";
    // The maps are hash maps, so entries appear in no particular order, and equal maps may print
    // differently.
    for (const auto& entry : map) {
        out.append(depth + 1, '\t');
        // The branch is chosen at compile time, since std::to_string has no overload for a string
        // key.
        if constexpr (std::is_same_v<typename Map::key_type, std::string>) {
            out += entry.first;
        } else {
            out += std::to_string(entry.first);
        }
        out += ": ";
        visit(entry.second, depth + 1, out);
    }
    out.append(depth, '\t');
    out += "}\n";
}

// Appends one value and ends it with a newline. A top-level vector holding the integer 5 prints
// "[", then a tab and "0: 5", then "]", each on its own line.
void visit(const Value& v, int depth, std::string& out)
{
    switch (v.getType()) {
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::UNSIGNED:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
    case Value::Type::STRING:
        // NONE contributes no text, so only the newline follows its key.
        out += v.asString();
        out += '\n';
        break;
    case Value::Type::VECTOR: {
        if (depth > 0) {
            out += '\n';
        }
        out.append(depth, '\t');
        out += "[\n";
        int i = 0;
        // Because v is const, the const accessor is chosen, which cannot change the value being
        // printed.
        for (const Value& e : v.asValueVector()) {
            out.append(depth + 1, '\t');
            out += std::to_string(i++);
            out += ": ";
            visit(e, depth + 1, out);
        }
        out.append(depth, '\t');
        out += "]\n";
        break;
    }
    case Value::Type::MAP:
        visitMap(v.asValueMap(), depth, out);
        break;
    case Value::Type::INT_KEY_MAP:
        visitMap(v.asIntKeyMap(), depth, out);
        break;
    }
}

} // namespace

std::string Value::getDescription() const
{
    std::string out("\n");
    visit(*this, 0, out);
    return out;
}

// Deleting a container runs the destructors of its elements, which come back here, so a whole tree
// is freed recursively.
void Value::clear()
{
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    // Leaves a valid empty value, so that calling clear again, or the destructor afterwards, frees
    // nothing twice.
    std::memset(&_field, 0, sizeof(_field));
    _type = Type::NONE;
}

void Value::reset(Type type)
{
    // The contents stay when the kind already matches. The container accessors depend on this to
    // return existing elements, and the assignments overwrite the old payload themselves.
    if (_type == type) {
        return;
    }
    clear();
    switch (type) {
    case Type::STRING:
        _field.strVal = new std::string();
        break;
    case Type::VECTOR:
        _field.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        _field.mapVal = new ValueMap();
        _field.mapVal->max_load_factor(1.0f);
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = new ValueMapIntKey();
        _field.intKeyMapVal->max_load_factor(1.0f);
        break;
    // Scalar kinds need no allocation; the payload stays zero from clear until the caller writes
    // it.
    default:
        break;
    }
    // The tag is set last: if an allocation above throws, the value is still NONE, and its
    // destructor has nothing to delete.
    _type = type;
}

} // namespace rook
