// rook::__Dictionary: a reference-counted dictionary of engine objects under string keys or
// integer keys (one kind per dictionary, fixed by the first store), iterated in insertion
// order. Entries live in a uthash table; each stored object is retained.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/legacy/DataVisitor.h"

#include <cstdint>
#include <string>
#include <uthash.h>

namespace rook {

class __Dictionary;

// One entry: the string key (up to kMaxKeyLength bytes, empty for integer keys), the integer
// key (0 for string keys) and the retained object.
class DictElement {
public:
    static constexpr size_t kMaxKeyLength = 255;

    const char* getStrKey() const { return _strKey; }
    intptr_t getIntKey() const { return _intKey; }
    Ref* getObject() const { return _object; }

private:
    friend class __Dictionary;
    DictElement(const char* key, Ref* object);
    DictElement(intptr_t key, Ref* object);

    char _strKey[kMaxKeyLength + 1];
    intptr_t _intKey;
    Ref* _object;

public:
    UT_hash_handle hh;
};

class __Dictionary : public Ref, public Clonable {
public:
    enum class DictType { UNKNOWN = 0, STRING_KEY = 1, INT_KEY = 2 };

    // A new autoreleased empty dictionary.
    static __Dictionary* create();

    ~__Dictionary() override;

    unsigned int count() const;
    DictType getType() const { return _dictType; }

    // Null while nothing was stored, for the other key kind, or for an absent key.
    Ref* objectForStringKey(const std::string& key) const;
    Ref* objectForIntKey(intptr_t key) const;
    // Stores (retaining) the object; the first store fixes the key kind. A key of more than
    // 255 bytes cannot be stored: it is logged and nothing changes.
    void setObjectForStringKey(Ref* object, const std::string& key);
    void setObjectForIntKey(Ref* object, intptr_t key);
    void removeObjectForStringKey(const std::string& key);
    void removeObjectForIntKey(intptr_t key);
    void removeAllObjects();

    // The first entry in insertion order (follow with element->hh.next), or null.
    DictElement* firstElement() const { return _elements; }

    virtual void acceptVisitor(DataVisitor& visitor);
    // A new autoreleased dictionary of the clones of the objects that can be cloned.
    __Dictionary* clone() const override;

protected:
    __Dictionary() = default;

private:
    void addElement(DictElement* element);
    void removeElement(DictElement* element);

    DictElement* _elements = nullptr;
    DictType _dictType = DictType::UNKNOWN;
};

} // namespace rook

// Iterates the entries in insertion order: RK_DICT_FOREACH(dict, element) { ... }
#define RK_DICT_FOREACH(__dict__, __el__)                                                   \
    rook::DictElement* pTmp##__dict__##__el__ = nullptr;                                    \
    if (__dict__)                                                                           \
        HASH_ITER(hh, (__dict__)->firstElement(), __el__, pTmp##__dict__##__el__)
